/*
 * Turns image files into ARGB surfaces of an exact requested size. Rasterize sends SVG files
 * through the disk cache and, on a miss, an XML rewrite that sets the target size, while other
 * formats are decoded and stretched. RasterizeSliced builds on NativeSize and Rasterize, then
 * assembles a nine-part picture. Surfaces returned to callers are theirs to free, and null means
 * failure. The shared state remembers native sizes and which paths were already reported, until
 * ClearCache.
 */
#include "engine/render/ImageAssets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/RasterCache.h"

namespace engine {
namespace {

// A zero size in native stands for a file that could not be loaded. As reported is keyed by path,
// just the first problem of a file is logged.
struct ImageState {
  std::map<std::string, Vec2> native;
  std::set<std::string> reported;
  bool imgInit = false;
};

ImageState& I() {
  static ImageState s;
  return s;
}

// The flag is set before the attempt, so initialization runs once even if it fails.
void EnsureImg() {
  if (!I().imgInit) {
    I().imgInit = true;
    IMG_Init(IMG_INIT_PNG);
  }
}

void ReportOnce(const std::string& path, const std::string& message) {
  if (I().reported.insert(path).second) Log::Error("Image \"" + Log::Neutralize(path) + "\": " + message);
}

// Just the text is lowered, so the suffix must be given in lower case: "A.SVG" matches ".svg".
bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// A length attribute in pixels ("64", "64px", "64.5"); 0 when absent or in other units.
float ParseLength(const char* v) {
  if (!v || !*v) return 0;
  char* end = nullptr;
  float x = std::strtof(v, &end);
  // Written as !(x > 0) so that NaN is rejected together with zero and negative numbers. "50%"
  // passes here but gives 0 below because of its unit.
  if (end == v || !(x > 0) || !std::isfinite(x)) return 0;
  while (*end == ' ') ++end;
  if (*end == 0 || std::strcmp(end, "px") == 0) return x;
  return 0;
}

// Reads four numbers separated by blanks or commas, as in "0 0 24 24". On failure some of out may
// already be overwritten, so use it just when the result is true.
bool ParseViewBox(const char* v, float out[4]) {
  if (!v) return false;
  const char* p = v;
  for (int i = 0; i < 4; ++i) {
    while (*p == ' ' || *p == ',') ++p;
    char* end = nullptr;
    out[i] = std::strtof(p, &end);
    if (end == p || !std::isfinite(out[i])) return false;
    p = end;
  }
  return out[2] > 0 && out[3] > 0;
}

struct SvgDoc {
  pugi::xml_document doc;
  Vec2 size{};
  bool ok = false;
};

// Parses the file and settles its size. On success the root has a viewBox, which RasterizeSvgNow
// relies on for scaling.
bool LoadSvg(const std::string& path, SvgDoc& d) {
  const std::string* text = AssetDatabase::ReadTextShared(path);
  if (!text) {
    ReportOnce(path, "cannot read the file");
    return false;
  }
  // load_buffer parses its own copy, so the shared text stays unchanged for other readers.
  pugi::xml_parse_result res = d.doc.load_buffer(text->data(), text->size(), pugi::parse_default);
  if (!res) {
    ReportOnce(path, std::string("not a valid SVG document (") + res.description() + " at offset " +
                         std::to_string(res.offset) + ")");
    return false;
  }
  pugi::xml_node root = d.doc.document_element();
  if (std::strcmp(root.name(), "svg") != 0) {
    ReportOnce(path, "the document element is not <svg>");
    return false;
  }
  float vb[4] = {0, 0, 0, 0};
  bool hasVb = ParseViewBox(root.attribute("viewBox").value(), vb);
  float w = ParseLength(root.attribute("width").value());
  float h = ParseLength(root.attribute("height").value());
  if (w <= 0 || h <= 0) {
    if (hasVb) {
      // A missing side follows from the viewBox proportions. With viewBox 0 0 24 12 and just a
      // width of 48, the height is 48 * 12 / 24 = 24; with neither side, the viewBox size is used.
      // The width is settled first because the next line uses it.
      w = w > 0 ? w : (h > 0 ? h * vb[2] / vb[3] : vb[2]);
      h = h > 0 ? h : w * vb[3] / vb[2];
    } else {
      ReportOnce(path, "has neither a size nor a viewBox");
      return false;
    }
  }
  // Without a viewBox, a new width and height would change the canvas but not scale the drawing.
  // Any unusable attribute is removed first so that the name appears once.
  if (!hasVb) {
    std::ostringstream os;
    os << "0 0 " << w << " " << h;
    root.remove_attribute("viewBox");
    root.append_attribute("viewBox") = os.str().c_str();
  }
  d.size = {w, h};
  d.ok = true;
  return true;
}

// Takes over the surface: it is returned as is or freed after conversion. Callers must use just
// the result, which is null when the conversion fails.
SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// Starts fully transparent, so areas that no later blit covers stay see-through.
SDL_Surface* NewSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, 0);
  return s;
}

