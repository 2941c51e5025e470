/*
 * Plays flights and shops in place of a person, acting on the live game objects. MakePlayer builds
 * the player; a careful one rates both answers to an event with AnswerWorth, which averages
 * OutcomeWorth over the weighted outcomes, and that prices each change with PointWorth from the
 * flight's present state. Before a turn it sets expense levels, repairs and then falls back on
 * power-ups, changing the expedition directly and passing the matching button presses to Line, so
 * the script keeps the order of the actions. Shop spends the credits left between flights and
 * records each purchase.
 */
#include "sim/Policy.h"

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "expedition/Expedition.h"
#include "expedition/GameEvent.h"
#include "expedition/Inventory.h"
#include "expedition/Resources.h"
#include "foundation/Constants.h"
#include "foundation/PrefsExtensions.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"

namespace sim {
namespace {

// Gives 0 when there is no inventory, so a caller can simply test the count.
int PowerUps(InventoryItemId id) {
  Inventory* inv = Inventory::Instance();
  return inv ? inv->GetCount(id) : 0;
}

// The worth of one point of a quantity now: scarce quantities are worth more.
double PointWorth(const Expedition& e, OutcomeParameter p) {
  // The share of the maximum picks the weight: 25 of 100 weighs 2.5, 30 of 100 already 1.5, 60 of
  // 100 and more 1. A resource that is absent or has no maximum weighs 1.
  auto scarcity = [](const BasicResource* r) {
    if (!r || r->MaxValue() <= 0) return 1.0;
    const double share = static_cast<double>(r->CurrentValue()) / r->MaxValue();
    return share < 0.3 ? 2.5 : share < 0.6 ? 1.5 : 1.0;
  };
  // Scales a point to a maximum of 100, so resources of different size compare. With health at 50
  // of 200 a point is worth 1.0 * 0.5 * 2.5 = 1.25.
  auto per100 = [](const BasicResource* r) { return r && r->MaxValue() > 0 ? 100.0 / r->MaxValue() : 1.0; };
  switch (p) {
    case OutcomeParameter::Health:
      return 1.0 * per100(e.m_Health.Get()) * scarcity(e.m_Health.Get());
    case OutcomeParameter::Strength:
      return 1.0 * per100(e.m_Strength.Get()) * scarcity(e.m_Strength.Get());
    case OutcomeParameter::Air:
      return 0.35 * per100(e.m_Air.Get()) * scarcity(e.m_Air.Get());
    case OutcomeParameter::Food:
      return 0.35 * per100(e.m_Food.Get()) * scarcity(e.m_Food.Get());
    case OutcomeParameter::Fuel:
      return 0.35 * per100(e.m_Fuel.Get()) * scarcity(e.m_Fuel.Get());
    // From here on the worth is flat, whatever the flight's state: 40 credits weigh as much as one
    // energy.
    case OutcomeParameter::Energy:
      return 2.0;
    case OutcomeParameter::Drones:
      return 3.0;
    case OutcomeParameter::Mineral:
      return 3.0;
    case OutcomeParameter::Credits:
      return 0.05;
  }
  return 0.0;
}

// Adds amount times point worth for each action, then takes 400 for each vital quantity the whole
// outcome would use up. Every price is taken from the state before the outcome, so the order of
// the steps does not matter.
double OutcomeWorth(const Expedition& e, const std::string& outcome) {
  GameData* gd = GameData::Instance();
  double worth = 0;
  // Changes of the same quantity add up before the loss check.
  int vital[4] = {0, 0, 0, 0};  // air, food, health, strength
  for (const OutcomeStep& step : ParseOutcome(outcome)) {
    // A step without an action adds nothing, and without game data the whole outcome is worth 0.
    if (!step.action || !gd) continue;
    const OutcomeAction& a = *step.action;
    const char letter = a.value.size() == 1 ? a.value[0] : '?';
    const int amount =
        gd->EventMagnitude(a.parameterName, letter, a.operation == OutcomeOperation::Minus, e.m_ProbByLevel);
    // The amount is added as it comes, here and in the vital sums, so a loss has to arrive as a
    // negative number.
    worth += amount * PointWorth(e, a.parameter);
    switch (a.parameter) {
      case OutcomeParameter::Air:
        vital[0] += amount;
        break;
      case OutcomeParameter::Food:
        vital[1] += amount;
        break;
      case OutcomeParameter::Health:
        vital[2] += amount;
        break;
      case OutcomeParameter::Strength:
        vital[3] += amount;
        break;
      default:
        break;
    }
  }
  // Same order as in vital, since the loop below pairs the two by index.
  const BasicResource* r[4] = {e.m_Air.Get(), e.m_Food.Get(), e.m_Health.Get(), e.m_Strength.Get()};
  // With 12 air, changes of -8 and -5 add up to -13 and cost 400 once, though neither alone would
  // empty the tank. A quantity the outcome does not lower is left out, even if it stands at 0.
  for (int i = 0; i < 4; ++i)
    if (r[i] && vital[i] < 0 && r[i]->CurrentValue() + vital[i] <= 0) worth -= 400;
  return worth;
}

class CarefulPlayer : public Player {
 public:
  // The generator matters only for random answers; the constant makes its sequence differ from one
  // seeded with the plain seed, and equal seeds still repeat the same answers.
  CarefulPlayer(bool randomAnswers, uint64_t seed) : randomAnswers_(randomAnswers), rng_(seed ^ 0xC0FFEEULL) {}

