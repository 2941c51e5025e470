// The settings and about screens: the switches take and store the player's
// settings, the language toggles follow the current language and switch every
// label, the cheats show only when on, add money and unlock the fleet, the reset
// asks and keeps exactly the four settings, the about screen goes back where it
// came from, the notch handler moves what it lists, and the achievement notice
// lets presses through.
#include <gtest/gtest.h>

#include "achievements/AchNotify.h"
#include "achievements/AchievementsManager.h"
#include "audio/AudioManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Screen.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "expedition/ExpeditionTestSupport.h"
#include "screens/ScreenRegistration.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "screens/settings/SettingsScreen.h"
#include "support/ScreenFixture.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"
#include "text/TextTokenManager.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"
#include "ui/UiRegistration.h"

namespace {

using expedition_test::ExpeditionFixture;

// The one sheet the labels are read from, in English and Russian. The ids are those the screens
// ask for, and the two percent-marked tokens are filled in when a label is shown: with 345 credits
// the money line reads "Credits: 345".
constexpr const char* kStrings = R"(<?xml version="1.0" encoding="utf-8"?>
<localizations>
  <sheet name="settings" languages="en,ru">
    <string description="" id="ID_SET_MUSIC"><translation language="en">Music</translation><translation language="ru">Музыка</translation></string>
    <string description="" id="ID_SET_SFX"><translation language="en">Effects</translation><translation language="ru">Эффекты</translation></string>
    <string description="" id="ID_CHEAT_MONEY"><translation language="en">Credits: %TOTAL_MONEY%</translation><translation language="ru">Кредиты: %TOTAL_MONEY%</translation></string>
    <string description="" id="ID_ABOUT_TEXT"><translation language="en">Version %BUILD_VER%</translation><translation language="ru">Версия %BUILD_VER%</translation></string>
  </sheet>
</localizations>
)";

// SetUp builds the player, texts and dialogs but opens no screen. The settings screen reads the
// preferences when it starts, so a test stores its preferences first and calls OpenSettings after
// that.
class SettingsTest : public ExpeditionFixture {
 protected:
  void SetUp() override {
    ExpeditionFixture::SetUp();
    screen_test::RegisterScreenSceneTypes();
    // The mixer is shared by the whole process, so levels left by an earlier test would still be
    // in force here. TearDown resets it again for the tests that follow.
    engine::Audio::Mixer().Reset();
    // The profile's language comes back after a restart only when it was stored.
    GameServices::Get().quitApplication = [this] { ++quits; };
    // The strings must be on disk before AddLocalization and the first frame, so that the language
    // manager finds them when it comes up.
    WriteAsset("localization/strings.xml", kStrings);
    AddGameData();
    AddInventory();
    AddPlayer();
    AddLocalization();
    // This frame starts the data, player and text objects before the dialogs are built on top of
    // them; the second one below starts the dialogs themselves.
    engine::Engine::RunFrames(1);
    screen_test::UseShippedUi();
    screen_test::AddDialogManager();
    ExpeditionDialogsInstaller::EnsureDialogs({});
    engine::Engine::RunFrames(1);
  }
  // The UI goes first, while the objects it works on still exist, then the fixture's world, and
  // the shared mixer last.
  void TearDown() override {
    engine::RemoveUiRuntime();
    ExpeditionFixture::TearDown();
    engine::Audio::Mixer().Reset();
    // Scene builders outlive the test: the recording ones go, the fixture's empty
    // ones come back, so no later test runs a builder bound to this one's locals.
    for (const std::string& name : recorded) engine::SceneManager::UnregisterBuilder(name);
    // These two are registered after the loop because a test may have recorded one of them, as the
    // about test does with the map, and the loop has then just removed it. The builder captures
    // nothing, so it can outlive the test.
    for (const char* name : {"Cabin", "GlobalMap"})
      engine::SceneManager::RegisterBuilder(name, [](const std::string&, engine::Scene&) { return true; });
  }

  // Scenes loaded by name are recorded in `loads` instead of being built.
  void RecordLoads(const std::vector<std::string>& names) {
    // Must be called before the load it is to catch. A recorded scene succeeds but stays empty, so
    // a test that needs objects from it makes them by hand.
    for (const std::string& name : names) {
      recorded.push_back(name);
      engine::SceneManager::RegisterBuilder(name, [this](const std::string& n, engine::Scene&) {
        loads.push_back(n);
        return true;
      });
    }
  }
  // `loads` gets one name for each load, in order, so its size also tells how often scenes were
  // loaded. `recorded` is the list TearDown unregisters; a test that registers its own builder has
  // to add the name here itself.
  std::vector<std::string> loads, recorded;

