/*
 * Checks when a saved window position can be used again and how it passes through the preferences
 * store. Fit is judged against display rectangles handed in by the test, so no real monitor
 * matters. The store test saves to a file in a temporary folder, opens it again and loads from it.
 */
#include "engine/backend/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

#include "engine/data/DataTestUtil.h"
#include "engine/data/PrefsStore.h"

using namespace engine;
using engine::test::TempDir;

// Whether a stored window can be put back on the displays there are now.
TEST(WindowPlacement, FitsOnlyWhereItsTitleCanBeGrabbed) {
  const std::vector<DisplayArea> one{{0, 0, 1920, 1080}};
  const std::vector<DisplayArea> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  // The same window at x 2000 appears with two displays and with one. The second display starts at
  // 1920, so the window lies 80 px inside it; with the first display alone it is wholly off
  // screen.
  struct Case {
    const char* what;
    WindowPlacement p;
    std::vector<DisplayArea> displays;
    bool fits;
  } cases[] = {
      {"centred on the only display", {320, 180, 1280, 720, false}, one, true},
      {"on the second monitor", {2000, 100, 1000, 700, false}, two, true},
      {"the second monitor is unplugged", {2000, 100, 1000, 700, false}, one, false},
      {"title bar above the top of the screen", {100, -60, 800, 600, false}, one, false},
      {"only 40 px of the title left on screen", {1880, 100, 800, 600, false}, one, false},
      {"larger than every display", {0, 0, 2560, 1440, false}, two, false},
      {"no display at all", {0, 0, 800, 600, false}, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlacementFits(c.p, c.displays), c.fits) << c.what;
}

TEST(WindowPlacement, RoundTripsThroughTheStoreAndRefusesUnusableSizes) {
  TempDir dir;
  ASSERT_TRUE(PrefsStore::Open(dir.File("p.db")));
  WindowPlacement got;
  EXPECT_FALSE(LoadWindowPlacement(got)) << "nothing stored yet";
  const WindowPlacement p{40, 60, 1024, 768, true};
  StoreWindowPlacement(p);
  ASSERT_TRUE(PrefsStore::Current().Save());
  ASSERT_TRUE(PrefsStore::Open(dir.File("p.db")));
  ASSERT_TRUE(LoadWindowPlacement(got));
  EXPECT_EQ(got, p);
  EXPECT_EQ(Prefs::GetInt("DesktopWindowFullScreen"), 1);
  // A width of 100 is refused on load although the other stored values are still good.
  Prefs::SetInt("DesktopWindowWidth", 100);  // hand-edited or damaged
  WindowPlacement untouched{1, 2, 800, 600, false};
  // Filled with values that differ from the stored ones, so that a partial write by the refused
  // load would show.
  got = untouched;
  EXPECT_FALSE(LoadWindowPlacement(got));
  EXPECT_EQ(got, untouched) << "a refused placement leaves the output alone";
  Prefs::DeleteKey("DesktopWindowY");
  EXPECT_FALSE(LoadWindowPlacement(got)) << "a missing key is no placement";
}
