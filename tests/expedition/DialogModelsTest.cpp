// What the expedition dialogs hold and do without their layouts.
#include <gtest/gtest.h>

#include <tuple>

#include "expedition/ExpeditionDialogs.h"
#include "expedition/ExpeditionTestSupport.h"

namespace {

using expedition_test::ExpeditionFixture;
using expedition_test::MessageLog;

// Drives the dialog models as plain objects: fields and handlers are set, Open, the button clicks
// and Close are called by hand, and the public fields are read back. Some tests build a model of
// their own, while the event and confirmation dialogs of ExpeditionDialogs are shared objects that
// also enter its list of open dialogs. What survives Close matters throughout, because a model is
// used again by the next caller: change rows and CloseOnConfirm stay, while handlers, events and
// pictures are cleared.
class DialogModelsTest : public ExpeditionFixture {};

TEST_F(DialogModelsTest, ChangeRowsAreSignedAndColoured) {
  EventResultDialogModel dlg;
  dlg.AddIconValue("hp.svg", -5);
  dlg.AddIconValue("credits.svg", 0);
  dlg.AddIconValue("mineral.svg", 3);
  ASSERT_EQ(dlg.rows.size(), 3u);
  // A plus is added to positive values alone: -5 keeps its own minus and 0 has no sign.
  EXPECT_EQ(dlg.rows[0].text, "-5");
  EXPECT_EQ(dlg.rows[1].text, "0");
  EXPECT_EQ(dlg.rows[2].text, "+3");
  // Zero shares the full red channel with a loss; a gain is told apart by red 0 and green 255.
  EXPECT_EQ(dlg.rows[0].color.r, 255);
  EXPECT_EQ(dlg.rows[1].color.r, 255);
  EXPECT_EQ(dlg.rows[2].color.g, 255);
  EXPECT_EQ(dlg.rows[2].color.r, 0);
  dlg.Open();
  dlg.Close();
  EXPECT_EQ(dlg.rows.size(), 3u);  // closing keeps them; the next user removes them
}

TEST_F(DialogModelsTest, ConfirmDialogRunsItsActionsInOrderAndResetsOnClose) {
  ConfirmDialogModel dlg;
  std::vector<std::string> order;
  MessageLog messages;
  messages.Watch({SimpleEvents::Tutorial1});
  // The lambda holds a reference to the local order vector, so the connection must be undone with
  // the same owner and key before the test returns.
  EventHub::Connect(SimpleEvents::Tutorial1, this, "order", [&order] { order.push_back("event"); });
  dlg.ConfirmCallback = [&order] { order.push_back("callback"); };
  dlg.SendSimpleConfirmEvent = true;
  dlg.ConfirmEvent = SimpleEvents::Tutorial1;
  dlg.SetConfirmHandler([&order] { order.push_back("handler"); });
  // Both flags start as the opposite of what Close must leave, so the checks after it show a real
  // reset.
  dlg.HideConfirmButton = true;
  dlg.HideRejectButton = false;
  // With this off the dialog survives the first click, which is how two clicks can give six
  // entries in order.
  dlg.CloseOnConfirm = false;
  dlg.Open();
  EXPECT_TRUE(dlg.HideCloseButton);
  dlg.OnConfirmButtonClicked();
  dlg.OnConfirmButtonClicked();  // stays open: the handler runs every time
  EXPECT_TRUE(dlg.IsOpen());
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "event", "handler", "callback", "event", "handler"}));
  dlg.Close();
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_FALSE(dlg.HideConfirmButton);  // shown again at the next use
  EXPECT_TRUE(dlg.HideRejectButton);
  EXPECT_TRUE(dlg.HideConfirmCoinImage);
  EXPECT_FALSE(dlg.SendSimpleConfirmEvent);
  EXPECT_EQ(dlg.ConfirmEvent, SimpleEvents::Unknown);
  EXPECT_FALSE(dlg.HasConfirmHandler());
  EXPECT_FALSE(dlg.CloseOnConfirm);  // kept as set
  EventHub::Disconnect(SimpleEvents::Tutorial1, this, "order");
}

