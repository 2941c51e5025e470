// The comics players: the two-second rule for taps (and for the keys that do what a
// tap does), the back key as the exit button, the automatic advance and its
// cancelling, which frames fade through the curtain, the first and later endings of
// the opening, the pages of the galaxy comics with their exit button, where the
// galaxy comics lead, the growing text of the intermediate comics, and the shipped
// comics scenes with their named parts and texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/scene2d/Animation.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "foundation/Constants.h"
#include "foundation/PrefsExtensions.h"
#include "progression/ProgressionTestSupport.h"
#include "screens/ScreenRegistration.h"
#include "screens/comics/Comics.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"
#include "ui/UiRegistration.h"

namespace {

using progression_test::ProgressionFixture;

// Runs frames until `seconds` of game time have passed since `since`.
void RunUntil(double since, double seconds) {
  while (engine::Time::time() - since < seconds - 1e-9) engine::Engine::RunFrames(1);
}

// This fixture adds recording platform doubles to the profile fixture and builds an opening comics
// by hand, without a scene file. PageFixture and ShippedComics extend it. A test builds a comics,
// runs one frame to start it, then moves through it with nextFrame() and RunUntil(), using the
// comics' own comicsFrame and timeFromFrameStart as its clock and position.
class ComicsFixture : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    // After the fixture's own reset of the platform services.
    doubles = std::make_unique<engine::ScopedPlatformDoubles>();
    // A comics ends by loading another scene, and the tests read the result from
    // SceneManager::ActiveName(). The target names therefore have to be registered first. The
    // tests that call Engine::Reset() in a loop make this call again in each pass.
    UseEmptyScenes({"LaunchExpedition", "GlobalMap", "About", "Cabin"});
  }
  void TearDown() override {
    // The teardown order mirrors SetUp: the base fixture shuts down while the doubles are still in
    // place, and the doubles go last.
    ProgressionFixture::TearDown();
    doubles.reset();
  }

  // An opening comics of eleven empty frames, a background, a curtain and an exit button.
  Comics* MakeOpening(const std::vector<float>& autoSkip = {}) {
    // The object is active from the start, so the fields below have to be filled before the first
    // RunFrames. Each caller runs one frame after this method returns and only then reads the
    // state. MakePage takes the other way and keeps its root inactive while it fills it.
    engine::GameObject* root = engine::CreateObject("Comics");
    auto* c = root->AddComponent<Comics>();
    c->back = root->CreateChild("Back")->AddComponent<engine::Image>();
    c->curtain = root->CreateChild("Curtain")->AddComponent<engine::Image>();
    // The curtain starts fully transparent, so any alpha the tests measure later comes from the
    // fade itself.
    c->curtain->SetColor({0, 0, 0, 0});
    c->exitButton = root->CreateChild("Exit");
    // One loop fills both lists, which keeps them the same length and lets one index serve both:
    // frame 3 goes with "art/back3.svg". The fade test compares these paths as plain strings.
    for (int k = 0; k < Comics::MAX_COMICS_FRAMES; ++k) {
      c->FrameObj.emplace_back(root->CreateChild("Frame" + std::to_string(k)));
      c->comicsBacksImages.push_back("art/back" + std::to_string(k) + ".svg");
    }
    // Index 10 is the last of the eleven frames, so this line needs the loop above to have filled
    // FrameObj completely.
    for (int i = 0; i < 3; ++i) c->Frame10Ship.emplace_back(c->FrameObj[10]->CreateChild("Ship" + std::to_string(i)));
    c->autoSkipTime = autoSkip;
    return c;
  }

  // Starts the comics and runs until frame k has finished appearing.
  void ShowFrame(Comics* c, int k) {
    // comicsFrame moves at the tap, but for a frame behind the curtain timeFromFrameStart changes
    // only when that frame appears. Going from 0 to 3 therefore waits two seconds once: after the
    // first tap the old start time is already old enough, RunUntil returns at once, and the next
    // two taps follow without a wait.
    while (c->comicsFrame < k) {
      RunUntil(c->timeFromFrameStart, Comics::UNSKIPABLE_TIME);
      c->nextFrame();
    }
    engine::Engine::RunFrames(120);  // the fade in, when there is one, is over
  }

  // Tests read what the comics reported through doubles->analytics. It is held by pointer so that
  // it can be created after the base SetUp and released after the base TearDown, which a plain
  // member could not do.
  std::unique_ptr<engine::ScopedPlatformDoubles> doubles;
};

// The limit is tested from both sides and includes its end: 1.9 s is refused and 2.0 s counts. The
// start time is copied into `shown` once, because timeFromFrameStart moves on as later frames
// appear.
TEST_F(ComicsFixture, ATapCountsOnlyTwoSecondsAfterTheFrameAppeared) {
  Comics* c = MakeOpening();
  engine::Engine::RunFrames(1);
  ASSERT_EQ(c->comicsFrame, 0);
  ASSERT_TRUE(c->FrameObj[0]->activeSelf());
  const double shown = c->timeFromFrameStart;
  // At 60 frames a second this is 114 frames, and the second wait ends at 120. Both are counted
  // from the same `shown`, so the test also proves that a refused tap does not restart the two
  // seconds.
  RunUntil(shown, 1.9);
  c->nextFrame();
  EXPECT_EQ(c->comicsFrame, 0) << "a tap 1.9 s after the frame appeared moved on";
  RunUntil(shown, 2.0);
  c->nextFrame();
  EXPECT_EQ(c->comicsFrame, 1);
  // During the fade to frame 1 a tap is judged against frame 0's time: it counts.
  engine::Engine::RunFrames(6);
  EXPECT_FALSE(c->FrameObj[1]->activeSelf());
  // Six frames are 0.1 s into the fade, so frame 1 is still hidden and timeFromFrameStart still
  // belongs to frame 0, now 2.1 s old. The tap passes the rule and the comics go on to frame 2
  // although frame 1 was never seen.
  c->nextFrame();
  EXPECT_EQ(c->comicsFrame, 2);
}

