// Sector generation: names, kinds, lengths and difficulty of new sectors.
#include <fmt/format.h>
#include <cmath>

#include "engine/core/Checked.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "foundation/Constants.h"
#include "progression/Episode.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"

namespace {

// Letter() indexes these 26 characters with Range(0, 26), so that bound must follow any change of
// this string.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// A name is drawn again while it is already known; this many tries is far beyond
// what any real profile needs (there are over 600,000 names per galaxy).
constexpr int kMaxNameTries = 100000;

char Letter() { return kAlphabet[static_cast<size_t>(engine::Random::Range(0, 26))]; }

// "#.00": two decimals, no leading zero before the point (0.5 -> ".50").
std::string TwoDecimals(float value) {
  // Tested first, because fmt would print a lower-case "nan" here.
  if (std::isnan(value)) return "NaN";
  std::string s = fmt::format("{:.2f}", value);
  // Only a lone zero before the point is dropped: 0.25 gives ".25" and -0.25 gives "-.25", while
  // 10.25 stays "10.25" because it does not start with "0.".
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

}  // namespace

// Builds a name such as "ABA1234-XY". Neighbours among the first three letters differ, though the
// third may repeat the first. The result goes only into m_BaseSectorName: the known sectors are
// not consulted and nothing is written to the preferences here.
void GamePlayer::GenerateBaseSectorName() {
  std::string name;
  name += Letter();
  char second;
  do second = Letter();
  while (second == name[0]);
  name += second;
  char third;
  do third = Letter();
  while (third == second);
  name += third;

  // Multiples of 1111 in this range are the numbers with four equal digits, such as 2222; they are
  // drawn again.
  int number;
  do number = engine::Random::Range(1001, 9999);
  while (number % 1111 == 0);
  name += std::to_string(number);
  name += '-';
  name += Letter();
  name += Letter();
  m_BaseSectorName = std::move(name);
}

// Draws candidates until one is not in m_KnownSectors and puts it in m_SectorName. From the base
// "ABA1234-XY", Simple keeps "ABA1" and draws the rest, as in "ABA1357-QZ"; any other type keeps
// the first letter and everything from position 4 on, as in "AKT5234-XY". The name is not added to
// m_KnownSectors here.
void GamePlayer::GenerateSectorName(SectorGeneratorType sgtype) {
  // Both generators need the base name's first four characters.
  if (m_BaseSectorName.size() < 4) {
    engine::Log::Errorf("GamePlayer: the base sector name \"{}\" is too short; a new one is drawn", m_BaseSectorName);
    GenerateBaseSectorName();
  }
  std::string name;
  int tries = 0;
  do {
    // When the tries run out, the last name drawn is used although it is already known.
    if (++tries > kMaxNameTries) {
      engine::Log::Error("GamePlayer: no unknown sector name is left to draw");
      break;
    }
    if (sgtype == SectorGeneratorType::Simple) {
      name = m_BaseSectorName.substr(0, 4);
      name += std::to_string(engine::Random::Range(100, 999));
      name += '-';
      name += Letter();
      name += Letter();
    } else {
      name = m_BaseSectorName;
      name[1] = Letter();
      name[2] = Letter();
      name[3] = static_cast<char>('0' + engine::Random::Range(0, 9));
    }
  } while (m_KnownSectors.Contains(name));

  m_SectorName = name;
  // A new zone moves the base, so later Simple names start with the first four characters of this
  // name. The stored copy has to change together with the member.
  if (sgtype == SectorGeneratorType::NewZone) {
    m_BaseSectorName = name;
    engine::Prefs::SetString(Constants::PrefKeys::c_BaseSector, m_BaseSectorName);
  }
}

// The first band that covers the level wins, so the order matters if bands overlap. The pointer
// leads into m_ProbabilitiesByLevel and must not be kept across a change of that container.
// Callers have to handle null.
const ProbabilityByLevel* GamePlayer::GetProbabilities() const {
  for (const auto& entry : m_ProbabilitiesByLevel)
    if (entry.Covers(m_PlayerLevel)) return &entry;
  engine::Log::Error("Cannot find probabilities for player level " + std::to_string(m_PlayerLevel));
  return nullptr;
}

// Picks a size range by weight, then a size within it. Returns 0, after a logged error, whenever
// the level's settings lead to no range.
int32_t GamePlayer::ChooseSectorSize() const {
  const ProbabilityByLevel* band = GetProbabilities();
  if (!band) return 0;
  const auto& weights = band->m_SectorRangeProbabilities;
  // Running sums with a leading 0, so cumulative[j + 1] is the upper end of weight j. Weights 0.5,
  // 0.25, 0.25 give {0, 50, 75, 100}; a draw of 60 is above 50 but not above 75 and selects index
  // 1.
  std::vector<int> cumulative{0};
  // Designer weights: each in hundredths, the sum held at the int range.
  for (float w : weights)
    cumulative.push_back(engine::SaturatingAdd(cumulative.back(), engine::CheckedNumber<int>(w * 100.0f).value));
  const int total = cumulative.back();
  const int a = engine::Random::Range(0, total);

  size_t chosen = weights.size();
  for (size_t j = 0; j < weights.size(); ++j) {
    if (a <= cumulative[j + 1]) {
      chosen = j;
      break;
    }
  }
  if (chosen == weights.size()) {
    engine::Log::Errorf("GamePlayer: the sector size weights of levels {}-{} select no range", band->m_minLevel,
                        band->m_maxLevel);
    return 0;
  }
  // Weights and range indexes are parallel lists, so a longer weight list could select a position
  // that has no index.
  if (chosen >= band->m_SectorRangeIndexes.size()) {
    engine::Log::Errorf("GamePlayer: levels {}-{} have a weight {} without a size range index", band->m_minLevel,
                        band->m_maxLevel, chosen);
    return 0;
  }
  const int rangeIdx = band->m_SectorRangeIndexes[chosen];
  if (rangeIdx < 0 || rangeIdx >= static_cast<int>(m_SectorSizeRanges.size())) {
    engine::Log::Errorf("GamePlayer: levels {}-{} name the sector size range {}, which does not exist",
                        band->m_minLevel, band->m_maxLevel, rangeIdx);
    return 0;
  }
  const SectorSizeRange& range = m_SectorSizeRanges[static_cast<size_t>(rangeIdx)];
  // The + 1 makes maxSize itself a possible result, as the upper bound of Range is left out.
  return engine::Random::Range(range.minSize, range.maxSize + 1);
}

// The result follows the order of the catalogue, not of listsID. An id listed twice counts once
// because of the break, and an id without a catalogue group is dropped silently.
std::vector<std::pair<std::string, float>> GamePlayer::GetDifficultiesByIDs(
    const std::vector<std::string>& listsID) const {
  std::vector<std::pair<std::string, float>> out;
  const GameData* data = GameData::Instance();
  if (!data) return out;
  for (const auto& group : data->m_EventGroupsDifficulties)
    for (const auto& id : listsID)
      if (group.groupName == id) {
        out.emplace_back(group.groupName, group.difficulty);
        break;
      }
  return out;
}

// Adds the mean difficulty of the level's event groups to the distance and returns the 1-based
// position of the first range holding the sum. Group difficulties 2 and 4 with distance 1.5 give
// 4.5; with ranges 0-3 and 3-6 the result is 2.
int32_t GamePlayer::CalculateDifficulty(float sector_distance) const {
  const ProbabilityByLevel* band = GetProbabilities();
  auto groups = band ? GetDifficultiesByIDs(band->m_EventLists) : std::vector<std::pair<std::string, float>>{};
  float sum = 0;
  for (const auto& g : groups) sum += g.second;
  const float mean = sum / static_cast<float>(groups.size());  // NaN without groups: no range matches
  const float value = mean + sector_distance;

  int32_t difficulty = 0;
  for (size_t i = 0; i < m_SectorDifficultyRanges.size(); ++i) {
    const auto& r = m_SectorDifficultyRanges[i];
    // Both ends are inclusive, so a value on a shared border belongs to the earlier range.
    if (r.minDifficulty <= value && value <= r.maxDifficulty) {
      difficulty = static_cast<int32_t>(i) + 1;
      break;
    }
  }
  // Reached for a value outside all ranges and for NaN, whose comparisons are false; the lowest
  // difficulty is used.
  if (difficulty == 0) {
    engine::Log::Error("Error calculating sector difficulty " + TwoDecimals(value));
    difficulty = 1;
  }

  std::string line = "Сложности по группам: ";
  for (const auto& g : groups) line += g.first + ": " + engine::FormatFloat(g.second) + " ";
  line += ", среднее арифм.: " + (std::isnan(mean) ? std::string("NaN") : engine::FormatFloat(mean));
  line += ", длина сектора: " + engine::FormatFloat(sector_distance);
  line += ", сложность: " + std::to_string(difficulty);
  engine::Log::Debug(line);
  return difficulty;
}

// Tries X, story, penalty and bonus in that order against one shared roll. Each chance is start +
// step x attempts, so it moves with every miss: 0.1 + 0.05 x 3 = 0.25 is hit by a roll of 0.2. As
// the roll is shared, a later kind can only hit if its chance exceeds those that already missed.
Sector::Type GamePlayer::GetSectorType() {
  const Episode* ep = CurrentEpisode();
  if (!ep) {
    engine::Log::Errorf("GamePlayer: galaxy {} has no settings in the catalogue; the sector is normal",
                        m_CurrentGalaxy);
    return Sector::Type::Normal;
  }
  EpisodeDynamics& dyn = m_EpisodeDynamics;
  const float r = engine::Random::Value();

  if (CountClosedSectors() == 1) return Sector::Type::XSector;

  if (dyn.SectorsCompleted >= ep->m_XSectorThreshold) {
    if (r < ep->m_XSectorStartingProbability + ep->m_XSectorProbabilityStep * static_cast<float>(dyn.XSectorAttempts))
      return Sector::Type::XSector;
    dyn.XSectorAttempts = engine::SaturatingAdd(dyn.XSectorAttempts, 1);
  }

  // Story sectors stop once as many quests are used as the episode lists; from then on their
  // attempts no longer grow.
  if (dyn.SectorsCompleted >= ep->m_SSectorThreshold && dyn.UsedQuests.size() < ep->m_QuestsList.size()) {
    if (r < ep->m_SSectorStartingProbability + ep->m_SSectorProbabilityStep * static_cast<float>(dyn.SSectorAttempts)) {
      // With a step of zero no story sector is given: the error is logged, the try counts as a
      // miss, and the same roll goes on to the penalty test.
      if (ep->m_SSectorEventStep != 0) {
        dyn.SSectorAttempts = 0;
        return Sector::Type::Story;
      }
      engine::Log::Error("Для сюжетных секторов указан нулевой номер шага, на котором берется сюжетное событие");
    }
    dyn.SSectorAttempts = engine::SaturatingAdd(dyn.SSectorAttempts, 1);
  }

  if (r < ep->m_PSectorStartingProbability + ep->m_PSectorProbabilityStep * static_cast<float>(dyn.PSectorAttempts)) {
    dyn.PSectorAttempts = 0;
    SaveEpisodeDynamics();
    // A fresh roll is needed because r is already known to lie below the penalty chance. With a
    // chance of 0.2, reusing r would yield nothing but HardJump.
    const float r2 = engine::Random::Value();
    if (r2 < 0.25f) return Sector::Type::Penalty_HardJump;
    if (r2 < 0.5f) return Sector::Type::Penalty_DangerousRadiation;
    if (r2 < 0.75f) return Sector::Type::Penalty_UnknownRadiation;
    return Sector::Type::Penalty_DarkSector;
  }
  dyn.PSectorAttempts = engine::SaturatingAdd(dyn.PSectorAttempts, 1);

  Sector::Type result = Sector::Type::Normal;
  // Reached only after a penalty miss, so a penalty sector leaves the bonus attempts unchanged.
  if (r < ep->m_BSectorStartingProbability + ep->m_BSectorProbabilityStep * static_cast<float>(dyn.BSectorAttempts)) {
    dyn.BSectorAttempts = 0;
    result = Sector::Type::Bonus;
  } else {
    dyn.BSectorAttempts = engine::SaturatingAdd(dyn.BSectorAttempts, 1);
  }
  SaveEpisodeDynamics();
  return result;
}