// The one-call shapes change exactly the fields of their shape and leave the rest
// (the coin image, the events, which answer cancels) as the last user set them.
TEST_F(DialogModelsTest, NoticeAndQuestionSetExactlyTheirFields) {
  // Packs the compared fields into one tuple, so a field changed by mistake fails the test as
  // surely as one left unset. Handlers are not in it; they are checked by running them further
  // down.
  auto fields = [](const ConfirmDialogModel& d) {
    return std::make_tuple(d.MessageID, d.ConfirmButtonTextId, d.RejectButtonTextId, d.ConfirmText, d.Icon,
                           d.HideConfirmButton, d.HideRejectButton, d.HideCloseButton, d.CloseOnConfirm,
                           d.CloseOnReject, d.HideConfirmCoinImage, d.ConfirmCancels, d.SendSimpleConfirmEvent,
                           d.SendSimpleRejectEvent, d.ConfirmEvent, d.RejectEvent);
  };
  // Gives every field read by the fields lambda a known used value, so that what a call leaves
  // alone can be seen to be left alone.
  auto dirty = [](ConfirmDialogModel& d) {
    d.MessageID = "old";
    d.ConfirmButtonTextId = "old-yes";
    d.RejectButtonTextId = "old-no";
    d.ConfirmText = "7";
    d.Icon = "old.svg";
    d.HideConfirmButton = true;
    d.HideRejectButton = false;
    d.HideCloseButton = false;
    d.CloseOnConfirm = false;
    d.CloseOnReject = false;
    d.HideConfirmCoinImage = false;
    d.ConfirmCancels = true;
    d.SendSimpleConfirmEvent = true;
    d.SendSimpleRejectEvent = true;
    d.ConfirmEvent = SimpleEvents::Tutorial1;
    d.RejectEvent = SimpleEvents::Tutorial1;
  };

  ConfirmDialogModel notice, expected;
  dirty(notice);
  dirty(expected);
  notice.SetNotice("ID_MSG", "ID_RESUME");
  // Five fields change. The reject text stays "old-no" and CloseOnReject stays false, although the
  // notice hides that button.
  expected.MessageID = "ID_MSG";
  expected.ConfirmButtonTextId = "ID_RESUME";
  expected.HideConfirmButton = false;
  expected.HideRejectButton = true;
  expected.CloseOnConfirm = true;
  EXPECT_EQ(fields(notice), fields(expected));

  ConfirmDialogModel question;
  dirty(question);
  // The expected model still holds the notice's values, so it is made dirty again before the
  // question's fields are written.
  dirty(expected);
  question.SetQuestion("ID_Q", "ID_YES", "ID_NO");
  expected.MessageID = "ID_Q";
  expected.ConfirmButtonTextId = "ID_YES";
  expected.RejectButtonTextId = "ID_NO";
  expected.HideConfirmButton = false;
  expected.HideRejectButton = false;
  expected.CloseOnConfirm = true;
  expected.CloseOnReject = true;
  EXPECT_EQ(fields(question), fields(expected));

  // A handler given replaces the one set; none given leaves it.
  std::vector<std::string> ran;
  // SetQuestion brings a confirm handler but no reject handler, so "yes" replaces "old yes" and
  // "old no" stays. SetNotice brings none and must not remove "yes".
  ConfirmDialogModel d;
  d.SetConfirmHandler([&ran] { ran.push_back("old yes"); });
  d.SetRejectHandler([&ran] { ran.push_back("old no"); });
  d.SetQuestion("ID_Q", "ID_YES", "ID_NO", [&ran] { ran.push_back("yes"); });
  d.SetNotice("ID_MSG", "ID_RESUME");
  d.CloseOnConfirm = d.CloseOnReject = false;  // closing would clear the handlers
  d.OnConfirmButtonClicked();
  d.OnRejectButtonClicked();
  EXPECT_EQ(ran, (std::vector<std::string>{"yes", "old no"}));
}

TEST_F(DialogModelsTest, OpeningAnOpenDialogKeepsItsCloseCallback) {
  ConfirmDialogModel dlg;
  int first = 0, second = 0;
  dlg.Open([&first] { ++first; });
  // The second Open is not counted and its callback is dropped, so a single Close ends the dialog
  // and runs the first callback.
  dlg.Open([&second] { ++second; });
  EXPECT_EQ(dlg.OpenCount(), 1);
  dlg.Close();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  dlg.Close();  // closing a closed dialog does nothing
  EXPECT_EQ(first, 1);
}

