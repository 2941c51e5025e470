// Writes the application icon in the hicolor theme's sizes, rasterized from
// packaging/icons/starhive.svg by the game's own image code:
//   starhive_icons SVG_FOLDER OUT_FOLDER APP_ID
// gives OUT_FOLDER/NxN/apps/APP_ID.png for every size the desktop asks for.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/render/ImageAssets.h"
#include "engine/render/RasterCache.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: starhive_icons SVG_FOLDER OUT_FOLDER APP_ID\n");
    return 2;
  }
  engine::AssetDatabase::SetRoot(argv[1]);
  // A build step: the player's raster cache is none of its business (and this program has
  // no frames, at whose start the cache would write what it keeps).
  engine::RasterCache::SetFolder("");
  const std::string out = argv[2], id = argv[3];
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    SDL_Surface* s = engine::ImageAssets::Rasterize("starhive.svg", size, size, true);
    if (!s) {
      std::fprintf(stderr, "starhive_icons: cannot rasterize %s/starhive.svg at %d px\n", argv[1], size);
      return 1;
    }
    std::filesystem::path dir =
        std::filesystem::path(out) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string file = (dir / (id + ".png")).string();
    int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
      std::fprintf(stderr, "starhive_icons: cannot write %s: %s\n", file.c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