  // Both objects are built detached and get their flags before they join the scene, so the
  // components start with the flags already set.
  void AddLocalization() {
    auto obj = engine::GameObject::MakeDetached("Localization");
    auto* lm = obj->AddComponent<TextUtils::LocalizationManager>();
    // Makes a chosen language go to the preferences, where the language and reset tests look for
    // it.
    lm->saveLanguage = true;
    engine::SceneManager::Active().AddRoot(std::move(obj));
    auto tokens = engine::GameObject::MakeDetached("Tokens");
    tokens->AddComponent<TextUtils::TextTokenManager>()->globalInstance = true;
    engine::SceneManager::Active().AddRoot(std::move(tokens));
  }

  // A label with a text id, as the screen's rows have.
  static engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& id) {
    // Only the id is set here. The text stays unfilled until the localization component has run,
    // so a test lets frames pass before it reads the label. The object owns the returned
    // component.
    engine::GameObject* o = parent->CreateChild(name);
    o->AddComponent<engine::RectTransform>()->m_sizeDelta = {600, 80};
    auto* text = o->AddComponent<engine::Text>();
    auto* loc = o->AddComponent<TextUtils::TextLocalization>();
    loc->stringID = id;
    return text;
  }

  // The object's name matters for the language toggles: the screen takes it as the language id.
  static engine::Toggle* MakeToggle(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = parent->CreateChild(name);
    o->AddComponent<engine::RectTransform>()->m_sizeDelta = {200, 80};
    o->AddComponent<engine::Image>();
    return o->AddComponent<engine::Toggle>();
  }

  // The settings screen as its scene lays it out: four switches, the cheat buttons
  // under the cheats switch, two language toggles. It starts at the next frame.
  SettingsUpdater* OpenSettings() {
    // The screen's fields are filled after the component is added but before any frame runs, so
    // they are complete when the screen starts. A toggle left unassigned at that point would not
    // be set from the preferences.
    engine::GameObject* root = engine::CreateObject("Settings");
    root->AddComponent<engine::RectTransform>();
    music = MakeToggle(root, "Music");
    sfx = MakeToggle(root, "Sfx");
    casual = MakeToggle(root, "Casual");
    cheats = MakeToggle(root, "CheatsToggle");
    // The buttons hang under the switch's own object, so hiding the switch hides them too, while
    // they can also be hidden alone. Tests find the group by this name.
    engine::GameObject* buttons = cheats->gameObject()->CreateChild("Cheats");
    money = Label(buttons, "Money", "ID_CHEAT_MONEY");
    musicLabel = Label(root, "MusicLabel", "ID_SET_MUSIC");
    sfxLabel = Label(root, "SfxLabel", "ID_SET_SFX");
    engine::GameObject* locale = root->CreateChild("Locale");
    en = MakeToggle(locale, "en");
    ru = MakeToggle(locale, "RU");  // matched ignoring case
    auto* s = root->AddComponent<SettingsUpdater>();
    s->m_ToggleMusic = engine::Ref<engine::Toggle>(music);
    s->m_ToggleSfx = engine::Ref<engine::Toggle>(sfx);
    s->m_ToggleCasual = engine::Ref<engine::Toggle>(casual);
    s->m_ToggleCheats = engine::Ref<engine::Toggle>(cheats);
    // Only the parent of the language toggles is handed over; the screen finds the toggles among
    // its children by name.
    s->m_Locale = engine::Ref<engine::GameObject>(locale);
    engine::Engine::RunFrames(2);
    return s;
  }

  // Flips the toggle without any pointer input. The four switches are not wired to their handlers
  // here, so a test calls ToggleMusic and the like itself afterwards. The language toggles need no
  // such call, as the screen listens to them.
  static void Click(engine::Toggle* t) { t->SetIsOn(!t->isOn()); }
  // The help, fleet and reset questions all use this one dialog, so a test checks that it is open
  // and which message it carries before pressing a button.
  DialogActionConfirm* Confirm() { return DialogManager::FindDialog<DialogActionConfirm>(); }
  // Dereferences the instance unchecked, so it may be used only once AddLocalization has run.
  static TextUtils::LocalizationManager& Lm() { return *TextUtils::LocalizationManager::Instance(); }

  // Counts calls of the quit hook set in SetUp, which stands in for really ending the process.
  int quits = 0;
  // OpenSettings fills these anew on each call. They point into the screen's object tree without
  // owning it, so after a test destroys the screen they dangle until the next OpenSettings.
  engine::Toggle *music = nullptr, *sfx = nullptr, *casual = nullptr, *cheats = nullptr, *en = nullptr, *ru = nullptr;
  engine::Text *money = nullptr, *musicLabel = nullptr, *sfxLabel = nullptr;
};

