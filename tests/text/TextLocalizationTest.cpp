// The localized label: what it shows, how it follows language and token changes, which
// display it writes into, and how scene files configure it.
#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeFields.h"
#include "engine/scenefile/SceneFile.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"

using namespace TextUtils;
using text_test::FakeUiText;
using text_test::TextMesh;
using text_test::TextTest;

namespace {

class Labels : public TextTest {
 protected:
  // The base set-up must come first: it resets the engine, which would take the two managers with
  // it, and points the assets root at the fixtures the manager loads from.
  void SetUp() override {
    TextTest::SetUp();
    manager = MakeManager();
    tokens = MakeTokens(true);
  }

  // A label object with a UI text showing `initialText`; the label starts on the next frame
  // unless `start` is false.
  TextLocalization* MakeLabel(const std::string& name, const std::string& initialText = "", bool start = true) {
    // The display and its text are in place before the label starts, because a label without an
    // assigned id takes its id from that text.
    engine::GameObject* o = engine::CreateObject(name);
    o->AddComponent<FakeUiText>()->text = initialText;
    auto* label = o->AddComponent<TextLocalization>();
    if (start) engine::Engine::RunFrames(1);
    return label;
  }
  // Reads the display itself, not the label's own idea of its text. The object must have a
  // FakeUiText.
  static std::string Shown(TextLocalization* label) { return label->GetComponent<FakeUiText>()->text; }

  // Both objects belong to the active scene, so these pointers hold only until the engine is reset
  // in TearDown.
  LocalizationManager* manager = nullptr;
  TextTokenManager* tokens = nullptr;
};

TEST_F(Labels, DisplayTextIsTheIdWhenNoneWasAssigned) {
  // The display holds "ID_YES" at first. On starting, the label takes this as its id and writes
  // "Yes" over it.
  TextLocalization* label = MakeLabel("Yes", "ID_YES");
  EXPECT_EQ(label->TextID(), "ID_YES");
  EXPECT_EQ(Shown(label), "Yes");
  EXPECT_EQ(label->stringValue(), "Yes");

  // Without hasTextId the display's text is not an id: the label starts with the empty id.
  engine::GameObject* o = engine::CreateObject("Plain");
  o->AddComponent<FakeUiText>()->text = "ID_YES";
  auto* plain = o->AddComponent<TextLocalization>();
  plain->hasTextId = false;
  engine::Engine::RunFrames(1);
  EXPECT_EQ(plain->TextID(), "");
  EXPECT_EQ(Shown(plain), "");
}

TEST_F(Labels, AssignedIdIsTrimmedAndShown) {
  TextLocalization* label = MakeLabel("Label");
  // The label has already started, so a new id is shown at once, with no further frame needed.
  label->SetTextID("  ID_NO \t\n");
  EXPECT_EQ(label->TextID(), "ID_NO");
  EXPECT_EQ(Shown(label), "No");
  // A missing id shows the id itself.
  engine::LogCapture log;
  label->SetTextID("ID_NOT_THERE");
  EXPECT_EQ(Shown(label), "ID_NOT_THERE");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "String ID:ID_NOT_THERE"));
}

TEST_F(Labels, IdAssignedBeforeStartWins) {
  TextLocalization* label = MakeLabel("Label", "ID_YES", /*start=*/false);
  // The display still says "ID_YES" when the label starts, but an id that was already assigned
  // must not be overwritten by it.
  label->SetTextID("ID_NO");
  engine::Engine::RunFrames(1);
  EXPECT_EQ(Shown(label), "No");
  EXPECT_TRUE(label->IsInitialized());
}

