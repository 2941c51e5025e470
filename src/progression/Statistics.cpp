/*
 * Keeps the player's lifetime counters, passes changes on to the achievements, and turns the
 * counters into page text and JSON. The setters store a value first and then mostly hand the new
 * total to Report, which forwards it through the service table; a flight is instead reported as an
 * increment of one. GetStatValue reads the same fields by a fixed line number, and Visit names
 * them for storage. Loading works on the fields directly and so reports nothing by itself.
 */
#include "progression/Statistics.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/Checked.h"
#include "engine/core/Log.h"
#include "engine/data/Record.h"
#include "foundation/Constants.h"
#include "foundation/GameServices.h"
#include "foundation/Helpers.h"
#include "progression/GameData.h"
#include "ships/Spaceship.h"

namespace {

// An empty entry in the table is skipped, since calling an empty std::function throws. With
// replace true the value is the new total; with false it is an amount to add.
void Report(SimpleEvents id, int value, bool replace) {
  auto& report = GameServices::Get().reportStatistic;
  if (report) report(id, value, replace);
}

// round(value x 100), halves to the even neighbour (the product is taken in float). A total
// beyond the int range (a distance of 2.15e7 and more, a damaged 1e38) is held at the limit.
int Hundredths(float value) {
  float scaled = value * 100.0f;
  // Under the default rounding mode 0.125 becomes 12.5 and then 12, while 0.375 becomes 37.5 and
  // then 38.
  return engine::CheckedNumber<int>(std::nearbyint(static_cast<double>(scaled))).value;
}

// Without a localization entry the text id itself is shown, so the line still has a unit.
std::string Units() {
  auto& text = GameServices::Get().localizedText;
  return text ? text(Constants::TextIds::c_DISTANCE_UNITS) : std::string(Constants::TextIds::c_DISTANCE_UNITS);
}

std::string Rate(long long value) { return std::to_string(value) + " %"; }

}  // namespace

// Clears the two lists only; the counters keep whatever values they have.
void Statistics::Init() {
  Events_Open.clear();
  Quests_Open.clear();
}

// The setter's own rules still apply. Through SetExpeditions_Longest a sum that is not larger is
// dropped, and through SetExpeditions_Aborted_Death the sum is ignored and one is added.
void Statistics::Add(void (Statistics::*set)(int32_t), int32_t (Statistics::*get)() const, long long delta) {
  (this->*set)(SaturatingAdd((this->*get)(), delta));
}

void Statistics::SetExpeditions_Successfull(int32_t v) {
  m_Expeditions_Successfull = v;
  Report(SimpleEvents::StatisticExpeditionsSuccessfull, v, true);
}

void Statistics::SetExpeditions_Failed(int32_t v) {
  m_Expeditions_Failed = v;
  Report(SimpleEvents::StatisticExpeditionsFailed, v, true);
}

// Each call counts one more failure, even if v equals the stored value, so call it once per
// aborted expedition and do not raise the failed counter separately.
void Statistics::SetExpeditions_Aborted_Jump(int32_t v) {
  m_Expeditions_Aborted_Jump = v;
  Report(SimpleEvents::StatisticExpeditionsAborted, v, true);
  SetExpeditions_Failed(engine::SaturatingAdd(m_Expeditions_Failed, 1));
}

// The field keeps the float as given; the achievements receive whole hundredths, so 12.5 is
// reported as 1250.
void Statistics::SetExpeditions_Distance_Total(float v) {
  m_Expeditions_Distance_Total = v;
  Report(SimpleEvents::StatisticExpeditionsDistanceTotal, Hundredths(v), true);
}

void Statistics::SetExpeditions_Fuel_Burned(int32_t v) {
  m_Expeditions_Fuel_Burned = v;
  Report(SimpleEvents::StatisticsFuelBurned, v, true);
}

void Statistics::SetExpeditions_Energy_Produced(int32_t v) {
  m_Expeditions_Energy_Produced = v;
  Report(SimpleEvents::StatisticsEnergyProduced, v, true);
}

void Statistics::SetExpeditions_Energy_Consumed(int32_t v) {
  m_Expeditions_Energy_Consumed = v;
  Report(SimpleEvents::StatisticsEnergyConsumed, v, true);
}