// ---------------------------------------------------------------- switches

TEST_F(SettingsTest, SwitchesShowTheStoredSettingsAndStoreEveryChange) {
  struct Case {
    const char* what;
    int sound, sfxStored, casualStored;  // -1: not stored
    bool musicOn, sfxOn, casualOn;
  };
  // The first row tests the defaults, the second that a stored 0 wins over them, and the mixed row
  // that no switch reads another one's key.
  const Case cases[] = {
      {"nothing stored: all on", -1, -1, -1, true, true, true},
      {"all off", 0, 0, 0, false, false, false},
      {"mixed", 1, 0, 1, true, false, true},
  };
  for (const Case& c : cases) {
    // Without this, values stored by the previous case would hide what a missing key does.
    engine::Prefs::DeleteAll();
    if (c.sound >= 0) engine::Prefs::SetInt("SettingSound", c.sound);
    if (c.sfxStored >= 0) engine::Prefs::SetInt("SettingSfx", c.sfxStored);
    if (c.casualStored >= 0) engine::Prefs::SetInt("SettingCasual", c.casualStored);
    SettingsUpdater* s = OpenSettings();
    EXPECT_EQ(music->isOn(), c.musicOn) << c.what;
    EXPECT_EQ(sfx->isOn(), c.sfxOn) << c.what;
    EXPECT_EQ(casual->isOn(), c.casualOn) << c.what;
    // Each case needs a newly started screen, since the stored values are read at its start; the
    // old one goes first so that two never run together.
    engine::DestroyImmediate(s->gameObject());
  }

  engine::Prefs::DeleteAll();
  SettingsUpdater* s = OpenSettings();
  for (engine::Toggle* t : {music, sfx, casual}) {
    Click(t);
    ASSERT_FALSE(t->isOn());
  }
  // The handlers run after the toggles have changed, the order a press would give: the toggle is
  // off, so 0 is stored.
  s->ToggleMusic();
  s->ToggleSfx();
  s->ToggleCasual();
  // The fallback 7 is neither on nor off, so a key that was never written fails the check instead
  // of passing as a default.
  EXPECT_EQ(engine::Prefs::GetInt("SettingSound", 7), 0);
  EXPECT_EQ(engine::Prefs::GetInt("SettingSfx", 7), 0);
  EXPECT_EQ(engine::Prefs::GetInt("SettingCasual", 7), 0);
  Click(casual);
  s->ToggleCasual();
  EXPECT_EQ(engine::Prefs::GetInt("SettingCasual", 7), 1);
}

TEST_F(SettingsTest, MusicAndEffectsSwitchesMuteTheirMixerGroups) {
  // The two levels differ from each other and from zero, so mixing up the groups or returning to a
  // fixed level would show.
  engine::Audio::Mixer().SetDesignedLevel(engine::AudioGroup::Music, -6);
  engine::Audio::Mixer().SetDesignedLevel(engine::AudioGroup::Sfx, -3);
  auto obj = engine::GameObject::MakeDetached("AudioManager");
  obj->AddComponent<engine::AudioSource>();
  obj->AddComponent<AudioManager>();
  engine::SceneManager::Active().AddRoot(std::move(obj));
  SettingsUpdater* s = OpenSettings();
  Click(music);
  s->ToggleMusic();
  EXPECT_EQ(*engine::Audio::Mixer().GetFloat("MusicVolume"), AudioManager::kMutedDb);
  // Muting the music must leave the effects at their own level.
  EXPECT_EQ(*engine::Audio::Mixer().GetFloat("SfxVolume"), -3.0f);
  Click(sfx);
  s->ToggleSfx();
  EXPECT_EQ(*engine::Audio::Mixer().GetFloat("SfxVolume"), AudioManager::kMutedDb);
  // The music comes back while the effects are still muted, which shows that the two switches do
  // not depend on each other.
  Click(music);
  s->ToggleMusic();
  EXPECT_EQ(*engine::Audio::Mixer().GetFloat("MusicVolume"), -6.0f);  // the mixer's own level, not a fixed one
}