  int Answer(const Expedition& e, const GameEvent& event) override {
    if (randomAnswers_) return static_cast<int>(rng_() % 2);
    // The second answer has to be strictly better; a tie goes to the first.
    return AnswerWorth(e, event, 1) > AnswerWorth(e, event, 0) ? 1 : 0;
  }

  // The levels are set first, then repairs are made one at a time, and power-ups come last because
  // they are judged by what the repairs left. If one of the six resources is missing, nothing is
  // done.
  void BeforeTurn(Expedition& e) override {
    SecondaryResource* fuel = e.m_Fuel.Get();
    GameParameter* health = e.m_Health.Get();
    GameParameter* strength = e.m_Strength.Get();
    if (!fuel || !health || !strength || !e.m_Air || !e.m_Food || !e.m_Energy) return;
    // The crew holds up: fly fast. Worn down: at the basic level the wear is smaller.
    const bool fit = Share(*health) > 0.6 && Share(*strength) > 0.6;
    SetLevel(*fuel, "Fuel", fit ? 2 : 1);
    SetLevel(*e.m_Air, "Air", 1);
    SetLevel(*e.m_Food, "Food", 1);

    const float left = e.FullDistance() - e.CurrentDistance();
    // Within two turns of the end: at speed 10 this starts at 20 units left, the 0.01 absorbing
    // float error. From then on, repairs made because a value is low must leave the energy for the
    // jump out.
    const bool nearArrival = left <= e.CurrentSpeed() * 2.0f + 0.01f;
    const int reserve = nearArrival ? e.EnergyToJumpOut() : 0;
    // Each round makes at most one repair and then reads energy and predictions afresh. A round
    // without a repair ends the loop; the limit of 40 ends it even if repairs kept succeeding.
    for (int guard = 0; guard < 40; ++guard) {
      const int energy = e.CurrentEnergy();
      bool repaired = false;
      // The crew and the hull first: a loss there is the loss of the ship.
      for (auto [p, name, delta] :
           {std::tuple<GameParameter*, const char*, int>{health, "Health", e.PredictHealthDelta()},
            {strength, "Strength", e.PredictStrengthDelta()}}) {
        if (repaired) break;
        // Judged by the value after the coming turn. With a maximum of 100 and a value of 50, a
        // predicted -4 leaves 46 and is accepted, while -6 leaves 44 and calls for a repair. A
        // full value cannot be repaired further.
        if (p->CurrentValue() + delta >= p->MaxValue() * 45 / 100 || p->CurrentValue() >= p->MaxValue()) continue;
        if (energy - p->EnergyForRepairing() >= reserve && e.DronesAvailable() >= p->DronesForRepairing() &&
            p->RepairQty() > 0) {
          Repair(*p, name);
          repaired = true;
        }
      }
      for (auto [r, name] : {std::pair<SecondaryResource*, const char*>{e.m_Air.Get(), "Air"},
                             {e.m_Food.Get(), "Food"},
                             {fuel, "Fuel"}}) {
        if (repaired) break;
        // The same test for supplies at 30 percent: 70 of 200 with a turn delta of -12 gives 58,
        // below 60, so it is refilled.
        if (r->CurrentValue() + r->TurnDelta() >= r->MaxValue() * 30 / 100 || r->CurrentValue() >= r->MaxValue())
          continue;
        if (energy - 1 >= reserve && r->m_RepairBy1Energy > 0) {
          Repair(*r, name);
          repaired = true;
        }
      }
      // Energy the banks cannot hold is spent on the quantity that is lowest.
      if (!repaired && energy + e.m_Energy->Delta() > e.m_Energy->MaxValue()) {
        // Compared by share, not by amount: 40 of 200 goes before 30 of 100. It stays null when
        // all three are full, and then the loop ends.
        BasicResource* lowest = nullptr;
        const char* lowestName = nullptr;
        for (auto [r, name] :
             {std::pair<BasicResource*, const char*>{e.m_Air.Get(), "Air"}, {e.m_Food.Get(), "Food"}, {fuel, "Fuel"}})
          if (r->CurrentValue() < r->MaxValue() && (!lowest || Share(*r) < Share(*lowest))) {
            lowest = r;
            lowestName = name;
          }
        if (lowest) {
          // The downcast holds because each candidate in the list above is a SecondaryResource.
          Repair(*static_cast<SecondaryResource*>(lowest), lowestName);
          repaired = true;
        }
      }
      if (!repaired) break;
    }
    // What repairs cannot mend in time, a power-up does.
    for (auto [p, id, button, delta] :
         {std::tuple<GameParameter*, InventoryItemId, const char*, int>{health, InventoryItemId::PowerUpHealth,
                                                                        "Health", e.PredictHealthDelta()},
          {strength, InventoryItemId::PowerUpStrength, "Strength", e.PredictStrengthDelta()}}) {
      const bool canRepair =
          e.CurrentEnergy() >= p->EnergyForRepairing() && e.DronesAvailable() >= p->DronesForRepairing();
      const int after = p->CurrentValue() + delta;
      // With a maximum of 100, a predicted 18 uses a power-up at once, while a predicted 30 does
      // so only if energy or drones do not suffice for a repair.
      if (PowerUps(id) > 0 && (after <= p->MaxValue() * 20 / 100 || (!canRepair && after < p->MaxValue() * 35 / 100)))
        UsePowerUp(id, button);
    }
    if (nearArrival && e.CurrentEnergy() + e.m_Energy->Delta() < e.EnergyToJumpOut() &&
        PowerUps(InventoryItemId::PowerUpEnergy) > 0)
      UsePowerUp(InventoryItemId::PowerUpEnergy, "Energy");
  }