// Walks through frames 1 to 10 and takes the expected behaviour from UsesCurtain(k), after
// checking that function against the two exceptions, 4 and 8. Frame 0 is already on screen when
// the loop starts. The frame counts below are measured from the tap: 2, 60, 110 and 124.
TEST_F(ComicsFixture, FramesZeroFourAndEightAppearWithoutTheCurtain) {
  Comics* c = MakeOpening();
  engine::Engine::RunFrames(1);
  for (int k = 1; k < Comics::MAX_COMICS_FRAMES; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    RunUntil(c->timeFromFrameStart, Comics::UNSKIPABLE_TIME);
    c->nextFrame();
    // Two frames are enough for a frame without the curtain to replace the previous one, yet only
    // 0.03 s into the one-second darkening. At this moment exactly one of the two frames is
    // active, and which one depends on the curtain.
    engine::Engine::RunFrames(2);
    const bool curtain = Comics::UsesCurtain(k);
    EXPECT_EQ(curtain, k != 4 && k != 8);
    EXPECT_EQ(c->FrameObj[static_cast<size_t>(k)]->activeSelf(), !curtain);
    EXPECT_EQ(c->FrameObj[static_cast<size_t>(k - 1)]->activeSelf(), curtain)
        << "the previous frame waits for the dark";
    if (curtain) {
      // The start is set back by the two frames already run, so the second is counted from the
      // tap: 2 + 58 = 60 frames. The background picture has to have changed by now, while the dark
      // hides the change.
      RunUntil(engine::Time::time() - 2.0 / 60, 1.0);
      EXPECT_NEAR(c->curtain->GetColor().a, 1.0f, 1e-4f) << "fully dark after 1 s";
      EXPECT_EQ(c->back->sprite(), "art/back" + std::to_string(k) + ".svg");
      // 60 + 50 = 110 frames are 1.83 s after the tap, just past the 1.8 s at which the new frame
      // appears. The curtain is then almost gone but need not be at zero yet.
      engine::Engine::RunFrames(50);
      EXPECT_TRUE(c->FrameObj[static_cast<size_t>(k)]->activeSelf()) << "shown 1.8 s after the tap";
      EXPECT_LT(c->curtain->GetColor().a, 0.25f) << "the curtain is lifting as the frame appears";
      // 110 + 14 = 124 frames are 2.07 s after the tap, and by then the curtain must be clear. The
      // loop's next wait starts from the time this frame appeared, so these checks do not disturb
      // it.
      engine::Engine::RunFrames(14);
      EXPECT_NEAR(c->curtain->GetColor().a, 0.0f, 1e-4f);
    } else {
      EXPECT_EQ(c->back->sprite(), "art/back" + std::to_string(k) + ".svg");
    }
    if (k == 10) break;  // the last frame ends the comics by itself
  }
}

// Proves that a pending timer belongs to its own frame. Frame 0 would advance after 3 s, the hand
// tap comes at 2.1 s, and frame 1 must not be moved on when the old 3 s are up. The second half
// lets frame 2's timer run out undisturbed to show that timers still work after a cancelled one.
TEST_F(ComicsFixture, AnAutomaticAdvanceIsCancelledByAHandTap) {
  // The index is the frame number and the value its waiting time in seconds. Zero means no
  // automatic advance: frame 1 has zero here and stays until it is tapped.
  std::vector<float> skip(11, 0.0f);
  skip[0] = 3.0f;
  skip[2] = 2.5f;
  Comics* c = MakeOpening(skip);
  engine::Engine::RunFrames(1);
  const double shown = c->timeFromFrameStart;
  // 2.1 s lies between the two limits that matter: past the 2 s before which a tap is ignored, and
  // before the 3 s at which frame 0 would leave by itself.
  RunUntil(shown, 2.1);
  c->nextFrame();  // by hand, before frame 0's own 3 s
  ASSERT_EQ(c->comicsFrame, 1);
  // Frame 1 appears about 1.8 s after the tap, near 3.9 s, so 6.5 s is well past frame 0's timer
  // and also more than two seconds into frame 1. That is why the tap that follows counts.
  RunUntil(shown, 6.5);  // frame 0's timer would have run out at 3 s
  EXPECT_EQ(c->comicsFrame, 1) << "the cancelled timer advanced frame 1";
  c->nextFrame();
  ASSERT_EQ(c->comicsFrame, 2);
  engine::Engine::RunFrames(120);  // frame 2 has appeared
  const double shown2 = c->timeFromFrameStart;
  // The checks at 2.4 s and 2.6 s enclose frame 2's 2.5 s. They count from the moment it appeared,
  // not from the tap that called it, because the fade before it does not use up its time.
  // comicsFrame changes when the advance begins, so the fade to frame 3 need not be waited for.
  RunUntil(shown2, 2.4);
  EXPECT_EQ(c->comicsFrame, 2);
  RunUntil(shown2, 2.6);
  EXPECT_EQ(c->comicsFrame, 3) << "frame 2 advances by itself after 2.5 s";
}