TEST_F(SettingsTest, CasualHelpExplainsWithOneButton) {
  SettingsUpdater* s = OpenSettings();
  s->ToggleCasualHelp();
  ASSERT_TRUE(Confirm()->IsOpen());
  // The checks compare text ids, not shown words, so they hold in any language.
  EXPECT_EQ(Confirm()->MessageID(), "ID_CASUAL_TOGGLE_HELP");
  EXPECT_EQ(Confirm()->ConfirmButtonTextId(), "ID_OK");
  EXPECT_TRUE(Confirm()->HideRejectButton());
  Confirm()->OnConfirmButtonClicked();
  // Gives the dialog time to finish closing; right after the press it may still count as open.
  engine::Engine::RunFrames(120);
  EXPECT_FALSE(DialogManager::IsAnyDialogOpen());
}

// ---------------------------------------------------------------- language

TEST_F(SettingsTest, LanguageTogglesFollowTheLanguageAndSwitchEveryLabelAtOnce) {
  // Sets a known starting language before the screen opens, because the toggles take their first
  // state from it. The result is asserted, since the rest means nothing if the strings did not
  // load.
  ASSERT_TRUE(Lm().SetLanguage("en"));
  engine::Prefs::SetInt("SettingCheats", 1);  // the credits line shows too
  OpenSettings();
  EXPECT_TRUE(en->isOn());
  EXPECT_FALSE(ru->isOn());
  EXPECT_EQ(musicLabel->text(), "Music");
  EXPECT_EQ(sfxLabel->text(), "Effects");

  // No handler is called by hand here: the change of the toggle alone has to reach the language
  // manager and, through it, the labels.
  Click(ru);  // the player presses "RU"
  EXPECT_EQ(Lm().GetCurrentLangugeId(), "ru");
  // In the same call, before another frame: every label shows the new language.
  EXPECT_EQ(musicLabel->text(), "Музыка");
  EXPECT_EQ(sfxLabel->text(), "Эффекты");
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the line and leaves the amount open.
  EXPECT_EQ(money->text().rfind("Кредиты: ", 0), 0u);
  EXPECT_TRUE(ru->isOn());
  EXPECT_FALSE(en->isOn());
  EXPECT_EQ(engine::Prefs::GetString(TextUtils::LocalizationManager::kLanguagePrefKey), "ru");

  // Pressing the chosen language again keeps it chosen.
  Click(ru);
  // The click turned the toggle off, as it was on before. The screen has to turn it on again, or
  // no language would be shown as chosen.
  EXPECT_TRUE(ru->isOn());
  EXPECT_EQ(Lm().GetCurrentLangugeId(), "ru");
}

TEST_F(SettingsTest, AToggleNamingNoLanguageChangesNothing) {
  ASSERT_TRUE(Lm().SetLanguage("en"));
  OpenSettings();
  // The sheet has only en and ru, so this name stands for no language. The toggle joins the others
  // after the screen has started, and the handler is then called with its name directly.
  engine::Toggle* de = MakeToggle(en->gameObject()->Parent(), "de");
  auto* s = engine::FindObjectsOfType<SettingsUpdater>().front();
  s->ToggleLocale("de");
  EXPECT_EQ(Lm().GetCurrentLangugeId(), "en");
  EXPECT_TRUE(en->isOn());
  EXPECT_FALSE(de->isOn());
  EXPECT_EQ(musicLabel->text(), "Music");
}

// ---------------------------------------------------------------- cheats

TEST_F(SettingsTest, CheatsAreHiddenUnlessStoredOn) {
  engine::Prefs::SetInt("SettingCheats", 0);
  OpenSettings();
  EXPECT_FALSE(cheats->gameObject()->activeSelf());
  // activeSelf is the object's own flag and ignores its parents, so the group must have been
  // turned off itself and not just be hidden along with the switch. The money label keeps its own
  // flag and is off through its parents.
  EXPECT_FALSE(cheats->gameObject()->Find("Cheats")->activeSelf());
  EXPECT_FALSE(money->isActiveAndEnabled());
}

