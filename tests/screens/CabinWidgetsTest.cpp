// The cabin widgets on a running expedition: values, bars, alarms, per-turn
// changes, repair costs, the info panel's distance and tokens, the power-ups
// panel and the penalty sign.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "engine/data/PrefsStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "expedition/ExpeditionTestSupport.h"
#include "screens/cabin/CabinScreen.h"
#include "screens/cabin/CabinWidgets.h"
#include "ui/LongPressEventTrigger.h"

namespace {

using expedition_test::EventJson;
using expedition_test::ExpeditionFixture;

// Each label sits on its own child object, so a test can read one label's text and colour without
// touching the widget's object.
engine::Text* AddText(engine::GameObject* parent, const std::string& name) {
  return parent->CreateChild(name)->AddComponent<engine::Text>();
}

// The bar and the image it fills share one object. The image goes on first, because the bar's
// reference is taken from it once both exist.
ProgressBar* AddBar(engine::GameObject* parent) {
  auto* o = parent->CreateChild("Bar");
  o->AddComponent<engine::Image>();
  auto* bar = o->AddComponent<ProgressBar>();
  bar->foregroundImage = engine::Ref<engine::Image>(o->GetComponent<engine::Image>());
  return bar;
}

// The alarm starts switched off, so finding it active later proves that the widget turned it on.
// Its image is there so that the pulse can be read from the alpha.
engine::GameObject* AddAlarm(engine::GameObject* parent) {
  auto* o = parent->CreateChild("Alarm");
  o->AddComponent<engine::Image>();
  o->SetActive(false);
  return o;
}

// Compares red, green and blue and leaves alpha out, so a fading label still matches its colour.
// The margin of 0.02 is about five steps of an 8-bit channel: 0.28 and 71/255 (0.278) count as the
// same red.
bool Near(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// The tests build each widget by hand under one root, pointing just the references they need at
// the running expedition. They then change the expedition or the inventory, let the change reach
// the widget by an event, a button press or a few frames, and read the result from the texts,
// images and bars.
class CabinWidgetsTest : public ExpeditionFixture {
 protected:
  // Makes the root on first use and hands its ownership to the active scene, so root_ is a plain
  // pointer that does not keep the object alive. A test that tears the fixture down and sets it up
  // again must clear root_, or this would go on returning the object of the earlier run.
  engine::GameObject* Root() {
    if (!root_) {
      auto r = engine::GameObject::MakeDetached("Widgets");
      root_ = engine::SceneManager::Active().AddRoot(std::move(r));
    }
    return root_;
  }
  engine::GameObject* root_ = nullptr;
};

TEST_F(CabinWidgetsTest, ConsumableAlarmFollowsTheValueAndRestoresOpacity) {
  Expedition* e = StartNormalExpedition();
  SecondaryResource* air = e->m_Air.Get();
  air->SetMaxValue(120);  // alarm 24
  // The value sits exactly on the alarm level, which must already count as an alarm.
  air->SetCurrentValue(24);
  auto* w = Root()->CreateChild("Air")->AddComponent<CabinSecondaryResource>();
  w->m_resource = engine::Ref<SecondaryResource>(air);
  w->m_Value = engine::Ref<engine::Text>(AddText(w->gameObject(), "Value"));
  w->m_Delta = engine::Ref<engine::Text>(AddText(w->gameObject(), "Delta"));
  w->m_ProgressBar = engine::Ref<ProgressBar>(AddBar(w->gameObject()));
  engine::GameObject* alarm = AddAlarm(w->gameObject());
  w->m_Alarm = engine::Ref<engine::GameObject>(alarm);

  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  EXPECT_TRUE(alarm->activeSelf());
  EXPECT_EQ(w->m_Value->GetText(), "24/120");
  // The bar shows whole percent: 24 of 120 is 20.
  EXPECT_EQ(w->m_ProgressBar->Value(), 20);
  engine::Engine::RunFrames(30);  // the pulse is under way
  // An alpha below 1 proves that the pulse has touched the image. Without this, the check for full
  // opacity at the end would pass even if nothing had ever faded.
  EXPECT_LT(alarm->GetComponent<engine::Image>()->GetColor().a, 1.0f);

  e->m_Energy->SetCurrentValue(10);
  air->m_RepairBy1Energy = 5;
  // One repair adds 5 to 24, giving 29 against the alarm level of 24. The test sends no event
  // after it, so the alarm can go off only if the repair itself reaches the widget.
  air->Repair();  // 29: above the alarm
  EXPECT_EQ(air->CurrentValue(), 29);
  EXPECT_FALSE(alarm->activeSelf());
  // These frames give a pulse that was hidden but not stopped the time to lower the alpha again.
  engine::Engine::RunFrames(30);
  EXPECT_FLOAT_EQ(alarm->GetComponent<engine::Image>()->GetColor().a, 1.0f);
}

TEST_F(CabinWidgetsTest, ConsumableDeltaFollowsTheExpensesLevel) {
  Expedition* e = StartNormalExpedition();
  SecondaryResource* food = e->m_Food.Get();
  // This is the change per turn at level 1. The chosen expenses level multiplies it, so the label
  // must follow the level as well as this field.
  food->m_Delta = -4;
  auto* w = Root()->CreateChild("Food")->AddComponent<CabinSecondaryResource>();
  w->m_resource = engine::Ref<SecondaryResource>(food);
  w->m_Delta = engine::Ref<engine::Text>(AddText(w->gameObject(), "Delta"));
  auto* level = Root()->CreateChild("Enhanced");
  level->AddComponent<engine::Image>();
  level->AddComponent<engine::Button>();
  auto* lb = level->AddComponent<ExpensesLevelButton>();
  lb->m_resource = engine::Ref<SecondaryResource>(food);
  lb->m_level = 2;
  lb->m_selectedSprite = "on.svg";
  lb->m_normalSprite = "off.svg";

  // The button stands for level 2, so choosing level 1 must leave it with its normal picture while
  // the label shows the plain -4.
  food->setExpensesType(1);
  EXPECT_EQ(w->m_Delta->GetText(), "-4");
  EXPECT_EQ(level->GetComponent<engine::Image>()->sprite(), "off.svg");
  level->GetComponent<engine::Button>()->Press();  // 2.0 x -4
  EXPECT_EQ(food->ExpensesIndex(), 2);
  EXPECT_EQ(w->m_Delta->GetText(), "-8");
  EXPECT_EQ(level->GetComponent<engine::Image>()->sprite(), "on.svg");
}

TEST_F(CabinWidgetsTest, HealthShowsRepairCostsAndTurnsThemRedWhenUnaffordable) {
  Expedition* e = StartNormalExpedition();
  GameParameter* h = e->m_Health.Get();
  h->m_EnergyForRepairing = 3;
  h->m_DronesForRepairing = 1;
  auto* w = Root()->CreateChild("Health")->AddComponent<CabinHealthParameter>();
  w->m_Expedition = engine::Ref<Expedition>(e);
  w->m_Value = engine::Ref<engine::Text>(AddText(w->gameObject(), "Value"));
  w->m_Delta = engine::Ref<engine::Text>(AddText(w->gameObject(), "Delta"));
  w->m_Energy = engine::Ref<engine::Text>(AddText(w->gameObject(), "Energy"));
  w->m_Drones = engine::Ref<engine::Text>(AddText(w->gameObject(), "Drones"));
  engine::Engine::RunFrames(1);  // Start writes the costs
  EXPECT_EQ(w->m_Energy->GetText(), "-3");
  EXPECT_EQ(w->m_Drones->GetText(), "-1");

  // A repair costs 3 energy: 2 is one short and turns the cost red, 3 pays it exactly and must
  // not, and 50 is well above.
  struct Case {
    int energy;
    bool energyRed;
  } cases[] = {{2, true}, {3, false}, {50, false}};
  for (const Case& c : cases) {
    e->m_Energy->SetCurrentValue(c.energy);
    EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
    EXPECT_EQ(Near(w->m_Energy->GetColor(), engine::Color{1, 0.28f, 0.28f, 1}), c.energyRed) << "energy " << c.energy;
    // Each cost is judged against its own stock, so a lack of energy must not colour the drones.
    EXPECT_FALSE(Near(w->m_Drones->GetColor(), engine::Color{1, 0.28f, 0.28f, 1}));
  }
  // The expected change is asked from the expedition instead of being written as a number, so this
  // checks that the label agrees with the prediction, whatever the starting state gives.
  EXPECT_EQ(w->m_Delta->GetText(), std::to_string(e->PredictHealthDelta()));
}

TEST_F(CabinWidgetsTest, InfoPanelDistanceBarAndTokens) {
  struct Case {
    Sector::Type type;
    float full, covered;
    const char* text;
    int bar;
    bool yellow;
  } cases[] = {
      {Sector::Type::Normal, 1.0f, 0.25f, "25/100", 25, false},
      {Sector::Type::Penalty_DarkSector, 1.0f, 0.35f, "35/???", 0, true},
      // 2.1 and 0.53 are 209.99998 and 52.999996 hundredths in float: whole numbers round.
      {Sector::Type::Normal, 2.1f, 0.53f, "53/210", 25, false},
      {Sector::Type::Penalty_DarkSector, 2.1f, 0.53f, "53/???", 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    // Length and type are set through the callback, so every case needs an expedition of its own.
    Expedition* e = StartNormalExpedition("[]", [&](Sector& s) {
      s.SetDistance(c.full);
      s.SetSectorType(c.type);
    });
    auto* info = Root()->CreateChild("Info")->AddComponent<CabinExpeditionInfo>();
    info->m_Expedition = engine::Ref<Expedition>(e);
    info->m_Value = engine::Ref<engine::Text>(AddText(info->gameObject(), "Distance"));
    info->m_EnergyLabel = engine::Ref<engine::Text>(AddText(info->gameObject(), "JumpOut"));
    info->m_ProgressBar = engine::Ref<ProgressBar>(AddBar(info->gameObject()));
    // The panel gets a frame to start before the distance changes. The later texts then come from
    // the turn-end event, not from the first fill.
    engine::Engine::RunFrames(1);
    e->CurrentSector()->SetDistanceDone(c.covered);
    EventHub::SendSimpleEvent(SimpleEvents::ExpeditionTurnEnd);
    EXPECT_EQ(info->m_Value->GetText(), c.text);
    EXPECT_EQ(info->m_ProgressBar->Value(), c.bar);
    EXPECT_EQ(Near(info->m_Value->GetColor(), engine::Color{1, 0.9f, 0, 1}), c.yellow);
    EXPECT_EQ(info->m_EnergyLabel->GetText(), "-10");
    // Steps count from zero and the token counts from one, so step 0 is shown as turn 1.
    EXPECT_EQ(game_services::GetToken("%TURN_NUMBER%"), std::to_string(e->Step() + 1));
    TearDown();
    // The root belonged to the case that has just been torn down, so Root() has to build a new one
    // for the next case.
    root_ = nullptr;
  }
}

TEST_F(CabinWidgetsTest, SpeedTokenAndJumpOutColour) {
  Expedition* e = StartNormalExpedition();
  auto* info = Root()->CreateChild("Info")->AddComponent<CabinExpeditionInfo>();
  info->m_Expedition = engine::Ref<Expedition>(e);
  info->m_EnergyLabel = engine::Ref<engine::Text>(AddText(info->gameObject(), "JumpOut"));
  engine::Engine::RunFrames(1);
  // The speed is a fraction and the token a signed whole percent: a speed of 0.25 would read +25.
  EXPECT_EQ(game_services::GetToken("%EXP_SPEED%"),
            "+" + std::to_string(static_cast<int>(RoundHalfEven(e->CurrentSpeed() * 100.0f))));
  EXPECT_EQ(game_services::GetToken("%EXP_NUMBER%"), "1");
  e->m_Energy->SetCurrentValue(9);  // jump out costs 10
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  EXPECT_TRUE(Near(info->m_EnergyLabel->GetColor(), engine::Color{1, 0.28f, 0.28f, 1}));
  // Exactly the price is enough, so the label must go back from red to its normal colour at 10.
  e->m_Energy->SetCurrentValue(10);
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  EXPECT_TRUE(Near(info->m_EnergyLabel->GetColor(), engine::Color::FromRgba8(77, 255, 255)));
}

TEST_F(CabinWidgetsTest, ArrivalStartsTheLeaveButtonPulseOnce) {
  Expedition* e = StartNormalExpedition("[]", [](Sector& s) { s.SetDistance(1.0f); });
  auto* info = Root()->CreateChild("Info")->AddComponent<CabinExpeditionInfo>();
  info->m_Expedition = engine::Ref<Expedition>(e);
  // No field of the panel is pointed at this button. It is just a child named Leave, and it has to
  // be in place before the first frame runs.
  auto* leave = info->gameObject()->CreateChild("Leave");
  leave->AddComponent<engine::Image>();
  leave->AddComponent<engine::Button>();
  engine::Engine::RunFrames(1);
  EXPECT_FALSE(info->LeaveButtonAnimating());
  // The distance done now equals the sector's length of 1.0, which is what counts as arrival.
  e->CurrentSector()->SetDistanceDone(1.0f);
  EventHub::SendSimpleEvent(SimpleEvents::ExpeditionTurnEnd);
  EXPECT_TRUE(info->LeaveButtonAnimating());
  // The count covers the whole engine, so a second pulse on the same button would show up as a
  // higher number after the repeated event.
  int tweens = engine::Tween::Count();
  EventHub::SendSimpleEvent(SimpleEvents::ExpeditionTurnEnd);
  EXPECT_EQ(engine::Tween::Count(), tweens);  // not started twice
  engine::Engine::RunFrames(30);
  EXPECT_GT(leave->transform().localScale.x, 1.0f);
}

TEST_F(CabinWidgetsTest, PowerUpsPanelCountsAndCapsTheTotal) {
  StartNormalExpedition();
  auto* panelObj = Root()->CreateChild("Powerups");
  auto* shortPanel = panelObj->CreateChild("Short");
  auto* longPanel = panelObj->CreateChild("Long");
  auto* content = longPanel->CreateChild("Content");
  // The child names matter: the checks below look up the picture as Icon and the count as
  // TextPanel/Text. The children are made before the PowerUpButton is added, so they exist by the
  // time it does.
  auto makeButton = [](engine::GameObject* parent, const char* name, InventoryItemId id) {
    auto* o = parent->CreateChild(name);
    o->AddComponent<engine::Image>();
    o->CreateChild("Icon")->AddComponent<engine::Image>();
    o->CreateChild("TextPanel")->CreateChild("Text")->AddComponent<engine::Text>();
    auto* b = o->AddComponent<PowerUpButton>();
    b->m_InventoryItemId = id;
    b->m_PowerButtonOn = "on.svg";
    b->m_PowerButtonOff = "off.svg";
    b->m_BackOn = "back_on.svg";
    b->m_BackOff = "back_off.svg";
    return b;
  };
  // A button with the Unknown id shows the sum over the power-ups instead of the count of one
  // item.
  PowerUpButton* total = makeButton(shortPanel, "Total", InventoryItemId::Unknown);
  PowerUpButton* energy = makeButton(content, "Energy", InventoryItemId::PowerUpEnergy);
  PowerUpButton* health = makeButton(content, "Health", InventoryItemId::PowerUpHealth);
  auto* panel = panelObj->AddComponent<CabinPowerupsPanel>();
  panel->m_shortPanel = engine::Ref<engine::GameObject>(shortPanel);
  panel->m_longPanel = engine::Ref<engine::GameObject>(longPanel);

  auto text = [](PowerUpButton* b) { return b->gameObject()->Find("TextPanel/Text")->GetComponent<engine::Text>()->GetText(); };
  auto countShown = [](PowerUpButton* b) { return b->gameObject()->Find("TextPanel")->activeSelf(); };

  inventory->AddItem(InventoryItemId::PowerUpEnergy, 100);
  inventory->AddItem(InventoryItemId::PowerUpHealth, 20);
  // The sum is 100 + 20 = 120, but the total stops at 99. The button of a single item is not
  // capped and shows its full 100.
  EXPECT_EQ(text(total), "99");
  EXPECT_EQ(text(energy), "100");
  EXPECT_EQ(total->gameObject()->Find("Icon")->GetComponent<engine::Image>()->sprite(), "on.svg");

  // Using up all 20 takes the count to zero. The button then hides its count panel instead of
  // showing 0, and both its icon and its background change to the off pictures.
  inventory->ConsumeItem(InventoryItemId::PowerUpHealth, 20);
  EXPECT_FALSE(countShown(health));
  EXPECT_EQ(health->gameObject()->Find("Icon")->GetComponent<engine::Image>()->sprite(), "off.svg");
  EXPECT_EQ(health->gameObject()->GetComponent<engine::Image>()->sprite(), "back_off.svg");

  panel->TogglePanel();
  EXPECT_FALSE(shortPanel->activeSelf());
  EXPECT_TRUE(longPanel->activeSelf());
  panel->TogglePanel();
  // Opening is checked at once, but closing gets two frames before the short panel must be back
  // and the long one hidden at its closed position.
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(shortPanel->activeSelf());
  EXPECT_FALSE(longPanel->activeSelf());
  EXPECT_FLOAT_EQ(longPanel->transform().localPosition.x, 350.0f);
}

TEST_F(CabinWidgetsTest, PowerUpButtonAsksBeforeApplyingAndSaysWhenNoneLeft) {
  StartNormalExpedition();
  // The log has to watch before the first press, or it could not prove that the empty case sends
  // no Tutorial1.
  expedition_test::MessageLog log;
  log.Watch({SimpleEvents::Tutorial1});
  auto* b = Root()->CreateChild("Strength")->AddComponent<PowerUpButton>();
  b->m_InventoryItemId = InventoryItemId::PowerUpStrength;

  // With none in stock the button opens a notice that has nothing to reject, and the event for a
  // real question is not sent.
  b->ApplyPowerUp();
  // The questions share one model, so this reference stays good for each later press in the test.
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  EXPECT_TRUE(dlg.IsOpen());
  EXPECT_EQ(dlg.MessageID, "ID_CABIN_NOPOWERUP");
  EXPECT_TRUE(dlg.HideRejectButton);
  EXPECT_EQ(log.Count(SimpleEvents::Tutorial1), 0);
  dlg.OnConfirmButtonClicked();
  EXPECT_FALSE(dlg.IsOpen());

  inventory->AddItem(InventoryItemId::PowerUpStrength, 2);
  b->ApplyPowerUp();
  EXPECT_EQ(dlg.MessageID, "ID_PowerUpStrength_DESC+ID_POWERUP_APPLY_Q");
  EXPECT_EQ(game_services::GetToken("%POWERUP_NAME%"), "<ID_PowerUpStrength>");
  EXPECT_EQ(log.Count(SimpleEvents::Tutorial1), 1);
  // Rejecting must leave both items in the inventory. The same question confirmed afterwards takes
  // exactly one, from 2 to 1.
  dlg.OnRejectButtonClicked();
  EXPECT_EQ(inventory->GetCount(InventoryItemId::PowerUpStrength), 2);
  b->ApplyPowerUp();
  dlg.OnConfirmButtonClicked();
  EXPECT_EQ(inventory->GetCount(InventoryItemId::PowerUpStrength), 1);
  EXPECT_FALSE(dlg.IsOpen());

  // A question still open when the flight ends closes with it, unanswered.
  b->ApplyPowerUp();
  ASSERT_TRUE(dlg.IsOpen());
  // These lines bring about a state in which leaving ends the flight at once: an earlier flight is
  // done, the energy is full and the sector's whole distance is covered.
  gamePlayer->m_ExpeditionsDone = 1;
  expedition->m_Energy->SetCurrentValue(expedition->m_Energy->MaxValue());
  gamePlayer->m_Sector->SetDistanceDone(gamePlayer->m_Sector->Distance());
  expedition->LeaveSector();
  ASSERT_TRUE(expedition->Ended());
  EXPECT_FALSE(dlg.IsOpen());
  // With the handler gone, a late confirmation has nothing left to run, so the count of 1 cannot
  // drop after the flight is over.
  EXPECT_FALSE(dlg.HasConfirmHandler());
  EXPECT_EQ(inventory->GetCount(InventoryItemId::PowerUpStrength), 1);
}

TEST_F(CabinWidgetsTest, PenaltySignShowsTheSectorsPenaltyOnly) {
  StartNormalExpedition();
  auto* o = Root()->CreateChild("Sign");
  o->AddComponent<engine::Image>();
  auto* sign = o->AddComponent<PenaltySign>();
  auto* tip = o->AddComponent<TipLongPressEventTrigger>();
  // The order of the pictures matters: the hard jump takes the first and the dark sector the last.
  sign->icons = {"hard.svg", "dang.svg", "unknown.svg", "dark.svg"};
  struct Case {
    Sector::Type type;
    bool shown;
    const char* picture;
    const char* tip;
  } cases[] = {
      {Sector::Type::Normal, false, "", ""},
      {Sector::Type::Penalty_HardJump, true, "hard.svg", "ID_TIPS_PENALTY_HARDJUMP"},
      {Sector::Type::Penalty_DarkSector, true, "dark.svg", "ID_TIPS_PENALTY_DARKSECTOR"},
      {Sector::Type::Bonus, false, "", ""},
  };
  // The cases share one sign. It starts with a hidden case, so the next one also proves that Setup
  // can bring a switched-off sign back, and the last one that it hides again.
  for (const Case& c : cases) {
    sign->Setup(c.type, false);
    EXPECT_EQ(o->activeSelf(), c.shown);
    EXPECT_EQ(sign->GetSprite(c.type), c.picture);
    // While the sign is hidden its image and tip may hold anything, so they are compared just for
    // the penalties that are shown.
    if (c.shown) {
      EXPECT_EQ(o->GetComponent<engine::Image>()->sprite(), c.picture);
      EXPECT_EQ(tip->m_tipTextId, c.tip) << "the sign's long press explains this penalty";
    }
  }
}

TEST_F(CabinWidgetsTest, BarsClampAndTruncate) {
  StartNormalExpedition();
  auto* o = Root()->CreateChild("Ring");
  auto* img = o->AddComponent<engine::Image>();
  auto* ring = o->AddComponent<ProgressBarCircle>();
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
  // The ring takes a fraction and holds a negative one at 0. A value in range goes straight to the
  // fill of its image.
  ring->SetValue(-0.5f);
  EXPECT_FLOAT_EQ(ring->Value(), 0.0f);
  ring->SetValue(0.4f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.4f);

  ProgressBar* bar = AddBar(Root());
  bar->SetValue(37);
  EXPECT_EQ(bar->Value(), 37);
}

TEST_F(CabinWidgetsTest, TotalAlarmPulsesWhileOn) {
  Expedition* e = StartNormalExpedition();
  auto* screenObj = Root()->CreateChild("Screen");
  auto* alarm = Root()->CreateChild("TotalAlarm");
  alarm->AddComponent<engine::Image>();
  alarm->SetActive(false);
  auto* screen = screenObj->AddComponent<CabinScreen>();
  screen->m_TotalAlarm = engine::Ref<engine::GameObject>(alarm);
  // The expedition and the screen are given the same alarm object: the check on the expedition
  // switches it, and the screen runs its pulse.
  e->m_View = screen;
  e->m_TotalAlarm = engine::Ref<engine::GameObject>(alarm);
  e->m_Air->SetCurrentValue(0);
  e->checkTotalAlarm();
  EXPECT_TRUE(alarm->activeSelf());
  EXPECT_TRUE(screen->TotalAlarmPulsing());
  e->m_Air->SetCurrentValue(e->m_Air->MaxValue());
  e->checkTotalAlarm();
  EXPECT_FALSE(alarm->activeSelf());
  EXPECT_FALSE(screen->TotalAlarmPulsing());
  // The screen lives in the scene, outside the expedition, so the expedition must not keep this
  // plain pointer into the teardown.
  e->m_View = nullptr;
}

// The ship drifts by the cabin screen's tweens, drawn from the cosmetic stream: two
// flights that wait differently in the cabin before the same presses draw the same
// events, and the ship stays inside its window at every moment.
TEST_F(CabinWidgetsTest, WaitingInTheCabinChangesNoEvent) {
  // Builds a JSON array of eight events that differ by id and text. Each has one outcome that does
  // nothing, so playing an event cannot steer which ones come later.
  std::string catalogue = "[";
  for (int i = 1; i <= 8; ++i)
    catalogue += (i > 1 ? "," : "") + EventJson(i, "A", "ID_EV" + std::to_string(i), {{1, "nothing"}}, {{1, "nothing"}});
  catalogue += "]";
  // The first flight waits a single step of half a second, since the loop below tests the time
  // before it runs. The second waits 90 such steps.
  const double idle[2] = {0.2, 45.0};
  std::vector<std::string> events[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("idle " + std::to_string(idle[run]) + " s");
    if (run > 0) {
      TearDown();
      SetUp();
      root_ = nullptr;
    }
    engine::Prefs::SetInt("SettingCasual", 0);
    CabinScreen* screen = nullptr;
    Expedition* e = StartNormalExpedition(catalogue, {}, [&screen](Expedition& x) {
      screen = x.gameObject()->AddComponent<CabinScreen>();
      // The window measures 400 by 200, so the ship may move at most 200 sideways and 100 up or
      // down from its centre. The loop below checks these limits at each step.
      x.m_Content->AddComponent<engine::RectTransform>()->m_sizeDelta = {400, 200};
    });
    gamePlayer->m_ExpeditionsDone = 1;
    ASSERT_TRUE(screen && e->m_ShipImage) << "the cabin has its ship";
    // Both flights get the same seed after the start and just before the wait. If the drift took
    // numbers from this stream, the longer wait would shift the events drawn later.
    engine::Random::Seed(7);
    engine::GameObject* ship = e->m_ShipImage.Get();
    for (double t = 0; t < idle[run]; t += 0.5) {
      engine::Engine::RunSeconds(0.5);
      const engine::Transform& tr = ship->transform();
      ASSERT_GE(tr.localEulerAngles.z, -30.0f);
      ASSERT_LE(tr.localEulerAngles.z, 30.0f);
      ASSERT_LE(std::abs(tr.localPosition.x), 200.0f);
      ASSERT_LE(std::abs(tr.localPosition.y), 100.0f);
    }
    EXPECT_TRUE(screen->ShipTurn().IsRunning());
    EXPECT_TRUE(screen->ShipMove().IsRunning());
    // After half a second the ship may still be close to where it started, so just the long wait
    // is asked to show a real turn and move.
    if (run == 1) {
      EXPECT_NE(ship->transform().localEulerAngles.z, 0.0f) << "the ship has turned";
      EXPECT_NE(ship->transform().localPosition.x, 0.0f) << "the ship has moved";
    }
    for (int turn = 0; turn < 6; ++turn) {
      e->makeStep();
      EventDialogModel& dlg = ExpeditionDialogs::Event();
      ASSERT_TRUE(dlg.IsOpen());
      events[run].push_back(dlg.MessageID);
      // The event has to be answered before the next step, and an answer may open a result that
      // must be closed too.
      dlg.OnConfirmButtonClicked();
      if (ExpeditionDialogs::EventResult().IsOpen()) ExpeditionDialogs::EventResult().OnConfirmButtonClicked();
      // The pause between turns differs as well, 0.1 against 7 seconds, so drifting during the
      // flight is covered along with the first wait.
      engine::Engine::RunSeconds(run == 0 ? 0.1 : 7.0);
    }
  }
  EXPECT_EQ(events[0], events[1]);
  // More than two different events among the six keep the comparison above from passing just
  // because the same event came up each time.
  EXPECT_GT(std::set<std::string>(events[0].begin(), events[0].end()).size(), 2u) << "the draws vary";
}

}  // namespace
