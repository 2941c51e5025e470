// The art set: every picture the manifest lists exists, stays inside what the
// SVG rasterizer draws, has its folder's size, and rasterizes to a picture
// that is not empty; the names other rooms refer to are all there.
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

// Manifest entries keep their "art/" prefix and are joined onto this folder, which the build
// passes in as a macro.
const fs::path kAssets = STARHIVE_ASSETS_DIR;

// Returns a list and not a set, so that the test for pictures listed twice can compare the two
// sizes.
std::vector<std::string> ManifestPictures() {
  return art_test::ListedPictures(kAssets / "art" / "MANIFEST.md", "art/");
}

// Width and height each folder's pictures must have (0 = any).
struct Expect {
  // Compared with the start of the path, so it can be a folder ("art/icons/") or the beginning of
  // a file name ("art/map/galaxy_", which covers galaxy_1.svg to galaxy_5.svg).
  const char* prefix;
  float w, h;
};
// The prefixes do not overlap, so at most one row applies to a picture. A picture that matches no
// row, such as art/ui/button.svg, only has to have a positive size and a matching viewBox.
const Expect kSizes[] = {
    {"art/icons/", 128, 128}, {"art/penalty/", 128, 128}, {"art/ships/", 512, 256},
    {"art/events/", 640, 360}, {"art/causes/", 256, 256}, {"art/map/galaxy_", 1920, 1080},
    {"art/map/expedition_", 1280, 720}, {"art/map/cell_", 400, 350}, {"art/ui/cabin_bg", 1920, 1080},
    {"art/ui/menu_bg", 1920, 1080},
};

class ArtSet : public ::testing::Test {
 protected:
  // The root and the image cache are reached through static calls and outlive a single test, so
  // both are set again before each one. Relative paths such as "art/ui/title.svg" need the root.
  void SetUp() override {
    engine::AssetDatabase::SetRoot(kAssets.string());
    engine::ImageAssets::ClearCache();
  }
};

// Collects the names first and checks them with EXPECT, so one run reports all the missing ones. A
// name must be both in the manifest and on disk.
TEST_F(ArtSet, TheNamesOtherScreensUseAreListedAndPresent) {
  std::vector<std::string> want;
  for (const char* n : {"energy", "air", "food", "fuel", "drones", "health", "strength", "mineral_1", "mineral_2",
                        "mineral_3", "mineral_4", "powerup_energy", "powerup_health", "powerup_strength", "credits",
                        "experience", "level", "star", "lives", "alarm", "lock", "check", "distance", "turn"})
    want.push_back(std::string("art/icons/") + n + ".svg");
  for (const char* n : {"hardjump", "dangradiation", "unknownradiation", "darksector", "bonus"})
    want.push_back(std::string("art/penalty/") + n + ".svg");
  for (const char* n : {"scout", "rogue", "stalker", "raider", "overlord"})
    for (int k = 1; k <= 2; ++k) want.push_back(std::string("art/ships/") + n + "_" + std::to_string(k) + ".svg");
  for (int i = 1; i <= 32; ++i) {
    char b[40];
    // Two digits with a leading zero: event_01.svg to event_32.svg. The longest result has 23
    // characters, which fits the buffer of 40.
    std::snprintf(b, sizeof b, "art/events/event_%02d.svg", i);
    want.push_back(b);
  }
  // Causes count from 0, unlike events: cod_00.svg to cod_23.svg, 24 pictures.
  for (int i = 0; i <= 23; ++i) {
    char b[40];
    std::snprintf(b, sizeof b, "art/causes/cod_%02d.svg", i);
    want.push_back(b);
  }
  for (const char* n : {"cabin_bg", "cabin_window", "panel", "panel_small", "panel_header", "button", "button_pressed",
                        "button_disabled", "button_round", "toggle_on", "toggle_off", "bar_frame", "bar_fill",
                        "bar_fill_alarm", "ring_frame", "ring_fill", "badge", "dialog_frame", "dialog_frame_wide",
                        "overlay", "menu_bg", "title", "arrow_left", "arrow_right", "close", "penalty_sign_frame",
                        "separator"})
    want.push_back(std::string("art/ui/") + n + ".svg");
  for (const char* n : {"cell_empty", "cell_passed", "cell_progress", "cell_closed", "cell_selected", "cell_xsector"})
    want.push_back(std::string("art/map/") + n + ".svg");
  for (int i = 1; i <= 5; ++i) {
    want.push_back("art/map/galaxy_" + std::to_string(i) + ".svg");
    want.push_back("art/map/expedition_" + std::to_string(i) + ".svg");
  }
  auto listed = ManifestPictures();
  std::set<std::string> set(listed.begin(), listed.end());
  for (const auto& p : want) {
    EXPECT_TRUE(set.count(p)) << p << " is not in the manifest";
    EXPECT_TRUE(fs::is_regular_file(kAssets / p)) << p << " is missing";
  }
}

