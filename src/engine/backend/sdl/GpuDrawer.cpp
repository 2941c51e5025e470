/*
 * Draws a DrawList through an SDL renderer, keeping rasterized pictures and texts as textures.
 * Draw advances the frame counter, runs the commands in list order and then evicts textures. Image
 * and text commands look up a texture by key and rasterize on a miss; plain colours are filled
 * without one. Cache ages and size streaks are counted in Draw calls, not in time. The renderer is
 * borrowed and must outlive the drawer, whose destructor still destroys textures.
 */
#include "engine/backend/sdl/GpuDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawerCommon.h"

namespace engine {
namespace {

constexpr long long kEvictAfterFrames = 600;         // unused for about ten seconds of drawn frames
constexpr size_t kCacheBudget = 256u * 1024 * 1024;  // bytes of textures kept in video memory
constexpr int kSettleFrames = 8;                     // a size requested this long is rasterized

struct Entry {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  long long lastUsed = 0;
  size_t bytes = 0;
  std::string path;  // images: the sprite, for the nearest-size fallback
};

struct Pending {
  // Far enough before frame 1 that a first request is not taken for the continuation of a streak.
  long long lastFrame = -10;
  int streak = 0;
};

}  // namespace

struct GpuDrawer::Impl {
  SDL_Renderer* r;
  long long frame = 0;
  int outW = 0, outH = 0;
  std::unordered_map<std::string, Entry> images, texts;
  std::unordered_map<std::string, Pending> pending;
  // For each sprite, the recent frames in which an uncached size began to be requested; several
  // close together mean its size is being animated.
  std::unordered_map<std::string, std::deque<long long>> newSizes;
  size_t bytes = 0;
  Stats stats;
  bool clipOn = false;
  SDL_Rect clip{};

  explicit Impl(SDL_Renderer* renderer) : r(renderer) {}
  ~Impl() { Clear(); }

  void Clear() {
    for (auto* m : {&images, &texts})
      for (auto& [k, e] : *m)
        if (e.tex) SDL_DestroyTexture(e.tex);
    images.clear();
    texts.clear();
    pending.clear();
    newSizes.clear();
    bytes = 0;
  }

  // Takes ownership of the surface and frees it even on failure. The key must not be in the map
  // yet, as replacing an entry would neither destroy its texture nor subtract its bytes. The
  // returned pointer survives later insertions, but not the entry's removal.
  Entry* Store(std::unordered_map<std::string, Entry>& map, const std::string& key, SDL_Surface* s,
               const std::string& path) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    Entry e{t, s->w, s->h, frame, static_cast<size_t>(s->w) * s->h * 4, path};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    bytes += e.bytes;
    auto [it, ok] = map.insert_or_assign(key, e);
    return &it->second;
  }

  void Evict() { EvictTextures(images, texts, pending, bytes, frame, kCacheBudget, kEvictAfterFrames); }

  void SetClip(const DrawCmd& c) {
    if (!c.clipped) {
      if (clipOn) SDL_RenderSetClipRect(r, nullptr);
      clipOn = false;
      return;
    }
    SDL_Rect rc = ClipRect(c, outH);
    // clip and clipOn mirror the renderer's state, so an unchanged rectangle costs no SDL call.
    if (clipOn && rc.x == clip.x && rc.y == clip.y && rc.w == clip.w && rc.h == clip.h) return;
    clip = rc;
    clipOn = true;
    SDL_RenderSetClipRect(r, &rc);
  }

