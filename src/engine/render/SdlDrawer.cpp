#include "engine/render/SdlDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/DrawerCommon.h"
#include "engine/render/FrameBuilder.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

constexpr long long kEvictAfterFrames = 600;       // unused for ten seconds at 60 Hz
constexpr size_t kCacheBudget = 384u * 1024 * 1024;  // bytes of textures kept
constexpr int kSettleFrames = 8;                     // a size requested this long is rasterized

struct Entry {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  long long lastUsed = 0;
  size_t bytes = 0;
  std::string path;  // images: the sprite, for the nearest-size fallback
  bool opaque = false;  // every pixel has full alpha: drawn without blending when untinted
  // Images: the largest inner rectangle found whose pixels are all opaque (innerOpaque) or
  // all transparent; empty when there is none worth splitting the picture for.
  SDL_Rect inner{0, 0, 0, 0};
  bool innerOpaque = false;
};

// True when every pixel of a 32-bit surface is fully opaque. Blending costs the
// software renderer several times a plain copy, and large backgrounds often need none.
bool SurfaceIsOpaque(SDL_Surface* s) {
  if (!s || s->format->BytesPerPixel != 4 || s->format->Amask == 0) return s && s->format->Amask == 0;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  bool opaque = true;
  const Uint32 amask = s->format->Amask;
  for (int y = 0; y < s->h && opaque; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & amask) != amask) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return opaque;
}

// The largest rectangle around the centre of a 32-bit surface with alpha whose
// pixels are all fully opaque or all fully transparent (the class of the centre
// pixel), grown row by row from the centre. Only kept when it covers at least a
// quarter of the picture: smaller ones save less than the extra draw calls cost.
bool FindUniformInterior(SDL_Surface* s, SDL_Rect* out, bool* opaque) {
  *out = {0, 0, 0, 0};
  if (!s || s->format->BytesPerPixel != 4 || s->format->Amask == 0 || s->w < 16 || s->h < 16) return false;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const Uint32 amask = s->format->Amask;
  auto row = [&](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
  };
  const int cx = s->w / 2, cy = s->h / 2;
  const Uint32 centre = row(cy)[cx] & amask;
  bool found = false;
  if (centre == amask || centre == 0) {
    // Per row, the run of the centre's class that contains column cx: [left, right).
    std::vector<int> left(s->h), right(s->h);
    for (int y = 0; y < s->h; ++y) {
      const Uint32* r = row(y);
      int l = cx, rr = cx;
      while (rr < s->w && (r[rr] & amask) == centre) ++rr;
      if (rr > cx)
        while (l > 0 && (r[l - 1] & amask) == centre) --l;
      left[y] = l;
      right[y] = rr;
    }
    int top = cy, bottom = cy + 1, l = left[cy], r = right[cy];
    long long bestArea = 0;
    while (r > l) {
      long long area = static_cast<long long>(r - l) * (bottom - top);
      if (area > bestArea) {
        bestArea = area;
        *out = {l, top, r - l, bottom - top};
      }
      // Grow towards the side that keeps the wider run.
      int upW = top > 0 ? std::min(r, right[top - 1]) - std::max(l, left[top - 1]) : -1;
      int downW = bottom < s->h ? std::min(r, right[bottom]) - std::max(l, left[bottom]) : -1;
      if (upW <= 0 && downW <= 0) break;
      if (upW >= downW) {
        --top;
        l = std::max(l, left[top]);
        r = std::min(r, right[top]);
      } else {
        l = std::max(l, left[bottom]);
        r = std::min(r, right[bottom]);
        ++bottom;
      }
    }
    found = bestArea * 4 >= static_cast<long long>(s->w) * s->h;
    if (!found) *out = {0, 0, 0, 0};
    *opaque = centre == amask;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return found;
}

// True for 32-bit surfaces with red, green and blue in bytes 2, 1, 0 (ARGB8888 or XRGB8888).
bool IsPackedRgb32(const SDL_Surface* s) {
  return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
         s->format->Bmask == 0x000000FFu && (s->format->Amask == 0 || s->format->Amask == 0xFF000000u);
}

// Blends a solid colour with opacity `alpha` (1..254) over a rectangle of a packed 32-bit
// surface: out = (colour * a + pixel * (256 - a)) / 256 per channel, alpha blended as "over"
// so an opaque target stays opaque. Four pixels a step with SSE2, two channels a multiply
// elsewhere.
void BlendSolid(SDL_Surface* s, const SDL_Rect& d, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha) {
  const Uint32 a = alpha + (alpha >> 7);  // 0..256
  const Uint32 inv = 256 - a;
  const Uint32 rb = ((static_cast<Uint32>(r) << 16) | b) * a;
  const Uint32 ag = ((0xFFu << 16) | g) * a;
#if defined(__SSE2__)
  const __m128i vInv = _mm_set1_epi16(static_cast<short>(inv));
  // The colour times a, per 16-bit channel in memory order B, G, R, A (fits: 255 * 256 < 65536).
  const __m128i vAdd = _mm_set_epi16(static_cast<short>(255 * a), static_cast<short>(r * a),
                                     static_cast<short>(g * a), static_cast<short>(b * a),
                                     static_cast<short>(255 * a), static_cast<short>(r * a),
                                     static_cast<short>(g * a), static_cast<short>(b * a));
  const __m128i zero = _mm_setzero_si128();
#endif
  for (int y = d.y; y < d.y + d.h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + d.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= d.w; x += 4) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
      lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, vInv), vAdd), 8);
      hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, vInv), vAdd), 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < d.w; ++x) {
      const Uint32 p = row[x];
      const Uint32 prb = ((p & 0x00FF00FFu) * inv + rb) >> 8;
      const Uint32 pag = ((p >> 8) & 0x00FF00FFu) * inv + ag;
      row[x] = (prb & 0x00FF00FFu) | (pag & 0xFF00FF00u);
    }
  }
}