// With no stored c_ComicsShown the exit button stays hidden, and the last frame runs out on its
// own timetable: the other ships after 2 s, the end after 11 s. The test also follows the
// analytics, where the start is recorded in `cutscenes` and the end as a custom event.
TEST_F(ComicsFixture, TheFirstViewingCannotBeSkippedAndEndsByItselfIntoTheMenu) {
  Comics* c = MakeOpening();
  engine::Engine::RunFrames(1);
  EXPECT_FALSE(c->exitButton->activeSelf());
  EXPECT_EQ(doubles->analytics->cutscenes, std::vector<std::string>{"Comics"});
  // The loop does not wait for the fades, so taps made during a fade are judged by the earlier
  // frame's time and some frames are passed over unseen. The state of frame 10 is therefore read
  // only after the 109 frames below, 1.82 s after the last tap, when its 1.8 s fade-in is done.
  while (c->comicsFrame < 10) {
    RunUntil(c->timeFromFrameStart, Comics::UNSKIPABLE_TIME);
    c->nextFrame();
  }
  engine::Engine::RunFrames(109);  // frame 10 has just appeared
  ASSERT_TRUE(c->FrameObj[10]->activeSelf());
  EXPECT_FALSE(c->Frame10Ship[1]->activeSelf());
  const double shown = c->timeFromFrameStart;
  // 1.5 s is before the ships' two seconds, 9 s is well after them, and 10.9 s is just short of
  // the end. All three are counted from the same start, so the waits do not add up.
  RunUntil(shown, 1.5);
  EXPECT_FALSE(c->Frame10Ship[2]->activeSelf());
  RunUntil(shown, 9.0);
  EXPECT_TRUE(c->Frame10Ship[1]->activeSelf()) << "the other ships join after 2 s";
  EXPECT_FALSE(c->Ended());
  RunUntil(shown, 10.9);
  EXPECT_FALSE(c->Ended());
  bool ended = false;
  // Twelve frames take the time from 10.9 s to 11.1 s, around the expected 11 s. The loop watches
  // the active scene's name and stops at the change, because the comics go away with their scene
  // and `c` must not be read afterwards.
  for (int i = 0; i < 12 && !ended; ++i) {
    engine::Engine::RunFrames(1);
    ended = engine::SceneManager::ActiveName() == "LaunchExpedition";
  }
  EXPECT_TRUE(ended) << "frame 10 ends the comics after 11 s without a tap";
  // This stored flag is what gives later viewings their exit button, as the next test shows by
  // setting it in advance. It is read as an integer here although it is set through SetBool there:
  // true is kept as 1.
  EXPECT_EQ(engine::Prefs::GetInt(Constants::PrefKeys::c_ComicsShown), 1);
  ASSERT_EQ(doubles->analytics->custom.size(), 1u);
  EXPECT_EQ(doubles->analytics->custom[0].name, "cutscene_end");
  ASSERT_EQ(doubles->analytics->custom[0].properties.size(), 1u);
  EXPECT_EQ(doubles->analytics->custom[0].properties[0].name, "name");
  EXPECT_EQ(std::get<std::string>(doubles->analytics->custom[0].properties[0].value), "Comics");
}

// The three starting points are frame 0 before any tap, frame 3 reached through the curtain, and
// frame 9 just before the last. In each the exit must work at once and lead to the same scene as
// the natural end.
TEST_F(ComicsFixture, OnceSeenTheExitButtonEndsTheComicsAtAnyFrame) {
  for (int k : {0, 3, 9}) {
    SCOPED_TRACE("frame " + std::to_string(k));
    // Each pass needs a fresh engine, an empty in-memory store and its scene registered again,
    // since the previous pass ended by changing the scene. The flag has to be set before the
    // comics' first frame, as the exit button is checked right after it.
    engine::Engine::Reset();
    engine::PrefsStore::Open(":memory:");
    UseEmptyScenes({"LaunchExpedition"});
    PrefsExtensions::SetBool(Constants::PrefKeys::c_ComicsShown, true);
    Comics* c = MakeOpening();
    engine::Engine::RunFrames(1);
    EXPECT_TRUE(c->exitButton->activeSelf());
    if (k > 0) ShowFrame(c, k);
    c->closeComics();  // no two-second wait for the exit button
    EXPECT_TRUE(c->Ended());
    // Closing moves comicsFrame beyond the last valid index, to more than 10. This and Ended() are
    // read before the next frame runs, while the comics object still exists.
    EXPECT_GT(c->comicsFrame, Comics::MAX_COMICS_FRAMES - 1);
    engine::Engine::RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveName(), "LaunchExpedition");
    EXPECT_EQ(engine::Prefs::GetInt(Constants::PrefKeys::c_ComicsShown), 1);
  }
}