  void Shop(GamePlayer& gp, int expedition, std::vector<Purchase>& bought) override {
    // A better ship first when it is open and paid for; otherwise improvements, keeping
    // half the savings when a better ship is open but not yet affordable.
    const bool extra = PrefsExtensions::GetBool(Constants::PrefKeys::c_ExtraShips, false);
    // Without the extra ships only the first half of the list is looked at, so this relies on the
    // order of the fleet.
    const size_t count = extra ? gp.m_SpaceShips.size() : gp.m_SpaceShips.size() / 2;
    gp.ActivateMainShip();
    Spaceship* main = gp.SpaceShip();
    const int mainPrice = main ? main->m_Price : 0;
    int bestIndex = -1;
    long long target = -1;
    for (size_t i = 0; i < count; ++i) {
      Spaceship* s = gp.m_SpaceShips[i].Get();
      // Price is the measure of a better ship: one that costs no more than the main ship is passed
      // over.
      if (!s || s->SpaceShipOwned() || s->m_Price <= mainPrice || gp.PlayerLevel() < s->m_AvailableAtLevel) continue;
      if (s->CanBeBought(gp.PlayerLevel(), gp.PlayerCredits())) {
        // The dearest affordable ship is bought, and the cheapest unaffordable one becomes the
        // target. With 6000 credits and ships at 3000, 5000 and 9000, the 5000 one is bought and
        // 9000 is the target.
        if (bestIndex < 0 || s->m_Price > gp.m_SpaceShips[static_cast<size_t>(bestIndex)]->m_Price)
          bestIndex = static_cast<int>(i);
      } else if (target < 0 || s->m_Price < target) {
        target = s->m_Price;
      }
    }
    if (bestIndex >= 0) {
      Spaceship* s = gp.m_SpaceShips[static_cast<size_t>(bestIndex)].Get();
      if (s->Buy()) {
        bought.push_back({expedition, "ship:" + s->m_InternalName});
        gp.m_CurrentShipIndex = bestIndex;
        gp.SetCurrentAsMainShip();
        gp.SaveData();
        main = s;
      }
    }
    if (!main) return;
    // Worked out once, after a ship purchase: 1000 credits left and a target give a floor of 500
    // for all improvements below.
    const long long keep = target > 0 ? gp.PlayerCredits() / 2 : 0;
    // The position is the parameter index that ParameterByIndex takes, so both must keep the same
    // order.
    static const char* kParams[] = {"energy", "air", "food", "fuel", "drones", "speed"};
    // Speed first (a faster ship wears the crew less per sector), then the supplies.
    static const int kOrder[] = {5, 3, 1, 2, 0, 4};
    for (int guard = 0; guard < 30; ++guard) {
      int pick = -1;
      long long cheapest = 0;
      for (int p : kOrder) {
        Spaceship::SpaceshipParameter* param = main->ParameterByIndex(p);
        const Spaceship::Improvement* next = param ? param->NextImprovement() : nullptr;
        if (!next || !main->IsReadyToUpgrade(*param, true)) continue;
        if (gp.PlayerCredits() - next->costCredits < keep) continue;
        // The cheapest improvement wins; kOrder decides only between equal costs, because a later
        // parameter has to be strictly cheaper.
        if (pick < 0 || next->costCredits < cheapest) {
          pick = p;
          cheapest = next->costCredits;
        }
      }
      if (pick < 0) break;
      Spaceship::SpaceshipParameter* param = main->ParameterByIndex(pick);
      const int index = param->ImprovementIdx() + 1;
      // UpgradeFuelPenalties returns nothing, so success is read from the index: from 0, index is
      // 1, and the test 1 + 1 > 1 holds only if the purchase raised it.
      bool ok = pick == 5 ? (main->UpgradeFuelPenalties(), param->ImprovementIdx() + 1 > index)
                          : main->UpgradeParameter(*param, kParams[pick]);
      if (!ok) break;
      bought.push_back({expedition, main->m_InternalName + ":" + kParams[pick] + ":" + std::to_string(index)});
    }
  }

