/*
 * Computes what a drawer needs before it can show a draw command: cache keys, freshly rasterized
 * surfaces, and rectangles in renderer pixels. A caller turns the command's size into whole
 * pixels, looks the resulting key up in its cache, and rasterizes on a miss. Commands use y-up
 * coordinates, so the placement functions subtract from the output height to get SDL's y-down
 * ones. No state is kept here between calls.
 */
#include "engine/render/DrawerCommon.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/ImageAssets.h"

namespace engine {

// The lower bound keeps a tiny or zero size drawable, and the upper one is the largest side
// ImageAssets::Rasterize accepts. For example 0.2 gives 1 and 2.5 gives 3.
int DrawPixels(float v) { return std::clamp(static_cast<int>(std::lround(v)), 1, 8192); }

// Whatever changes the pixels made by RasterizeImage has to be in this key, or two different
// pictures would share a texture.
std::string ImageCacheKey(const DrawCmd& c, int w, int h) {
  std::string k = c.sprite;
  k += '|';
  k += std::to_string(w);
  k += 'x';
  k += std::to_string(h);
  // The same test as in RasterizeImage: a sliced command without borders is rasterized like a
  // plain one, so both may share an entry.
  if (c.imageType == ImageType::Sliced && !c.border.Empty()) {
    k += "|s";
    // Borders go in as hundredths, so 12.5 becomes 1250 and float noise does not split the cache.
    for (float v : {c.border.left, c.border.bottom, c.border.right, c.border.top, c.borderScale}) {
      k += ':';
      k += std::to_string(std::lround(v * 100));
    }
  }
  return k;
}

SDL_Surface* RasterizeImage(const DrawCmd& c, int w, int h) {
  if (c.imageType == ImageType::Sliced && !c.border.Empty())
    return ImageAssets::RasterizeSliced(c.sprite, w, h, c.border.left, c.border.bottom, c.border.right, c.border.top,
                                        c.borderScale);
  return ImageAssets::Rasterize(c.sprite, w, h, false);
}

// Applies the pixel scale to the font size. RasterizeTextBlock may still go below this value for
// wrapped text.
int TextPixelSize(const DrawCmd& c) {
  return std::clamp(static_cast<int>(std::lround(c.fontSize * c.pixelScale)), 1, 512);
}

std::string TextBlockKey(const DrawCmd& c, int px) {
  std::string key = c.text;
  key += '\x1f';
  key += c.font;
  key += c.bold ? "|b|" : "|n|";
  // Vertical alignment is left out because TextBlockRect applies it at placement, and alpha
  // because the block is rendered opaque. The box width counts just for wrapped text, where the
  // fitting loop reads it.
  for (long long v : {static_cast<long long>(c.fontSize), static_cast<long long>(px), std::llround(c.wrapWidth * 10),
                      std::llround(c.lineSpacing * 100), static_cast<long long>(static_cast<int>(c.alignment) % 3),
                      static_cast<long long>(c.maxLines),
                      static_cast<long long>((c.color.R8() << 16) | (c.color.G8() << 8) | c.color.B8()),
                      c.wrapWidth > 0 ? std::llround(c.size.x) : 0LL}) {
    key += std::to_string(v);
    key += ',';
  }
  return key;
}

SDL_Surface* RasterizeTextBlock(const DrawCmd& c, int px) {
  TTF_Font* font = Fonts::Get(c.font, c.bold, px);
  if (!font) return nullptr;
  // Line breaks come from the unscaled font size, so a text breaks at the same words whatever
  // pixel size it is rendered at.
  TextLayoutResult layout = Fonts::Layout(c.text, c.font, c.bold, std::max(1, c.fontSize), c.wrapWidth, c.lineSpacing);
  size_t n = layout.lines.size();
  if (c.maxLines > 0) n = std::min(n, static_cast<size_t>(c.maxLines));
  if (n == 0) return nullptr;
  // Lines break at the layout size, but hinting makes small pixel sizes relatively wider:
  // a wrapped text steps down a pixel at a time until its widest line fits its box.
  if (c.wrapWidth > 0) {
    // One pixel of tolerance over the rounded-up box width: a box of 99.2 allows lines up to 101.
    const int limit = static_cast<int>(std::ceil(c.size.x)) + 1;
    // At most eight steps, and none once the size is down to 6, so an impossible fit still ends
    // with readable text.
    for (int tries = 0; tries < 8 && px > 6; ++tries) {
      int widest = 0;
      for (size_t i = 0; i < n; ++i) {
        int lw = 0, lh = 0;
        if (!layout.lines[i].empty() && TTF_SizeUTF8(font, layout.lines[i].c_str(), &lw, &lh) == 0)
          widest = std::max(widest, lw);
      }
      if (widest <= limit) break;
      TTF_Font* smaller = Fonts::Get(c.font, c.bold, px - 1);
      if (!smaller) break;
      font = smaller;
      --px;
    }
  }
  int skip =
      std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * (c.lineSpacing > 0 ? c.lineSpacing : 1.0f))));
  std::vector<SDL_Surface*> lines(n, nullptr);
  int bw = 1;
  for (size_t i = 0; i < n; ++i) {
    // An empty line keeps a null surface but still takes up its row, because rows are placed by
    // index.
    if (layout.lines[i].empty()) continue;
    lines[i] =
        TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), SDL_Color{c.color.R8(), c.color.G8(), c.color.B8(), 255});
    if (lines[i]) bw = std::max(bw, lines[i]->w);
  }
  // The last line needs its full height rather than a skip: three lines with skip 20 and font
  // height 18 give 58.
  int bh = std::max(1, skip * static_cast<int>(n - 1) + TTF_FontHeight(font));
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) {
    for (auto* s : lines) SDL_FreeSurface(s);
    return nullptr;
  }
  SDL_FillRect(block, nullptr, 0);
  int col = static_cast<int>(c.alignment) % 3;
  for (size_t i = 0; i < n; ++i) {
    if (!lines[i]) continue;
    // Columns 0, 1 and 2 mean left, centre and right within the widest line.
    int x = col == 0 ? 0 : col == 1 ? (bw - lines[i]->w) / 2 : bw - lines[i]->w;
    SDL_Rect d{x, static_cast<int>(i) * skip, lines[i]->w, lines[i]->h};
    SDL_SetSurfaceBlendMode(lines[i], SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(lines[i], nullptr, block, &d);
    SDL_FreeSurface(lines[i]);
  }
  // Blending onto transparent pixels darkens the edges: every pixel gets the text colour, the
  // coverage stays in alpha. The colour is baked in (part of the key) so drawing needs no colour
  // modulation, which the software renderer does on a much slower path.
  Uint32 rgb = (static_cast<Uint32>(c.color.R8()) << 16) | (static_cast<Uint32>(c.color.G8()) << 8) | c.color.B8();
  SDL_LockSurface(block);
  for (int y = 0; y < block->h; ++y) {
    // Rows are found through the pitch, since a surface row may be longer than its visible pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(block->pixels) + y * block->pitch);
    for (int x = 0; x < block->w; ++x) row[x] = (row[x] & 0xFF000000u) | rgb;
  }
  SDL_UnlockSurface(block);
  return block;
}

