// The six shipped tutorial overlays, each over a test scene of its own: every step
// has a dialog whose text exists in both languages and a highlight; each tutorial
// starts on its trigger, takes presses outside its marked areas, advances on the
// right action, and removes itself for good once finished (also after a restart).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Animation.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "foundation/EventHub.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"
#include "tutorial/TutorialBase.h"

namespace {

struct Shipped {
  const char* name;
  const char* scene;  // the scene that holds it
  int steps;
  SimpleEvents trigger;  // Tutorial1 for the ones that start at once
  bool startsAtOnce;
};

const Shipped kTutorials[] = {
    {"TutorialExpedition", "Cabin", 11, SimpleEvents::Tutorial1, true},
    {"TutorialExpedition2", "Cabin", 2, SimpleEvents::Tutorial_ExpeditionComplete, false},
    {"TutorialGlobalMap", "GlobalMap", 3, SimpleEvents::Tutorial1, true},
    {"TutorialGlobalMap2", "GlobalMap", 1, SimpleEvents::Tutorial_GM_FirstInfo, false},
    {"TutorialHangar", "Spaceship", 3, SimpleEvents::Tutorial1, true},
    {"TutorialHangar2", "Spaceship", 1, SimpleEvents::Tutorial_NewShipsAvailable, false},
};

class ShippedTutorials : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    engine::PrefsStore::Open(":memory:");
    engine::Screen::SetSize(1920, 1080);
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
    TextUtils::RegisterTextTypes();
    RegisterTutorialTypes();
    engine::InstallSceneFileReaders();
    engine::InstallUiRuntime();
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::RemoveUiRuntime();
  }
  TutorialBase* Make(const char* name) {
    engine::GameObject* o = engine::Templates::Instantiate(name);
    return o ? o->GetComponent<TutorialBase>() : nullptr;
  }
  static void TapAt(engine::Vec2 p) {
    engine::Input::InjectPointerMove(p);
    engine::Input::InjectPointerDown(p);
    engine::Engine::RunFrames(1);
    engine::Input::InjectPointerUp(p);
    engine::Engine::RunFrames(1);
  }
  // Ends the current step the way the player would.
  void Act(TutorialBase* t) {
    TutorialStep& s = t->CurrentStep();
    if (s.m_waitForEvent) EventHub::SendSimpleEvent(s.m_event);
    else TapAt(Outside(t));
    engine::Engine::RunFrames(2);
  }
  // A point of the screen outside every marked area of the tutorial's current step.
  static engine::Vec2 Outside(TutorialBase* t) {
    for (engine::Vec2 p : {engine::Vec2{40, 1040}, engine::Vec2{1880, 40}, engine::Vec2{960, 1060}}) {
      engine::GameObject* h = t->CurrentStep().m_clickRect.Get();
      if (!h || !h->GetComponent<TutorialRaycastRect>() ||
          !h->GetComponent<engine::RectTransform>()->ContainsScreenPoint(p))
        return p;
    }
    return {40, 1040};
  }
};

TEST_F(ShippedTutorials, EveryStepHasADialogWithTextsInBothLanguagesAndAHighlight) {
  std::map<std::string, std::set<std::string>> ids;
  for (const char* lang : {"en", "ru"})
    TextUtils::LocalizationManager::Instance()->EnumStringsForLanguage(
        lang, [&](const std::string& id, const std::string&) { ids[lang].insert(id); });
  for (const Shipped& k : kTutorials) {
    SCOPED_TRACE(k.name);
    TutorialBase* t = Make(k.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->StepsCount(), k.steps);
    EXPECT_EQ(t->KeyStepIndex(), std::string(k.name) + ".TutorialStepIndex");
    EXPECT_TRUE(t->m_arrow);
    for (TutorialStep& s : t->m_tutorialSteps) {
      SCOPED_TRACE(s.name);
      ASSERT_TRUE(s.m_dialog);
      ASSERT_TRUE(s.m_clickRect);
      auto* label = s.m_dialog->GetComponentInChildren<TextUtils::TextLocalization>(true);
      ASSERT_NE(label, nullptr);
      ASSERT_TRUE(label->stringID.has_value());
      for (const char* lang : {"en", "ru"}) EXPECT_TRUE(ids[lang].count(*label->stringID)) << *label->stringID;
      // A marked area shows an arrow on the control to use.
      if (s.m_clickRect->GetComponent<TutorialRaycastRect>()) {
        EXPECT_FALSE(s.m_clickRect->Children().empty());
      }
    }
    engine::DestroyImmediate(t->gameObject());
  }
}