// The largest centred rectangle with the native proportions. A 200 x 100 picture in 100 x 100
// scales by 0.5 to 100 x 50 and sits at (0, 25). An unknown native size fills the whole target.
SDL_Rect FitRect(Vec2 native, int w, int h) {
  if (native.x <= 0 || native.y <= 0) return {0, 0, w, h};
  float scale = std::min(w / native.x, h / native.y);
  int fw = std::max(1, static_cast<int>(std::lround(native.x * scale)));
  int fh = std::max(1, static_cast<int>(std::lround(native.y * scale)));
  return {(w - fw) / 2, (h - fh) / 2, std::min(fw, w), std::min(fh, h)};
}

SDL_Surface* RasterizeSvgNow(const std::string& path, int w, int h, bool preserveAspect);

// From the disk cache when it holds this file's bytes at this size, else rasterized and stored.
SDL_Surface* RasterSvg(const std::string& path, int w, int h, bool preserveAspect) {
  const std::string* text = AssetDatabase::ReadTextShared(path);
  if (!text) return RasterizeSvgNow(path, w, h, preserveAspect);  // reports the problem
  // The text itself goes into the key, so an edited file gets a new entry instead of its old
  // picture.
  const uint64_t key = RasterCache::Key(*text, w, h, preserveAspect ? 1 : 0);
  if (SDL_Surface* cached = RasterCache::Load(key, w, h)) return cached;
  SDL_Surface* s = RasterizeSvgNow(path, w, h, preserveAspect);
  // Failures are not stored, so the next request tries again.
  if (s) RasterCache::StoreLater(key, s);
  return s;
}

SDL_Surface* RasterizeSvgNow(const std::string& path, int w, int h, bool preserveAspect) {
  SvgDoc d;
  if (!LoadSvg(path, d)) return nullptr;
  pugi::xml_node root = d.doc.document_element();
  // Removed before being appended, because append_attribute would otherwise add a second attribute
  // of the same name.
  root.remove_attribute("width");
  root.remove_attribute("height");
  root.remove_attribute("preserveAspectRatio");
  root.append_attribute("width") = w;
  root.append_attribute("height") = h;
  // "none" stretches both axes independently to fill the target; the other value keeps the
  // proportions and centres the drawing.
  root.append_attribute("preserveAspectRatio") = preserveAspect ? "xMidYMid meet" : "none";
  std::ostringstream os;
  d.doc.save(os, "", pugi::format_raw | pugi::format_no_declaration);
  std::string svg = os.str();
  // The stream reads svg in place without copying, so the string must live until the stream is
  // closed.
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  // The sized SVG loader leaves the stream open, so it is closed here on success and failure
  // alike.
  if (rw) SDL_RWclose(rw);
  if (!s) {
    ReportOnce(path, std::string("SVG rasterization failed: ") + IMG_GetError());
    return nullptr;
  }
  s = ToArgb(s);
  if (s && (s->w != w || s->h != h)) {
    // Rounding inside the rasterizer may be off by a pixel: place it on an exact canvas.
    SDL_Surface* exact = NewSurface(w, h);
    if (exact) {
      // Without blending, alpha is copied unchanged. Extra pixels are cut off and missing ones
      // stay transparent.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect dst{0, 0, std::min(w, s->w), std::min(h, s->h)};
      SDL_BlitSurface(s, &dst, exact, &dst);
    }
    SDL_FreeSurface(s);
    s = exact;
  }
  return s;
}

SDL_Surface* LoadBitmap(const std::string& path) {
  EnsureImg();
  auto full = AssetDatabase::FullPath(path);
  if (!full) {
    ReportOnce(path, "unsafe path");
    return nullptr;
  }
  SDL_Surface* s = IMG_Load(full->c_str());
  if (!s) {
    ReportOnce(path, std::string("cannot load: ") + IMG_GetError());
    return nullptr;
  }
  return ToArgb(s);
}

SDL_Surface* RasterBitmap(const std::string& path, int w, int h, bool preserveAspect) {
  SDL_Surface* src = LoadBitmap(path);
  if (!src) return nullptr;
  SDL_Rect dstRect{0, 0, w, h};
  if (preserveAspect) dstRect = FitRect({static_cast<float>(src->w), static_cast<float>(src->h)}, w, h);
  // The decoded surface already is the answer, so it goes straight to the caller without a copy.
  if (!preserveAspect && src->w == w && src->h == h) return src;
  SDL_Surface* dst = NewSurface(w, h);
  if (dst) {
    // Equal sizes are copied without resampling, which keeps the pixels sharp.
    if (dstRect.w == src->w && dstRect.h == src->h) {
      SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(src, nullptr, dst, &dstRect);
    } else if (SDL_SoftStretchLinear(src, nullptr, dst, &dstRect) != 0) {
      SDL_SoftStretch(src, nullptr, dst, &dstRect);
    }
  }
  SDL_FreeSurface(src);
  return dst;
}

}  // namespace

