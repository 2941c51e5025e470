// Mock-up of a screen from the art set: every picture is rasterized by the
// game's own image code at the size it is drawn (sliced pictures keep their
// corners), then blitted unscaled. Built with the project:
//
//   build/artcompose layout.txt out.png [scale]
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
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/render/ImageAssets.h"

namespace {

// The game's image code reads from an asset folder: the file's own folder, by name.
SDL_Surface* Picture(const std::string& path, int w, int h, bool sliced, float l, float t, float r, float b,
                     float scale) {
  const std::filesystem::path file(path);
  engine::AssetDatabase::SetRoot(file.parent_path().empty() ? "." : file.parent_path().string());
  const std::string name = file.filename().string();
  return sliced ? engine::ImageAssets::RasterizeSliced(name, w, h, l, b, r, t, scale)
                : engine::ImageAssets::Rasterize(name, w, h, false);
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
    SDL_Surface* s = Picture(path, W, H, sliced, sl, st, sr, sb, k);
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