 private:
  // Without a maximum the resource counts as full, so it is neither worn down nor the lowest.
  static double Share(const BasicResource& r) {
    return r.MaxValue() > 0 ? static_cast<double>(r.CurrentValue()) / r.MaxValue() : 1.0;
  }
  void SetLevel(SecondaryResource& r, const char* panel, int level) {
    // An unchanged level writes no script line, as there is no button to press.
    if (static_cast<int>(r.ExpensesType()) == level) return;
    static const char* kNames[] = {"LevelEconomy", "LevelBasic", "LevelEnhanced"};
    r.setExpensesType(level);
    Line(std::string("tap Canvas/Cabin/") + panel + "/" + kNames[level]);
    Line("wait 0.3");
  }
  void Repair(SecondaryResource& r, const char* panel) {
    r.Repair();
    Line(std::string("tap Canvas/Cabin/") + panel + "/Repair");
    Line("wait 0.3");
  }
  void Repair(GameParameter& p, const char* panel) {
    p.Repair();
    Line(std::string("tap Canvas/Cabin/") + panel + "/Repair");
    Line("wait 0.3");
  }
  // Takes one piece and writes the presses that open the list, choose, confirm and close. It does
  // not check the count; the callers do so first.
  void UsePowerUp(InventoryItemId id, const char* button) {
    Inventory* inv = Inventory::Instance();
    if (!inv) return;
    Line("tap Canvas/Cabin/Powerups/Short/Total");
    Line("wait 0.5");
    Line(std::string("tap Canvas/Cabin/Powerups/Long/Content/") + button);
    Line("wait 1");
    Line("tap DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton");
    Line("wait 1.5");
    Line("tap Canvas/Cabin/Powerups/Long/Close");
    Line("wait 0.5");
    inv->ConsumeItem(id, 1);
  }

  bool randomAnswers_;
  std::mt19937_64 rng_;
};

// Never repairs, never uses a power-up, buys nothing, always gives the first answer.
class CarelessPlayer : public Player {
 public:
  int Answer(const Expedition&, const GameEvent&) override { return 0; }
  void BeforeTurn(Expedition&) override {}
  void Shop(GamePlayer& gp, int, std::vector<Purchase>&) override { gp.ActivateMainShip(); }
};

}  // namespace

// A weighted mean, so the weights need not add up to 100: weights 30 and 10 with worths 4 and -8
// give (120 - 80) / 40 = 1. The answer is used as an index and must be 0 or 1.
double AnswerWorth(const Expedition& e, const GameEvent& event, int answer) {
  const auto& slots = event.consequences[static_cast<size_t>(answer)];
  double total = 0, weights = 0;
  for (const auto& s : slots) {
    if (!s || s->probability <= 0) continue;
    total += s->probability * OutcomeWorth(e, s->result);
    weights += s->probability;
  }
  // An answer without a usable outcome is neutral.
  return weights > 0 ? total / weights : 0.0;
}

std::unique_ptr<Player> MakePlayer(Policy policy, uint64_t seed) {
  switch (policy) {
    case Policy::Careful:
      return std::make_unique<CarefulPlayer>(false, seed);
    case Policy::CarefulRandom:
      return std::make_unique<CarefulPlayer>(true, seed);
    case Policy::Careless:
      return std::make_unique<CarelessPlayer>();
  }
  // Reached for a value outside the enum, which plays as the careful policy.
  return std::make_unique<CarefulPlayer>(false, seed);
}

}  // namespace sim