TEST_F(DialogModelsTest, EventPictureIsClearedWhenClosed) {
  EventDialogModel& dlg = ExpeditionDialogs::Event();
  dlg.Icon = "art/events/e1.svg";
  dlg.Open();
  EXPECT_EQ(ExpeditionDialogs::OpenDialogs().size(), 1u);
  EXPECT_EQ(ExpeditionDialogs::OpenDialogs()[0]->TypeName(), "DialogExpeditionEvent");
  dlg.Close();
  EXPECT_EQ(dlg.Icon, "");
  EXPECT_TRUE(ExpeditionDialogs::OpenDialogs().empty());
  // The confirmation dialog too: a penalty notice's sign must not show on the next question.
  ConfirmDialogModel& confirm = ExpeditionDialogs::Confirm();
  confirm.Icon = "art/ui/penalty_dark.svg";
  confirm.Open();
  confirm.OnConfirmButtonClicked();
  // Works whether or not the click has closed the dialog already, as closing a closed one does
  // nothing.
  confirm.Close();
  EXPECT_EQ(confirm.Icon, "");
}

TEST_F(DialogModelsTest, CompletionShowsOneSlotPerKindFound) {
  CompleteDialogModel dlg;
  dlg.HideLoot();
  dlg.AdjustMineralPanel();
  EXPECT_FALSE(dlg.foundLabelShown);
  EXPECT_FLOAT_EQ(dlg.mineralsPanelWidth, 0.0f);
  // A slot index is the item id less one: strength is item 7 and has slot 6, credits are item 8
  // and would be slot 7. Index 7 and index -1 must both be ignored.
  dlg.SetQty(0, 3);
  dlg.SetQty(2, 1);
  dlg.SetQty(6, 9);  // a power-up (strength) has its slot too
  dlg.SetQty(7, 4);  // credits are never loot: no slot
  dlg.SetQty(-1, 4);
  dlg.AdjustMineralPanel();
  EXPECT_TRUE(dlg.foundLabelShown);
  EXPECT_TRUE(dlg.minerals[0].shown);
  EXPECT_EQ(dlg.minerals[0].text, "3");
  EXPECT_FALSE(dlg.minerals[1].shown);
  EXPECT_TRUE(dlg.minerals[6].shown);
  EXPECT_EQ(dlg.minerals[6].text, "9");
  // Slots 0, 2 and 6 are shown, so the width comes to 150 for a slot: 3 x 150 = 450.
  EXPECT_FLOAT_EQ(dlg.mineralsPanelWidth, 450.0f);
  int confirmed = 0;
  dlg.SetConfirmHandler([&confirmed] { ++confirmed; });
  dlg.Open();
  dlg.OnConfirmButtonClicked();
  EXPECT_EQ(confirmed, 1);
  EXPECT_FALSE(dlg.IsOpen());
}

TEST_F(DialogModelsTest, LevelUpRewardsReplaceThoseShownBefore) {
  AddInventory();
  LevelUpDialogModel dlg;
  dlg.AddRewards({{1, 2}, {8, 50}});
  // The first call left two rewards; a list that was added to would now hold three.
  dlg.AddRewards({{7, 1}});
  ASSERT_EQ(dlg.rewards.size(), 1u);
  EXPECT_EQ(dlg.rewards[0].itemId, InventoryItemId::PowerUpStrength);
  EXPECT_EQ(dlg.rewards[0].icon, "art/items/PowerUpStrength.svg");
  EXPECT_EQ(dlg.rewards[0].tipId, "ID_PowerUpStrength_DESC");
  EXPECT_FLOAT_EQ(dlg.contentMinWidth, 175.0f);
  dlg.AddRewards({{8, 50}});
  // Credits take their picture from the general icons, not from the item pictures as the strength
  // power-up does.
  EXPECT_EQ(dlg.rewards[0].icon, "art/icons/credits.svg");
  EXPECT_EQ(dlg.rewards[0].text, "50");
}

}  // namespace
