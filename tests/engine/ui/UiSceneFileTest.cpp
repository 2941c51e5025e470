// UI components read from scene text: fields, pictures checked against the
// assets folder, designer calls bound by name.
#include "UiTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeFields.h"
#include "engine/scene2d/Camera.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

// A component whose only job is to be called by name from scene text; hits shows how often, and so
// whether, the call arrived.
class Counter : public engine::Component {
 public:
  ENGINE_COMPONENT(Counter)
  void Hit() { ++hits; }
  int hits = 0;
};

class UiSceneFileTest : public uitest::UiFixture {
 public:
  // Scene text can name "Counter" and its method "Hit" only after this registration, so it has to
  // happen before any Load that uses them.
  void SetUp() override {
    UiFixture::SetUp();
    engine::Register<Counter>().Method("Hit", &Counter::Hit);
  }
  // Reads the text into the active scene. The path is only a label here, which shows up at the
  // start of the problem reports. One frame runs before returning, so the tests see the objects
  // after their first update. Problems are returned and not asserted, because some tests expect
  // them.
  engine::SceneFileResult Load(const std::string& text) {
    auto r = engine::ReadSceneText(text, "scenes/Test.json", engine::SceneManager::Active());
    engine::Engine::RunFrames(1);
    return r;
  }
  static engine::GameObject* Find(const char* path) { return engine::SceneManager::Active().FindPath(path); }
};

TEST_F(UiSceneFileTest, FieldsReachTheComponents) {
  auto r = Load(R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera", "m_cullingMask": ["Default", "UI"], "m_viewport": [0, 0, 0.5, 1]}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "m_sortingOrder": 3}, {"type": "CanvasScaler", "m_screenMatchMode": "MatchWidthOrHeight"}],
     "children": [
       {"name": "Panel", "components": [
         {"type": "RectTransform", "m_anchorMin": [0, 1], "m_anchorMax": [0, 1], "m_sizeDelta": [300, 200], "m_anchoredPosition": [40, -50]},
         {"type": "Image", "m_sprite": "art/ui_test/panel.svg", "m_color": "#FFAA0080", "m_type": "Sliced", "m_border": [20, 20, 20, 20]},
         {"type": "VerticalLayoutGroup", "m_padding": {"left": 5, "top": 7}, "m_childAlignment": "MiddleCenter"}]},
       {"name": "Label", "components": [{"type": "Text", "m_text": "Щит", "m_fontSize": 40, "m_fontStyle": "Bold", "m_alignment": "LowerRight"}]}
     ]}]})");
  EXPECT_TRUE(r.problems.empty()) << (r.problems.empty() ? "" : r.problems[0]);
  auto* cam = Find("Cam")->GetComponent<engine::Camera>();
  // The layer names become bits: "Default" is bit 0 and "UI" is bit 5, so the mask is 1 + 32 = 33.
  EXPECT_EQ(cam->m_cullingMask, (1 << 0) | (1 << 5));
  EXPECT_FLOAT_EQ(cam->m_viewport.w, 0.5f);
  auto* img = Find("Canvas/Panel")->GetComponent<engine::Image>();
  EXPECT_EQ(img->sprite(), "art/ui_test/panel.svg");
  EXPECT_EQ(img->m_type, engine::ImageType::Sliced);
  EXPECT_FLOAT_EQ(img->m_border.top, 20);
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502, not exactly
  // a half.
  EXPECT_NEAR(img->GetColor().a, 128 / 255.0f, 1e-4f);
  // m_anchoredPosition ends up as the local position, counted from the anchor at the canvas's
  // top-left corner.
  EXPECT_EQ(Find("Canvas/Panel")->transform().localPosition.xy(), (engine::Vec2{40, -50}));
  auto* v = Find("Canvas/Panel")->GetComponent<engine::VerticalLayoutGroup>();
  EXPECT_FLOAT_EQ(v->m_padding.top, 7);
  EXPECT_EQ(v->m_childAlignment, engine::TextAnchor::MiddleCenter);
  auto* t = Find("Canvas/Label")->GetComponent<engine::Text>();
  // Cyrillic letters take two bytes each in UTF-8, so this also checks that the reader passes them
  // through unchanged.
  EXPECT_EQ(t->GetText(), "Щит");
  EXPECT_EQ(t->m_fontStyle, engine::FontStyle::Bold);
  EXPECT_NE(t->GetComponent<engine::RectTransform>(), nullptr) << "a graphic brings its rectangle";
  EXPECT_EQ(Find("Canvas")->GetComponent<engine::CanvasScaler>()->m_screenMatchMode,
            engine::ScreenMatchMode::MatchWidthOrHeight);
}