// The frame's input pass (it runs with the UI's), for the tests that press keys.
struct ScopedInput {
  // Keys left over from an earlier test are cleared before the runtime goes in. The destructor
  // removes the runtime even when a failed ASSERT leaves the test early, so the next test does not
  // inherit it.
  ScopedInput() {
    engine::Input::Reset();
    engine::InstallUiRuntime();
  }
  ~ScopedInput() { engine::RemoveUiRuntime(); }
};

// A key pressed and released over two frames, as a keyboard or a controller's button sends it.
void PressKey(engine::Key k) {
  // Press and release fall on different frames so that the input pass sees both edges. A call
  // therefore costs two frames, about 0.03 s, which the timing in the tests has to allow for.
  engine::Input::InjectKeyDown(k);
  engine::Engine::RunFrames(1);
  engine::Input::InjectKeyUp(k);
  engine::Engine::RunFrames(1);
}

// Each of the three keys is tried once too early and once in time, so each must move the comics by
// exactly one frame: `expected` ends at 3.
TEST_F(ComicsFixture, EnterSpaceAndRightDoWhatATapDoesWithTheSameTwoSecondRule) {
  ScopedInput input;
  Comics* c = MakeOpening();
  engine::Engine::RunFrames(1);
  ASSERT_EQ(c->comicsFrame, 0);
  int expected = 0;
  for (engine::Key k : {engine::Key::Enter, engine::Key::Space, engine::Key::Right}) {
    SCOPED_TRACE(static_cast<int>(k));
    // With the two frames of PressKey the key arrives at no more than 1.53 s, clearly inside the
    // two seconds.
    RunUntil(c->timeFromFrameStart, 1.5);
    PressKey(k);
    EXPECT_EQ(c->comicsFrame, expected) << "a key within two seconds of the frame moved on";
    RunUntil(c->timeFromFrameStart, Comics::UNSKIPABLE_TIME);
    PressKey(k);
    EXPECT_EQ(c->comicsFrame, ++expected);
    // Without this wait timeFromFrameStart would still be that of the frame just left, already
    // over two seconds old, and the next key's early press would count. 120 frames are 2 s, more
    // than the 1.8 s a frame behind the curtain needs to appear.
    engine::Engine::RunFrames(120);  // the next frame has appeared
  }
  // Other keys, and the back key without the exit button (the first viewing), do nothing.
  RunUntil(c->timeFromFrameStart, Comics::UNSKIPABLE_TIME);
  // The two seconds are over before these keys are pressed, so the comics stay put because of the
  // keys themselves and not because it is too early.
  for (engine::Key k : {engine::Key::Left, engine::Key::Up, engine::Key::A, engine::Key::Back}) PressKey(k);
  EXPECT_EQ(c->comicsFrame, expected);
  EXPECT_FALSE(c->Ended());
}

// The stored flag makes the exit button visible, and its being shown is what gives the back key a
// meaning: the test before this one presses the same key without the button and nothing happens.
TEST_F(ComicsFixture, TheBackKeyDoesWhatTheShownExitButtonDoes) {
  ScopedInput input;
  PrefsExtensions::SetBool(Constants::PrefKeys::c_ComicsShown, true);
  Comics* c = MakeOpening();
  engine::Engine::RunFrames(1);
  ASSERT_TRUE(c->exitButton->activeSelf());
  // No two-second wait, as for the button (the comics end with their scene: `c` is gone).
  engine::Input::InjectKeyDown(engine::Key::Back);
  engine::Engine::RunFrames(1);
  EXPECT_FALSE(c->Ended()) << "the back key counts when it is released";
  engine::Input::InjectKeyUp(engine::Key::Back);
  engine::Engine::RunFrames(1);
  // One frame handles the release and another lets the scene change take place. After that only
  // the active scene's name is read.
  engine::Engine::RunFrames(1);
  EXPECT_EQ(engine::SceneManager::ActiveName(), "LaunchExpedition");
}

// ---------------------------------------------------------------- galaxy pages

class PageFixture : public ComicsFixture {
 protected:
  // Builds an inactive page of the given script class with `frames` empty frames. sceneToReturn
  // picks the flow under test: "Cabin" stands for the story, where the exit waits for the last
  // frame, and "GlobalMap" for a replay, where it is there from the start.
  template <typename Page = CommonEpisodeComics>
  Page* MakePage(int frames, const std::string& sceneToReturn) {
    player = AddPlayer(2, [&](GamePlayer& p) { p.m_sceneToReturn = sceneToReturn; });
    engine::GameObject* root = engine::CreateObject("Page");
    // The page starts from its first frame when it is enabled, so it stays inactive until its
    // frames, timers and exit button are set. The test adds any named parts it needs and then
    // calls SetActive(true).
    root->SetActive(false);
    exit = engine::CreateObject("Exit");
    auto* page = root->AddComponent<Page>();
    page->exitButton = exit;
    for (int k = 0; k < frames; ++k) page->FrameObj.emplace_back(root->CreateChild("Frame" + std::to_string(k)));
    // One zero for each frame: none of them advances by itself, and the tests alone decide when a
    // page moves on.
    page->autoSkipTime.assign(static_cast<size_t>(frames), 0.0f);
    return page;
  }
  // Waits out what is left of the current frame's two seconds and taps once. When they are already
  // over, the tap comes without a delay.
  void Advance(CommonEpisodeComics* page) {
    RunUntil(page->timeFromFrameStart, CommonEpisodeComics::UNSKIPABLE_TIME);
    page->nextFrame();
  }
  // Both pointers are filled by MakePage, so they are valid only after it has been called. The
  // fixture does not delete these objects.
  GamePlayer* player = nullptr;
  engine::GameObject* exit = nullptr;
};

