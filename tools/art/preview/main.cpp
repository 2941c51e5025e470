// Contact sheet of SVG pictures, rasterized the way the game does it
// (SDL_image's IMG_LoadSizedSVG_RW at the size drawn), saved as a PNG.
//
//   g++ -std=c++20 -O2 tools/art/preview/main.cpp -o /tmp/artpreview \
//       $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)
//   /tmp/artpreview -o sheet.png -s 64,128 -c 6 [-f font.ttf] [-g] [-b 10131f]
//                   [-r WxH] [-9 L,T,R,B] file.svg...
//
// -s  box sizes: every file is drawn once per size, fitted into a square box
//     of that many pixels (its own aspect kept), or at exactly -r WxH
// -c  columns of the sheet          -g  checkerboard behind each picture
// -b  background colour (hex)       -f  font for the file-name captions
// -9  draw sliced at -r WxH with these borders (picture units, 1 unit = 1 px)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string out = "sheet.png";
  std::vector<int> sizes{128};
  int cols = 6;
  bool checker = false;
  Uint32 bg = 0x10131f;
  std::string font;
  int rw = 0, rh = 0;
  bool sliced = false;
  int sl = 0, st = 0, sr = 0, sb = 0;
  std::vector<std::string> files;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

// The picture's own size from the width/height attributes of <svg>.
bool NativeSize(const std::string& text, float& w, float& h) {
  std::smatch m;
  std::regex svgTag("<svg[^>]*>");
  if (!std::regex_search(text, m, svgTag)) return false;
  std::string tag = m.str();
  std::smatch a;
  if (!std::regex_search(tag, a, std::regex("\\swidth=\"([0-9.]+)")) ) return false;
  w = std::strtof(a[1].str().c_str(), nullptr);
  if (!std::regex_search(tag, a, std::regex("\\sheight=\"([0-9.]+)"))) return false;
  h = std::strtof(a[1].str().c_str(), nullptr);
  return w > 0 && h > 0;
}

// Rasterizes at exactly w x h, replacing the root size like the game's loader.
SDL_Surface* Raster(const std::string& text, int w, int h) {
  std::string t = text;
  std::smatch m;
  if (!std::regex_search(t, m, std::regex("<svg[^>]*>"))) return nullptr;
  std::string tag = m.str();
  std::string fixed = std::regex_replace(tag, std::regex("\\s(width|height|preserveAspectRatio)=\"[^\"]*\""), "");
  fixed.insert(4, " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                      "\" preserveAspectRatio=\"none\"");
  t.replace(m.position(), m.length(), fixed);
  SDL_RWops* rw = SDL_RWFromConstMem(t.data(), static_cast<int>(t.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

SDL_Surface* Sliced(const std::string& text, const Options& o, float nw, float nh) {
  SDL_Surface* src = Raster(text, static_cast<int>(nw), static_cast<int>(nh));
  if (!src) return nullptr;
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, o.rw, o.rh, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(dst, nullptr, 0);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  int sx[4] = {0, o.sl, src->w - o.sr, src->w};
  int sy[4] = {0, o.st, src->h - o.sb, src->h};
  int dx[4] = {0, o.sl, o.rw - o.sr, o.rw};
  int dy[4] = {0, o.st, o.rh - o.sb, o.rh};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SDL_Rect s{sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]};
      SDL_Rect d{dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]};
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      if (s.w == d.w && s.h == d.h) SDL_BlitSurface(src, &s, dst, &d);
      else SDL_SoftStretchLinear(src, &s, dst, &d);
    }
  SDL_FreeSurface(src);
  return dst;
}

void Checker(SDL_Surface* sheet, SDL_Rect r) {
  const int k = 8;
  for (int y = r.y; y < r.y + r.h; y += k)
    for (int x = r.x; x < r.x + r.w; x += k) {
      SDL_Rect q{x, y, std::min(k, r.x + r.w - x), std::min(k, r.y + r.h - y)};
      bool dark = ((x - r.x) / k + (y - r.y) / k) % 2;
      SDL_FillRect(sheet, &q, dark ? 0xff2a2a33 : 0xff44444f);
    }
}