TEST_F(UiSceneFileTest, BadValuesAreReportedWithTheirPlace) {
  engine::LogCapture log;
  // Each child has exactly one bad field, so the problems come in the order A to E and can be
  // checked by index.
  auto r = Load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "components": [{"type": "Image", "m_sprite": "art/ui_test/missing.svg"}]},
      {"name": "B", "components": [{"type": "Image", "m_sprite": "../../etc/passwd.png"}]},
      {"name": "C", "components": [{"type": "Image", "m_sprite": "fonts/DejaVuSans.ttf"}]},
      {"name": "D", "components": [{"type": "Text", "m_alignment": "Sideways"}]},
      {"name": "E", "components": [{"type": "Button", "m_onClick": [{"object": "Canvas", "component": "Counter", "method": "Nope"}]}]}
    ]}]})");
  // An assertion and not an expectation, because the lines below index into the list.
  ASSERT_EQ(r.problems.size(), 5u);
  EXPECT_NE(r.problems[0].find("scenes/Test.json:3"), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[0].find("missing asset"), std::string::npos) << r.problems[0];
  // This path climbs out of the assets folder with "..", so it is turned down for its form.
  EXPECT_NE(r.problems[1].find("unsafe"), std::string::npos) << r.problems[1];
  // A font is no picture: the report names the file types a sprite may have.
  EXPECT_NE(r.problems[2].find(".svg or .png"), std::string::npos) << r.problems[2];
  EXPECT_NE(r.problems[3].find("Sideways"), std::string::npos) << r.problems[3];
  // "Canvas" holds no Counter, yet the report is about the method: the name is checked against
  // what was registered for the type.
  EXPECT_NE(r.problems[4].find("no bindable method Nope"), std::string::npos) << r.problems[4];
  // The objects still load with their defaults.
  EXPECT_TRUE(Find("Canvas/A")->GetComponent<engine::Image>()->sprite().empty());
  EXPECT_EQ(Find("Canvas/D")->GetComponent<engine::Text>()->m_alignment, engine::TextAnchor::UpperLeft);
}

TEST_F(UiSceneFileTest, DesignerCallsRunBeforeCodeListenersAndMessagesGoToTheSender) {
  std::vector<int> messages;
  // The sender is global and this lambda refers to a local vector, so it has to be taken out again
  // before the test returns.
  engine::SetUiMessageSender([&](int m) { messages.push_back(m); });
  auto r = Load(R"({"objects": [
    {"name": "Logic", "components": [{"type": "Counter"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Ok", "components": [{"type": "Image"}, {"type": "Button",
        "m_onClick": [{"object": "/Logic", "component": "Counter", "method": "Hit"}, {"message": 2001}]}]},
      {"name": "Group", "components": [{"type": "ToggleGroup"}], "children": [
        {"name": "T1", "components": [{"type": "Toggle", "m_isOn": true, "m_group": "Canvas/Group"}]},
        {"name": "T2", "components": [{"type": "Toggle", "m_group": "Canvas/Group"}]}]}
    ]}]})");
  // The message is only evaluated when the assertion fails, and then there is at least one problem
  // to print.
  ASSERT_TRUE(r.problems.empty()) << r.problems[0];
  auto* counter = Find("Logic")->GetComponent<Counter>();
  auto* button = Find("Canvas/Ok")->GetComponent<engine::Button>();
  std::vector<std::string> order;
  // Looks at hits at the moment the listener runs: 1 means that the designer's call has already
  // been made, 0 that the code listener came first.
  button->onClick.AddListener([&] { order.push_back(counter->hits == 1 ? "code after designer" : "code first"); });
  Tap(Centre(button->gameObject()));
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(messages, std::vector<int>{2001});
  EXPECT_EQ(order, std::vector<std::string>{"code after designer"});
  // Designer calls stay when code listeners are removed; a destroyed target is skipped with a warning.
  button->onClick.RemoveAllListeners();
  // Started only now, so that the warning found below can't come from loading or from the tap.
  engine::LogCapture log;
  // Removes the object at once and not at the end of a frame, so the press right after it meets a
  // target that is gone.
  engine::DestroyImmediate(Find("Logic"));
  button->Press();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no longer exists"));
  // One message from the tap and one from the press: a skipped target doesn't stop the calls
  // listed after it.
  EXPECT_EQ(messages.size(), 2u);
  // The toggles found their group through the file.
  auto* group = Find("Canvas/Group")->GetComponent<engine::ToggleGroup>();
  EXPECT_EQ(group->toggles().size(), 2u);
  engine::SetUiMessageSender(nullptr);
}