// Works in both directions. Each file found must be listed, and the number of files must equal the
// number of entries, so an entry without a file, or one outside these folders, shows up as a
// difference in the counts. A new art folder has to be added to the loop. Subfolders are not
// searched.
TEST_F(ArtSet, EveryPictureInTheArtFoldersIsListedOnce) {
  auto listed = ManifestPictures();
  std::set<std::string> set(listed.begin(), listed.end());
  EXPECT_EQ(set.size(), listed.size()) << "a picture is listed twice";
  int seen = 0;
  for (const char* dir : {"icons", "penalty", "ships", "ui", "map", "hangar", "events", "causes", "settings"}) {
    for (auto& e : fs::directory_iterator(kAssets / "art" / dir)) {
      if (e.path().extension() != ".svg") continue;
      std::string rel = std::string("art/") + dir + "/" + e.path().filename().string();
      EXPECT_TRUE(set.count(rel)) << rel << " is not in the manifest";
      ++seen;
    }
  }
  EXPECT_EQ(seen, static_cast<int>(listed.size()));
}

TEST_F(ArtSet, PicturesUseOnlyWhatTheRasterizerDraws) {
  const char* banned[] = {"<text", "<filter", "<mask", "<clipPath", "<style", "<image", "<use", "href=", "<foreignObject",
                          "<pattern", "<symbol"};
  // Gradients in bounding-box units must give their coordinates in percent: the
  // rasterizer does not scale plain fractions by the box.
  std::regex grad(R"(<(linear|radial)Gradient([^>]*)>)");
  // The leading white space keeps a short name such as r from matching the end of a longer
  // attribute name. Group 1 is the attribute, group 2 its value.
  std::regex coord(R"(\s(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)\")");
  for (const auto& rel : ManifestPictures()) {
    std::string text = Slurp(kAssets / rel);
    // An empty text would pass all the searches below, so an unreadable or empty file has to stop
    // the test here.
    ASSERT_FALSE(text.empty()) << rel;
    // A plain substring search: "<text" also finds "<textPath", and "href=" also finds
    // "xlink:href=".
    for (const char* b : banned) EXPECT_EQ(text.find(b), std::string::npos) << rel << " uses " << b;
    for (auto g = std::sregex_iterator(text.begin(), text.end(), grad); g != std::sregex_iterator(); ++g) {
      std::string a = (*g)[2].str();
      // Coordinates in user space are absolute numbers and need no percent sign.
      if (a.find("userSpaceOnUse") != std::string::npos) continue;
      for (auto c = std::sregex_iterator(a.begin(), a.end(), coord); c != std::sregex_iterator(); ++c)
        EXPECT_EQ((*c)[2].str().back(), '%') << rel << ": gradient " << (*c)[1] << "=\"" << (*c)[2] << "\"";
    }
  }
}

TEST_F(ArtSet, EveryPictureHasItsSizeAndRasterizesToSomething) {
  auto listed = ManifestPictures();
  // Keeps the loop from passing on an empty or mostly unread manifest.
  ASSERT_GT(listed.size(), 100u);
  for (const auto& rel : listed) {
    std::string path = rel;  // relative to the assets root, as screens give it
    engine::Vec2 size = engine::ImageAssets::NativeSize(path);
    ASSERT_GT(size.x, 0) << rel;
    ASSERT_GT(size.y, 0) << rel;
    for (const auto& e : kSizes)
      if (rel.rfind(e.prefix, 0) == 0) {
        EXPECT_EQ(size.x, e.w) << rel;
        EXPECT_EQ(size.y, e.h) << rel;
      }
    std::string text = Slurp(kAssets / rel);
    std::ostringstream vb;
    // The stream prints whole floats without decimals, so a 128 by 128 picture must contain
    // viewBox="0 0 128 128" with exactly this spacing and an origin of 0 0.
    vb << "viewBox=\"0 0 " << size.x << " " << size.y << "\"";
    EXPECT_NE(text.find(vb.str()), std::string::npos) << rel << ": viewBox does not match its size";

    // Small, as a list row or a life icon would draw it: fitted into 96 px.
    float k = 96.0f / std::max(size.x, size.y);
    // A 512 by 256 picture gives k = 0.1875 and so 96 by 48. The lower limit of 1 matters for very
    // flat pictures, where the shorter side would be cut to 0.
    int w = std::max(1, static_cast<int>(size.x * k)), h = std::max(1, static_cast<int>(size.y * k));
    SDL_Surface* s = engine::ImageAssets::Rasterize(path, w, h, false);
    ASSERT_NE(s, nullptr) << rel;
    EXPECT_EQ(s->w, w) << rel;
    EXPECT_EQ(s->h, h) << rel;
    ASSERT_EQ(SDL_LockSurface(s), 0);
    int opaque = 0;
    for (int y = 0; y < s->h; ++y) {
      // The pitch is the length of a row in bytes and may include padding, so the row is found on
      // a byte pointer and only then read as 32-bit pixels.
      const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
        // Nearly transparent pixels (alpha 16 of 255 or less) do not count; one pixel above that
        // is enough.
        if (a > 16) ++opaque;
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    EXPECT_GT(opaque, 0) << rel << " rasterizes to nothing";
  }
}

}  // namespace