// Unlike the opening, a page takes its number of frames from the list it was given, here 3. The
// test goes one tap past the end to check that the count stops there.
TEST_F(PageFixture, TheStoryFlowShowsTheExitOnlyOnTheLastFrame) {
  CommonEpisodeComics* page = MakePage(3, "Cabin");
  page->gameObject()->SetActive(true);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(page->MAX_COMICS_FRAMES, 3);
  EXPECT_EQ(page->comicsFrame, 0);
  EXPECT_FALSE(exit->activeSelf());
  page->nextFrame();
  EXPECT_EQ(page->comicsFrame, 0) << "too early";
  Advance(page);
  EXPECT_EQ(page->comicsFrame, 1);
  EXPECT_FALSE(page->FrameObj[0]->activeSelf());
  EXPECT_TRUE(page->FrameObj[1]->activeSelf());
  EXPECT_FALSE(exit->activeSelf());
  Advance(page);
  EXPECT_EQ(page->comicsFrame, 2);
  EXPECT_TRUE(exit->activeSelf());
  // On the last frame, index 2, a tap raises comicsFrame to 3, equal to the number of frames,
  // which means "finished". No frame has that index, so frame 2 stays on screen, and further taps
  // leave the number at 3.
  Advance(page);
  EXPECT_EQ(page->comicsFrame, 3) << "past the last frame";
  EXPECT_TRUE(page->FrameObj[2]->activeSelf()) << "the last frame stays";
  Advance(page);
  EXPECT_EQ(page->comicsFrame, 3);
}

TEST_F(PageFixture, AReplayCanBeLeftAtOnceAndItsExitPulsesOnTheLastFrame) {
  CommonEpisodeComics* page = MakePage(2, "GlobalMap");
  page->gameObject()->SetActive(true);
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(exit->activeSelf());
  EXPECT_FALSE(engine::Tween::IsTweening(exit));
  Advance(page);
  EXPECT_TRUE(engine::Tween::IsTweening(exit));
  // Three trips there and back are 3 x 0.5 s = 1.5 s, or 90 frames, with two spare. The pulse has
  // to end by itself and leave the button at its normal size.
  engine::Engine::RunFrames(60 * 3 / 2 + 2);  // three trips of 0.25 s there and back
  EXPECT_FALSE(engine::Tween::IsTweening(exit));
  EXPECT_NEAR(exit->transform().localScale.x, 1.0f, 1e-4f);
  // Closing marks the page finished: taps do nothing more.
  CommonEpisodeComics* again = page;
  again->closeComics();
  EXPECT_TRUE(again->Closed());
  // Enabling the page again starts it from its first frame.
  page->gameObject()->SetActive(false);
  page->gameObject()->SetActive(true);
  // No frame is run before these checks: the restart has to be complete when SetActive(true)
  // returns, although the page had been closed on its last frame.
  EXPECT_EQ(page->comicsFrame, 0);
  EXPECT_TRUE(page->FrameObj[0]->activeSelf());
  EXPECT_FALSE(page->FrameObj[1]->activeSelf());
}

// The page's scripts find the parts they move by name, so the children made here carry the names
// that the shipped scene must have too; the last ShippedComics test checks those. The frames are
// empty otherwise, and whatever moves was moved by the script.
TEST_F(PageFixture, TheGalaxyThreePageRunsItsFrameScripts) {
  auto* page = MakePage<Episode3Comics>(8, "GlobalMap");
  engine::GameObject* ship0 = page->FrameObj[0]->CreateChild("Spaceship");
  // The flight is expected to end at the mirrored point (300, 100) after 6 s. The depth of 5 is
  // there to show that the script keeps z and changes x and y alone.
  ship0->transform().localPosition = {-300, -100, 5};
  engine::GameObject* radar = page->FrameObj[1]->CreateChild("Background")->CreateChild("Radar");
  engine::GameObject* alien = page->FrameObj[3]->CreateChild("BigAlien1");
  auto* anim = alien->AddComponent<engine::Animation>();
  // The state has to exist on the component before the page reaches frame 3, since the test asks
  // for it by this exact name.
  engine::AnimationState boom;
  boom.name = "BigAlienExplode";
  boom.length = 1.0f;
  anim->AddState(boom);
  page->gameObject()->SetActive(true);
  engine::Engine::RunFrames(6 * 60 + 2);
  EXPECT_NEAR(ship0->transform().localPosition.x, 300, 1e-3);
  EXPECT_NEAR(ship0->transform().localPosition.y, 100, 1e-3);
  EXPECT_NEAR(ship0->transform().localPosition.z, 5, 1e-3);
  page->nextFrame();
  // The radar grows from 1 to 4 in two seconds, so after one second it is at (1 + 4) / 2 = 2.5.
  // The one extra frame adds about 0.025, well within the tolerance of 0.1.
  engine::Engine::RunFrames(60 + 1);
  EXPECT_NEAR(radar->transform().localScale.x, 2.5f, 0.1f) << "half-way to 4 after 1 s";
  // 61 + 61 = 122 frames have now passed on this frame, just over two seconds, so the tap counts.
  // The 121 frames below do the same for the next frame.
  engine::Engine::RunFrames(61);
  page->nextFrame();
  engine::Engine::RunFrames(121);
  page->nextFrame();
  ASSERT_EQ(page->comicsFrame, 3);
  // 350 frames are 5.83 s, still before the explosion, and the 12 after them make 362, or 6.03 s.
  // The start at 6 s lies between the two checks.
  engine::Engine::RunFrames(6 * 60 - 10);
  EXPECT_FALSE(anim->IsPlaying());
  engine::Engine::RunFrames(12);
  EXPECT_TRUE(anim->IsPlaying("BigAlienExplode")) << "the big alien explodes 6 s into frame 3";
}

