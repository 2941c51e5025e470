// Mock-up of a screen from the art set: every picture is rasterized at the
// size it is drawn (sliced pictures keep their corners), then blitted unscaled.
//
//   g++ -std=c++20 -O2 tools/art/compose/main.cpp -o /tmp/artcompose \
//       $(pkg-config --cflags --libs sdl2 SDL2_image)
//   /tmp/artcompose layout.txt out.png [scale]
//
// layout.txt, one item a line ('#' starts a comment):
//   canvas W H [rrggbb]
//   image PATH X Y W H [slice L T R B] [fillx AMOUNT] [tint rrggbb] [alpha A]
// Coordinates are in canvas units; scale (default 1) multiplies them all, so the
// same layout can be checked at 1280x720 (0.6667) and 2560x1440 (1.3333).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

bool NativeSize(const std::string& text, float& w, float& h) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("<svg[^>]*>"))) return false;
  std::string tag = m.str();
  std::smatch a;
  if (!std::regex_search(tag, a, std::regex("\\swidth=\"([0-9.]+)"))) return false;
  w = std::stof(a[1].str());
  if (!std::regex_search(tag, a, std::regex("\\sheight=\"([0-9.]+)"))) return false;
  h = std::stof(a[1].str());
  return true;
}

SDL_Surface* Raster(const std::string& text, int w, int h) {
  std::string t = text;
  std::smatch m;
  if (!std::regex_search(t, m, std::regex("<svg[^>]*>"))) return nullptr;
  std::string tag = std::regex_replace(m.str(), std::regex("\\s(width|height|preserveAspectRatio)=\"[^\"]*\""), "");
  tag.insert(4, " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" preserveAspectRatio=\"none\"");
  t.replace(m.position(), m.length(), tag);
  SDL_RWops* rw = SDL_RWFromConstMem(t.data(), static_cast<int>(t.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

SDL_Surface* Sliced(const std::string& text, int w, int h, float l, float t, float r, float b, float scale) {
  float nw, nh;
  if (!NativeSize(text, nw, nh)) return nullptr;
  int sw = std::max(1, (int)std::lround(nw * scale)), sh = std::max(1, (int)std::lround(nh * scale));
  SDL_Surface* src = Raster(text, sw, sh);
  if (!src) return nullptr;
  auto px = [&](float v) { return std::max(0, (int)std::lround(v * scale)); };
  int sl = std::min(px(l), src->w), sr = std::min(px(r), src->w - sl);
  int st = std::min(px(t), src->h), sb = std::min(px(b), src->h - st);
  float fx = (sl + sr) > w ? (float)w / (sl + sr) : 1.0f;
  float fy = (st + sb) > h ? (float)h / (st + sb) : 1.0f;
  int dl = (int)(sl * fx), dr = (int)(sr * fx), dt = (int)(st * fy), db = (int)(sb * fy);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(dst, nullptr, 0);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  int sx[4] = {0, sl, src->w - sr, src->w}, sy[4] = {0, st, src->h - sb, src->h};
  int dx[4] = {0, dl, w - dr, w}, dy[4] = {0, dt, h - db, h};
  for (int rr = 0; rr < 3; ++rr)
    for (int c = 0; c < 3; ++c) {
      SDL_Rect s{sx[c], sy[rr], sx[c + 1] - sx[c], sy[rr + 1] - sy[rr]};
      SDL_Rect d{dx[c], dy[rr], dx[c + 1] - dx[c], dy[rr + 1] - dy[rr]};
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      if (s.w == d.w && s.h == d.h) SDL_BlitSurface(src, &s, dst, &d);
      else SDL_SoftStretchLinear(src, &s, dst, &d);
    }
  SDL_FreeSurface(src);
  return dst;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: artcompose layout.txt out.png [scale]\n");
    return 2;
  }
  float k = argc > 3 ? std::stof(argv[3]) : 1.0f;
  SDL_Init(0);
  IMG_Init(IMG_INIT_PNG);
  std::ifstream in(argv[1]);
  std::string line;
  SDL_Surface* canvas = nullptr;
  int errors = 0;
  while (std::getline(in, line)) {
    if (auto p = line.find('#'); p != std::string::npos) line.erase(p);
    std::istringstream ls(line);
    std::string cmd;
    if (!(ls >> cmd)) continue;
    if (cmd == "canvas") {
      int w, h;
      std::string bg = "000000";
      ls >> w >> h >> bg;
      canvas = SDL_CreateRGBSurfaceWithFormat(0, (int)std::lround(w * k), (int)std::lround(h * k), 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(canvas, nullptr, 0xff000000u | (Uint32)std::stoul(bg, nullptr, 16));
      continue;
    }
    if (cmd != "image" || !canvas) continue;
    std::string path;
    float x, y, w, h;
    ls >> path >> x >> y >> w >> h;
    bool sliced = false;
    float sl = 0, st = 0, sr = 0, sb = 0, fill = 1, alpha = 1;
    Uint32 tint = 0xffffff;
    std::string opt;
    while (ls >> opt) {
      if (opt == "slice") { ls >> sl >> st >> sr >> sb; sliced = true; }
      else if (opt == "fillx") ls >> fill;
      else if (opt == "alpha") ls >> alpha;
      else if (opt == "tint") { std::string t; ls >> t; tint = (Uint32)std::stoul(t, nullptr, 16); }
    }
    int X = (int)std::lround(x * k), Y = (int)std::lround(y * k);
    int W = std::max(1, (int)std::lround(w * k)), H = std::max(1, (int)std::lround(h * k));
    std::string text = ReadFile(path);
    SDL_Surface* s = sliced ? Sliced(text, W, H, sl, st, sr, sb, k) : Raster(text, W, H);
    if (!s) {
      std::fprintf(stderr, "%s: cannot rasterize\n", path.c_str());
      ++errors;
      continue;
    }
    SDL_SetSurfaceColorMod(s, (tint >> 16) & 255, (tint >> 8) & 255, tint & 255);
    SDL_SetSurfaceAlphaMod(s, (Uint8)std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect src{0, 0, (int)std::lround(W * std::clamp(fill, 0.0f, 1.0f)), H};
    SDL_Rect dst{X, Y, src.w, H};
    SDL_BlitSurface(s, &src, canvas, &dst);
    SDL_FreeSurface(s);
  }
  if (!canvas || IMG_SavePNG(canvas, argv[2]) != 0) return 1;
  return errors ? 1 : 0;
}
