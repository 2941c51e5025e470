// The drawn expedition dialogs, made from their real templates: what the rules'
// models put on screen, the buttons and keys answering through the models, and
// the confirmation dialog reopened while it is still animating out.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "expedition/ExpeditionTestSupport.h"
#include "screens/ScreenRegistration.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "support/ScreenFixture.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogKeys.h"
#include "ui/DialogManager.h"
#include "ui/UiRegistration.h"

namespace {

using expedition_test::ExpeditionFixture;

// Drives the real dialog views through the shared models that the rules use. A test fills a model,
// opens it, and reads the view's texts, pictures and buttons; answers go back by a button press or
// an injected key and reach the model's handlers. A model closes at once while its view is still
// animating out, so the tests run frames before they press keys, and again before they expect a
// view to be gone.
class DialogViewsTest : public ExpeditionFixture {
 protected:
  // The UI runtime goes first, while the fixture's engine and scene are still there.
  void TearDown() override {
    engine::RemoveUiRuntime();
    ExpeditionFixture::TearDown();
  }
  void SetUp() override {
    // The order counts: the scene types are registered before any template is loaded, and the
    // dialog manager exists before the installer is asked for dialogs. The last frame lets the new
    // objects start.
    ExpeditionFixture::SetUp();
    screen_test::RegisterScreenSceneTypes();
    StartNormalExpedition();
    // The real templates and the pictures and sounds they name.
    screen_test::UseShippedUi();
    screen_test::AddDialogManager();
    ExpeditionDialogsInstaller::EnsureDialogs({"DialogExpeditionEvent", "DialogExpeditionEventResult",
                                               "DialogExpeditionFail", "DialogExpeditionComplete", "DialogLevelUp"});
    engine::Engine::RunFrames(1);
  }
  template <typename T>
  T* View() {
    return DialogManager::FindDialog<T>();
  }
  static engine::Color Colour(engine::GameObject* row) { return row->GetComponent<IconValue>()->Value->GetColor(); }
  static std::string Value(engine::GameObject* row) { return row->GetComponent<IconValue>()->Value->GetText(); }
};

TEST_F(DialogViewsTest, EveryExpeditionDialogIsInstalledOnce) {
  // Addresses are compared, not contents: the model the rules fill must be the very object the
  // view draws, or an opened dialog would stay off the screen.
  EXPECT_EQ(&ExpeditionDialogs::Event(), &View<DialogExpeditionEvent>()->m_model);
  EXPECT_EQ(&ExpeditionDialogs::EventResult(), &View<DialogExpeditionEventResult>()->m_model);
  EXPECT_EQ(&ExpeditionDialogs::Fail(), &View<DialogExpeditionFail>()->m_model);
  EXPECT_EQ(&ExpeditionDialogs::Complete(), &View<DialogExpeditionComplete>()->m_model);
  EXPECT_EQ(&ExpeditionDialogs::LevelUp(), &View<DialogLevelUp>()->m_model);
  EXPECT_EQ(&ExpeditionDialogs::Confirm(), &ConfirmDialogPresenter::Instance());
  // A second screen asking again makes nothing new.
  EXPECT_EQ(ExpeditionDialogsInstaller::EnsureDialogs({"DialogExpeditionEvent", "DialogLevelUp"}), 0);
}

TEST_F(DialogViewsTest, ResultRowsShowSignedAmountsInOrderAndAreReplacedOnTheNextUse) {
  EventResultDialogModel& m = ExpeditionDialogs::EventResult();
  // The models are shared and keep their rows between uses, so each use starts by removing the old
  // ones.
  m.RemoveIconValues();
  m.SetModeSimpleYesConfirm("ID_R11_X");
  m.AddIconValue("art/icons/health.svg", -5);
  m.AddIconValue("art/icons/credits.svg", 0);
  m.AddIconValue("art/icons/mineral_1.svg", 3);
  bool confirmed = false;
  m.SetConfirmHandler([&] { confirmed = true; });
  m.Open();
  auto* view = View<DialogExpeditionEventResult>();
  ASSERT_TRUE(view->IsOpen());
  std::vector<engine::GameObject*> rows = view->m_contentPanel->Children();
  ASSERT_EQ(rows.size(), 3u);
  // The colour follows the sign, and zero counts with the losses: -5 and 0 are red, 3 is green. A
  // plus sign is written for positive amounts alone, so zero stays a bare 0.
  const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
  EXPECT_EQ(Value(rows[0]), "-5");
  EXPECT_EQ(Colour(rows[0]), red);
  EXPECT_EQ(Value(rows[1]), "0");
  EXPECT_EQ(Colour(rows[1]), red);
  EXPECT_EQ(Value(rows[2]), "+3");
  EXPECT_EQ(Colour(rows[2]), green);
  EXPECT_EQ(rows[2]->GetComponent<IconValue>()->Icon->sprite(), "art/icons/mineral_1.svg");

  // Gives the opening animation time to finish before the button is pressed.
  engine::Engine::RunFrames(60);
  view->m_confirmButton->Press();
  EXPECT_TRUE(confirmed);
  // The model is closed as soon as the button is pressed. The view closes later, after its
  // animation, which is why it is checked 120 frames on.
  EXPECT_FALSE(m.IsOpen());
  engine::Engine::RunFrames(120);
  EXPECT_FALSE(view->IsOpen());

  m.RemoveIconValues();
  m.SetModeSimpleYesConfirm("ID_R12_X");
  m.AddIconValue("art/icons/air.svg", 7);
  m.Open();
  // One child after the second opening proves that the three earlier rows were taken away, not
  // added to.
  ASSERT_EQ(view->m_contentPanel->ChildCount(), 1u);
  EXPECT_EQ(Value(view->m_contentPanel->Child(0)), "+7");
}

TEST_F(DialogViewsTest, EventPictureAreaOnlyWithAPictureAndButtonsResetAfterClose) {
  EventDialogModel& m = ExpeditionDialogs::Event();
  auto* view = View<DialogExpeditionEvent>();
  m.MessageID = "ID_NO_EVENT";
  m.HideConfirmButton = true;
  m.HideRejectButton = false;
  m.CloseOnReject = true;
  // The message's place beside the picture, as laid out in the template.
  auto* messageRt = view->m_messageField->gameObject()->GetComponent<engine::RectTransform>();
  auto* messageText = view->m_messageField->gameObject()->GetComponent<engine::Text>();
  // Kept as copies, because the view changes these same components when it opens without a
  // picture.
  const engine::Vec2 besideSize = messageRt->m_sizeDelta, besidePos = messageRt->anchoredPosition();
  const engine::TextAnchor besideAlign = messageText->m_alignment;
  const engine::RectTransform* frameRt = view->m_iconFrame->GetComponent<engine::RectTransform>();
  m.Open();
  EXPECT_FALSE(view->m_iconFrame->activeSelf());
  // Without a picture the message spans the picture's place too, centred.
  const float pictureLeft = frameRt->anchoredPosition().x - frameRt->m_sizeDelta.x * 0.5f;
  // The positions are centres, so an edge is the centre plus or minus half the width. With a frame
  // at -200 that is 100 wide and a message at 50 that is 300 wide, the edges are -250 and 200: the
  // message becomes 450 wide with its centre at -25.
  const float messageRight = besidePos.x + besideSize.x * 0.5f;
  EXPECT_FLOAT_EQ(messageRt->m_sizeDelta.x, messageRight - pictureLeft);
  EXPECT_FLOAT_EQ(messageRt->anchoredPosition().x, (messageRight + pictureLeft) * 0.5f);
  EXPECT_FLOAT_EQ(messageRt->anchoredPosition().y, besidePos.y);
  // The alignments are numbered in rows of three, so the remainder gives the column and the
  // quotient the row. A message aligned middle left (3) must become middle centre (4): the column
  // changes to 1 and the row stays 1.
  EXPECT_EQ(static_cast<int>(messageText->m_alignment) % 3, 1) << "centred across";
  EXPECT_EQ(static_cast<int>(messageText->m_alignment) / 3, static_cast<int>(besideAlign) / 3);
  EXPECT_FALSE(view->m_confirmButton->gameObject()->activeSelf());
  EXPECT_TRUE(view->m_rejectButton->gameObject()->activeSelf());
  view->m_rejectButton->Press();
  EXPECT_FALSE(m.IsOpen());

  m.MessageID = "ID_EV_1";
  m.Icon = "art/events/event_03.svg";
  // The reject button is asked for again on this opening, while the confirm button is left alone
  // to show that closing cleared its hide.
  m.HideRejectButton = false;
  m.Open();  // still animating out: it finishes closing and opens again
  EXPECT_TRUE(view->IsOpen());
  EXPECT_FALSE(view->IsClosing());
  EXPECT_TRUE(view->m_iconFrame->activeSelf());
  EXPECT_EQ(view->m_icon->sprite(), "art/events/event_03.svg");
  // The size, place and alignment must match the template exactly. If the widened layout were not
  // undone, the text would lie over the picture.
  EXPECT_EQ(messageRt->m_sizeDelta, besideSize) << "back beside the picture";
  EXPECT_EQ(messageRt->anchoredPosition(), besidePos);
  EXPECT_EQ(messageText->m_alignment, besideAlign);
  EXPECT_TRUE(view->m_confirmButton->gameObject()->activeSelf());  // the hide was reset by the close
}

TEST_F(DialogViewsTest, EventAnswersToItsKeysOnlyAfterItHasOpened) {
  EventDialogModel& m = ExpeditionDialogs::Event();
  int confirms = 0, rejects = 0;
  // Sets the whole question up afresh, because the test opens it twice and a close does not leave
  // every setting as it was.
  auto open = [&] {
    m.MessageID = "ID_EV_1";
    m.HideRejectButton = false;
    m.CloseOnConfirm = m.CloseOnReject = true;
    m.SetConfirmHandler([&] { ++confirms; });
    m.SetRejectHandler([&] { ++rejects; });
    m.Open();
  };
  open();
  engine::Input::InjectKeyDown(engine::Key::Num2);  // the same breath as the opening: ignored
  engine::Engine::RunFrames(1);
  // The key is released so that the next press counts as a new one, not as the first still being
  // held.
  engine::Input::InjectKeyUp(engine::Key::Num2);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(rejects, 0);
  engine::Engine::RunFrames(30);
  engine::Input::InjectKeyDown(engine::Key::Num2);
  engine::Engine::RunFrames(1);
  engine::Input::InjectKeyUp(engine::Key::Num2);
  // The second number key rejects and the first confirms. Checking both counters shows that one
  // key does not set off the other answer as well.
  EXPECT_EQ(rejects, 1);
  EXPECT_EQ(confirms, 0);
  EXPECT_FALSE(m.IsOpen());
  // Lets the first question finish closing before the same dialog opens again.
  engine::Engine::RunFrames(120);
  open();
  engine::Engine::RunFrames(30);
  engine::Input::InjectKeyDown(engine::Key::Num1);
  engine::Engine::RunFrames(1);
  engine::Input::InjectKeyUp(engine::Key::Num1);
  EXPECT_EQ(confirms, 1);
}

TEST_F(DialogViewsTest, CompletionShowsFoundItemsAndSizesTheirRow) {
  CompleteDialogModel& m = ExpeditionDialogs::Complete();
  auto* view = View<DialogExpeditionComplete>();
  // One slot per kind loot can hold, in item id order, each with its item's icon.
  ASSERT_EQ(view->m_Minerals.size(), static_cast<size_t>(CompleteDialogModel::kLootSlots));
  const char* icons[] = {"mineral_1", "mineral_2", "mineral_3", "mineral_4",
                         "powerup_energy", "powerup_health", "powerup_strength"};
  // The icons are checked before any loot is set, when slots may be switched off, so this search
  // is asked to look at inactive children too.
  for (size_t i = 0; i < view->m_Minerals.size(); ++i)
    EXPECT_EQ(view->m_Minerals[i]->GetComponentInChildren<engine::Image>(true)->sprite(),
              std::string("art/icons/") + icons[i] + ".svg");
  // The pairs are slot and quantity. The row takes 150 for each slot shown: two kinds give 300 and
  // four give 600, while none gives 0 and hides the label too.
  struct Case {
    std::vector<std::pair<int, int>> loot;
    bool found;
    float width;
  } cases[] = {{{{0, 2}, {2, 5}}, true, 300}, {{}, false, 0}, {{{1, 1}, {4, 2}, {5, 3}, {6, 4}}, true, 600}};
  for (const Case& c : cases) {
    // Clears the slots of the case before. Without it, the empty second case would still show the
    // two kinds of the first.
    m.HideLoot();
    m.SetTitle("ID_EXP_RESULT_SUCCESSFUL", Constants::UiColors::ExpSuccess);
    for (auto [slot, qty] : c.loot) m.SetQty(slot, qty);
    // The width comes from the slots in use, so it is worked out after all quantities are set.
    m.AdjustMineralPanel();
    m.expText = "12";
    m.moneyText = "40";
    m.Open();
    EXPECT_EQ(view->m_FoundLabel->activeSelf(), c.found);
    int shown = 0;
    for (auto& slot : view->m_Minerals) shown += slot->activeSelf() ? 1 : 0;
    // The count catches slots that should be hidden, which the loop over the expected loot would
    // not notice.
    EXPECT_EQ(shown, static_cast<int>(c.loot.size()));
    EXPECT_FLOAT_EQ(view->m_MineralsPanel->GetComponent<engine::LayoutElement>()->m_preferredWidth, c.width);
    for (auto [slot, qty] : c.loot) {  // minerals and power-ups alike
      auto& shownSlot = view->m_Minerals[static_cast<size_t>(slot)];
      EXPECT_TRUE(shownSlot->activeSelf()) << slot;
      EXPECT_EQ(shownSlot->GetComponentInChildren<engine::Text>()->GetText(), std::to_string(qty)) << slot;
    }
    EXPECT_EQ(view->m_Exp->GetText(), "12");
    EXPECT_EQ(view->m_Money->GetText(), "40");
    m.OnConfirmButtonClicked();
    engine::Engine::RunFrames(120);
  }
}

TEST_F(DialogViewsTest, LevelUpRewardsReplaceTheEarlierList) {
  LevelUpDialogModel& m = ExpeditionDialogs::LevelUp();
  auto* view = View<DialogLevelUp>();
  // This first list is not shown before the second arrives, so the single row at the end proves
  // that a new list replaces the waiting one.
  m.AddRewards({{static_cast<int32_t>(InventoryItemId::Credits), 100}, {1, 2}, {5, 1}});
  m.AddRewards({{static_cast<int32_t>(InventoryItemId::Credits), 250}});
  m.Open();
  ASSERT_EQ(view->m_contentPanel->ChildCount(), 1u);
  // Rewards are written without a sign, unlike the rows of an event result, where a gain has a
  // plus.
  EXPECT_EQ(Value(view->m_contentPanel->Child(0)), "250");
  EXPECT_EQ(view->m_contentPanel->Child(0)->GetComponent<IconValue>()->Icon->sprite(), "art/icons/credits.svg");
  bool done = false;
  // The handler is set after the dialog has opened and must still run, so it has to be looked up
  // when the button is pressed.
  m.SetConfirmHandler([&] { done = true; });
  view->m_confirmButton->Press();
  EXPECT_TRUE(done);
  EXPECT_FALSE(m.IsOpen());
}

TEST_F(DialogViewsTest, ConfirmationIsDrawnByTheManagersDialogAndReopensAtOnce) {
  ConfirmDialogModel& m = ExpeditionDialogs::Confirm();
  auto* d = View<DialogActionConfirm>();
  int first = 0, second = 0;
  m.MessageID = "ID_CONFIRM_CANCEL";
  m.ConfirmButtonTextId = "ID_YES";
  m.RejectButtonTextId = "ID_NO";
  m.HideRejectButton = false;
  m.CloseOnConfirm = true;
  m.SetConfirmHandler([&] {
    ++first;
    // A handler that asks again at once, as the rules do after a result.
    m.MessageID = "ID_EXPEDITION_FINISHED";
    m.HideRejectButton = true;
  });
  m.Open();
  ASSERT_TRUE(d->IsOpen());
  EXPECT_EQ(d->MessageID(), "ID_CONFIRM_CANCEL");
  EXPECT_TRUE(d->m_rejectButton->gameObject()->activeSelf());
  d->m_confirmButton->Press();
  EXPECT_EQ(first, 1);
  // The model is free for the next question while the dialog is still closing. This is the moment
  // at which the second question has to open.
  EXPECT_FALSE(m.IsOpen());
  EXPECT_TRUE(d->IsClosing());

  m.MessageID = "ID_EXPEDITION_FINISHED";
  m.ConfirmButtonTextId = "ID_RESUME";
  m.CloseOnConfirm = true;
  m.SetConfirmHandler([&] { ++second; });
  m.Open();
  EXPECT_TRUE(d->IsOpen());
  // Opening again must end the closing animation. Otherwise the dialog would go on and vanish with
  // the new question in it.
  EXPECT_FALSE(d->IsClosing());
  EXPECT_EQ(d->MessageID(), "ID_EXPEDITION_FINISHED");
  // Nothing after the press sets this flag again, so the hidden button shows that the value
  // written inside the handler outlasted the close.
  EXPECT_FALSE(d->m_rejectButton->gameObject()->activeSelf());
  d->m_confirmButton->Press();
  EXPECT_EQ(second, 1);
  // The second press must run the new handler alone, so the first count stays at 1.
  EXPECT_EQ(first, 1);
}

// The confirmation's presenter outlives the scenes. A question left open when the
// engine resets (a run that ends mid-question) is forgotten with its handlers, so the
// next run's first question opens; none of the old handlers runs.
TEST_F(DialogViewsTest, AQuestionOpenAtTheEngineResetDoesNotBlockTheNextRun) {
  ConfirmDialogModel& m = ExpeditionDialogs::Confirm();
  ASSERT_EQ(&m, &ConfirmDialogPresenter::Instance());
  int closed = 0;
  m.MessageID = "ID_CONFIRM_CANCEL";
  // An empty handler is enough here: it makes the check after the reset mean that a handler was
  // really dropped.
  m.SetConfirmHandler([] {});
  m.Open([&] { ++closed; });
  ASSERT_TRUE(m.IsOpen());
  // The reset stands for a run that ends with the question still on screen. No button is pressed
  // and Close is not called.
  engine::Engine::Reset();
  EXPECT_FALSE(m.IsOpen());
  EXPECT_FALSE(m.HasConfirmHandler());
  // The count is read after the reset and compared by its difference, so the test does not depend
  // on how many questions were opened before.
  const int opened = m.OpenCount();
  m.Open();
  EXPECT_EQ(m.OpenCount(), opened + 1);
  m.Close();
  // The callback given to the first opening must run neither at the reset nor when the later
  // question closes.
  EXPECT_EQ(closed, 0);
}

// Keys in a question: Enter and the key that raised it go on, the back key cancels;
// a notice with one button takes all three. Each button shows its key.
TEST_F(DialogViewsTest, QuestionKeysGoOnWithTheRaisingKeyAndCancelWithBack) {
  using engine::Key;
  // In the casual kind the roles are swapped: the confirm button cancels and the reject button
  // ends the turn. Going on is therefore answered with reject there, and with confirm in the other
  // two kinds.
  enum class Kind { Casual, YesNo, Notice };
  struct Case {
    const char* name;
    Kind kind;
    Key raisedBy;  // Unknown: opened by a tap
    Key pressed;
    const char* answer;  // "confirm", "reject" or "" (nothing)
    // The button that goes on shows the key that raised the question, or Enter if it was tapped. A
    // question raised by the back key shows Enter as well, since back is already the key that
    // cancels.
    const char* confirmHint;
    const char* rejectHint;
  } cases[] = {
      // Enter on the cabin asks "energy banks almost full": Enter again ends the turn.
      {"CasualByEnterThenEnter", Kind::Casual, Key::Enter, Key::Enter, "reject", "Esc", "Enter"},
      {"CasualByEnterThenBack", Kind::Casual, Key::Enter, Key::Back, "confirm", "Esc", "Enter"},
      {"LeaveByLThenL", Kind::YesNo, Key::L, Key::L, "confirm", "L", "Esc"},
      {"LeaveByLThenEnter", Kind::YesNo, Key::L, Key::Enter, "confirm", "L", "Esc"},
      {"LeaveByLThenBack", Kind::YesNo, Key::L, Key::Back, "reject", "L", "Esc"},
      {"LeaveByBackThenBack", Kind::YesNo, Key::Back, Key::Back, "reject", "Enter", "Esc"},
      {"TappedQuestionIgnoresL", Kind::YesNo, Key::Unknown, Key::L, "", "Enter", "Esc"},
      {"TappedQuestionThenEnter", Kind::YesNo, Key::Unknown, Key::Enter, "confirm", "Enter", "Esc"},
      {"NoticeByLThenL", Kind::Notice, Key::L, Key::L, "confirm", "L", ""},
      {"NoticeThenBack", Kind::Notice, Key::Unknown, Key::Back, "confirm", "Enter", ""},
  };
  engine::CreateObject("Dialogs")->AddComponent<ExpeditionDialogsInstaller>();
  auto* d = View<DialogActionConfirm>();
  ASSERT_TRUE(d->m_confirmKey && d->m_rejectKey) << "the template's buttons show their keys";
  ConfirmDialogModel& m = ExpeditionDialogs::Confirm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts empty in every case, so an empty string at the end means that no handler ran.
    std::string answered;
    m.MessageID = c.kind == Kind::Casual ? "ID_CASUAL_ENERGY_TIP" : c.kind == Kind::YesNo ? "ID_CONFIRM_CANCEL" : "ID_NOESCAPE_1ST_FLIGHT";
    m.ConfirmButtonTextId = c.kind == Kind::Casual ? "ID_CANCEL" : c.kind == Kind::YesNo ? "ID_YES" : "ID_RESUME";
    m.RejectButtonTextId = c.kind == Kind::Casual ? "ID_END_TURN" : "ID_NO";
    m.HideRejectButton = c.kind == Kind::Notice;
    // Tells the dialog that the confirm button is the one that cancels, which moves the Esc hint
    // and the back key over to it.
    m.ConfirmCancels = c.kind == Kind::Casual;
    m.CloseOnConfirm = m.CloseOnReject = true;
    m.SetConfirmHandler([&] { answered = "confirm"; });
    m.SetRejectHandler([&] { answered = "reject"; });
    {
      // The raising key holds for this block alone. The dialog has to take it while opening,
      // because it is back to Unknown as soon as the block ends.
      RaisedByKey raised(c.raisedBy);
      m.Open();
    }
    EXPECT_EQ(RaisedByKey::Current(), Key::Unknown);
    ASSERT_TRUE(d->IsOpen());
    EXPECT_EQ(d->m_confirmKey->GetText(), c.confirmHint);
    EXPECT_TRUE(d->m_confirmKey->gameObject()->activeSelf());
    // A notice has no second button, so its hint must be hidden too, not just left blank.
    EXPECT_EQ(d->m_rejectKey->gameObject()->activeSelf(), std::string(c.rejectHint) != "");
    if (*c.rejectHint) {
      EXPECT_EQ(d->m_rejectKey->GetText(), c.rejectHint);
    }
    // Keys pressed while the dialog is still opening are ignored, so the answer waits until it has
    // opened.
    engine::Engine::RunFrames(30);
    engine::Input::InjectKeyDown(c.pressed);
    engine::Engine::RunFrames(1);
    engine::Input::InjectKeyUp(c.pressed);
    engine::Engine::RunFrames(1);
    EXPECT_EQ(answered, c.answer);
    // The tapped question that ignores L is still open here. It is closed by hand so that the next
    // case can open its own.
    if (m.IsOpen()) m.Close();
    engine::Engine::RunFrames(120);
    ASSERT_FALSE(d->IsOpen());
  }
}