// Rounding is left out for rotated commands, whose edges do not follow the pixel grid anyway. With
// outH 600, centre (100, 500) and a 40 x 20 box, the corner is (80, 90).
SDL_FRect CommandRect(const DrawCmd& c, float w, float h, int outH) {
  float x = c.center.x - w * 0.5f, y = (outH - c.center.y) - h * 0.5f;
  if (c.angle == 0) {
    x = std::round(x);
    y = std::round(y);
  }
  return {x, y, w, h};
}

// Flips come before the rotation, so they mirror along the command's own axes. With size 100 x 50,
// centre (200, 100), angle 90 and outH 600, the unit corner (1, 1) becomes (50, 25) from the
// centre, turns to (-25, 50) and lands at (175, 450).
SDL_FPoint UnitToScreen(const DrawCmd& c, Vec2 u, int outH) {
  float lx = (u.x - 0.5f) * c.size.x, ly = (u.y - 0.5f) * c.size.y;
  if (c.flipX) lx = -lx;
  if (c.flipY) ly = -ly;
  float rad = c.angle * 3.14159265f / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  float x = c.center.x + lx * cs - ly * sn, y = c.center.y + lx * sn + ly * cs;
  return {x, outH - y};
}

SDL_RendererFlip CommandFlip(const DrawCmd& c) {
  int f = SDL_FLIP_NONE;
  if (c.flipX) f |= SDL_FLIP_HORIZONTAL;
  if (c.flipY) f |= SDL_FLIP_VERTICAL;
  return static_cast<SDL_RendererFlip>(f);
}

// Edges round outward so partly covered pixels stay visible: x 10.4 with width 5.2 covers 10 to
// 16. The top edge comes from y + h because clip rectangles are y up.
SDL_Rect ClipRect(const DrawCmd& c, int outH) {
  int x0 = static_cast<int>(std::floor(c.clip.x)), x1 = static_cast<int>(std::ceil(c.clip.x + c.clip.w));
  int y0 = static_cast<int>(std::floor(outH - (c.clip.y + c.clip.h))),
      y1 = static_cast<int>(std::ceil(outH - c.clip.y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Alignment counts row by row, three columns to a row: 5 gives column 2 and row 1, so fx is 1
// (right) and fy 0.5 (middle). A block larger than its box gets a negative margin and overflows on
// the side away from the alignment, or on both when centred.
SDL_FRect TextBlockRect(const DrawCmd& c, const SDL_FRect& box, int w, int h) {
  int a = static_cast<int>(c.alignment);
  float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
  return {std::round(box.x + (box.w - w) * fx), std::round(box.y + (box.h - h) * fy), static_cast<float>(w),
          static_cast<float>(h)};
}

}  // namespace engine
