/*
 * Drives the input state with injected events and reads it back frame by frame. Injected events
 * wait in a queue until Input::Update applies them, and the queries then describe that frame.
 * Events on the same button, key or touch that would hide one another are spread over several
 * updates, so a quick press and release are both seen.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {
using engine::Input;
using engine::Key;
using engine::TouchPhase;

// Input keeps its state behind static calls, so a button left down or an event left pending by one
// test would show up in the next.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, ButtonStatesLastOneFrame) {
  Input::InjectPointerDown({10, 20});
  EXPECT_FALSE(Input::GetMouseButton(0)) << "nothing changes before the frame's update";
  Input::Update();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (engine::Vec2{10, 20}));
  // An update without new events ends the down signal, which lasts one frame, while the held state
  // stays until the release.
  Input::Update();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::InjectPointerUp({30, 40});
  Input::Update();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (engine::Vec2{30, 40}));
}

TEST_F(InputTest, APressAndReleaseInOneFrameAreSeenInTwo) {
  // A fast click delivered in one batch of events, then a second press.
  Input::InjectPointerDown({1, 1});
  Input::InjectPointerUp({1, 1});
  // Three updates are needed for these three events: the first shows the press at (1, 1), the
  // second its release, the third the press at (2, 2).
  Input::InjectPointerDown({2, 2});
  Input::Update();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Input::Update();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::Update();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (engine::Vec2{2, 2}));
  EXPECT_EQ(Input::PendingEventCount(), 0u);
}

TEST_F(InputTest, KeysAndTheBackKey) {
  Input::InjectKeyDown(Key::Back);
  Input::InjectKeyUp(Key::Back);
  Input::Update();
  EXPECT_TRUE(Input::BackPressed());
  EXPECT_TRUE(Input::anyKeyDown());
  Input::Update();
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_TRUE(Input::GetKeyUp(Key::Back));
  // The name escape gives the same key as the back key, and a name that is not known gives
  // Key::Unknown.
  EXPECT_EQ(engine::KeyFromName("escape"), Key::Back);
  EXPECT_EQ(engine::KeyFromName("F11"), Key::F11);
  EXPECT_EQ(engine::KeyFromName("q"), Key::Q);
  EXPECT_EQ(engine::KeyFromName("nonsense"), Key::Unknown);
  EXPECT_EQ(engine::KeyName(Key::Num7), "7");
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithPressure) {
  Input::InjectTouch(7, TouchPhase::Began, {100, 100}, 0.4f);
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).pressure, 0.4f);
  Input::Update();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectTouch(7, TouchPhase::Moved, {110, 105}, 0.9f);
  Input::Update();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the last position: 110 - 100 and 105 - 100 give (10, 5).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (engine::Vec2{10, 5}));
  EXPECT_FLOAT_EQ(Input::GetTouch(0).pressure, 0.9f);
  Input::InjectTouch(7, TouchPhase::Ended, {110, 105}, 0.0f);
  Input::Update();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch is still listed in the frame that reports its end, and leaves the list one
  // update later.
  Input::Update();
  EXPECT_EQ(Input::touchCount(), 0);
  // Pressure outside 0..1 is clamped.
  Input::InjectTouch(8, TouchPhase::Began, {0, 0}, 3.0f);
  Input::Update();
  EXPECT_FLOAT_EQ(Input::GetTouch(0).pressure, 1.0f);
}

TEST_F(InputTest, ATapTouchEndsOneFrameAfterItBegan) {
  Input::InjectTouch(1, TouchPhase::Began, {5, 5});
  // Applied together with the first event, this one would overwrite Began and the start of the tap
  // would never be seen.
  Input::InjectTouch(1, TouchPhase::Ended, {5, 5});
  Input::Update();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::Update();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  Input::InjectPointerDown({1, 1});
  Input::InjectKeyDown(Key::A);
  Input::InjectTouch(3, TouchPhase::Began, {1, 1});
  Input::Update();
  Input::InjectReleaseAll();
  Input::Update();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp(Key::A));
  // A forced release cancels the touch instead of ending it, so a reader can tell it from a finger
  // that was lifted.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