TEST_F(Labels, SeveralIdsShowOneTextPerLine) {
  TextLocalization* label = MakeLabel("Label");
  // Each id is trimmed separately. While several ids are set there is no single id, so TextID is
  // empty.
  label->SetMultipleTextIDs({"ID_YES", " ID_NO "});
  EXPECT_EQ(Shown(label), "Yes\nNo");
  EXPECT_EQ(label->TextID(), "");
  label->m_multiLineDelimiter = "\n\n";
  label->SetCompositeTextID("ID_NO+ID_YES");
  EXPECT_EQ(Shown(label), "No\n\nYes");
  // A composite id with one part is treated as an ordinary id, so TextID is filled again.
  label->SetCompositeTextID("ID_YES");
  EXPECT_EQ(label->TextID(), "ID_YES");
  EXPECT_EQ(Shown(label), "Yes");
  // Splits at each "+" and trims the parts. The closing "+" gives an empty last part, which is
  // kept.
  EXPECT_EQ(TextLocalization::SplitCompositeId("A + B+"), (std::vector<std::string>{"A", "B", ""}));
}

TEST_F(Labels, LabelsFollowTheLanguageWithoutReadingTheFileAgain) {
  TextLocalization* single = MakeLabel("Single", "ID_YES");
  TextLocalization* joined = MakeLabel("Joined");
  joined->SetMultipleTextIDs({"ID_YES", "ID_NO"});
  manager->SetLanguage("ru");
  EXPECT_EQ(Shown(single), "Да");
  EXPECT_EQ(Shown(joined), "Да\nНет");
  // From "ru" on to "de", which has no ID_YES: the label shows the id and does not keep the
  // Russian text or fall back to English.
  manager->SetNextLanguage();  // de: only some strings exist there
  EXPECT_EQ(Shown(single), "ID_YES");
  manager->SetLanguage("en");
  EXPECT_EQ(Shown(single), "Yes");
  // The one read is the load in SetUp. Switching works on texts already in memory.
  EXPECT_EQ(engine::AssetDatabase::ReadCount("strings.xml"), 1);
}

TEST_F(Labels, LabelsFollowTokenChanges) {
  tokens->SetToken("%TOTAL_MONEY%", 10);
  TextLocalization* a = MakeLabel("A", "ID_MONEY");
  TextLocalization* b = MakeLabel("B");
  b->SetMultipleTextIDs({"ID_YES", "ID_MONEY"});
  EXPECT_EQ(Shown(a), "You have 10 credits");
  // Wider than 32 bits on purpose: the number must reach the text without being cut. No label is
  // touched here, so the new text has to come from the token change alone.
  tokens->SetToken("%TOTAL_MONEY%", int64_t{1234567890123});
  EXPECT_EQ(Shown(a), "You have 1234567890123 credits");
  EXPECT_EQ(Shown(b), "Yes\nYou have 1234567890123 credits");
  EXPECT_EQ(a->stringValue(), "You have 1234567890123 credits");
  // Token values survive a language change.
  manager->SetLanguage("ru");
  EXPECT_EQ(Shown(a), "У вас 1234567890123 кредитов");
  EXPECT_EQ(engine::AssetDatabase::ReadCount("strings.xml"), 1);
}

TEST_F(Labels, TokenRegisteredLaterAndLiteralTokens) {
  TextLocalization* live = MakeLabel("Live", "ID_MONEY");
  engine::GameObject* o = engine::CreateObject("Literal");
  o->AddComponent<FakeUiText>()->text = "ID_MONEY";
  auto* literal = o->AddComponent<TextLocalization>();
  // Set before the first frame, so that even the first text shown has its token left as it is.
  literal->doNotResolveTokens = true;
  engine::Engine::RunFrames(1);
  // A token without a value stays in the text as written. The label must still notice when the
  // token gets its first value later, as the next step shows.
  EXPECT_EQ(Shown(live), "You have %TOTAL_MONEY% credits");
  tokens->SetToken("%TOTAL_MONEY%", 3);
  EXPECT_EQ(Shown(live), "You have 3 credits");
  EXPECT_EQ(Shown(literal), "You have %TOTAL_MONEY% credits");
}