TEST_F(ShippedTutorials, EachIsPlacedOnceInItsScene) {
  for (const Shipped& k : kTutorials) {
    SCOPED_TRACE(k.name);
    std::ifstream in(std::string(STARHIVE_ASSETS_DIR) + "/scenes/" + k.scene + ".json");
    ASSERT_TRUE(in) << k.scene;
    const nlohmann::json doc = nlohmann::json::parse(in);
    int placed = 0;
    for (const nlohmann::json& o : doc.at("objects"))
      if (o.value("template", "") == k.name) ++placed;
    EXPECT_EQ(placed, 1) << "in scene " << k.scene;
  }
}

TEST_F(ShippedTutorials, EachStartsOnItsTriggerGatesPressesAndFinishesForGood) {
  for (const Shipped& k : kTutorials) {
    SCOPED_TRACE(k.name);
    engine::Engine::Reset();
    engine::PrefsStore::Open(":memory:");
    engine::InstallUiRuntime();
    TutorialBase* t = Make(k.name);
    ASSERT_NE(t, nullptr);
    engine::Ref<TutorialBase> alive(t);
    ASSERT_EQ(t->StepsCount(), k.steps);
    engine::Engine::RunFrames(40);
    ASSERT_TRUE(alive) << "removed itself at the start";
    TutorialStep& first = t->CurrentStep();
    EXPECT_EQ(first.m_dialog->activeSelf(), k.startsAtOnce);
    if (!k.startsAtOnce) {
      // Invisible and out of the way until its message.
      EXPECT_EQ(t->Mode(), TutorialBase::InputMode::Allowed);
      EXPECT_EQ(engine::EventSystem::HitTest({40, 1040}), nullptr);
      EventHub::SendSimpleEvent(k.trigger);
      engine::Engine::RunFrames(40);
      EXPECT_TRUE(first.m_dialog->activeSelf());
    }
    int guard = 0;
    while (!t->IsComplete() && guard++ < 40) {
      SCOPED_TRACE(t->CurrentStep().name);
      if (!t->CurrentStep().m_customStepLogic.persistent.empty() && !t->StepRunning()) {
        // A step bound to a game situation: the situation occurs.
        const std::string method = t->CurrentStep().m_customStepLogic.persistent[0].method;
        static const std::map<std::string, SimpleEvents> kSituations = {
            {"GameParameterChanged", SimpleEvents::Tutorial_Parameter_Changed},
            {"TutorialTips", SimpleEvents::Tutorial_After_Event_Result},
            {"FirstPowerUps", SimpleEvents::Tutorial_Powerups},
            {"ApplyPowerUps", SimpleEvents::Tutorial_Powerups_Apply},
            {"FirstEntry", k.trigger == SimpleEvents::Tutorial1 ? SimpleEvents::Tutorial_GM_FirstSector : k.trigger}};
        ASSERT_TRUE(kSituations.count(method)) << method;
        EventHub::SendSimpleEvent(kSituations.at(method));
        engine::Engine::RunFrames(40);
      }
      ASSERT_TRUE(t->CurrentStep().m_dialog->activeSelf());
      ASSERT_EQ(t->Mode(), TutorialBase::InputMode::RectsAllowed);
      // A press outside the marked areas lands on the overlay.
      engine::GameObject* hit = engine::EventSystem::HitTest(Outside(t));
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit, t->gameObject());
      // A marked area lets the press through to what lies below.
      if (engine::GameObject* h = t->CurrentStep().m_clickRect.Get(); h->GetComponent<TutorialRaycastRect>()) {
        EXPECT_NE(engine::EventSystem::HitTest(h->GetComponent<engine::RectTransform>()->ScreenCenter()),
                  t->gameObject());
      }
      const int before = t->m_stepIndex;
      if (t->CurrentStep().m_waitForEvent) {
        TapAt(Outside(t));  // the wrong action
        EXPECT_EQ(t->m_stepIndex, before);
      } else {
        EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);  // not what this step waits for
        engine::Engine::RunFrames(2);
        EXPECT_EQ(t->m_stepIndex, before);
      }
      Act(t);
      EXPECT_EQ(t->m_stepIndex, before + 1);
      if (t->IsComplete()) break;
      engine::Engine::RunFrames(70);
    }
    ASSERT_TRUE(t->IsComplete());
    engine::Engine::RunFrames(30);
    EXPECT_EQ(engine::SceneManager::Active().FindRoot(k.name), nullptr) << "removed once finished";
    EXPECT_EQ(engine::Prefs::GetInt(std::string(k.name) + ".TutorialStepIndex"), k.steps);
    // A restart: the overlay comes with the scene again and removes itself at once.
    Make(k.name);
    engine::Engine::RunFrames(2);
    EXPECT_EQ(engine::SceneManager::Active().FindRoot(k.name), nullptr);
    EventHub::SendSimpleEvent(k.trigger);
    engine::Engine::RunFrames(40);
    EXPECT_EQ(engine::EventSystem::HitTest({40, 1040}), nullptr);
  }
}

}  // namespace