// One way of leaving the galaxy comics, with the profile before it and the result after it.
// Galaxies count from zero here while `what` counts from one: a displayed 2 is the map of galaxy
// 3.
struct CloseCase {
  const char* what;
  int currentGalaxy;
  int displayedGalaxy;
  const char* sceneToReturn;
  const char* expectedScene;
  int expectedDisplayed;
};

TEST_F(ComicsFixture, TheGalaxyComicsLeadWhereTheStoryGoesOn) {
  const CloseCase cases[] = {
      {"story flow after galaxy 2: the map of galaxy 3", 2, 1, "Cabin", "GlobalMap", 2},
      {"replay from the map of galaxy 1: back to that page", 2, 0, "GlobalMap", "GlobalMap", 0},
      {"after the last galaxy: the about screen", 5, 4, "Cabin", "About", 4},
  };
  for (const CloseCase& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case begins with a new engine, store and player, since closing the comics changes both
    // the scene and the profile's displayed galaxy, which the next case must not inherit.
    engine::Engine::Reset();
    engine::PrefsStore::Open(":memory:");
    UseEmptyScenes({"LaunchExpedition", "GlobalMap", "About", "Cabin"});
    AddGameData();
    GamePlayer* gp = AddPlayer(2);
    engine::Engine::RunFrames(1);  // the profile is read
    gp->m_CurrentGalaxy = k.currentGalaxy;
    gp->m_DisplayedGalaxy = k.displayedGalaxy;
    gp->m_sceneToReturn = k.sceneToReturn;
    // Every galaxy has a charted sector, so the map opens rather than a first flight.
    for (int g = 0; g < 5; ++g) {
      // The sector is filed under its own name, "S0" to "S4", and marked as passed.
      auto s = std::make_shared<Sector>();
      s->SetSectorName("S" + std::to_string(g));
      s->SetGalaxy(g);
      s->SetResult(Sector::ResultType::Passed);
      gp->Sectors().Set(s->SectorName(), s);
    }
    engine::GameObject* root = engine::CreateObject("ComicsEpisodes");
    auto* scene = root->AddComponent<ComicsEpisodes>();
    for (int g = 0; g < 5; ++g) {
      engine::GameObject* page = root->CreateChild("Page" + std::to_string(g));
      page->SetActive(false);
      scene->FrameObj.emplace_back(page);
    }
    // The pages were made inactive, so after this frame the active one shows which page the scene
    // chose: the displayed galaxy, not the current one. The two differ in all three cases.
    engine::Engine::RunFrames(1);
    EXPECT_EQ(scene->ShownPage(), k.displayedGalaxy);
    for (int g = 0; g < 5; ++g)
      EXPECT_EQ(scene->FrameObj[static_cast<size_t>(g)]->activeSelf(), g == k.displayedGalaxy);
    // The story moves the displayed galaxy from 1 up to the current 2, and a replay leaves it at
    // 0. In the last case the current galaxy is 5 while the last index is 4, so no map is left to
    // open and the about screen follows.
    scene->closeComics();
    engine::Engine::RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveName(), k.expectedScene);
    EXPECT_EQ(gp->m_DisplayedGalaxy, k.expectedDisplayed);
    if (std::string(k.expectedScene) == "About") {
      EXPECT_EQ(gp->m_sceneToReturn, "LaunchExpedition");
    }
  }
}

// ---------------------------------------------------------------- intermediate comics

