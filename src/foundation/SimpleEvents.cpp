/*
 * Converts events to text and back through one fixed table that both directions scan from the top.
 * An event therefore needs a row to be named or read, and a name given out by one function is
 * accepted by the other. Reading also takes a decimal number, but only one that belongs to a row.
 * The table is constant, so lookups change no shared state.
 */
#include "foundation/SimpleEvents.h"

#include <charconv>
#include <utility>

namespace {
// A new event needs a row here, otherwise it has no name and is refused both as text and as a
// number. The spelling is part of the contract because names are compared exactly: changing
// "StatisticExpeditionsSuccessfull" would make text that holds the present spelling unreadable.
// Rows may stand in any order as long as names and values stay distinct.
constexpr std::pair<SimpleEvents, std::string_view> kNames[] = {
    {SimpleEvents::Unknown, "Unknown"},
    {SimpleEvents::InventoryBase, "InventoryBase"},
    {SimpleEvents::InventoryChanged, "InventoryChanged"},
    {SimpleEvents::ExpensesTypeChanged, "ExpensesTypeChanged"},
    {SimpleEvents::ParameterValueChanged, "ParameterValueChanged"},
    {SimpleEvents::ExpeditionTurnEnd, "ExpeditionTurnEnd"},
    {SimpleEvents::LeaveSector, "LeaveSector"},
    {SimpleEvents::UpdateControls, "UpdateControls"},
    {SimpleEvents::ActivateParameter, "ActivateParameter"},
    {SimpleEvents::BonusSectorComplete, "BonusSectorComplete"},
    {SimpleEvents::NotEnoughEnergy, "NotEnoughEnergy"},
    {SimpleEvents::NotEnoughDrones, "NotEnoughDrones"},
    {SimpleEvents::GameDataBase, "GameDataBase"},
    {SimpleEvents::TutorialBase, "TutorialBase"},
    {SimpleEvents::Tutorial1, "Tutorial1"},
    {SimpleEvents::Tutorial_GM_FirstSector, "Tutorial_GM_FirstSector"},
    {SimpleEvents::Tutorial_GM_FirstInfo, "Tutorial_GM_FirstInfo"},
    {SimpleEvents::Tutorial_Parameter_Changed, "Tutorial_Parameter_Changed"},
    {SimpleEvents::Tutorial_After_Event_Result, "Tutorial_After_Event_Result"},
    {SimpleEvents::Tutorial_Powerups, "Tutorial_Powerups"},
    {SimpleEvents::Tutorial_Powerups_Apply, "Tutorial_Powerups_Apply"},
    {SimpleEvents::Tutorial_NewShipsAvailable, "Tutorial_NewShipsAvailable"},
    {SimpleEvents::Tutorial_ExpeditionComplete, "Tutorial_ExpeditionComplete"},
    {SimpleEvents::Tutorial_ExpeditionCompletePressed, "Tutorial_ExpeditionCompletePressed"},
    {SimpleEvents::GlobalMapBase, "GlobalMapBase"},
    {SimpleEvents::PlayDead, "PlayDead"},
    {SimpleEvents::BackgroundChanged, "BackgroundChanged"},
    {SimpleEvents::LivesRestored, "LivesRestored"},
    {SimpleEvents::StatisticBase, "StatisticBase"},
    {SimpleEvents::StatisticEventsOpen, "StatisticEventsOpen"},
    {SimpleEvents::StatisticQuestsOpen, "StatisticQuestsOpen"},
    {SimpleEvents::StatisticExpeditionsSuccessfull, "StatisticExpeditionsSuccessfull"},
    {SimpleEvents::StatisticExpeditionsFailed, "StatisticExpeditionsFailed"},
    {SimpleEvents::StatisticExpeditionsAborted, "StatisticExpeditionsAborted"},
    {SimpleEvents::StatisticExpeditionsDistanceTotal, "StatisticExpeditionsDistanceTotal"},
    {SimpleEvents::StatisticsFuelBurned, "StatisticsFuelBurned"},
    {SimpleEvents::StatisticsEnergyProduced, "StatisticsEnergyProduced"},
    {SimpleEvents::StatisticsEnergyConsumed, "StatisticsEnergyConsumed"},
    {SimpleEvents::StatisticsFoodConsumed, "StatisticsFoodConsumed"},
    {SimpleEvents::StatisticsAirConsumed, "StatisticsAirConsumed"},
    {SimpleEvents::StatisticsMovesZeroSpeed, "StatisticsMovesZeroSpeed"},
    {SimpleEvents::StatisticsTotalMoves, "StatisticsTotalMoves"},
    {SimpleEvents::StatisticsSectorsOpened, "StatisticsSectorsOpened"},
    {SimpleEvents::StatisticsExpeditionLongest, "StatisticsExpeditionLongest"},
    {SimpleEvents::StatisticsExpeditionsLongestSector, "StatisticsExpeditionsLongestSector"},
    {SimpleEvents::StatisticsDronesUsed, "StatisticsDronesUsed"},
    {SimpleEvents::StatisticsOpenCODs, "StatisticsOpenCODs"},
    {SimpleEvents::StatisticsCreditsEarned, "StatisticsCreditsEarned"},
    {SimpleEvents::StatisticsCreditsSpent, "StatisticsCreditsSpent"},
    {SimpleEvents::StatisticsMineralsFound, "StatisticsMineralsFound"},
    {SimpleEvents::StatisticsFlightsScout, "StatisticsFlightsScout"},
    {SimpleEvents::StatisticsFlightsRogue, "StatisticsFlightsRogue"},
    {SimpleEvents::StatisticsFlightsStalker, "StatisticsFlightsStalker"},
    {SimpleEvents::StatisticsFlightsRaider, "StatisticsFlightsRaider"},
    {SimpleEvents::StatisticsFlightsOverlord, "StatisticsFlightsOverlord"},
    {SimpleEvents::StatisticsSpaceshipUpgrades, "StatisticsSpaceshipUpgrades"},
    {SimpleEvents::StatisticsAchTaken, "StatisticsAchTaken"},
    {SimpleEvents::StatisticsAchLevelAchieved, "StatisticsAchLevelAchieved"},
};
}  // namespace

// The returned view points at a string literal from the table, so it stays valid for the whole run
// and the caller has nothing to free.
std::string_view SimpleEventsName(SimpleEvents e) {
  for (auto& [v, n] : kNames)
    if (v == e) return n;
  // No row has an empty name, so an empty result can only mean that the event is not in the table.
  return {};
}

// Writes out only on success; after false the caller's previous value is still there, so a default
// can be set before the call.
bool SimpleEventsFromString(std::string_view text, SimpleEvents& out) {
  // Names are tried first, with case and blanks significant: "tutorial1" does not match
  // "Tutorial1", and it then fails as a number too.
  for (auto& [v, n] : kNames)
    if (n == text) {
      out = v;
      return true;
    }
  int number = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "12abc" parses as 12 but stops at the "a" and is refused.
  // Empty text and numbers too large for an int set ec and are refused as well.
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  // The number is looked up rather than cast, so out never receives a value that has no name.
  for (auto& [v, n] : kNames)
    if (static_cast<int>(v) == number) {
      out = v;
      return true;
    }
  return false;
}