TEST_F(SettingsTest, CheatButtonsFollowTheSwitchAndItIsStored) {
  engine::Prefs::SetInt("SettingCheats", 1);
  SettingsUpdater* s = OpenSettings();
  engine::GameObject* buttons = cheats->gameObject()->Find("Cheats");
  EXPECT_TRUE(cheats->gameObject()->activeSelf());
  EXPECT_TRUE(buttons->activeSelf());
  // Switching off hides the buttons and stores 0 in the same call. The stored 0 is also what hides
  // the switch itself the next time the screen opens, as the test before this one shows.
  Click(cheats);
  s->ToggleCheats();
  EXPECT_FALSE(buttons->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt("SettingCheats", 7), 0);
  EXPECT_TRUE(cheats->gameObject()->activeSelf());  // the switch stays until the screen closes
}

TEST_F(SettingsTest, AddingMoneyTwiceRaisesTheShownTotalBy2000) {
  engine::Prefs::SetInt("SettingCheats", 1);
  // Set before the screen opens, so the label's first text already has it. Each call adds 1000:
  // 345 + 2 x 1000 = 2345.
  gamePlayer->m_PlayerCredits = 345;
  SettingsUpdater* s = OpenSettings();
  EXPECT_EQ(money->text(), "Credits: 345");
  s->Cheats_AddMoney();
  s->Cheats_AddMoney();
  // No frame runs between the calls and this check, so adding money has to refresh the label
  // itself.
  EXPECT_EQ(money->text(), "Credits: 2345");
  EXPECT_EQ(gamePlayer->PlayerCredits(), 2345);
  EXPECT_EQ(engine::Prefs::GetFloat("PlayerCredits", 0), 2345.0f);  // saved with the profile
}

TEST_F(SettingsTest, UnlockingTheFleetSetsTheLevelToTheHighestShipLevel) {
  // Adds a ship under the player's object, which owns it; the fleet list only refers to it. The
  // name and level come after ConfigureTestShip so that its values do not replace them. Names must
  // differ, because each ship is saved under its own.
  auto addShip = [this](const std::string& name, int level) {
    auto* s = gamePlayer->gameObject()->CreateChild(name)->AddComponent<Spaceship>();
    expedition_test::ConfigureTestShip(*s);
    s->m_InternalName = name;
    s->m_AvailableAtLevel = level;
    gamePlayer->m_SpaceShips.emplace_back(s);
    return s;
  };
  // The fleet's levels are now 1, 12 and 7. The highest stands in the middle, so taking the first
  // or the last ship's level would fail.
  gamePlayer->m_SpaceShips.front().Get()->m_AvailableAtLevel = 1;
  addShip("Kite", 12);
  addShip("Osprey", 7);
  struct Case {
    int before;
  };
  // The level is set and not merely raised: from 3 it goes up to 12, from 25 it comes down to 12.
  // In the second round the ships are owned already, and the level and the dialog must still
  // follow.
  for (Case c : {Case{3}, Case{25}}) {  // lower and higher than the fleet's highest (12)
    gamePlayer->SetPlayerLevel(c.before);
    SettingsUpdater* s = OpenSettings();
    s->Cheats_UnlockFleet();
    EXPECT_EQ(gamePlayer->PlayerLevel(), 12) << "from level " << c.before;
    for (const auto& ref : gamePlayer->m_SpaceShips) {
      EXPECT_TRUE(ref.Get()->SpaceShipOwned()) << ref.Get()->m_InternalName;
      // A missing key reads as an empty string, so any text here means that an entry exists.
      EXPECT_NE(engine::Prefs::GetString(ref.Get()->m_InternalName), "") << "the ship is saved";
    }
    ASSERT_TRUE(Confirm()->IsOpen());
    EXPECT_EQ(Confirm()->MessageID(), "ID_HELLO");
    EXPECT_EQ(Confirm()->ConfirmButtonTextId(), "ID_OK");
    Confirm()->OnConfirmButtonClicked();
    // The dialog has to be closed before the next round, or its open check would be met by this
    // round's dialog.
    engine::Engine::RunFrames(120);
    engine::DestroyImmediate(s->gameObject());
  }
}

// ---------------------------------------------------------------- reset