TEST_F(ComicsFixture, TheIntermediateComicsGrowOnePartPerTap) {
  // The shipped assets are used because the part ids below are looked up in the real string
  // tables. The sentences expected further down are the shipped English text, so an edit to those
  // strings has to be repeated here.
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::RegisterUiTypes();
  TextUtils::RegisterTextTypes();
  AddGameData([](GameData& d) {
    d.m_Galaxies[1].m_ComicsInterPartsIds = {"inter2_part1", "inter2_part2", "inter2_part3"};
    d.m_Galaxies[1].m_GalaxyBack = "art/map/galaxy_2.svg";
  });
  GamePlayer* gp = AddPlayer(2);
  engine::Engine::RunFrames(1);  // the profile is read
  gp->m_CurrentGalaxy = 1;
  gp->m_DisplayedGalaxy = 1;
  gp->m_sceneToReturn = "GlobalMap";
  // The tree is built detached, so the component's references are all in place when AddRoot brings
  // it into the scene. The galaxy and the background are checked straight after that, before any
  // frame has run.
  auto root = engine::GameObject::MakeDetached("Intermediate");
  auto* comics = root->AddComponent<ComicsIntermediate>();
  comics->Background = root->CreateChild("Background")->AddComponent<engine::Image>();
  comics->CloseButton = root->CreateChild("Close");
  engine::GameObject* label = root->CreateChild("Text");
  auto* text = label->AddComponent<engine::Text>();
  comics->ComicsText = label->AddComponent<TextUtils::TextLocalization>();
  engine::SceneManager::Active().AddRoot(std::move(root));
  EXPECT_EQ(comics->_galaxy, 1);
  EXPECT_EQ(comics->Background->sprite(), "art/map/galaxy_2.svg");
  EXPECT_FALSE(comics->CloseButton->activeSelf());
  engine::Engine::RunFrames(1);
  const std::string p1 = "The Drift has gone quiet, the kind of quiet that drifters do not trust.";
  const std::string p2 =
      "Old Ness sends word along the lane: a way through the nebula to the red stars beyond. The Hive came that way "
      "once. So did someone who turned it back.";
  const std::string p3 = "Find the last sector of the Drift, and the way is yours.";
  // The text follows one frame later. While parts remain it ends in the tap hint and the close
  // button is hidden; with the third and last part the hint goes and the button comes.
  EXPECT_EQ(text->GetText(), p1 + "\n\nTap to continue");
  EXPECT_FALSE(comics->CloseButton->activeSelf());
  comics->showComics();
  EXPECT_EQ(text->GetText(), p1 + "\n\n" + p2 + "\n\nTap to continue");
  EXPECT_FALSE(comics->CloseButton->activeSelf());
  comics->showComics();
  EXPECT_EQ(text->GetText(), p1 + "\n\n" + p2 + "\n\n" + p3);
  EXPECT_TRUE(comics->CloseButton->activeSelf());
  // The parts are joined by an empty line, which takes a different delimiter for a moment. The
  // label's own "\n" has to be back afterwards.
  EXPECT_EQ(comics->ComicsText->m_multiLineDelimiter, "\n") << "the delimiter is put back";
  comics->showComics();  // beyond the last part: nothing changes
  EXPECT_EQ(text->GetText(), p1 + "\n\n" + p2 + "\n\n" + p3);
  comics->closeComics();
  engine::Engine::RunFrames(1);
  EXPECT_EQ(engine::SceneManager::ActiveName(), "GlobalMap");
}

// ---------------------------------------------------------------- the shipped scenes

class ShippedComics : public ComicsFixture {
 protected:
  // The component types are registered before any Load call, because the reader has to know the
  // types named in the scene file. The asset root comes first, as Load reads through
  // AssetDatabase.
  void SetUp() override {
    ComicsFixture::SetUp();
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
    TextUtils::RegisterTextTypes();
    RegisterDialogAndInputTypes();
    RegisterScreenTypes();
  }
  // Loads a scene file without its managers' template (the fixture has none).
  bool Load(const std::string& name) {
    auto text = engine::AssetDatabase::ReadText("scenes/" + name + ".json");
    if (!text) return false;
    auto j = nlohmann::ordered_json::parse(*text);
    auto& objects = j["objects"];
    // Erasing invalidates the iterator, so the loop stops right after the first object that has a
    // "template" entry. The rest of the scene is passed on unchanged.
    for (auto it = objects.begin(); it != objects.end(); ++it)
      if (it->contains("template")) {
        objects.erase(it);
        break;
      }
    engine::SceneFileResult r = engine::ReadSceneText(j.dump(), name + ".json", engine::SceneManager::Active());
    // Each problem becomes a test failure of its own with its text, and the false result then
    // stops the test at its ASSERT_TRUE(Load(...)).
    for (const auto& p : r.problems) ADD_FAILURE() << p;
    return r.found && r.problems.empty();
  }
};

// The frame scripts look up their parts by name, so a renamed or lost object in the scene file
// would break an animation without an error at load time. The sizes are asserted before the lists
// are indexed, so a short list ends the test instead of reading past its end.
TEST_F(ShippedComics, TheOpeningHasElevenFramesWithTheNamedPartsItsScriptsAnimate) {
  ASSERT_TRUE(Load("Comics"));
  auto* c = engine::FindObjectOfType<Comics>();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->FrameObj.size(), 11u);
  ASSERT_EQ(c->comicsBacksImages.size(), 11u);
  for (const auto& back : c->comicsBacksImages) EXPECT_TRUE(engine::AssetDatabase::Exists(back)) << back;
  ASSERT_EQ(c->Frame10Ship.size(), 3u);
  for (auto& s : c->Frame10Ship) EXPECT_TRUE(s);
  EXPECT_NE(c->FrameObj[0]->Find("Big_Alien"), nullptr);
  for (int n = 1; n <= 11; ++n) EXPECT_NE(c->FrameObj[1]->Find("BigAlien" + std::to_string(n)), nullptr) << n;
  for (int n = 1; n <= 10; ++n) EXPECT_NE(c->FrameObj[1]->Find("SmallAlien" + std::to_string(n)), nullptr) << n;
  for (int n = 1; n <= 5; ++n) {
    engine::GameObject* a = c->FrameObj[5]->Find("BigAlienExplode" + std::to_string(n));
    ASSERT_NE(a, nullptr) << n;
    auto* anim = a->GetComponent<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    // Having the component is not enough here: the explosion is started by this state name, so the
    // state itself has to be present.
    EXPECT_NE(anim->FindState("BigAlienExplode"), nullptr);
  }
  for (int n = 1; n <= 20; ++n) {
    engine::GameObject* a = c->FrameObj[6]->Find("BigAlien" + std::to_string(n));
    ASSERT_NE(a, nullptr) << n;
    EXPECT_NE(a->GetComponent<engine::Animation>(), nullptr) << n;
  }
  EXPECT_TRUE(c->secondBack);
  EXPECT_TRUE(c->exitButton);
  EXPECT_TRUE(c->back);
  EXPECT_TRUE(c->curtain);
}