// One template, several instances: each instance changes named descendants of
// its own copy, references inside the template stay inside each copy, and a path
// that names nothing is reported with the line of the override.
TEST_F(UiSceneFileTest, TemplateInstancesOverrideTheirDescendants) {
  // The factory ignores its argument and builds the template from the text. "m_group": "Group" is
  // written relative to the template's root, which lets each copy find its own group.
  engine::Templates::Register("SceneFileTestPanel", [](const std::string&) {
    return engine::ReadTemplateText(R"({"name": "Panel", "children": [
      {"name": "Label", "components": [{"type": "Text", "m_text": "template", "m_fontSize": 20}]},
      {"name": "Bar", "children": [{"name": "Fill", "components": [{"type": "Image", "m_fillAmount": 1.0}]}]},
      {"name": "Group", "components": [{"type": "ToggleGroup"}]},
      {"name": "Switch", "components": [{"type": "Toggle", "m_group": "Group"}]}]})",
                                    "templates/SceneFileTestPanel.json");
  });
  engine::LogCapture log;
  // A uses valid overrides, B adds a component to the template's root, and C mixes one valid
  // override with two bad ones.
  auto r = Load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "template": "SceneFileTestPanel", "overrides": {
        "Label": {"components": [{"type": "Text", "m_text": "Air"}]},
        "Bar/Fill": {"active": false, "components": [{"type": "Image", "m_fillAmount": 0.25}]}}},
      {"name": "B", "template": "SceneFileTestPanel",
       "components": [{"type": "Toggle", "m_group": "./Group"}]},
      {"name": "C", "template": "SceneFileTestPanel", "overrides": {
        "Label": {"position": [5, 6]},
        "Bar/Nope": {"active": false},
        "Switch": {"name": "Renamed"}}}
    ]}]})");
  // Both problems come from C; A and B must add none.
  ASSERT_EQ(r.problems.size(), 2u);
  EXPECT_NE(r.problems[0].find("scenes/Test.json:10"), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[0].find("Canvas/C: overrides: no object \"Bar/Nope\""), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[1].find("scenes/Test.json:11"), std::string::npos) << r.problems[1];
  EXPECT_NE(r.problems[1].find("name cannot change"), std::string::npos) << r.problems[1];

  auto text = [&](const char* path) { return Find(path)->GetComponent<engine::Text>(); };
  EXPECT_EQ(text("Canvas/A/Label")->GetText(), "Air");
  EXPECT_EQ(text("Canvas/A/Label")->m_fontSize, 20) << "fields the override leaves alone keep the template's value";
  EXPECT_EQ(text("Canvas/B/Label")->GetText(), "template") << "one instance's override leaves the others alone";
  // The good override of C still applies although the other two were turned down.
  EXPECT_EQ(Find("Canvas/C/Label")->transform().localPosition.xy(), (engine::Vec2{5, 6}));
  EXPECT_FALSE(Find("Canvas/A/Bar/Fill")->activeSelf());
  EXPECT_FLOAT_EQ(Find("Canvas/A/Bar/Fill")->GetComponent<engine::Image>()->fillAmount(), 0.25f);
  // A set its own copy to 0.25; B keeping 1.0 shows that the instances don't share their
  // components.
  EXPECT_FLOAT_EQ(Find("Canvas/B/Bar/Fill")->GetComponent<engine::Image>()->fillAmount(), 1.0f);
  // The refused rename leaves the old name, so the path through "Switch" still works.
  EXPECT_EQ(Find("Canvas/C/Switch")->Name(), "Switch");
  for (const char* panel : {"Canvas/A", "Canvas/B", "Canvas/C"}) {
    auto* toggle = Find(panel)->Find("Switch")->GetComponent<engine::Toggle>();
    // Compares pointers: if the reference were resolved once for all copies, at most one panel
    // could match its own group.
    EXPECT_EQ(toggle->group(), Find(panel)->Find("Group")->GetComponent<engine::ToggleGroup>()) << panel;
  }
  EXPECT_EQ(Find("Canvas/B")->GetComponent<engine::Toggle>()->group(),
            Find("Canvas/B/Group")->GetComponent<engine::ToggleGroup>())
      << "a ./ reference starts at the object that holds the field";
}

}  // namespace

namespace {

// A reference that names nothing is found only once the whole file is read; its report still
// gives the line of the field (the line map is built for the first problem).
TEST_F(UiSceneFileTest, UnresolvedReferenceIsReportedWithItsLine) {
  engine::LogCapture log;
  auto r = Load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Group", "components": [{"type": "ToggleGroup"}]},
      {"name": "Switch", "components": [{"type": "Toggle", "m_group": "Canvas/Group"}]},
      {"name": "Lost", "components": [
        {"type": "Toggle",
         "m_group": "Canvas/Nowhere"}]}
    ]}]})");
  // "Switch" refers to a group that exists and must not be reported, which leaves "Lost" as the
  // only problem.
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("scenes/Test.json:7"), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[0].find("no object at \"Canvas/Nowhere\""), std::string::npos) << r.problems[0];
  // The report also names the field, as a component may hold more than one reference.
  EXPECT_NE(r.problems[0].find("m_group"), std::string::npos) << r.problems[0];
}

}  // namespace
