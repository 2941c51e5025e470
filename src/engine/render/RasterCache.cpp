/*
 * Keeps finished pictures on disk so that a later start can read pixels back instead of
 * rasterizing again. Key turns the file bytes, size and mode into a number, which names one entry
 * file: a fixed header followed by raw pixel rows. Load accepts an entry after header, length and
 * checksum all agree. StoreLater queues private copies in the shared settings, and StorePending,
 * run by a frame hook or the engine's reset, passes them to Store.
 */
#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

constexpr uint32_t kMagic = 0x43525348;  // "HSRC"
// Goes into both the header and Key, so raising it changes the entry names as well as rejecting
// older headers.
constexpr uint32_t kVersion = 2;

// Written to disk as it lies in memory, 24 bytes in the machine's own byte order; a change of
// layout needs a new kVersion.
struct Header {
  uint32_t magic;
  uint32_t version;
  uint32_t w;
  uint32_t h;
  uint64_t checksum;
};

// `pending` owns its surfaces until StorePending frees them; `hook` stays 0 until the first
// StoreLater registers the frame hook.
struct Settings {
  bool overridden = false;
  std::string folder;
  bool warned = false;
  std::vector<std::pair<uint64_t, SDL_Surface*>> pending;  // copies waiting for StorePending
  int hook = 0;
};

Settings& S() {
  // No reset of the folder: the program's setting (tests set and restore it themselves); the
  // pending copies are written and freed by the engine's reset (kResetListener below).
  static Settings s;
  return s;
}

std::string DefaultFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative path is passed over, and HOME is tried next.
  if (xdg && *xdg && xdg[0] == '/') return (fs::path(xdg) / "starhive" / "rasters").string();
  const char* home = std::getenv("HOME");
  if (home && *home && home[0] == '/') return (fs::path(home) / ".cache" / "starhive" / "rasters").string();
  return {};
}

// The order of calls matters: mixing in 2 then 3 gives another result than 3 then 2, so swapped
// width and height get different keys.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdULL;
}

// A checksum of the pixels: four independent lanes of eight bytes, so it runs at memory speed.
uint64_t Checksum(const uint8_t* data, size_t size) {
  uint64_t lane[4] = {0xcbf29ce484222325ULL ^ size, 0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL,
                      0x165667b19e3779f9ULL};
  size_t i = 0;
  // Whole 32-byte blocks go through the lanes and the rest byte by byte: a 3 x 3 picture has 36
  // bytes, so one block and 4 single bytes.
  for (; i + 32 <= size; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t v;
      std::memcpy(&v, data + i + 8 * k, 8);
      lane[k] = (lane[k] ^ v) * 0x100000001b3ULL;
    }
  uint64_t h = Mix(Mix(Mix(lane[0], lane[1]), lane[2]), lane[3]);
  for (; i < size; ++i) h = Mix(h, data[i]);
  return h;
}

std::string EntryPath(const std::string& folder, uint64_t key) {
  char name[32];
  // Zero-padded to 16 hex digits: key 255 becomes 00000000000000ff.raster, 23 characters plus the
  // terminator.
  std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
  return (fs::path(folder) / name).string();
}
}  // namespace

uint64_t RasterCache::Key(std::string_view bytes, int w, int h, int mode) {
  uint64_t k = 0x84222325cbf29ce4ULL;
  for (unsigned char c : bytes) k = (k ^ c) * 0x100000001b3ULL;
  k = Mix(k, static_cast<uint64_t>(bytes.size()));
  k = Mix(k, static_cast<uint64_t>(static_cast<uint32_t>(w)));
  k = Mix(k, static_cast<uint64_t>(static_cast<uint32_t>(h)));
  k = Mix(k, static_cast<uint64_t>(mode) + kVersion * 1000);
  return k;
}

std::string RasterCache::Folder() { return S().overridden ? S().folder : DefaultFolder(); }

void RasterCache::SetFolder(const std::string& folder) {
  // The flag is separate from the folder so that an empty override means off instead of falling
  // back to the default.
  S().overridden = true;
  S().folder = folder;
}

