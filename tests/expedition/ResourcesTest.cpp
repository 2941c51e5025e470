// The seven quantities: clamping, alarms, per-turn changes, penalties and repairs.
#include <gtest/gtest.h>

#include "expedition/Resources.h"
#include "support/GameFixture.h"
#include "expedition/ExpeditionTestSupport.h"

namespace {

using expedition_test::FakeHost;
using expedition_test::MessageLog;

// Exercises the resource classes against a fake host that supplies energy, drones and the current
// step and records the changes asked of it. Make builds a resource with a given range and start
// value, and the tests then set the remaining fields directly. Most checks follow one path: a
// delta is computed from coefficients or penalties, rounded with halves going to even, and applied
// within the range. The repair tests follow another, where the host must be able to pay before the
// value rises. Message counts accumulate within a test, so later expectations are running totals.
class ResourcesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root = engine::CreateObject("Cabin");
    host = root->AddComponent<FakeHost>();
    messages.Watch({SimpleEvents::NotEnoughEnergy, SimpleEvents::NotEnoughDrones, SimpleEvents::Tutorial1,
                    SimpleEvents::ExpensesTypeChanged});
  }
  // The child is active, so the component already exists with default fields when the range is
  // assigned. ResetCurrentValue must come last, as it applies the start value using the new
  // limits. Writing m_MaxValue directly does not recompute the alarm value; tests that need that
  // call SetMaxValue.
  template <typename T>
  T* Make(int min, int max, int start) {
    auto* r = root->CreateChild("R")->AddComponent<T>();
    r->m_MinValue = min;
    r->m_MaxValue = max;
    r->m_StartValue = start;
    r->m_Expedition = engine::Ref<ResourceHost>(host);
    r->ResetCurrentValue();
    return r;
  }
  engine::GameObject* root = nullptr;
  FakeHost* host = nullptr;
  MessageLog messages;
};

TEST_F(ResourcesTest, AssignmentClampsAndRecordsThePreviousValue) {
  auto* r = Make<BasicResource>(0, 120, 35);
  r->SetCurrentValue(500);
  EXPECT_EQ(r->CurrentValue(), 120);
  EXPECT_EQ(r->PrevValue(), 35);
  r->SetCurrentValue(-3);
  EXPECT_EQ(r->CurrentValue(), 0);
  EXPECT_EQ(r->PrevValue(), 120);
  r->SetCurrentValue(0);  // unchanged, but still recorded
  EXPECT_EQ(r->PrevValue(), 0);
  EXPECT_EQ(r->ParameterText(), "0/120");

  // A maximum below the minimum: up to the minimum first, then down to the maximum, so the maximum wins.
  auto* inverted = Make<BasicResource>(10, 5, 7);
  EXPECT_EQ(inverted->CurrentValue(), 5);
  // Each input ends at 5: 0 and 7 are first raised to 10 and then cut to 5, while 20 is only cut.
  for (int v : {0, 7, 20}) {
    inverted->SetCurrentValue(v);
    EXPECT_EQ(inverted->CurrentValue(), 5) << v;
  }
}

TEST_F(ResourcesTest, AlarmThresholdIsAFifthOfTheRange) {
  struct Case {
    int min, max, alarm;
  } cases[] = {{0, 120, 24}, {0, 7, 1}, {0, 4, 0}, {10, 60, 20}};
  for (const auto& c : cases) {
    auto* r = Make<BasicResource>(c.min, 0, 0);
    r->SetMaxValue(c.max);
    EXPECT_EQ(r->MinAlarmValue(), c.alarm) << c.min << ".." << c.max;
  }
}

TEST_F(ResourcesTest, CreationKeepsADesignerAlarmAndComputesAMissingOne) {
  auto* designer = root->CreateChild("A");
  // The object is switched off before components are added, so their fields can be filled in
  // before Awake reads them.
  designer->SetActive(false);
  auto* keep = designer->AddComponent<BasicResource>();
  keep->m_MaxValue = 100;
  keep->m_StartValue = 500;
  keep->m_MinAlarmValue = 7;
  auto* compute = designer->AddComponent<BasicResource>();
  compute->m_MaxValue = 100;
  designer->SetActive(true);  // Awake runs now
  EXPECT_EQ(keep->CurrentValue(), 100);  // start value clamped
  EXPECT_EQ(keep->MinAlarmValue(), 7);
  EXPECT_EQ(compute->MinAlarmValue(), 20);
  keep->SetMaxValue(50);  // the next write of the maximum recomputes it
  EXPECT_EQ(keep->MinAlarmValue(), 10);
  EXPECT_EQ(keep->CurrentValue(), 100);  // not re-clamped by the maximum
}