TEST_F(SettingsTest, ResetAsksThenKeepsTheFourSettingsTurnsCheatsOffAndQuits) {
  ASSERT_TRUE(Lm().SetLanguage("ru"));
  // Zeros are stored for music and casual because a missing key counts as on, so a setting lost in
  // the reset cannot pass for a kept one.
  engine::Prefs::SetInt("SettingSound", 0);
  engine::Prefs::SetInt("SettingSfx", 1);
  engine::Prefs::SetInt("SettingCasual", 0);
  engine::Prefs::SetInt("SettingCheats", 1);
  // The credits and the notch preference stand for everything that is not on the list of kept
  // settings.
  engine::Prefs::SetFloat("PlayerCredits", 5000);
  engine::Prefs::SetInt("NOTCHS", 1);
  SettingsUpdater* s = OpenSettings();

  // No keeps everything.
  s->ResetProgress();
  // The first call only asks; nothing may be wiped until the answer is given.
  ASSERT_TRUE(Confirm()->IsOpen());
  EXPECT_EQ(Confirm()->MessageID(), "ID_RESET_PROGRESS");
  EXPECT_EQ(Confirm()->ConfirmButtonTextId(), "ID_YES");
  EXPECT_EQ(Confirm()->RejectButtonTextId(), "ID_NO");
  Confirm()->OnRejectButtonClicked();
  engine::Engine::RunFrames(120);
  EXPECT_FALSE(DialogManager::IsAnyDialogOpen());
  EXPECT_EQ(engine::Prefs::GetFloat("PlayerCredits", 0), 5000.0f);
  EXPECT_EQ(quits, 0);

  // Yes wipes the rest and quits.
  s->ResetProgress();
  Confirm()->OnConfirmButtonClicked();
  // No frame has run since the press, so the wipe and the quit both happen inside the button's
  // call.
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(engine::Prefs::GetInt("SettingSound", 7), 0);
  EXPECT_EQ(engine::Prefs::GetInt("SettingSfx", 7), 1);
  EXPECT_EQ(engine::Prefs::GetInt("SettingCasual", 7), 0);
  EXPECT_EQ(engine::Prefs::GetString(TextUtils::LocalizationManager::kLanguagePrefKey), "ru");
  // Asks for the key itself, as a stored 0 would also read as off. The next line shows that the
  // missing key counts as off.
  EXPECT_FALSE(engine::Prefs::HasKey("SettingCheats"));
  EXPECT_FALSE(GamePlayer::GetCheatsSetting());
  EXPECT_FALSE(engine::Prefs::HasKey("PlayerCredits"));
  EXPECT_FALSE(engine::Prefs::HasKey("NOTCHS"));
}

// ---------------------------------------------------------------- about

TEST_F(SettingsTest, AboutReturnsToTheSettingsOrGoesOnToTheMap) {
  // All scenes either path could name are recorded, so a wrong turn shows up as a wrong name in
  // `loads`. The screens themselves are made by hand below.
  RecordLoads({"Settings", "About", "LaunchExpedition", "GlobalMap"});
  SettingsUpdater* s = OpenSettings();
  s->About();
  // A scene asked for by name is loaded in a later frame, so one has to run before `loads` is
  // read.
  engine::Engine::RunFrames(1);
  // Comparing the whole list also proves that nothing else was loaded on the way.
  ASSERT_EQ(loads, std::vector<std::string>{"About"});
  // The way back is kept in the player object and not in either screen, so it survives the scene
  // change and the about screen can read it.
  EXPECT_EQ(gamePlayer->m_sceneToReturn, "Settings");

  auto* about = engine::CreateObject("About")->AddComponent<About>();
  about->closeScene();
  engine::Engine::RunFrames(1);
  EXPECT_EQ(loads.back(), "Settings");

  // After the last comics the about screen was opened for the main menu: on to the
  // map (of a galaxy with a sector, or the map would launch its first flight).
  auto known = std::make_shared<Sector>();
  // The sector gets its name and the displayed galaxy before it is stored, since it is filed under
  // that name.
  known->SetSectorName("KLM-1");
  known->SetGalaxy(gamePlayer->m_DisplayedGalaxy);
  gamePlayer->Sectors().Set(known->SectorName(), known);
  // The second argument is the scene to return to. For this one value the about screen opens the
  // map instead of going back.
  gamePlayer->OpenScene("About", "LaunchExpedition");
  engine::Engine::RunFrames(1);
  about = engine::CreateObject("About")->AddComponent<About>();
  about->closeScene();
  engine::Engine::RunFrames(1);
  EXPECT_EQ(loads.back(), "GlobalMap");
  // Closing leaves the return scene as it was, so the map still sees where the player came from.
  EXPECT_EQ(gamePlayer->m_sceneToReturn, "LaunchExpedition");
}