void RasterCache::UseDefaultFolder() {
  S().overridden = false;
  S().folder.clear();
}

SDL_Surface* RasterCache::Load(uint64_t key, int w, int h) {
  const std::string folder = Folder();
  if (folder.empty() || w <= 0 || h <= 0) return nullptr;
  std::FILE* f = std::fopen(EntryPath(folder, key).c_str(), "rb");
  // A missing entry is an ordinary miss and returns without a warning.
  if (!f) return nullptr;
  Header head{};
  SDL_Surface* s = nullptr;
  const size_t row = static_cast<size_t>(w) * 4;
  // The header is checked before the surface is allocated, so a mismatch costs no pixel memory.
  if (std::fread(&head, sizeof head, 1, f) == 1 && head.magic == kMagic && head.version == kVersion &&
      head.w == static_cast<uint32_t>(w) && head.h == static_cast<uint32_t>(h)) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // 32-bit rows have no padding: the pixels are read straight into the surface.
    bool ok = s != nullptr && static_cast<size_t>(s->pitch) == row;
    if (ok) {
      auto* dst = static_cast<uint8_t*>(s->pixels);
      const size_t size = row * static_cast<size_t>(h);
      // The order counts: the checksum runs only once every byte has arrived, and the fgetc
      // rejects a file with bytes left over.
      ok = std::fread(dst, 1, size, f) == size && std::fgetc(f) == EOF && Checksum(dst, size) == head.checksum;
    }
    if (!ok && s) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
  }
  std::fclose(f);
  if (!s) Log::Warning("raster cache: the damaged entry " + Log::Neutralize(EntryPath(folder, key)) + " is ignored");
  return s;
}

bool RasterCache::Store(uint64_t key, const SDL_Surface* surface) {
  const std::string folder = Folder();
  if (folder.empty() || !surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = EntryPath(folder, key);
  // Beside the final file, so the rename stays within one file system; the process id keeps two
  // running programs from writing the same temporary file.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  const int w = surface->w, h = surface->h;
  const size_t row = static_cast<size_t>(w) * 4;
  if (static_cast<size_t>(surface->pitch) != row) return false;  // 32-bit rows are never padded
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  const size_t size = row * static_cast<size_t>(h);
  Header head{kMagic, kVersion, static_cast<uint32_t>(w), static_cast<uint32_t>(h), Checksum(pixels, size)};
  bool ok = false;
  if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
    ok = std::fwrite(&head, sizeof head, 1, f) == 1 && std::fwrite(pixels, 1, size, f) == size;
    // fclose stands first so that it runs even after a failed write; buffered data may only fail
    // to reach the disk here.
    ok = (std::fclose(f) == 0) && ok;
  }
  if (ok) {
    fs::rename(tmp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(tmp, ec);
    // One warning per process, however many entries fail.
    if (!S().warned) {
      S().warned = true;
      Log::Warning("raster cache: cannot write to " + Log::Neutralize(folder) +
                   "; pictures are rasterized every start");
    }
  }
  return ok;
}

void RasterCache::StoreLater(uint64_t key, const SDL_Surface* surface) {
  if (Folder().empty() || !surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  // The caller may free or change its surface before the next frame, hence the copy.
  SDL_Surface* copy = SDL_DuplicateSurface(const_cast<SDL_Surface*>(surface));
  if (!copy) return;
  Settings& s = S();
  s.pending.emplace_back(key, copy);
  if (!s.hook) s.hook = Engine::AddHook(FramePhase::PreUpdate, [] { StorePending(); });
}

int RasterCache::StorePending() {
  // The list is taken out whole before writing, so the shared one is already empty while Store
  // runs.
  auto pending = std::move(S().pending);
  S().pending.clear();
  int written = 0;
  for (auto& [key, surface] : pending) {
    written += Store(key, surface) ? 1 : 0;
    // Freed whether or not the write succeeded; a failed entry is not retried.
    SDL_FreeSurface(surface);
  }
  return written;
}

namespace {
// The engine's reset (the end of a run, every test) writes what is still waiting.
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] { RasterCache::StorePending(); });
}  // namespace

}  // namespace engine
