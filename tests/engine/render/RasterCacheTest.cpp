// The disk cache of rasterized pictures: a stored picture comes back pixel for pixel; another
// size, other file bytes or another fitting mode miss; a damaged entry (short, wrong size,
// flipped pixel, garbage) is ignored and the next rasterization writes it again; ImageAssets
// uses the cache (writing after the frame), and a changed file is rasterized anew.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ImageAssets.h"
#include "engine/render/RasterCache.h"
#include "support/TempAssets.h"

namespace {
namespace fs = std::filesystem;
using engine::RasterCache;

SDL_Surface* Pattern(int w, int h, uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = seed * 2654435761u + static_cast<uint32_t>(y * w + x);
  return s;
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                    static_cast<const uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

class RasterCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestTempFolder("raster-cache") / "rasters";
    RasterCache::SetFolder(folder_.string());
  }
  void TearDown() override { RasterCache::UseDefaultFolder(); }
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder_, ec)) out.push_back(e.path());
    return out;
  }
  fs::path folder_;
};

TEST_F(RasterCacheTest, StoredPictureComesBackAndOtherKeysMiss) {
  SDL_Surface* s = Pattern(37, 11, 1);  // an odd width: rows are copied by their pitch
  const uint64_t key = RasterCache::Key("<svg/>", 37, 11, 0);
  ASSERT_TRUE(RasterCache::Store(key, s));
  SDL_Surface* back = RasterCache::Load(key, 37, 11);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SamePixels(s, back));
  SDL_FreeSurface(back);
  EXPECT_EQ(RasterCache::Load(key, 36, 11), nullptr) << "another size read the entry";
  for (uint64_t other : {RasterCache::Key("<svg />", 37, 11, 0), RasterCache::Key("<svg/>", 37, 12, 0),
                         RasterCache::Key("<svg/>", 11, 37, 0), RasterCache::Key("<svg/>", 37, 11, 1)}) {
    EXPECT_NE(other, key);
    EXPECT_EQ(RasterCache::Load(other, 37, 11), nullptr);
  }
  SDL_FreeSurface(s);
}

TEST_F(RasterCacheTest, DamagedEntryIsIgnoredAndRewritten) {
  struct Damage {
    const char* name;
    void (*apply)(const fs::path&);
  };
  const Damage cases[] = {
      {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 5); }},
      {"one pixel flipped",
       [](const fs::path& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(-7, std::ios::end);
         f.put('\x5a');
       }},
      {"bytes appended", [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "xx"; }},
      {"garbage", [](const fs::path& p) { std::ofstream(p, std::ios::trunc | std::ios::binary) << "not a raster"; }},
      {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::trunc | std::ios::binary); }},
  };
  SDL_Surface* s = Pattern(16, 9, 2);
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    const uint64_t key = RasterCache::Key(d.name, 16, 9, 0);
    ASSERT_TRUE(RasterCache::Store(key, s));
    // The entry of this key is the file named after it.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
    const fs::path entry = folder_ / name;
    ASSERT_TRUE(fs::exists(entry));
    d.apply(entry);
    EXPECT_EQ(RasterCache::Load(key, 16, 9), nullptr);
    ASSERT_TRUE(RasterCache::Store(key, s));
    SDL_Surface* back = RasterCache::Load(key, 16, 9);
    ASSERT_NE(back, nullptr) << "the rewritten entry does not read";
    EXPECT_TRUE(SamePixels(s, back));
    SDL_FreeSurface(back);
  }
  SDL_FreeSurface(s);
  for (auto& e : Entries()) EXPECT_EQ(e.extension(), ".raster") << "a temporary file was left: " << e;
}

TEST_F(RasterCacheTest, OffWithoutFolderAndUnwritableFolderFailsSoftly) {
  SDL_Surface* s = Pattern(4, 4, 3);
  RasterCache::SetFolder("");
  EXPECT_FALSE(RasterCache::Store(1, s));
  EXPECT_EQ(RasterCache::Load(1, 4, 4), nullptr);
  // A file where the folder should be: nothing can be written, nothing crashes.
  fs::path blocked = folder_.parent_path() / "blocked";
  std::ofstream(blocked) << "x";
  RasterCache::SetFolder(blocked.string());
  EXPECT_FALSE(RasterCache::Store(1, s));
  EXPECT_EQ(RasterCache::Load(1, 4, 4), nullptr);
  SDL_FreeSurface(s);
}

TEST_F(RasterCacheTest, ImageAssetsReuseTheEntryAndMissWhenTheFileChanges) {
  fs::path root = MakeTestAssetRoot("raster-cache-assets");
  auto write = [&](const char* fill) {
    std::ofstream(root / "pic.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                    << "<rect width=\"10\" height=\"10\" fill=\"" << fill << "\"/></svg>";
  };
  write("#ff0000");
  SDL_Surface* first = engine::ImageAssets::Rasterize("pic.svg", 20, 20, false);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Entries().empty()) << "the entry is written after the frame, not during it";
  EXPECT_EQ(RasterCache::StorePending(), 1);
  ASSERT_EQ(Entries().size(), 1u);
  // The entry now stands for the picture: a second rasterization reads it (the same pixels).
  SDL_Surface* again = engine::ImageAssets::Rasterize("pic.svg", 20, 20, false);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(SamePixels(first, again));
  EXPECT_EQ(Entries().size(), 1u);
  // Another file content is another key: blue now, not the cached red.
  write("#0000ff");
  engine::AssetDatabase::SetRoot(root.string());  // forgets the file read before
  SDL_Surface* blue = engine::ImageAssets::Rasterize("pic.svg", 20, 20, false);
  ASSERT_NE(blue, nullptr);
  // The next frame's start writes it.
  engine::Engine::RunFrames(1);
  const uint32_t px = static_cast<uint32_t*>(blue->pixels)[10 * blue->pitch / 4 + 10];
  EXPECT_EQ(px & 0xff, 0xffu) << std::hex << px;
  EXPECT_EQ((px >> 16) & 0xff, 0u) << std::hex << px;
  EXPECT_EQ(Entries().size(), 2u);
  for (SDL_Surface* x : {first, again, blue}) SDL_FreeSurface(x);
}

}  // namespace