std::vector<int> ParseInts(const char* s) {
  std::vector<int> v;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, ',')) v.push_back(std::atoi(part.c_str()));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "-o") o.out = next();
    else if (a == "-s") o.sizes = ParseInts(next());
    else if (a == "-c") o.cols = std::max(1, std::atoi(next()));
    else if (a == "-g") o.checker = true;
    else if (a == "-b") o.bg = static_cast<Uint32>(std::strtoul(next(), nullptr, 16));
    else if (a == "-f") o.font = next();
    else if (a == "-r") std::sscanf(next(), "%dx%d", &o.rw, &o.rh);
    else if (a == "-9") {
      auto v = ParseInts(next());
      if (v.size() == 4) { o.sliced = true; o.sl = v[0]; o.st = v[1]; o.sr = v[2]; o.sb = v[3]; }
    } else o.files.push_back(a);
  }
  if (o.files.empty()) {
    std::fprintf(stderr, "no files\n");
    return 2;
  }
  SDL_Init(0);
  IMG_Init(IMG_INIT_PNG);
  TTF_Font* font = nullptr;
  if (!o.font.empty() && TTF_Init() == 0) font = TTF_OpenFont(o.font.c_str(), 12);

  struct Cell { SDL_Surface* s; std::string name; };
  std::vector<Cell> cells;
  int cellW = 0, cellH = 0;
  int failures = 0;
  for (const auto& f : o.files) {
    std::string text = ReadFile(f);
    float nw = 0, nh = 0;
    if (!NativeSize(text, nw, nh)) {
      std::fprintf(stderr, "%s: no width/height\n", f.c_str());
      ++failures;
      continue;
    }
    std::vector<std::pair<int, int>> dims;
    if (o.rw > 0 && o.rh > 0) dims.push_back({o.rw, o.rh});
    else
      for (int box : o.sizes) {
        float sc = std::min(box / nw, box / nh);
        dims.push_back({std::max(1, static_cast<int>(nw * sc + 0.5f)), std::max(1, static_cast<int>(nh * sc + 0.5f))});
      }
    for (auto [w, h] : dims) {
      SDL_Surface* s = o.sliced ? Sliced(text, o, nw, nh) : Raster(text, w, h);
      if (!s) {
        std::fprintf(stderr, "%s: rasterization failed: %s\n", f.c_str(), IMG_GetError());
        ++failures;
        continue;
      }
      std::string base = f.substr(f.find_last_of('/') + 1);
      cells.push_back({s, base});
      cellW = std::max(cellW, s->w);
      cellH = std::max(cellH, s->h);
    }
  }
  if (cells.empty()) return 1;
  const int pad = 8, caption = font ? 16 : 0;
  int cols = std::min<int>(o.cols, static_cast<int>(cells.size()));
  int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
  int W = cols * (cellW + pad) + pad, H = rows * (cellH + pad + caption) + pad;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(sheet, nullptr, 0xff000000 | o.bg);
  for (size_t i = 0; i < cells.size(); ++i) {
    int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    SDL_Rect box{pad + c * (cellW + pad), pad + r * (cellH + pad + caption), cells[i].s->w, cells[i].s->h};
    if (o.checker) Checker(sheet, box);
    SDL_SetSurfaceBlendMode(cells[i].s, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(cells[i].s, nullptr, sheet, &box);
    if (font) {
      SDL_Surface* t = TTF_RenderUTF8_Blended(font, cells[i].name.c_str(), SDL_Color{220, 220, 230, 255});
      if (t) {
        SDL_Rect tr{box.x, pad + r * (cellH + pad + caption) + cellH + 1, t->w, t->h};
        SDL_BlitSurface(t, nullptr, sheet, &tr);
        SDL_FreeSurface(t);
      }
    }
    SDL_FreeSurface(cells[i].s);
  }
  if (IMG_SavePNG(sheet, o.out.c_str()) != 0) {
    std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
    return 1;
  }
  SDL_FreeSurface(sheet);
  if (font) TTF_CloseFont(font);
  return failures ? 1 : 0;
}
