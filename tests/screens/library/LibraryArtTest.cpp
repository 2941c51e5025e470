// The library's pictures (assets/art/library, written by tools/art/library.py): the
// folder's list names every picture once, each stays inside what the SVG rasterizer
// draws, matches its viewBox and rasterizes to something visible.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/render/ImageAssets.h"
#include "support/ArtListing.h"

namespace fs = std::filesystem;

namespace {

using art_test::Slurp;

// Both tests work from the names parsed out of the folder's README, each relative to the asset
// root, so one string serves as file path, as set key and as the name handed to ImageAssets. The
// second test sees only listed pictures. It relies on the first to catch, by scanning the
// directory, a file the list leaves out.
const fs::path kAssets = STARHIVE_ASSETS_DIR;

std::vector<std::string> Listed() {
  return art_test::ListedPictures(kAssets / "art" / "library" / "README.md", "art/library/");
}

TEST(LibraryArt, TheListNamesEveryPictureOnce) {
  const auto listed = Listed();
  ASSERT_FALSE(listed.empty());
  // The set drops repeats, so twelve entries with one name given twice leave eleven here and the
  // sizes differ.
  const std::set<std::string> set(listed.begin(), listed.end());
  EXPECT_EQ(set.size(), listed.size()) << "a picture is listed twice";
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(kAssets / "art" / "library")) {
    if (e.path().extension() != ".svg") continue;
    ++files;
    EXPECT_TRUE(set.count("art/library/" + e.path().filename().string())) << e.path() << " is not listed";
  }
  // Each file was looked up in the list above. With no name listed twice, equal counts also rule
  // out a listed name without a file.
  EXPECT_EQ(files, listed.size());
  // The names the scene and the row templates use.
  for (const char* name :
       {"library_bg", "tab", "tab_active", "row", "list_frame", "stage_empty", "stage_taken", "badge_new", "trophy"})
    EXPECT_TRUE(set.count(std::string("art/library/") + name + ".svg")) << name;
}

TEST(LibraryArt, PicturesStayDrawableAndRasterizeToSomething) {
  engine::AssetDatabase::SetRoot(kAssets.string());
  // Keeps a picture cached by an earlier test in this process from answering for the file on disk.
  engine::ImageAssets::ClearCache();
  const char* banned[] = {"<text", "<filter", "<mask", "<clipPath", "<style", "<image", "<use", "href=", "<pattern"};
  for (const auto& rel : Listed()) {
    const std::string text = Slurp(kAssets / rel);
    ASSERT_FALSE(text.empty()) << rel;
    for (const char* b : banned) EXPECT_EQ(text.find(b), std::string::npos) << rel << " uses " << b;
    const engine::Vec2 size = engine::ImageAssets::NativeSize(rel);
    ASSERT_GT(size.x, 0) << rel;
    ASSERT_GT(size.y, 0) << rel;
    std::ostringstream vb;
    // Whole sizes print without decimals: 192 by 48 gives viewBox="0 0 192 48", which must appear
    // in the file character for character.
    vb << "viewBox=\"0 0 " << size.x << " " << size.y << "\"";
    EXPECT_NE(text.find(vb.str()), std::string::npos) << rel << ": viewBox does not match its size";
    // Scales the longer side to 96 pixels: 192 by 48 gives k = 0.5 and a surface of 96 by 24. The
    // lower bound of 1 below keeps a very thin picture from getting a zero side.
    const float k = 96.0f / std::max(size.x, size.y);
    const int w = std::max(1, static_cast<int>(size.x * k)), h = std::max(1, static_cast<int>(size.y * k));
    SDL_Surface* s = engine::ImageAssets::Rasterize(rel, w, h, false);
    ASSERT_NE(s, nullptr) << rel;
    ASSERT_EQ(SDL_LockSurface(s), 0);
    int opaque = 0;
    for (int y = 0; y < s->h; ++y) {
      // The pitch counts bytes and may include padding, so the row offset is added to a byte
      // pointer before the cast to 32-bit pixels.
      const Uint32* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(line[x], s->format, &r, &g, &b, &a);
        if (a > 16) ++opaque;
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    // At least a twentieth of the area must have alpha above 16: for 96 by 24 the limit is 2304 /
    // 20 = 115, so 116 pixels pass.
    EXPECT_GT(opaque, w * h / 20) << rel << " draws almost nothing";
  }
}

}  // namespace