TEST_F(SettingsTest, AboutShowsTheVersionName) {
  // The settings are shared by the process, so a copy is changed in one field and put back whole.
  engine::GameSettings settings = engine::Settings::Current();
  settings.versionName = "3.14.15";
  engine::Settings::Set(settings);
  engine::GameObject* o = engine::CreateObject("About");
  Label(o, "Text", "ID_SET_MUSIC");  // any id: the screen sets its own
  auto* text = o->Find("Text")->GetComponent<engine::Text>();
  auto* about = o->AddComponent<About>();
  about->m_AboutText =
      engine::Ref<TextUtils::TextLocalization>(o->Find("Text")->GetComponent<TextUtils::TextLocalization>());
  engine::Engine::RunFrames(2);
  // The first check covers the whole label, the second that the name really comes from the
  // settings changed above, which comparing two calls alone would not show.
  EXPECT_EQ(text->text(), "Version " + engine::PackageVersionName());
  EXPECT_NE(text->text().find("3.14.15"), std::string::npos);
  // Later tests must not see the changed version. The checks above are EXPECTs, which carry on
  // after a failure, so this line is reached either way.
  engine::Settings::ResetToDefaults();
}

// ---------------------------------------------------------------- notch

TEST_F(SettingsTest, NotchHandlerMakesRoomOnlyWhenTheNotchIsSetAndBothFieldsAre) {
  struct Case {
    const char* what;
    int notch;  // -1: not stored
    // The first two say which of the handler's fields are filled, the last whether anything may
    // move.
    bool curtain, objects, moves;
  };
  const Case cases[] = {
      {"no preference", -1, true, true, false},  {"preference 0", 0, true, true, false},
      {"preference 1", 1, true, true, true},     {"no curtain", 1, false, true, false},
      {"nothing listed", 1, true, false, false},
  };
  for (const Case& c : cases) {
    engine::Prefs::DeleteAll();
    if (c.notch >= 0) engine::Prefs::SetInt(NotchHandler::kNotchPref, c.notch);
    // A missing preference and a stored 0 both count as disabled. The answer depends on the
    // preference alone, not on the fields filled below.
    EXPECT_EQ(NotchHandler::NotchDisabled(), c.notch <= 0) << c.what;
    engine::GameObject* root = engine::CreateObject("Canvas");
    root->AddComponent<engine::RectTransform>()->m_sizeDelta = {1920, 1080};
    auto* curtain = root->CreateChild("Curtain")->AddComponent<engine::RectTransform>();
    // Both anchors lie on the left edge and span the full height, so the strip's width is just its
    // size delta: 0 at first.
    curtain->m_anchorMin = {0, 0};
    curtain->m_anchorMax = {0, 1};
    curtain->m_sizeDelta = {0, 0};
    auto* back = root->CreateChild("Back")->AddComponent<engine::RectTransform>();
    back->transform().localPosition = {40, -36, 0};
    auto* notch = root->AddComponent<NotchHandler>();
    // With either field missing the handler must leave everything alone, including the object that
    // was given: without a curtain the back button stays at 40.
    if (c.curtain) notch->m_Curtain = engine::Ref<engine::RectTransform>(curtain);
    if (c.objects) notch->m_Objects = {engine::Ref<engine::RectTransform>(back)};
    engine::Engine::RunFrames(1);
    if (c.moves) {
      // The strip becomes 120 wide and its position is half of that, so with a centred pivot it
      // begins at the left edge: 60 - 120 / 2 = 0. The listed object moves by the same width: 40 +
      // 120 = 160.
      EXPECT_FLOAT_EQ(curtain->rect().w, 120.0f) << c.what;
      EXPECT_FLOAT_EQ(curtain->anchoredPosition().x, 60.0f) << c.what;
      EXPECT_FLOAT_EQ(back->transform().localPosition.x, 160.0f) << c.what;
    } else {
      EXPECT_FLOAT_EQ(curtain->rect().w, 0.0f) << c.what;
      EXPECT_FLOAT_EQ(back->transform().localPosition.x, 40.0f) << c.what;
    }
    // The room is made sideways only, so the height stays in every case.
    EXPECT_FLOAT_EQ(back->transform().localPosition.y, -36.0f) << c.what;
    engine::DestroyImmediate(root);
  }
}