struct Pending {
  long long lastFrame = -10;
  int streak = 0;
};

}  // namespace

struct SdlDrawer::Impl {
  SDL_Renderer* r;
  std::function<SDL_Surface*()> target;
  bool software = false;
  long long frame = 0;
  int outW = 0, outH = 0;
  std::unordered_map<std::string, Entry> images, texts;
  std::unordered_map<std::string, Pending> pending;
  std::unordered_map<std::string, std::deque<long long>> newSizes;  // per sprite: frames with a new size
  size_t bytes = 0;
  Stats stats;
  bool clipOn = false;
  SDL_Rect clip{};

  Impl(SDL_Renderer* renderer, std::function<SDL_Surface*()> t) : r(renderer), target(std::move(t)) {
    SDL_RendererInfo info{};
    software = r && SDL_GetRendererInfo(r, &info) == 0 && info.name && std::string(info.name) == "software";
  }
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

  SDL_Texture* MakeTexture(SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  }

  Entry* Store(std::unordered_map<std::string, Entry>& map, const std::string& key, SDL_Surface* s,
               const std::string& path) {
    SDL_Texture* t = MakeTexture(s);
    Entry e{t, s->w, s->h, frame, static_cast<size_t>(s->w) * s->h * 4, path, SurfaceIsOpaque(s)};
    if (!path.empty() && !e.opaque) FindUniformInterior(s, &e.inner, &e.innerOpaque);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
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
    if (clipOn && rc.x == clip.x && rc.y == clip.y && rc.w == clip.w && rc.h == clip.h) return;
    clip = rc;
    clipOn = true;
    SDL_RenderSetClipRect(r, &rc);
  }