TEST_F(ShippedComics, EveryComicsTextExistsInBothLanguages) {
  std::map<std::string, std::set<std::string>> ids;  // language -> its string ids
  // The ids are gathered into a local map once, so they stay at hand while the loop below resets
  // the engine for each scene.
  for (const char* lang : {"en", "ru"})
    TextUtils::LocalizationManager::Instance()->EnumStringsForLanguage(
        lang, [&](const std::string& id, const std::string&) { ids[lang].insert(id); });
  ASSERT_GT(ids["ru"].size(), 100u);
  for (const char* scene : {"Comics", "ComicsEpisodes", "ComicsIntermediate"}) {
    SCOPED_TRACE(scene);
    engine::Engine::Reset();
    engine::PrefsStore::Open(":memory:");
    ASSERT_TRUE(Load(scene));
    int labels = 0;
    for (auto* label : engine::FindObjectsOfType<TextUtils::TextLocalization>(true)) {
      // A label without an id has no text to look up and is passed over. The count of the others
      // must be above zero, or a scene in which no labels were found would pass without a single
      // check.
      if (!label->stringID || label->stringID->empty()) continue;
      ++labels;
      for (const char* lang : {"en", "ru"})
        EXPECT_TRUE(ids[lang].count(*label->stringID)) << *label->stringID << " in " << lang;
    }
    EXPECT_GT(labels, 0);
  }
}

TEST_F(ShippedComics, TheGalaxyPagesHaveThePartsTheirScriptsMove) {
  ASSERT_TRUE(Load("ComicsEpisodes"));
  auto* scene = engine::FindObjectOfType<ComicsEpisodes>(true);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->FrameObj.size(), 5u);
  // Takes a page and a frame, both counted from zero, so frame(1, 0) is the first frame of the
  // second galaxy. It gives null when the page has no comics script or fewer frames than asked
  // for.
  auto frame = [&](int page, int k) -> engine::GameObject* {
    auto* p = scene->FrameObj[static_cast<size_t>(page)]->GetComponent<CommonEpisodeComics>();
    return p && k < static_cast<int>(p->FrameObj.size()) ? p->FrameObj[static_cast<size_t>(k)].Get() : nullptr;
  };
  // GetComponent finds a derived script through its base type, so it alone would accept a plain
  // page. The cast makes sure that these two pages carry their own script classes.
  EXPECT_NE(dynamic_cast<Episode2Comics*>(scene->FrameObj[1]->GetComponent<CommonEpisodeComics>()), nullptr);
  EXPECT_NE(dynamic_cast<Episode3Comics*>(scene->FrameObj[2]->GetComponent<CommonEpisodeComics>()), nullptr);
  for (int k : {0, 2, 3, 9}) EXPECT_NE(frame(1, k)->Find("AlienShip"), nullptr) << k;
  for (int k : {1, 2}) EXPECT_NE(frame(1, k)->Find("Spaceship"), nullptr) << k;
  EXPECT_NE(frame(2, 0)->Find("Spaceship"), nullptr);
  EXPECT_NE(frame(2, 1)->Find("Background/Radar"), nullptr);
  EXPECT_NE(frame(2, 3)->Find("BigAlien1")->GetComponent<engine::Animation>(), nullptr);
  EXPECT_NE(frame(2, 7)->Find("Spaceship"), nullptr);
}

TEST(ComicsArt, PicturesUseOnlyWhatTheRasterizerDraws) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(STARHIVE_ASSETS_DIR) / "art" / "comics";
  int seen = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".svg") continue;
    ++seen;
    std::ifstream in(e.path());
    // Reads the whole file into one string. The extra parentheses around the first argument keep
    // the compiler from taking the line for a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With a start position of 0, rfind can match only at the beginning, so the file must open
    // with the svg tag itself and nothing may stand before it.
    EXPECT_EQ(text.rfind("<svg ", 0), 0u) << e.path();
    // The tag names are left without a closing bracket so that tags with attributes are found as
    // well. "href=" also catches the prefixed form "xlink:href=".
    for (const char* banned : {"<text", "<filter", "<mask", "<clipPath", "<style", "<image", "<use", "href="})
      EXPECT_EQ(text.find(banned), std::string::npos) << e.path() << " uses " << banned;
  }
  // Guards against a wrong or empty folder, where the loop would run over nothing and the test
  // would pass.
  EXPECT_GE(seen, 30);
}

}  // namespace