TEST_F(Labels, TokenManagerOnTheSameObjectComesFirst) {
  tokens->SetToken("%TOTAL_MONEY%", 1);
  engine::GameObject* o = engine::CreateObject("Local");
  o->AddComponent<FakeUiText>()->text = "ID_MONEY";
  // Sits on the label's own object, so its 99 is used instead of the 1 in the global manager.
  o->AddComponent<TextTokenManager>()->SetToken("%TOTAL_MONEY%", 99);
  auto* label = o->AddComponent<TextLocalization>();
  engine::Engine::RunFrames(1);
  EXPECT_EQ(Shown(label), "You have 99 credits");
  // A change in the global manager must not replace the local value.
  tokens->SetToken("%TOTAL_MONEY%", 2);
  EXPECT_EQ(Shown(label), "You have 99 credits");
}

TEST_F(Labels, TextMeshIsPreferredOverUiText) {
  engine::GameObject* o = engine::CreateObject("Both");
  auto* ui = o->AddComponent<FakeUiText>();
  auto* mesh = o->AddComponent<TextMesh>();
  // The id is put only in the mesh, so the label must both read from and write to the mesh. The UI
  // text stays empty.
  mesh->text = "ID_YES";
  auto* label = o->AddComponent<TextLocalization>();
  engine::Engine::RunFrames(1);
  EXPECT_EQ(mesh->text, "Yes");
  EXPECT_EQ(ui->text, "");
  EXPECT_NE(dynamic_cast<TextMeshSetter*>(label->stringSetter()), nullptr);
  // When the mesh goes away the label finds the UI text.
  engine::DestroyImmediate(mesh);
  // Setting an id makes the label look for a display again, now that the one it used is gone.
  label->SetTextID("ID_NO");
  EXPECT_EQ(ui->text, "No");
  EXPECT_NE(dynamic_cast<UiTextSetter*>(label->stringSetter()), nullptr);
}

TEST_F(Labels, ObjectWithoutDisplayIsReported) {
  // Taken before the label exists. A label that finds no display must not be left registered as a
  // listener, so the count has to come out the same.
  size_t listeners = manager->LanguageChangedListenerCount();
  engine::LogCapture log;
  engine::GameObject* o = engine::CreateObject("Bare");
  auto* label = o->AddComponent<TextLocalization>();
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "TextLocalizatro failed! Can't find any text component for object Bare"));
  EXPECT_EQ(manager->LanguageChangedListenerCount(), listeners);
  // Asked again at the next use.
  log.Clear();
  label->SetTextID("ID_YES");
  EXPECT_TRUE(log.Contains("Can't find any text component for object Bare"));
  // The text is still worked out without a display to write it to.
  EXPECT_EQ(label->stringValue(), "Yes");
}

TEST_F(Labels, DestroyedLabelStopsListening) {
  // Counts are compared with this starting value, so the test does not depend on who else listens.
  // Two labels are added and one destroyed, which leaves one more than before.
  size_t before = manager->LanguageChangedListenerCount();
  TextLocalization* label = MakeLabel("Gone", "ID_MONEY");
  EXPECT_EQ(manager->LanguageChangedListenerCount(), before + 1);
  TextLocalization* other = MakeLabel("Stays", "ID_MONEY");
  engine::DestroyImmediate(label->gameObject());
  EXPECT_EQ(manager->LanguageChangedListenerCount(), before + 1);
  // Changes reach the label that is left and never the destroyed one.
  manager->SetLanguage("ru");
  tokens->SetToken("%TOTAL_MONEY%", 5);
  EXPECT_EQ(Shown(other), "У вас 5 кредитов");
}