  Entry* ImageTexture(const DrawCmd& c, int w, int h) {
    std::string key = ImageCacheKey(c, w, h);
    if (auto it = images.find(key); it != images.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    Pending& p = pending[key];
    // A second request in the same frame changes nothing, so drawing a picture twice does not
    // lengthen its streak.
    if (p.lastFrame == frame - 1) ++p.streak;
    else if (p.lastFrame != frame) {
      p.streak = 1;
      auto& q = newSizes[c.sprite];
      q.push_back(frame);
      while (!q.empty() && frame - q.front() > 12) q.pop_front();
    }
    p.lastFrame = frame;
    // Example with uncached sizes that differ on frames 1, 2 and 3: the first two are rasterized,
    // the third borrows the nearest texture. If that size then stays, its streak reaches 8 on
    // frame 10 and it is rasterized.
    if (newSizes[c.sprite].size() >= 3 && p.streak < kSettleFrames) {
      Entry* nearest = nullptr;
      long long bestDiff = 0;
      for (auto& [k, e] : images)
        if (e.path == c.sprite) {
          // Nearest means closest in area: for 60x60 (3600), 64x64 is off by 496 and beats 50x50,
          // off by 1100.
          long long d = std::llabs(static_cast<long long>(e.w) * e.h - static_cast<long long>(w) * h);
          if (!nearest || d < bestDiff) {
            nearest = &e;
            bestDiff = d;
          }
        }
      if (nearest) {
        nearest->lastUsed = frame;
        return nearest;
      }
    }
    // This invalidates p, so it must not be used below.
    pending.erase(key);
    SDL_Surface* s = RasterizeImage(c, w, h);
    if (!s) return nullptr;
    ++stats.rasterizedImages;
    return Store(images, key, s, c.sprite);
  }

  SDL_FRect DstRect(const DrawCmd& c, float w, float h) const { return CommandRect(c, w, h, outH); }

  void DrawPolygon(const DrawCmd& c, SDL_Texture* tex, const std::vector<Vec2>& poly) {
    if (poly.size() < 3) return;
    std::vector<SDL_Vertex> v;
    v.reserve(poly.size());
    // SDL_RenderGeometry ignores the texture's colour and alpha modulation, so the tint has to
    // travel in the vertices.
    SDL_Color col{c.color.R8(), c.color.G8(), c.color.B8(), c.color.A8()};
    for (Vec2 u : poly) v.push_back({UnitToScreen(c, u, outH), col, {u.x, 1.0f - u.y}});
    std::vector<int> idx;
    // A triangle fan around the first point: five points give 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < poly.size(); ++i)
      idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    if (!tex) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  }

  void DrawClear(const DrawCmd& c) {
    SetClip(c);
    // Without blending and with alpha 255, the old pixels are replaced even if the colour is
    // translucent.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.color.R8(), c.color.G8(), c.color.B8(), 255);
    SDL_FRect d = DstRect(c, c.size.x, c.size.y);
    SDL_RenderFillRectF(r, &d);
  }

  void DrawImage(const DrawCmd& c) {
    int w = DrawPixels(c.size.x), h = DrawPixels(c.size.y);
    SetClip(c);
    SDL_Texture* tex = nullptr;
    if (!c.sprite.empty()) {
      Entry* e = ImageTexture(c, w, h);
      if (!e) return;
      tex = e->tex;
      // Modulation stays on a texture after drawing, so it is set again for each command.
      SDL_SetTextureColorMod(tex, c.color.R8(), c.color.G8(), c.color.B8());
      SDL_SetTextureAlphaMod(tex, c.color.A8());
    } else {
      if (c.color.A8() == 0) return;
      SDL_SetRenderDrawBlendMode(r, c.color.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, c.color.R8(), c.color.G8(), c.color.B8(), c.color.A8());
    }
    bool filled = c.imageType == ImageType::Filled && c.fillAmount < 1;
    if (filled && c.fillMethod == FillMethod::Radial360) {
      DrawPolygon(c, tex, RadialFillPolygon(c.fillAmount, c.fillOrigin, c.fillClockwise));
      return;
    }
    // The visible part in unit coordinates, v running upwards. A horizontal fill of 0.25 shows u
    // 0.75 to 1 for origin 1, otherwise 0 to 0.25.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (filled) {
      if (c.fillMethod == FillMethod::Horizontal) {
        if (c.fillOrigin == 1) u0 = 1 - c.fillAmount;
        else u1 = c.fillAmount;
      } else {
        if (c.fillOrigin == 1) v0 = 1 - c.fillAmount;
        else v1 = c.fillAmount;
      }
    }
    // SDL's rectangle fill cannot rotate, so a turned plain colour goes out as a polygon.
    if (c.angle != 0 && !tex) {
      DrawPolygon(c, nullptr, {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
      return;
    }
    SDL_FRect full = DstRect(c, static_cast<float>(w), static_cast<float>(h));
    SDL_Rect src{static_cast<int>(std::lround(u0 * w)), static_cast<int>(std::lround((1 - v1) * h)), 0, 0};
    // Subtracting rounded edges lets complementary fills meet without a gap: at width 101, the
    // left half gets 51 pixels and the right half 50.
    src.w = static_cast<int>(std::lround(u1 * w)) - src.x;
    src.h = static_cast<int>(std::lround((1 - v0) * h)) - src.y;
    if (src.w <= 0 || src.h <= 0) return;
    // A flip also mirrors where the visible part lies: the first 25 of 100 pixels are drawn from x
    // 75.
    int srcX = c.flipX ? w - src.x - src.w : src.x;
    int srcY = c.flipY ? h - src.y - src.h : src.y;
    SDL_FRect dst{full.x + srcX, full.y + srcY, static_cast<float>(src.w), static_cast<float>(src.h)};
    if (!tex) {
      SDL_RenderFillRectF(r, &dst);
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // A borrowed texture has another size, so the source is scaled to it: x 50, width 100 of a 200
    // pixel picture becomes 25 and 50 in a 100 pixel texture. At least one pixel is kept.
    if (tw != w || th != h) {
      float sx = static_cast<float>(tw) / w, sy = static_cast<float>(th) / h;
      src = {static_cast<int>(src.x * sx), static_cast<int>(src.y * sy), std::max(1, static_cast<int>(src.w * sx)),
             std::max(1, static_cast<int>(src.h * sy))};
    }
    if (c.angle == 0 && !c.flipX && !c.flipY) {
      SDL_RenderCopyF(r, tex, &src, &dst);
    } else {
      // The pivot is relative to dst but lies at the whole picture's centre, so a partly filled
      // picture turns about the same point as a full one. SDL turns clockwise, hence the minus.
      SDL_FPoint centre{full.x + full.w * 0.5f - dst.x, full.y + full.h * 0.5f - dst.y};
      SDL_RenderCopyExF(r, tex, &src, &dst, -c.angle, &centre, CommandFlip(c));
    }
  }

  // The text block exactly as the software drawer makes it.
  Entry* TextTexture(const DrawCmd& c, int px) {
    std::string key = TextBlockKey(c, px);
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    SDL_Surface* block = RasterizeTextBlock(c, px);
    if (!block) return nullptr;
    ++stats.renderedTexts;
    return Store(texts, key, block, {});
  }

  void DrawText(const DrawCmd& c) {
    SetClip(c);
    Entry* e = TextTexture(c, TextPixelSize(c));
    if (!e) return;
    SDL_SetTextureAlphaMod(e->tex, c.color.A8());
    SDL_FRect box = DstRect(c, c.size.x, c.size.y);
    SDL_FRect dst = TextBlockRect(c, box, e->w, e->h);
    if (c.angle == 0 && !c.flipX && !c.flipY) {
      SDL_RenderCopyF(r, e->tex, nullptr, &dst);
    } else {
      // Turns about the centre of the command's box, which need not be the centre of the text
      // block.
      SDL_FPoint centre{box.x + box.w * 0.5f - dst.x, box.y + box.h * 0.5f - dst.y};
      SDL_RenderCopyExF(r, e->tex, nullptr, &dst, -c.angle, &centre, CommandFlip(c));
    }
  }
};

GpuDrawer::GpuDrawer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
GpuDrawer::~GpuDrawer() = default;

void GpuDrawer::Draw(const DrawList& list) {
  Impl& d = *impl_;
  ++d.frame;
  SDL_GetRendererOutputSize(d.r, &d.outW, &d.outH);
  // Reset together with clipOn, as a clip left on the renderer would otherwise go unnoticed by
  // SetClip.
  SDL_RenderSetClipRect(d.r, nullptr);
  d.clipOn = false;
  for (const DrawCmd& c : list) {
    switch (c.kind) {
      case DrawCmd::Kind::Clear:
        d.DrawClear(c);
        break;
      case DrawCmd::Kind::Image:
        d.DrawImage(c);
        break;
      case DrawCmd::Kind::Text:
        d.DrawText(c);
        break;
    }
  }
  SDL_RenderSetClipRect(d.r, nullptr);
  d.clipOn = false;
  // Runs after the last command, when no Entry pointer is in use any more.
  d.Evict();
}

GpuDrawer::Stats GpuDrawer::stats() const {
  Stats s = impl_->stats;
  s.cachedTextures = static_cast<int>(impl_->images.size() + impl_->texts.size());
  s.cacheBytes = impl_->bytes;
  return s;
}

void GpuDrawer::ClearCaches() { impl_->Clear(); }

}  // namespace engine