// Exact halves go to the even neighbour: -3 x 1.5 = -4.5 becomes -4, but -5 x 1.5 = -7.5 becomes
// -8. The coefficient under test sits at index 2, which setExpensesType(2) selects; the other two
// are fillers that would give different results.
TEST_F(ResourcesTest, ConsumptionRoundsHalvesToEven) {
  struct Case {
    int delta;
    float coeff;
    int expected;
  } cases[] = {{-3, 1.5f, -4}, {-5, 1.5f, -8}, {-3, 0.5f, -2}, {-5, 0.5f, -2}, {-4, 1.0f, -4},
               // Coefficients that are not exact in binary: the product is taken in float,
               // where these land on the half (in double they miss it on either side).
               {-5, 0.7f, -4}, {-10, 0.35f, -4}, {-10, 0.85f, -8}, {-50, 1.45f, -72}};
  for (const auto& c : cases) {
    auto* r = Make<SecondaryResource>(0, 120, 100);
    r->m_Delta = c.delta;
    r->m_ExpencesCoeff = {0.7f, 1.0f, c.coeff};
    r->setExpensesType(2);
    EXPECT_EQ(r->TurnDelta(), c.expected) << c.delta << " x " << c.coeff;
    EXPECT_EQ(r->CurrentValueProgress(), 100 + c.expected);
  }
}

TEST_F(ResourcesTest, EnergyProducesAndTheBaseUsesTheRawDelta) {
  auto* energy = Make<PrimaryResource>(0, 50, 48);
  energy->m_Delta = 5;
  EXPECT_EQ(energy->Delta(), 5);
  // 48 + 5 = 53 is cut to the maximum of 50.
  EXPECT_EQ(energy->CurrentValueProgress(), 50);  // capped
  auto* base = Make<BasicResource>(0, 50, 10);
  base->m_Delta = 5;
  EXPECT_EQ(base->Delta(), -5);  // the property is negated ...
  EXPECT_EQ(base->CurrentValueProgress(), 15);  // ... the turn adds the field
}

TEST_F(ResourcesTest, HealthLosesItsPenaltiesOfTheMaximum) {
  auto* health = Make<GameParameter>(0, 100, 100);
  health->m_SpeedPenalty = {0.05f, 0.05f, 0.05f, 0.3f};
  // The penalties are added before they are multiplied by the maximum: (0.4 + 0.05) x 100 = 45.
  // The second argument selects the speed penalty and the third is the turn.
  EXPECT_EQ(health->GetDelta(0.2f + 0.2f, 1, 5), -45);
  EXPECT_EQ(health->GetDelta(0.4f, 3, 5), -70);   // standing still
  EXPECT_EQ(health->GetDelta(0.4f, 4, 5), -40);   // an index outside 0..3 adds nothing
  EXPECT_EQ(health->GetDelta(0.4f, -1, 5), -40);
  EXPECT_EQ(health->CurrentValueProgress(0.4f, 1, 5), 55);

  // Penalties that are not exact in binary, multiplied by the maximum in float.
  struct Case {
    int max;
    float penalty, speedPenalty;
    int expected;
  } cases[] = {{100, 0.0f, 0.015f, -2}, {300, 0.0f, 0.035f, -10}, {10, 0.35f, 0.0f, -4}, {30, 0.2f, 0.35f, -16}};
  for (const auto& c : cases) {
    auto* h = Make<GameParameter>(0, c.max, c.max);
    h->m_SpeedPenalty = {0, 0, c.speedPenalty, 0};
    EXPECT_EQ(h->GetDelta(c.penalty, 2, 5), c.expected) << c.max << " x (" << c.penalty << " + " << c.speedPenalty << ")";
  }
}

TEST_F(ResourcesTest, WearStartsOnTheDesignersTurn) {
  auto* health = Make<GameParameter>(0, 100, 100);
  health->m_Delta = -2;
  health->m_StartStepForDecreasing = 3;
  health->m_SpeedPenalty = {0.5f, 0.5f, 0.5f, 0.5f};
  // Before turn 3 neither the delta nor the penalties count. From turn 3 on both do: -2 - (0.4 +
  // 0.5) x 100 = -92.
  EXPECT_EQ(health->GetDelta(0.4f, 1, 1), 0);
  EXPECT_EQ(health->GetDelta(0.4f, 1, 2), 0);
  EXPECT_EQ(health->GetDelta(0.4f, 1, 3), -92);
  host->step = 2;
  EXPECT_EQ(health->CurrentValueProgress(), 100);  // the plain turn uses the host's step
  host->step = 3;
  // The call without arguments applies only the delta of -2, not the penalties, hence 98 and not
  // 8.
  EXPECT_EQ(health->CurrentValueProgress(), 98);
}