void Statistics::SetExpeditions_Food_Consumed(int32_t v) {
  m_Expeditions_Food_Consumed = v;
  Report(SimpleEvents::StatisticsFoodConsumed, v, true);
}

void Statistics::SetExpeditions_Air_Consumed(int32_t v) {
  m_Expeditions_Air_Consumed = v;
  Report(SimpleEvents::StatisticsAirConsumed, v, true);
}

void Statistics::SetExpeditions_Moves_Zero_Speed(int32_t v) {
  m_Expeditions_Moves_Zero_Speed = v;
  Report(SimpleEvents::StatisticsMovesZeroSpeed, v, true);
}

void Statistics::SetExpeditions_Total_Moves(int32_t v) {
  m_Expeditions_Total_Moves = v;
  Report(SimpleEvents::StatisticsTotalMoves, v, true);
}

void Statistics::SetExpeditions_Sectors_Opened(int32_t v) {
  m_Expeditions_Sectors_Opened = v;
  Report(SimpleEvents::StatisticsSectorsOpened, v, true);
}

// An equal value is turned away too, so a repeated record is not reported again.
void Statistics::SetExpeditions_Longest(int32_t v) {
  if (v <= m_Expeditions_Longest) return;
  m_Expeditions_Longest = v;
  Report(SimpleEvents::StatisticsExpeditionLongest, v, true);
}

void Statistics::SetExpeditions_Longest_Sector(float v) {
  // Written as a negated "greater than" so that NaN is turned away as well; with "v <= ..." a NaN
  // would pass and be stored, and no later value could replace it.
  if (!(v > m_Expeditions_Longest_Sector)) return;
  m_Expeditions_Longest_Sector = v;
  Report(SimpleEvents::StatisticsExpeditionsLongestSector, Hundredths(v), true);
}

void Statistics::SetExpeditions_Drones_Used(int32_t v) {
  m_Expeditions_Drones_Used = v;
  Report(SimpleEvents::StatisticsDronesUsed, v, true);
}

// The death count itself is not reported; the achievements hear of it only as a failed expedition,
// through SetExpeditions_Failed.
void Statistics::SetExpeditions_Aborted_Death(int32_t) {
  m_Expeditions_Aborted_Death = engine::SaturatingAdd(m_Expeditions_Aborted_Death, 1);
  SetExpeditions_Failed(engine::SaturatingAdd(m_Expeditions_Failed, 1));
}

void Statistics::SetCredits_Earned(int32_t v) {
  m_Credits_Earned = v;
  Report(SimpleEvents::StatisticsCreditsEarned, v, true);
}

void Statistics::SetCredits_Spent(int32_t v) {
  m_Credits_Spent = v;
  Report(SimpleEvents::StatisticsCreditsSpent, v, true);
}

void Statistics::SetMinerals_Found(int32_t v) {
  m_Minerals_Found = v;
  Report(SimpleEvents::StatisticsMineralsFound, v, true);
}

void Statistics::SetSpaceships_Upgrades(int32_t v) {
  m_Spaceships_Upgrades = v;
  Report(SimpleEvents::StatisticsSpaceshipUpgrades, v, true);
}

void Statistics::StoreSpaceshipInfo(int spaceshipType, bool shipIsLost) {
  // The type is used as an array index and as an offset into SimpleEvents below, so it has to be
  // checked before either.
  if (spaceshipType < 0 || spaceshipType >= kShipTypes) {
    engine::Log::Errorf("Statistics: unknown spaceship type {}; the flight is not counted", spaceshipType);
    return;
  }
  auto& flights = Spaceships_Flights_By_Type[static_cast<size_t>(spaceshipType)];
  flights = engine::SaturatingAdd(flights, 1);
  // The event is found by offset: type 2 is StatisticsFlightsScout + 2. The five flight events
  // must therefore stay consecutive and in the order of the ship types. Here 1 is an amount to
  // add, unlike the totals sent by the setters.
  Report(static_cast<SimpleEvents>(static_cast<int>(SimpleEvents::StatisticsFlightsScout) + spaceshipType), 1,
         false);
  if (shipIsLost) {
    auto& deaths = Spaceships_Deathes_By_Type[static_cast<size_t>(spaceshipType)];
    deaths = engine::SaturatingAdd(deaths, 1);
  }
}