TEST_F(Labels, LabelSetUpFromASceneFile) {
  // Types must be registered before the scene is read, since the file refers to them by name.
  // FakeUiText is registered under the name "TextTestUiText".
  RegisterTextTypes();
  engine::Register<FakeUiText>("TextTestUiText").Field("text", &FakeUiText::text);
  // In the first object the assigned " ID_MONEY " is trimmed and wins over the display's
  // "ignored", and the token manager beside it supplies 42. In the second the null stringID counts
  // as not assigned, so the id comes from the display.
  const std::string scene = R"({
    "objects": [
      { "name": "Tokens", "components": [
          { "type": "TextTokenManager", "globalInstance": false,
            "m_initialTokenValues": [ { "tokenId": "%TOTAL_MONEY%", "dataType": "DataTypeString", "tokenValue": "42" } ] },
          { "type": "TextTestUiText", "text": "ignored" },
          { "type": "TextLocalization", "stringID": " ID_MONEY ", "m_multiLineDelimiter": " | " } ] },
      { "name": "FromDisplay", "components": [
          { "type": "TextTestUiText", "text": "ID_YES" },
          { "type": "TextLocalization", "stringID": null, "doNotResolveTokens": true } ] }
    ]
  })";
  engine::SceneFileResult result = engine::ReadSceneText(scene, "labels.json", engine::SceneManager::Active());
  EXPECT_TRUE(result.found);
  EXPECT_TRUE(result.problems.empty()) << (result.problems.empty() ? "" : result.problems.front());
  // Reading the scene only builds the objects. The labels work out their texts when they start in
  // this frame.
  engine::Engine::RunFrames(1);
  engine::GameObject* withTokens = engine::SceneManager::Active().FindPath("Tokens");
  ASSERT_NE(withTokens, nullptr);
  auto* label = withTokens->GetComponent<TextLocalization>();
  EXPECT_EQ(label->stringValue(), "You have 42 credits");
  EXPECT_EQ(label->m_multiLineDelimiter, " | ");
  auto* fromDisplay = engine::SceneManager::Active().FindPath("FromDisplay")->GetComponent<TextLocalization>();
  EXPECT_EQ(fromDisplay->stringValue(), "Yes");
  EXPECT_TRUE(fromDisplay->doNotResolveTokens);
}

TEST_F(Labels, SettingsFieldsReadFromATemplate) {
  RegisterTextTypes();
  engine::LogCapture log;
  engine::SceneFileResult result;
  auto tree = engine::ReadTemplateText(R"({ "name": "Localization", "components": [
      { "type": "LocalizationManager", "localizationFile": "strings.xml", "saveLanguage": true,
        "defaultLanguage": "ru", "idsProcessingMode": "Uppercase", "debugErrorOnDuplicates": false,
        "trySystemLanguageAsDefault": false, "setDoNotDestroyOnLoad": true, "debugLogLoadedStrings": false,
        "urlDecodeStrings": false } ] })",
                                       "LocalizationManager.json", &result);
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(result.problems.empty()) << (result.problems.empty() ? "" : result.problems.front());
  auto* m = tree->GetComponent<LocalizationManager>();
  EXPECT_TRUE(m->saveLanguage);
  EXPECT_EQ(m->defaultLanguage, "ru");
  // The enum is written by name in the file, so renaming a value would break existing files.
  EXPECT_EQ(m->idsProcessingMode, LocalizationManager::IDSProcessing::Uppercase);
  EXPECT_FALSE(m->debugErrorOnDuplicates);
  EXPECT_TRUE(m->setDoNotDestroyOnLoad);
  EXPECT_FALSE(m->urlDecodeStrings);

  engine::SceneFileResult bad;
  auto badTree = engine::ReadTemplateText(
      R"({ "name": "L", "components": [ { "type": "LocalizationManager", "localizationFile": "../secret.xml",
           "idsProcessingMode": "Sideways" } ] })",
      "Bad.json", &bad);
  // One problem for the path that climbs out with "..", one for the mode name that does not exist.
  // The first bad field does not stop the second from being reported.
  EXPECT_EQ(bad.problems.size(), 2u);
}

}  // namespace