// The setters copy no more than the three elements of the target. Five values fill it and the rest
// are ignored; two values leave the third element at its old 0.
TEST_F(ResourcesTest, SettersCopyOnlyTheirOwnLength) {
  auto* air = Make<SecondaryResource>(0, 10, 10);
  const float five[] = {1, 2, 3, 4, 5};
  air->SetExpencesCoeff(five, 5);
  air->SetPenaltyCoeff(five, 2);  // a shorter source leaves the rest
  EXPECT_EQ(air->m_ExpencesCoeff, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(air->m_Penalties, (std::array<float, 3>{1, 2, 0.0f}));
}

// Energy and drones are checked independently, so one failed repair can send both messages.
// Payment is all or nothing: a refused repair requests no change from the host, and a successful
// one deducts 3 energy and 1 drone for 10 points.
TEST_F(ResourcesTest, ParameterRepairNeedsEnergyAndDrones) {
  auto* health = Make<GameParameter>(0, 100, 100);
  health->m_ParameterRepairQty = 10;
  health->m_EnergyForRepairing = 3;
  health->m_DronesForRepairing = 1;
  host->energy = 2;
  host->drones = 0;
  health->Repair();  // full value, no energy, no drones: both messages, no change
  EXPECT_EQ(messages.Count(SimpleEvents::NotEnoughEnergy), 1);
  EXPECT_EQ(messages.Count(SimpleEvents::NotEnoughDrones), 1);
  EXPECT_EQ(health->CurrentValue(), 100);
  EXPECT_TRUE(host->energyChanges.empty());

  health->SetCurrentValue(50);
  host->energy = 3;
  host->drones = 1;
  health->Repair();
  EXPECT_EQ(health->CurrentValue(), 60);
  EXPECT_EQ(host->energyChanges, std::vector<int>{-3});
  EXPECT_EQ(host->droneChanges, std::vector<int>{-1});
  EXPECT_EQ(host->valueChanged, 1);
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial1), 1);

  health->Repair();  // nothing left to pay with
  EXPECT_EQ(health->CurrentValue(), 60);
  EXPECT_EQ(messages.Count(SimpleEvents::NotEnoughEnergy), 2);
  EXPECT_EQ(messages.Count(SimpleEvents::NotEnoughDrones), 2);
}

TEST_F(ResourcesTest, ParameterRepairAtFullValueChangesNothing) {
  auto* strength = Make<GameParameter>(0, 100, 100);
  strength->m_ParameterRepairQty = 10;
  // Ample energy and drones leave the full value as the only reason for the repair to do nothing.
  host->energy = 10;
  host->drones = 10;
  strength->Repair();
  EXPECT_TRUE(host->energyChanges.empty());
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial1), 0);
}

// One energy buys m_RepairBy1Energy points, here 100 + 15 = 115. A successful repair also sends
// ExpensesTypeChanged, although the consumption level stays the same. The second attempt finds no
// energy and leaves the value alone.
TEST_F(ResourcesTest, ConsumableRepairCostsOneEnergy) {
  auto* air = Make<SecondaryResource>(0, 120, 100);
  air->m_RepairBy1Energy = 15;
  host->energy = 1;
  air->Repair();
  EXPECT_EQ(air->CurrentValue(), 115);
  EXPECT_EQ(host->energy, 0);
  EXPECT_EQ(host->valueChanged, 1);
  EXPECT_EQ(messages.Count(SimpleEvents::ExpensesTypeChanged), 1);
  air->Repair();
  EXPECT_EQ(messages.Count(SimpleEvents::NotEnoughEnergy), 1);
  EXPECT_EQ(air->CurrentValue(), 115);

  host->energy = 5;
  air->SetCurrentValue(120);
  air->Repair();  // full: nothing is paid
  EXPECT_EQ(host->energy, 5);
}

TEST_F(ResourcesTest, LevelSwitchSendsAndKeepsTheIndexInRange) {
  auto* fuel = Make<SecondaryResource>(0, 10, 10);
  fuel->m_Penalties = {25, 20, 10};
  fuel->setExpensesType(0);
  EXPECT_FLOAT_EQ(fuel->Penalty(), 25);
  // The index is limited before it is stored, since it later selects from arrays of three
  // elements. The change message is sent for this call too, which makes two.
  fuel->setExpensesType(7);  // a control can only pass 0..2
  EXPECT_EQ(fuel->ExpensesType(), SecondaryResource::ExpensesLevelType::Enhanced);
  EXPECT_EQ(messages.Count(SimpleEvents::ExpensesTypeChanged), 2);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-4.5), -4);
  EXPECT_EQ(RoundHalfEven(-7.5), -8);
  EXPECT_EQ(RoundHalfEven(22.5), 22);
  EXPECT_EQ(RoundHalfEven(2.51), 3);
}

}  // namespace