// ---------------------------------------------------------------- the achievement notice

TEST_F(SettingsTest, AchievementNoticeShowsOverEveryScreenAndLetsPressesThrough) {
  // The notice's types have to be registered before the template is read, or its components could
  // not be created from their names.
  Achievements::RegisterAchievementTypes();
  engine::Screen::SetSize(1280, 720);
  // The notice the managers make, from its shipped template.
  engine::SceneFileResult read;
  auto tree = engine::ReadTemplateFile("templates/AchNotifyCanvas.json", &read);
  ASSERT_TRUE(tree);
  // Reports each problem found while reading without stopping, so one run lists them all.
  for (const auto& p : read.problems) ADD_FAILURE() << p;
  engine::SceneManager::Active().AddRoot(std::move(tree));
  auto notices = engine::FindObjectsOfType<Achievements::AchNotify>();
  ASSERT_EQ(notices.size(), 1u);
  Achievements::AchNotify* notice = notices.front();
  engine::GameObject* label = notice->gameObject()->Find("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->activeInHierarchy()) << "at rest the notice shows nothing";

  // A screen with a button where the notice slides in, under it.
  recorded.push_back("Screen");
  // Registered by hand because this scene needs content, unlike the empty ones RecordLoads makes.
  // It still adds to `loads`, so the loop can tell that each load took place.
  engine::SceneManager::RegisterBuilder("Screen", [this](const std::string& name, engine::Scene& scene) {
    loads.push_back(name);
    auto canvas = engine::GameObject::MakeDetached("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();  // 1920 x 1080 reference, like every screen
    engine::GameObject* b = canvas->CreateChild("Under");
    auto* rt = b->AddComponent<engine::RectTransform>();
    // Anchor and pivot both sit at the top centre, so the button hangs from the upper edge. The
    // screen is two thirds of the reference in both directions, which makes 900 x 160 units about
    // 600 x 107 pixels.
    rt->m_anchorMin = rt->m_anchorMax = {0.5f, 1.0f};
    rt->m_pivot = {0.5f, 1.0f};
    rt->m_sizeDelta = {900, 160};
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>();
    scene.AddRoot(std::move(canvas));
    return true;
  });
  for (int screen = 0; screen < 2; ++screen) {  // the notice outlives a scene change
    engine::SceneManager::Load("Screen");
    engine::Engine::RunFrames(2);
    ASSERT_EQ(loads.size(), static_cast<size_t>(screen + 1));
    // Still exactly one: the notice was neither lost with the old scene nor made a second time.
    ASSERT_EQ(engine::FindObjectsOfType<Achievements::AchNotify>().size(), 1u);
    // Looked up again in each round, because the load replaced the former button. The listener
    // refers to this round's counter and must not be called once the round is over.
    engine::Button* under = engine::FindObjectsOfType<engine::Button>().front();
    int pressed = 0;
    under->onClick.AddListener([&pressed] { ++pressed; });

    // The notice is triggered through the event hub, the way the game does it, and not by a call
    // to the notice.
    EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
    engine::Engine::RunSeconds(1.2);  // slid in, holding
    ASSERT_TRUE(label->activeInHierarchy());
    // The rectangle is in screen pixels, so it is compared with the height set above. Lying wholly
    // inside means the slide has finished.
    const engine::Rect shown = label->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GE(shown.y, 0.0f);
    EXPECT_LE(shown.y + shown.h, 720.0f);
    // A press in the middle of the notice reaches the button under it.
    const engine::Vec2 p{shown.x + shown.w / 2, shown.y + shown.h / 2};
    // Makes sure the button really lies under the point; otherwise a missing press could be blamed
    // on the notice.
    ASSERT_TRUE(under->GetComponent<engine::RectTransform>()->ContainsScreenPoint(p));
    engine::Input::InjectPointerMove(p);
    // Press and release go into separate frames, so the UI sees both states of the pointer.
    engine::Input::InjectPointerDown(p);
    engine::Engine::RunFrames(1);
    engine::Input::InjectPointerUp(p);
    engine::Engine::RunFrames(1);
    EXPECT_EQ(pressed, 1);
    // The notice must be fully at rest before the next round, which shows it again from the start.
    engine::Engine::RunSeconds(2.0);  // back up and hidden again
    EXPECT_FALSE(notice->IsSliding());
    EXPECT_FALSE(label->activeInHierarchy());
  }
}

}  // namespace