// The dialogs with one button go on with Enter, and with the back key too.
TEST_F(DialogViewsTest, OneButtonDialogsAlsoTakeTheBackKey) {
  EventResultDialogModel& result = ExpeditionDialogs::EventResult();
  CompleteDialogModel& complete = ExpeditionDialogs::Complete();
  // Two counters keep the dialogs apart, so a key taken by the wrong one would show.
  int results = 0, completes = 0;
  result.SetModeSimpleYesConfirm("ID_R11_X");
  result.SetConfirmHandler([&] { ++results; });
  result.Open();
  engine::Engine::RunFrames(30);
  engine::Input::InjectKeyDown(engine::Key::Back);
  engine::Engine::RunFrames(1);
  engine::Input::InjectKeyUp(engine::Key::Back);
  EXPECT_EQ(results, 1);
  EXPECT_FALSE(result.IsOpen());
  // The result has to finish closing before the completion dialog opens, so that the next back key
  // meets one dialog alone.
  engine::Engine::RunFrames(120);
  complete.SetConfirmHandler([&] { ++completes; });
  complete.Open();
  engine::Engine::RunFrames(30);
  engine::Input::InjectKeyDown(engine::Key::Back);
  engine::Engine::RunFrames(1);
  engine::Input::InjectKeyUp(engine::Key::Back);
  // One press must give one answer, so the count has to be exactly 1.
  EXPECT_EQ(completes, 1);
}

}  // namespace