bool ImageAssets::IsSvg(const std::string& path) { return EndsWith(path, ".svg"); }

// Decodes a bitmap fully to learn its size, so the result is cached. A failure is cached as zero
// and not retried until ClearCache.
Vec2 ImageAssets::NativeSize(const std::string& path) {
  auto& s = I();
  if (auto it = s.native.find(path); it != s.native.end()) return it->second;
  Vec2 size{};
  if (IsSvg(path)) {
    SvgDoc d;
    if (LoadSvg(path, d)) size = d.size;
  } else if (SDL_Surface* b = LoadBitmap(path)) {
    size = {static_cast<float>(b->w), static_cast<float>(b->h)};
    SDL_FreeSurface(b);
  }
  s.native[path] = size;
  return size;
}

SDL_Surface* ImageAssets::Rasterize(const std::string& path, int w, int h, bool preserveAspect) {
  // Sizes outside 1 to 8192 give null before any file is read.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
  return IsSvg(path) ? RasterSvg(path, w, h, preserveAspect) : RasterBitmap(path, w, h, preserveAspect);
}

// Rasterizes the whole picture at its border scale and cuts it into nine tiles. Corners keep their
// size, edges stretch along one axis and the centre along both, so borders look the same on a
// target of any size that has room for them.
SDL_Surface* ImageAssets::RasterizeSliced(const std::string& path, int w, int h, float left, float bottom,
                                          float right, float top, float borderScale) {
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
  Vec2 native = NativeSize(path);
  if (native.x <= 0 || native.y <= 0) return nullptr;
  borderScale = std::clamp(borderScale, 0.01f, 64.0f);
  int sw = std::max(1, static_cast<int>(std::lround(native.x * borderScale)));
  int sh = std::max(1, static_cast<int>(std::lround(native.y * borderScale)));
  SDL_Surface* src = Rasterize(path, std::min(sw, 8192), std::min(sh, 8192), false);
  if (!src) return nullptr;
  // Border sizes in source pixels, and in target pixels (shrunk when the target is too small).
  auto px = [&](float v) { return std::max(0, static_cast<int>(std::lround(v * borderScale))); };
  // Left and top are served first, and right and bottom get what remains, so the cuts never cross.
  int sl = std::min(px(left), src->w), sr = std::min(px(right), src->w - sl);
  int st = std::min(px(top), src->h), sb = std::min(px(bottom), src->h - st);
  // Opposite borders shrink by one factor when they do not fit: 40 and 40 in a width of 40 give
  // 0.5, so 20 each and no middle column.
  float fx = (sl + sr) > w ? static_cast<float>(w) / (sl + sr) : 1.0f;
  float fy = (st + sb) > h ? static_cast<float>(h) / (st + sb) : 1.0f;
  int dl = static_cast<int>(sl * fx), dr = static_cast<int>(sr * fx);
  int dt = static_cast<int>(st * fy), db = static_cast<int>(sb * fy);
  SDL_Surface* dst = NewSurface(w, h);
  if (!dst) {
    SDL_FreeSurface(src);
    return nullptr;
  }
  // Tiles replace the target pixels, so translucent edges keep their alpha.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  // Cut positions, where tile c spans entry c to c + 1. A source 100 wide with borders 10 and 20
  // is cut at 0, 10, 80, 100, and a target 300 wide at 0, 10, 280, 300.
  int sx[4] = {0, sl, src->w - sr, src->w};
  int sy[4] = {0, st, src->h - sb, src->h};
  int dx[4] = {0, dl, w - dr, w};
  int dy[4] = {0, dt, h - db, h};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SDL_Rect s{sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]};
      SDL_Rect d{dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]};
      // Absent borders and squeezed-out middles give tiles without area, which are skipped.
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      if (s.w == d.w && s.h == d.h) SDL_BlitSurface(src, &s, dst, &d);
      else if (SDL_SoftStretchLinear(src, &s, dst, &d) != 0) SDL_SoftStretch(src, &s, dst, &d);
    }
  SDL_FreeSurface(src);
  return dst;
}

// Also lets known problems be logged again. The SDL_image start flag stays set, since the library
// remains initialized.
void ImageAssets::ClearCache() {
  I().native.clear();
  I().reported.clear();
}

}  // namespace engine

namespace engine {
namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the rasterized pictures.
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] { ImageAssets::ClearCache(); });
}  // namespace
}  // namespace engine
