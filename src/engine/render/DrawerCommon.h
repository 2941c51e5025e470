#pragma once
// What the software drawer (SdlDrawer) and the accelerated drawer (GpuDrawer) share, so
// both make the same picture from a draw list: cache keys, rasterized pictures and text
// blocks, and the placement of a command on whole renderer pixels. The drawers keep only
// how they put those surfaces on screen.
#include <SDL.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>

#include "engine/render/DrawList.h"

namespace engine {

// A drawn size in whole pixels, 1..8192.
int DrawPixels(float v);

// The cache key of an image command rasterized at w x h (the sprite, the size and the
// slicing borders).
std::string ImageCacheKey(const DrawCmd& c, int w, int h);

// The image command's sprite rasterized at w x h (nine-sliced when it has borders);
// nullptr when it cannot be loaded. The caller frees the surface.
SDL_Surface* RasterizeImage(const DrawCmd& c, int w, int h);

// The pixel size a text command is rendered at, 1..512.
int TextPixelSize(const DrawCmd& c);

// The cache key of a text command's block at pixel size `px`.
std::string TextBlockKey(const DrawCmd& c, int px);

// The text block of a text command: lines laid out at the layout size, a wrapped text
// stepped down a pixel at a time until its widest line fits its box, each line aligned
// in the block, the colour in every pixel and the coverage in alpha (ARGB8888).
// nullptr when there is nothing to draw or the font is missing. The caller frees it.
SDL_Surface* RasterizeTextBlock(const DrawCmd& c, int px);

// The renderer rectangle (y down) of a w x h box centred on the command, on whole pixels
// unless rotated. `outH` is the renderer's output height.
SDL_FRect CommandRect(const DrawCmd& c, float w, float h, int outH);

// Unit coordinates (0..1, y up) of the command's rectangle mapped to renderer pixels.
SDL_FPoint UnitToScreen(const DrawCmd& c, Vec2 u, int outH);

SDL_RendererFlip CommandFlip(const DrawCmd& c);

// The clip rectangle of a clipped command in renderer pixels (y down).
SDL_Rect ClipRect(const DrawCmd& c, int outH);

// Where a w x h text block lands in the command's box (by its alignment, on whole pixels).
SDL_FRect TextBlockRect(const DrawCmd& c, const SDL_FRect& box, int w, int h);

// Drops cached textures of both drawers' caches (`Entry` has tex, bytes and lastUsed): every
// 60 frames or when over `budget`, those unused for more than `evictAfter` frames, then the
// least recently used until under `budget` (never one drawn this frame). `pending` sizes not
// asked for in the last two frames are forgotten.
template <class Entry, class PendingMap>
void EvictTextures(std::unordered_map<std::string, Entry>& images, std::unordered_map<std::string, Entry>& texts,
                   PendingMap& pending, size_t& bytes, long long frame, size_t budget, long long evictAfter) {
  if (frame % 60 != 0 && bytes <= budget) return;
  for (auto* m : {&images, &texts}) {
    for (auto it = m->begin(); it != m->end();) {
      if (frame - it->second.lastUsed > evictAfter) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        bytes -= it->second.bytes;
        it = m->erase(it);
      } else {
        ++it;
      }
    }
  }
  while (bytes > budget) {
    std::unordered_map<std::string, Entry>* bestMap = nullptr;
    typename std::unordered_map<std::string, Entry>::iterator best;
    for (auto* m : {&images, &texts})
      for (auto it = m->begin(); it != m->end(); ++it)
        if (it->second.lastUsed < frame && (!bestMap || it->second.lastUsed < best->second.lastUsed)) {
          bestMap = m;
          best = it;
        }
    if (!bestMap) break;
    if (best->second.tex) SDL_DestroyTexture(best->second.tex);
    bytes -= best->second.bytes;
    bestMap->erase(best);
  }
  for (auto it = pending.begin(); it != pending.end();)
    it = frame - it->second.lastFrame > 2 ? pending.erase(it) : std::next(it);
}

}  // namespace engine
