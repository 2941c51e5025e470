/*
 * Checks the UI scale, larger text and calm alarm settings from two sides: by direct calls that
 * are compared with the preference store and the text scale, and by pressing the buttons of the
 * panel built from its template. Values go through static calls into state that outlives a single
 * call, so the order of steps within a test matters: defaults are read before anything is written.
 * The panel test reads back both the texts and switches on the panel and the stored values behind
 * them.
 */
#include "app/PeopleSettings.h"

#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/core/Templates.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using starhive::PeopleSettings;

TEST(PeopleSettings, StoredScalesReadAsTheNearestAllowedStep) {
  struct Case {
    int stored;
    // Reading rounds to the nearest ten, with a half going up, and keeps the result within 100 to
    // 200: 154 reads as 150, 155 as 160, 50 and -3 as 100.
    int read;
  } cases[] = {{100, 100}, {150, 150}, {154, 150}, {155, 160}, {200, 200}, {50, 100}, {250, 200}, {-3, 100}};
  EXPECT_EQ(PeopleSettings::UiScale(), 100) << "nothing stored";
  for (const Case& c : cases) {
    engine::Prefs::SetInt(PeopleSettings::kUiScaleKey, c.stored);
    EXPECT_EQ(PeopleSettings::UiScale(), c.read) << "stored " << c.stored;
  }
  // The raw preference is read here because UiScale() would turn a stored 230 into 200 as well and
  // hide a setter that does not clamp.
  PeopleSettings::SetUiScale(230);
  EXPECT_EQ(engine::Prefs::GetInt(PeopleSettings::kUiScaleKey), 200) << "stored clamped, not as asked";
}

TEST(PeopleSettings, LargerTextGrowsBestFitTextsAndIsStoredAtOnce) {
  EXPECT_EQ(engine::Text::BestFitScale(), 1.0f);
  PeopleSettings::SetLargerText(true);
  EXPECT_EQ(engine::Prefs::GetInt(PeopleSettings::kLargerTextKey), 1);
  EXPECT_EQ(engine::Text::BestFitScale(), PeopleSettings::kLargerTextScale);
  PeopleSettings::SetLargerText(false);
  EXPECT_EQ(engine::Text::BestFitScale(), 1.0f);
  // Set directly (a QA script's set-pref): the next Apply (a scene load) takes it.
  engine::Prefs::SetInt(PeopleSettings::kLargerTextKey, 1);
  PeopleSettings::Apply();
  EXPECT_EQ(engine::Text::BestFitScale(), PeopleSettings::kLargerTextScale);
}

class PeoplePanel : public EngineTest {
 protected:
  void SetUp() override {
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    starhive::RegisterGameTypes();
    engine::InstallSceneFileReaders();
  }
};

TEST_F(PeoplePanel, TheTemplatesRowsChangeAndShowTheSettings) {
  engine::GameObject* root = engine::Templates::Instantiate("SettingsPeoplePanel");
  ASSERT_NE(root, nullptr);
  auto* panel = root->GetComponent<starhive::SettingsPeoplePanel>();
  ASSERT_NE(panel, nullptr);
  panel->Refresh();
  // ASSERT_NE leaves the lambda, not the test: a wrong path fails the test without a null
  // dereference, and the presses after it still run.
  auto press = [&](const char* path) {
    engine::GameObject* o = root->Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Press();
  };
  auto value = [&] { return root->Find("Scale/Value")->GetComponent<engine::Text>()->m_text; };
  EXPECT_EQ(value(), "100 %");
  // Two steps of ten lead from 100 to 120.
  press("Scale/Up");
  press("Scale/Up");
  EXPECT_EQ(value(), "120 %");
  EXPECT_EQ(engine::Prefs::GetInt(PeopleSettings::kUiScaleKey), 120);
  press("Scale/Down");
  EXPECT_EQ(value(), "110 %");
  EXPECT_FALSE(root->Find("LargerText/Switch/On")->activeSelf());
  press("LargerText/Switch");
  EXPECT_TRUE(root->Find("LargerText/Switch/On")->activeSelf());
  EXPECT_FALSE(root->Find("LargerText/Switch/Off")->activeSelf());
  EXPECT_TRUE(PeopleSettings::LargerText());
  press("CalmAlarms/Switch");
  EXPECT_TRUE(PeopleSettings::CalmAlarms());
  press("CalmAlarms/Switch");
  EXPECT_FALSE(PeopleSettings::CalmAlarms());
  EXPECT_TRUE(root->Find("CalmAlarms/Switch/Off")->activeSelf());
}
