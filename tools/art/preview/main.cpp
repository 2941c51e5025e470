// Contact sheet of SVG pictures, rasterized by the game's own image code at
// the size drawn, saved as a PNG. Built with the project:
//
//   build/artpreview -o sheet.png -s 64,128 -c 6 [-f font.ttf] [-g] [-b 10131f]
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
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/render/ImageAssets.h"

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

// The game's image code reads from an asset folder: the file's own folder, by name.
std::string UseFolderOf(const std::string& path) {
  const std::filesystem::path file(path);
  engine::AssetDatabase::SetRoot(file.parent_path().empty() ? "." : file.parent_path().string());
  return file.filename().string();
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
    const std::string name = UseFolderOf(f);
    const engine::Vec2 native = engine::ImageAssets::NativeSize(name);
    const float nw = native.x, nh = native.y;
    if (nw <= 0 || nh <= 0) {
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
      // Sliced: borders in picture units drawn one unit a pixel.
      SDL_Surface* s = o.sliced ? engine::ImageAssets::RasterizeSliced(name, w, h, static_cast<float>(o.sl),
                                                                      static_cast<float>(o.sb), static_cast<float>(o.sr),
                                                                      static_cast<float>(o.st), 1.0f)
                                : engine::ImageAssets::Rasterize(name, w, h, false);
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
