// The hangar tutorials over the real hangar scene: at every window shape the frame of
// each step lies on the controls its text is about, its arrow sits next to that frame,
// and its speech box stays on the screen without covering them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Animation.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "screens/ScreenRegistration.h"
#include "text/TextRegistration.h"
#include "tutorial/TutorialBase.h"
#include "ui/UiRegistration.h"

namespace {

// The shipped scene without its managers: the layout is what is checked here.
std::string HangarSceneText() {
  std::ifstream in(std::string(STARHIVE_ASSETS_DIR) + "/scenes/Spaceship.json");
  std::stringstream all;
  all << in.rdbuf();
  // The stream is not tested for a failed open: a missing file leaves the text empty, and parse
  // then throws, which fails the test before any layout is looked at.
  auto doc = nlohmann::json::parse(all.str());
  auto& objects = doc["objects"];
  // The loop has no step of its own because erase already returns the next element. Stepping after
  // an erase as well would skip the object that follows a removed one.
  for (auto it = objects.begin(); it != objects.end();)
    if (const std::string name = it->value("name", ""); name == "Managers" || name == "Dialogs") it = objects.erase(it);
    else ++it;
  return doc.dump();
}

// Allows one unit of slack on each side, so rounding in the layout does not fail a check. Against
// a 1920 wide screen, a right edge at 1920.8 still counts as inside and one at 1921.5 does not.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float e = 1.0f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
         inner.y + inner.h <= outer.y + outer.h + e;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a from
// 0 to 100 and b starting at 100, the test 100 < 100 fails.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Cuts off fractions for short failure messages, so 99.7 prints as 99. A check that fails by less
// than one unit may therefore show numbers that look equal.
std::string Text(const engine::Rect& r) {
  return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + "x" +
         std::to_string(int(r.h)) + ")";
}

// One expected result: the tutorial is looked up as a root object of the scene, the step by the
// name stored in it.
struct Placement {
  const char* tutorial;
  const char* step;
  std::vector<const char*> framed;  // controls the frame must hold
  bool arrow;
};

// Only the first and the last mineral slot are listed, so the two between them are not checked by
// themselves. The paths go to FindPath as written, and renaming an object in the scene breaks the
// entry.
const Placement kPlacements[] = {
    {"TutorialHangar",
     "Hangar",
     {"Canvas/Ship/Name", "Canvas/Ship/Class", "Canvas/Ship/Prev", "Canvas/Ship/Next", "Canvas/Ship/Picture/Image"},
     false},
    {"TutorialHangar",
     "Improvements",
     {"Canvas/Top/Resources/Credits", "Canvas/Top/Resources/Minerals/Mineral1",
      "Canvas/Top/Resources/Minerals/Mineral4"},
     true},
    {"TutorialHangar", "MainShip", {"Canvas/Ship/MainShip"}, true},
    {"TutorialHangar2",
     "NewShips",
     {"Canvas/Ship/Name", "Canvas/Ship/Prev", "Canvas/Ship/Next", "Canvas/Ship/Picture/Image"},
     false},
};

class HangarTutorialPlacement : public ::testing::TestWithParam<engine::Vec2> {
 protected:
  void SetUp() override {
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    // An in-memory store starts without progress. That matters because a tutorial whose stored
    // step says it is finished removes itself, and the test would no longer find its root.
    engine::PrefsStore::Open(":memory:");
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    TextUtils::RegisterTextTypes();
    RegisterDialogAndInputTypes();
    RegisterScreenTypes();
    RegisterTutorialTypes();
    engine::InstallSceneFileReaders();
    engine::InstallUiRuntime();
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::RemoveUiRuntime();
  }
};

// Loads the scene once for a window shape, then poses the steps by hand instead of playing them:
// show arrow and dialog, bring the layout up to date, measure, and put both away again.
TEST_P(HangarTutorialPlacement, FramesLieOnTheirControlsAndSpeechStaysClear) {
  const engine::Vec2 size = GetParam();
  engine::Screen::SetSize(int(size.x), int(size.y));
  const std::string text = HangarSceneText();
  // The builder keeps its own copy of the scene text, as it is stored and called later by LoadNow.
  // Its result, whether the scene was found, is what the load check below depends on.
  engine::SceneManager::RegisterBuilder("Spaceship", [text](const std::string&, engine::Scene& scene) {
    return engine::ReadSceneText(text, "scenes/Spaceship.json", scene).found;
  });
  ASSERT_TRUE(engine::SceneManager::LoadNow("Spaceship"));
  // Two frames are about 0.03 s at 60 frames a second, far less than the 0.3 s a step waits before
  // its dialog opens, so the tutorials have not yet posed anything themselves.
  engine::Engine::RunFrames(2);
  engine::Scene& scene = engine::SceneManager::Active();
  // Every mineral slot: the frame must hold the one the most minerals would show.
  for (int i = 1; i <= 4; ++i)
    if (engine::GameObject* m = scene.FindPath("Canvas/Top/Resources/Minerals/Mineral" + std::to_string(i)))
      m->SetActive(true);
  const engine::Rect screen{0, 0, size.x, size.y};
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(std::string(p.tutorial) + " / " + p.step);
    engine::GameObject* root = scene.FindRoot(p.tutorial);
    // A failed ASSERT leaves the whole test body, so the remaining placements of this window shape
    // are then not checked.
    ASSERT_NE(root, nullptr) << "the scene holds the tutorial";
    auto* t = root->GetComponent<TutorialBase>();
    ASSERT_NE(t, nullptr);
    // Points into the tutorial's own step list, so the list must not grow or shrink while it is
    // used. The search does not stop at a match: of two steps with the same name the later one
    // would be taken.
    TutorialStep* step = nullptr;
    for (TutorialStep& s : t->m_tutorialSteps)
      if (s.name == p.step) step = &s;
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->m_clickRect && step->m_dialog);
    // No hangar step lets a press through: each goes on with a tap, so none can hold
    // the player on a control that does not end it.
    EXPECT_EQ(step->m_clickRect->GetComponent<TutorialRaycastRect>(), nullptr);
    EXPECT_FALSE(step->m_waitForEvent);
    // Called also for steps that expect no arrow, so the check further down shows that this very
    // call leaves the arrow hidden for them.
    t->ShowArrow(step->m_clickRect.Get());
    step->m_dialog->SetActive(true);
    // A dialog grows from a small scale when it opens. Full size is set here so that the box
    // measured is the one the player ends up reading.
    step->m_dialog->transform().localScale = {1, 1, 1};
    // No frame runs after the changes above, so the layout has to be updated by hand before any
    // rectangle is read.
    engine::LayoutSystem::UpdateAll();
    const engine::Rect frame = step->m_clickRect->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect speech = step->m_dialog->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_TRUE(Inside(frame, screen)) << Text(frame);
    EXPECT_TRUE(Inside(speech, screen)) << Text(speech);
    EXPECT_FALSE(Overlap(speech, frame)) << Text(speech) << " on " << Text(frame);
    for (const char* path : p.framed) {
      SCOPED_TRACE(path);
      engine::GameObject* control = scene.FindPath(path);
      ASSERT_NE(control, nullptr);
      const engine::Rect c = control->GetComponent<engine::RectTransform>()->ScreenRect();
      EXPECT_TRUE(Inside(c, frame)) << Text(c) << " outside " << Text(frame);
      // Not implied by the check against the frame: a control may stick out of the frame by up to
      // one unit, and the speech box must keep off that part too.
      EXPECT_FALSE(Overlap(speech, c)) << "the speech covers it";
    }
    // A frame, not a wash over the screen.
    EXPECT_LT(frame.w * frame.h, 0.3f * size.x * size.y);
    engine::GameObject* arrow = t->m_arrow.Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->activeInHierarchy(), p.arrow) << "the arrow shows only where the step points";
    if (p.arrow) {
      const engine::Vec2 a = arrow->GetComponent<engine::RectTransform>()->ScreenCenter();
      EXPECT_TRUE(screen.Contains(a));
      EXPECT_FALSE(Overlap(speech, arrow->GetComponent<engine::RectTransform>()->ScreenRect()));
      // next to the frame: within its width, just above or below it
      EXPECT_GE(a.x, frame.x);
      EXPECT_LE(a.x, frame.x + frame.w);
      EXPECT_TRUE(a.y < frame.y || a.y > frame.y + frame.h);
      // Takes the distance to the nearer of the two edges. For a frame from 400 to 600 and an
      // arrow centre at 660 the distances are 260 and 60, so 60 counts; at a height of 1080 the
      // limit is 162.
      EXPECT_LT(std::min(std::abs(a.y - frame.y), std::abs(a.y - frame.y - frame.h)), 0.15f * size.y);
    }
    // The arrow belongs to the tutorial and is shared by its steps, so it is put away before the
    // next one is posed. The dialog goes too, leaving one speech box on show at a time.
    t->HideArrow(step->m_clickRect.Get());
    step->m_dialog->SetActive(false);
  }
}

// Two 16:9 sizes, one 4:3 and one much wider than 16:9, so both narrow and wide layouts are
// covered. With four placements this makes sixteen posed steps.
INSTANTIATE_TEST_SUITE_P(WindowShapes, HangarTutorialPlacement,
                         ::testing::Values(engine::Vec2{1920, 1080}, engine::Vec2{1024, 768}, engine::Vec2{1280, 720},
                                           engine::Vec2{2560, 1080}),
                         [](const ::testing::TestParamInfo<engine::Vec2>& shape) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must differ. The casts to int keep out the decimal
                           // point that to_string would write for a float.
                           return std::to_string(int(shape.param.x)) + "x" + std::to_string(int(shape.param.y));
                         });

}  // namespace