// The index is the fixed number of a page line. Single values are handled in the switch; 27-31,
// 32-36 and 37-41 are blocks of one line per ship type, handled after it. Changing kShipTypes
// means renumbering these blocks.
std::string Statistics::GetStatValue(int idx) const {
  auto str = [](long long v) { return std::to_string(v); };
  switch (idx) {
    case 0: return str(m_Expeditions_Successfull);
    case 1: return str(m_Expeditions_Failed);
    case 2: return str(m_Expeditions_Aborted_Jump);
    case 3: return str(Hundredths(m_Expeditions_Distance_Total)) + " " + Units();
    case 4: return str(m_Expeditions_Fuel_Burned);
    case 5: return str(m_Expeditions_Energy_Produced);
    case 6: return str(m_Expeditions_Energy_Consumed);
    case 7: return str(m_Expeditions_Food_Consumed);
    case 8: return str(m_Expeditions_Air_Consumed);
    case 9: return str(m_Expeditions_Moves_Zero_Speed);
    case 10: return str(Hundredths(Expeditions_Distance_Turbo_Mode)) + " " + Units();
    case 11: return str(m_Expeditions_Total_Moves);
    case 12: {
      // Widened to 64 bits because both the sum and the product with 100 can leave the int32
      // range. 3 successes and 4 failures give 300 / 7 = 42 %; with no finished expedition the
      // rate is 0.
      long long total = static_cast<long long>(m_Expeditions_Successfull) + m_Expeditions_Failed;
      return Rate(total == 0 ? 0 : static_cast<long long>(m_Expeditions_Successfull) * 100 / total);
    }
    case 13: return str(m_Expeditions_Sectors_Opened);
    case 14: return str(m_Expeditions_Longest);
    case 15:
      return str(engine::CheckedNumber<long long>(m_Expeditions_Longest_Sector * 100.0f).value) + " " + Units();
    case 16: return str(m_Expeditions_Drones_Used);
    case 17: {
      // Ten million ticks make a second: 37,250,000,000 ticks are 3725 seconds, shown as 01:02:05.
      // Hours are not wrapped into days, so 100 hours read 100:00:00.
      long long seconds = Expeditions_Ticks / 10'000'000;
      return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    case 18: return str(m_Expeditions_Aborted_Death);
    case 19: return str(Death_Cause_Strength);
    case 20: return str(Death_Cause_Health);
    case 21: return str(Death_Cause_Food);
    case 22: return str(Death_Cause_Air);
    case 23: return str(m_Credits_Earned);
    case 24: return str(m_Credits_Spent);
    case 25: return str(m_Minerals_Found);
    case 26: {
      // Finds the most flown ship type. The strict comparison lets the lower type win a tie:
      // flights {2, 5, 5, 0, 0} give type 1. If nothing has flown, the line is empty.
      int best = -1;
      for (int t = 0; t < kShipTypes; ++t)
        if (Spaceships_Flights_By_Type[static_cast<size_t>(t)] > 0 &&
            (best < 0 || Spaceships_Flights_By_Type[static_cast<size_t>(t)] >
                             Spaceships_Flights_By_Type[static_cast<size_t>(best)]))
          best = t;
      if (best < 0) return {};
      auto& text = GameServices::Get().localizedText;
      const char* id = Spaceship::GetSpaceshipTypeID(static_cast<Spaceship::SpaceshipType>(best));
      return text ? text(id) : std::string(id);
    }
    case 42: return str(m_Spaceships_Upgrades);
    case 43: {
      const GameData* data = GameData::Instance();
      // The total comes from the catalogue and is shown as 0 while there is none, so 12 opened
      // events read "12/0".
      return str(static_cast<long long>(Events_Open.size())) + "/" + str(data ? data->m_TotalEvents : 0);
    }
    case 44: {
      const GameData* data = GameData::Instance();
      return str(static_cast<long long>(Quests_Open.size())) + "/" + str(data ? data->m_TotalQuests : 0);
    }
    default: break;
  }
  // The block start is subtracted to get the ship type: index 29 is type 2.
  if (idx >= 27 && idx <= 31) return str(Spaceships_Flights_By_Type[static_cast<size_t>(idx - 27)]);
  if (idx >= 32 && idx <= 36) return str(Spaceships_Deathes_By_Type[static_cast<size_t>(idx - 32)]);
  if (idx >= 37 && idx <= 41) {
    size_t t = static_cast<size_t>(idx - 37);
    long long flights = Spaceships_Flights_By_Type[t];
    long long losses = Spaceships_Deathes_By_Type[t];
    // Share of flights that did not end in a loss, rounded down: 8 flights with 3 losses give 500
    // / 8 = 62 %. A type that has not flown shows 0 rather than dividing by zero.
    return Rate(flights == 0 ? 0 : (flights - losses) * 100 / flights);
  }
  return "unknown id " + std::to_string(idx);
}

std::string Statistics::ToJson() const { return engine::ToJson(*this); }

// Parses into a separate record and moves it over only on success, so a failed read leaves out
// unchanged.
bool Statistics::FromJson(std::string_view text, Statistics& out) {
  Statistics read;
  if (!engine::FromJson(text, read, "Statistics")) return false;
  out = std::move(read);
  return true;
}

// The names are the keys of the stored JSON, including the leading underscore some of them carry.
// Renaming one makes the old saved member unknown, and the field then keeps its default on
// loading. The visitor gets the fields themselves, not the setters, so restoring the aborted jumps
// does not add a failure.
void Statistics::Visit(engine::RecordVisitor& v) {
  v.Field("_Expeditions_Successfull", m_Expeditions_Successfull);
  v.Field("_Expeditions_Failed", m_Expeditions_Failed);
  v.Field("_Expeditions_Aborted_Jump", m_Expeditions_Aborted_Jump);
  v.Field("_Expeditions_Distance_Total", m_Expeditions_Distance_Total);
  v.Field("_Expeditions_Fuel_Burned", m_Expeditions_Fuel_Burned);
  v.Field("_Expeditions_Energy_Produced", m_Expeditions_Energy_Produced);
  v.Field("_Expeditions_Energy_Consumed", m_Expeditions_Energy_Consumed);
  v.Field("_Expeditions_Food_Consumed", m_Expeditions_Food_Consumed);
  v.Field("_Expeditions_Air_Consumed", m_Expeditions_Air_Consumed);
  v.Field("_Expeditions_Moves_Zero_Speed", m_Expeditions_Moves_Zero_Speed);
  v.Field("Expeditions_Distance_Turbo_Mode", Expeditions_Distance_Turbo_Mode);
  v.Field("_Expeditions_Total_Moves", m_Expeditions_Total_Moves);
  v.Field("_Expeditions_Sectors_Opened", m_Expeditions_Sectors_Opened);
  v.Field("_Expeditions_Longest", m_Expeditions_Longest);
  v.Field("_Expeditions_Longest_Sector", m_Expeditions_Longest_Sector);
  v.Field("_Expeditions_Drones_Used", m_Expeditions_Drones_Used);
  v.Field("Expeditions_Ticks", Expeditions_Ticks);
  v.Field("_Expeditions_Aborted_Death", m_Expeditions_Aborted_Death);
  v.Field("Death_Cause_Strength", Death_Cause_Strength);
  v.Field("Death_Cause_Health", Death_Cause_Health);
  v.Field("Death_Cause_Food", Death_Cause_Food);
  v.Field("Death_Cause_Air", Death_Cause_Air);
  v.Field("_Credits_Earned", m_Credits_Earned);
  v.Field("_Credits_Spent", m_Credits_Spent);
  v.Field("_Minerals_Found", m_Minerals_Found);
  v.Field("Spaceships_Flights_By_Type", Spaceships_Flights_By_Type);
  v.Field("Spaceships_Deathes_By_Type", Spaceships_Deathes_By_Type);
  v.Field("_Spaceships_Upgrades", m_Spaceships_Upgrades);
  v.Field("Events_Open", Events_Open);
  v.Field("Quests_Open", Quests_Open);
}
