/*
 * Sends keys, controller buttons and stick positions through the routing functions and checks what
 * comes out. A recording interceptor sits in front of the game's input: returning true keeps a key
 * from it, returning false lets the key through. The controller and stick tests read only that
 * record, so they need no input frame.
 */
#include "engine/backend/KeyRouting.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Records what the interceptor hears and takes only Tab.
class KeyRoutingTest : public EngineTest {
 protected:
  void SetUp() override {
    SetKeyInterceptor([this](Key k, bool down) {
      heard.emplace_back(k, down);
      return k == Key::Tab;
    });
  }
  void TearDown() override {
    // The interceptor holds a pointer to this fixture, so it is replaced before the fixture goes
    // away. Held stick directions last between calls and would otherwise carry over into the next
    // test.
    SetKeyInterceptor({});
    ResetPadState();
  }
  std::vector<std::pair<Key, bool>> heard;
};
}  // namespace

TEST_F(KeyRoutingTest, TheInterceptorTakesItsKeysAndPassesTheRest) {
  RouteKey(Key::Tab, true);
  RouteKey(Key::Enter, true);
  Input::Update();
  EXPECT_FALSE(Input::GetKeyDown(Key::Tab)) << "taken by the interceptor";
  EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(KeyRoutingTest, ControllerButtonsAreTheNavigationKeys) {
  struct Case {
    PadButton button;
    Key key;
  } cases[] = {{PadButton::Up, Key::Up},       {PadButton::Down, Key::Down}, {PadButton::Left, Key::Left},
               {PadButton::Right, Key::Right}, {PadButton::A, Key::Enter},   {PadButton::B, Key::Back},
               {PadButton::Start, Key::Back}};
  for (const Case& c : cases) {
    // The record is emptied per case so that heard[0] belongs to this button.
    heard.clear();
    RoutePad(c.button, true);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(c.key, true));
  }
}

TEST_F(KeyRoutingTest, TheStickPressesPastThreeQuartersAndReleasesUnderAHalf) {
  RouteStick(0.6f, 0);  // not far enough
  EXPECT_TRUE(heard.empty());
  RouteStick(0.8f, 0);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_pair(Key::Right, true));
  RouteStick(0.6f, 0);  // still held: no flicker between the thresholds
  EXPECT_EQ(heard.size(), 1u);
  RouteStick(0.4f, -0.9f);  // released right, pushed up (SDL's y runs down)
  ASSERT_EQ(heard.size(), 3u);
  // One call moves both axes: y at -0.9 presses Up, x at 0.4 releases Right, and the press is
  // reported before the release.
  EXPECT_EQ(heard[1], std::make_pair(Key::Up, true));
  EXPECT_EQ(heard[2], std::make_pair(Key::Right, false));
}
