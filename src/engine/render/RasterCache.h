#pragma once
// The disk cache of rasterized pictures, under the per-user cache folder
// ($XDG_CACHE_HOME/starhive/rasters, else ~/.cache/starhive/rasters). An entry is
// keyed by a hash of the picture file's bytes, the drawn size and the fitting mode, so
// a changed picture misses by itself. An entry holds its size and a checksum of its
// pixels: one that is short, of another size or whose pixels do not match is ignored
// (and rewritten by the next store). Writes go to a temporary file renamed into place,
// so a crash never leaves a half entry under a real name. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class RasterCache {
 public:
  // The key of a picture whose file holds `bytes`, drawn at w x h with `mode` (any small
  // number telling how it was fitted).
  static uint64_t Key(std::string_view bytes, int w, int h, int mode);
  // A new ARGB8888 surface of w x h from the entry, or nullptr when there is none or it is damaged.
  static SDL_Surface* Load(uint64_t key, int w, int h);
  // Stores an ARGB8888 surface (others are left out). False when it could not be written.
  static bool Store(uint64_t key, const SDL_Surface* surface);
  // Keeps a copy and stores it at the start of the next frame (or at the engine's reset), so
  // writing the cache never delays the frame that needed the picture.
  static void StoreLater(uint64_t key, const SDL_Surface* surface);
  // Stores what StoreLater kept; returns how many entries were written.
  static int StorePending();

  // The folder in use; "" when the cache is off (no cache folder known, or turned off).
  static std::string Folder();
  // Overrides the folder ("" turns the cache off); tests and tools.
  static void SetFolder(const std::string& folder);
  // Back to the per-user folder from the environment.
  static void UseDefaultFolder();
};

}  // namespace engine