  // The texture for an image command: exact size, or during a size animation the nearest cached size.
  Entry* ImageTexture(const DrawCmd& c, int w, int h) {
    std::string key = ImageCacheKey(c, w, h);
    if (auto it = images.find(key); it != images.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    Pending& p = pending[key];
    if (p.lastFrame == frame - 1) ++p.streak;
    else if (p.lastFrame != frame) {
      p.streak = 1;
      auto& q = newSizes[c.sprite];
      q.push_back(frame);
      while (!q.empty() && frame - q.front() > 12) q.pop_front();
    }
    p.lastFrame = frame;
    bool animating = newSizes[c.sprite].size() >= 3;
    if (animating && p.streak < kSettleFrames) {
      Entry* nearest = nullptr;
      long long bestDiff = 0;
      for (auto& [k, e] : images)
        if (e.path == c.sprite) {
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
    pending.erase(key);
    SDL_Surface* s = RasterizeImage(c, w, h);
    if (!s) return nullptr;
    ++stats.rasterizedImages;
    return Store(images, key, s, c.sprite);
  }

  SDL_FRect DstRect(const DrawCmd& c, float w, float h) const { return CommandRect(c, w, h, outH); }

  void DrawClear(const DrawCmd& c) {
    SetClip(c);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.color.R8(), c.color.G8(), c.color.B8(), 255);
    SDL_FRect d = DstRect(c, c.size.x, c.size.y);
    SDL_RenderFillRectF(r, &d);
  }

  // True when `next` is an opaque picture, already cached, drawn untinted by alpha, unrotated
  // and unclipped over all of `c`'s rectangle (a clear or an unrotated image): `c` would be
  // painted over at once. A full-screen background over the camera's clear, or over a wall
  // that only shows on other screen shapes, then costs nothing.
  bool CoveredByNext(const DrawCmd& c, const DrawCmd& next) {
    if (c.kind == DrawCmd::Kind::Text || c.angle != 0) return false;
    if (next.kind != DrawCmd::Kind::Image || next.sprite.empty() || next.color.A8() != 255 || next.angle != 0 ||
        (next.imageType == ImageType::Filled && next.fillAmount < 1) || next.clipped)
      return false;
    int w = DrawPixels(next.size.x), h = DrawPixels(next.size.y);
    auto it = images.find(ImageCacheKey(next, w, h));
    if (it == images.end() || !it->second.opaque) return false;
    SDL_FRect cover = DstRect(next, static_cast<float>(w), static_cast<float>(h));
    SDL_FRect under = c.kind == DrawCmd::Kind::Image ? DstRect(c, static_cast<float>(DrawPixels(c.size.x)),
                                                               static_cast<float>(DrawPixels(c.size.y)))
                                                     : DstRect(c, c.size.x, c.size.y);
    return cover.x <= under.x && cover.y <= under.y && cover.x + cover.w >= under.x + under.w &&
           cover.y + cover.h >= under.y + under.h;
  }

  void DrawPolygon(const DrawCmd& c, SDL_Texture* tex, const std::vector<Vec2>& poly) {
    if (poly.size() < 3) return;
    std::vector<SDL_Vertex> v;
    v.reserve(poly.size());
    SDL_Color col{c.color.R8(), c.color.G8(), c.color.B8(), c.color.A8()};
    for (Vec2 u : poly) v.push_back({UnitToScreen(c, u, outH), col, {u.x, 1.0f - u.y}});
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < poly.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    if (!tex) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  }

  void DrawImage(const DrawCmd& c) {
    int w = DrawPixels(c.size.x), h = DrawPixels(c.size.y);
    SetClip(c);
    SDL_Texture* tex = nullptr;
    Entry* e = nullptr;
    if (!c.sprite.empty()) {
      e = ImageTexture(c, w, h);
      if (!e) return;
      tex = e->tex;
      SDL_SetTextureColorMod(tex, c.color.R8(), c.color.G8(), c.color.B8());
      SDL_SetTextureAlphaMod(tex, c.color.A8());
      SDL_SetTextureBlendMode(tex, e->opaque && c.color.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
      if (c.color.A8() == 0) return;
      // An opaque rectangle is a plain fill; SDL's blending fill is much slower even at full alpha.
      SDL_SetRenderDrawBlendMode(r, c.color.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, c.color.R8(), c.color.G8(), c.color.B8(), c.color.A8());
    }
    bool filled = c.imageType == ImageType::Filled && c.fillAmount < 1;
    if (filled && c.fillMethod == FillMethod::Radial360) {
      DrawPolygon(c, tex, RadialFillPolygon(c.fillAmount, c.fillOrigin, c.fillClockwise));
      return;
    }
    // The visible part in unit coordinates (y up).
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
    if (c.angle != 0 && !tex) {
      DrawPolygon(c, nullptr, {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
      return;
    }
    SDL_FRect full = DstRect(c, static_cast<float>(w), static_cast<float>(h));
    // Texture rows run downwards: unit v1 (top) is row 0.
    SDL_Rect src{static_cast<int>(std::lround(u0 * w)), static_cast<int>(std::lround((1 - v1) * h)), 0, 0};
    src.w = static_cast<int>(std::lround(u1 * w)) - src.x;
    src.h = static_cast<int>(std::lround((1 - v0) * h)) - src.y;
    if (src.w <= 0 || src.h <= 0) return;
    int srcX = c.flipX ? w - src.x - src.w : src.x;
    int srcY = c.flipY ? h - src.y - src.h : src.y;
    SDL_FRect dst{full.x + srcX, full.y + srcY, static_cast<float>(src.w), static_cast<float>(src.h)};
    if (!tex) {
      if (c.color.A8() == 255 || !BlendIntoTarget(dst, c.color)) SDL_RenderFillRectF(r, &dst);
      return;
    }
    // During a size animation the cached texture may have another size: scale the source.
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw != w || th != h) {
      float sx = static_cast<float>(tw) / w, sy = static_cast<float>(th) / h;
      src = {static_cast<int>(src.x * sx), static_cast<int>(src.y * sy), std::max(1, static_cast<int>(src.w * sx)),
             std::max(1, static_cast<int>(src.h * sy))};
    }
    if (c.angle == 0 && !c.flipX && !c.flipY) {
      if (e->inner.w > 0 && tw == w && th == h && src.x == 0 && src.y == 0 && src.w == w && src.h == h)
        CopySplit(*e, dst, c.color.A8());
      else
        SDL_RenderCopyF(r, tex, &src, &dst);
    } else {
      SDL_FPoint centre{full.x + full.w * 0.5f - dst.x, full.y + full.h * 0.5f - dst.y};
      SDL_RenderCopyExF(r, tex, &src, &dst, -c.angle, &centre, CommandFlip(c));
    }
  }

  // Draws a whole picture at its own size as its inner rectangle (a plain copy when opaque and
  // untranslucent, nothing when transparent) and the four strips around it, blended.
  void CopySplit(const Entry& e, const SDL_FRect& dst, Uint8 alpha) {
    const SDL_Rect& in = e.inner;
    const SDL_Rect pieces[4] = {{0, 0, e.w, in.y},
                                {0, in.y + in.h, e.w, e.h - in.y - in.h},
                                {0, in.y, in.x, in.h},
                                {in.x + in.w, in.y, e.w - in.x - in.w, in.h}};
    SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    for (const SDL_Rect& p : pieces) {
      if (p.w <= 0 || p.h <= 0) continue;
      SDL_FRect d{dst.x + p.x, dst.y + p.y, static_cast<float>(p.w), static_cast<float>(p.h)};
      SDL_RenderCopyF(r, e.tex, &p, &d);
    }
    if (e.innerOpaque) {
      if (alpha == 255) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_NONE);
      SDL_FRect d{dst.x + in.x, dst.y + in.y, static_cast<float>(in.w), static_cast<float>(in.h)};
      SDL_RenderCopyF(r, e.tex, &in, &d);
    }
    ++stats.splitCopies;
  }

  // Blends a translucent solid rectangle straight into the software renderer's surface;
  // false when that surface is not known or not of a packed 32-bit format.
  bool BlendIntoTarget(const SDL_FRect& dst, const Color& color) {
    if (!software || !target) return false;
    SDL_RenderFlush(r);  // what was queued before lies under the rectangle
    SDL_Surface* s = target();
    if (!IsPackedRgb32(s) || s->w != outW || s->h != outH) return false;
    int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    int x1 = static_cast<int>(std::lround(dst.x + dst.w)), y1 = static_cast<int>(std::lround(dst.y + dst.h));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s->w);
    y1 = std::min(y1, s->h);
    if (clipOn) {
      x0 = std::max(x0, clip.x);
      y0 = std::max(y0, clip.y);
      x1 = std::min(x1, clip.x + clip.w);
      y1 = std::min(y1, clip.y + clip.h);
    }
    if (x1 <= x0 || y1 <= y0) return true;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    BlendSolid(s, {x0, y0, x1 - x0, y1 - y0}, color.R8(), color.G8(), color.B8(), color.A8());
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    ++stats.directFills;
    return true;
  }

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
      SDL_FPoint centre{box.x + box.w * 0.5f - dst.x, box.y + box.h * 0.5f - dst.y};
      SDL_RenderCopyExF(r, e->tex, nullptr, &dst, -c.angle, &centre, CommandFlip(c));
    }
  }
};

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, std::function<SDL_Surface*()> target)
    : impl_(std::make_unique<Impl>(renderer, std::move(target))) {}
SdlDrawer::~SdlDrawer() = default;

void SdlDrawer::DrawScenes() {
  LayoutSystem::UpdateAll();
  DrawList list;
  list.reserve(512);
  BuildFrame(&list, nullptr);
  Draw(list);
}

void SdlDrawer::Draw(const DrawList& list) {
  Impl& d = *impl_;
  ++d.frame;
  SDL_GetRendererOutputSize(d.r, &d.outW, &d.outH);
  SDL_RenderSetClipRect(d.r, nullptr);
  d.clipOn = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const DrawCmd& c = list[i];
    if (i + 1 < list.size() && d.CoveredByNext(c, list[i + 1])) {
      ++d.stats.coveredSkipped;
      continue;
    }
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
  d.Evict();
}

SdlDrawer::Stats SdlDrawer::stats() const {
  Stats s = impl_->stats;
  s.cachedTextures = static_cast<int>(impl_->images.size() + impl_->texts.size());
  s.cacheBytes = impl_->bytes;
  return s;
}

void SdlDrawer::ClearCaches() { impl_->Clear(); }

}  // namespace engine
