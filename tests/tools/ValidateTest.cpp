// The data validator: the shipped data, a table of broken copies of it (one defect each) with
// the message each must produce, the honeycomb rule, and the completeness of the code's text ids.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/scenefile/JsonLines.h"
#include "foundation/Constants.h"
#include "tools/validate/CodeTextIds.h"
#include "galaxy/Honeycomb.h"
#include "tools/validate/Validator.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using starhive::validate::Problem;
using starhive::validate::Report;
using starhive::validate::Severity;
using starhive::validate::ValidateData;

namespace {

// Reads in binary mode, so offsets into the text are offsets into the file. A file that cannot be
// opened gives an empty string, not an error; callers that need content notice it when they parse
// or search.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole file. The stream is flushed and closed when the function returns, so a
// validation that follows reads the complete text.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

int LineOfOffset(const std::string& text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A copy of the shipped data in a fresh folder (the text folders; pictures and sounds are not
// needed to validate, and their absence only gives warnings).
class DataCopy {
 public:
  // The process id keeps test processes that run side by side apart, and the static counter does
  // so for copies within one process. A folder left behind by an earlier process with the same id
  // is removed first, so no old file can mix into the copy.
  DataCopy() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("starhive_validate_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* sub : {"data", "maps", "templates", "localization", "scenes"}) {
      fs::path from = fs::path(STARHIVE_ASSETS_DIR) / sub;
      if (fs::exists(from)) fs::copy(from, dir_ / sub, fs::copy_options::recursive);
    }
  }
  ~DataCopy() {
    // The overload with an error code does not throw, so a failed clean-up cannot end the test
    // program from a destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Each object owns its folder and deletes it at the end; a copied object would delete the folder
  // while the other still uses it.
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;

  const fs::path& Dir() const { return dir_; }
  std::string Text(const std::string& rel) const { return ReadFile(dir_ / rel); }
  // Const because only the file on disk changes, not the object.
  void SetText(const std::string& rel, const std::string& text) const { WriteFile(dir_ / rel, text); }
  // Keeps the members in the order of the file, so writing the data back does not reorder them.
  // Text that is not JSON throws, which gtest reports as a failure of the running test.
  ordered_json Json(const std::string& rel) const { return ordered_json::parse(Text(rel)); }
  // Writes `j` one member a line, so each member has a line of its own.
  void SetJson(const std::string& rel, const ordered_json& j) const { SetText(rel, j.dump(2)); }
  // The line of a value in a file as written now.
  int LineOf(const std::string& rel, const std::string& pointer) const { return engine::JsonLines(Text(rel)).LineOf(pointer); }

 private:
  fs::path dir_;
};

// Where the defect must be reported.
struct Expect {
  // Relative to the data folder, with forward slashes, and compared exactly with the file of the
  // problem.
  std::string file;
  int line = 0;  // 0: any line
  // The place inside the file in the validator's notation, such as "[3].answer2"; empty accepts
  // any place.
  std::string path;
  int errors = 1;  // new errors the defect gives; -1: at least one
};

using Patch = std::function<Expect(DataCopy&)>;

// One defect. The patch damages a fresh copy and returns where the report must point; it has to
// work out the line after writing the file, because writing the JSON again moves the lines.
struct Case {
  // Also becomes the name of the test, with the characters gtest does not accept replaced, so it
  // must stay unique after that.
  const char* name;
  Patch patch;
  const char* message;  // a part of the problem text
};

// What makes two problems the same across two runs. A missing text is the same fault wherever
// the id moved to (removing an event moves every later one).
std::string Key(const Problem& p) {
  // Cuts the message before " (used ", so a change in the uses named there does not make an old
  // problem look new. Without that part the whole message is kept.
  if (p.message.rfind("text id \"", 0) == 0) return "text|" + p.message.substr(0, p.message.find(" (used "));
  // The line is left out on purpose: a patched file is written in a new layout, and an old problem
  // on another line must still count as the same one.
  return p.file + "|" + p.path + "|" + p.message;
}

// The problems of an undamaged copy, found once and shared by all the cases. It validates a
// DataCopy and not the assets folder itself, so that folders missing from the copies are missing
// here too and give no difference.
const Report& Baseline() {
  static const Report report = [] {
    DataCopy copy;
    return ValidateData(copy.Dir().string());
  }();
  return report;
}

// Puts one problem on each line and stops after max of them, with "..." to show that more follow;
// one defect can set off a long list.
std::string Dump(const std::vector<Problem>& problems, size_t max = 30) {
  std::string out;
  for (size_t i = 0; i < problems.size() && i < max; ++i) out += "  " + problems[i].Format() + "\n";
  if (problems.size() > max) out += "  ...\n";
  return out;
}

// ---- helpers for the patches ----

const std::string kEvents = "data/events.json";
const std::string kLevels = "data/levels.json";
const std::string kShips = "data/ships.json";
const std::string kLoot = "data/loot.json";
const std::string kEpisodes = "data/episodes.json";
const std::string kCatalogue = "data/catalogue.json";
const std::string kAchievements = "data/achievements.json";
const std::string kStrings = "localization/strings.xml";
const std::string kSettings = "data/settings.json";

// The first event whose first answer has a second outcome.
size_t EventWithTwoOutcomes(const ordered_json& events) {
  // Both probabilities must be above 0: only then does clearing the first leave a gap before the
  // second. If the data has no such event, the failure is recorded and 0 returned, so the caller
  // can still run to its end.
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].value("result_11_probab", 0) > 0 && events[i].value("result_12_probab", 0) > 0) return i;
  ADD_FAILURE() << "no event with two outcomes in its first answer";
  return 0;
}

// The map is named by its path relative to the data folder, so the result can go straight into
// Json, SetJson and LineOf.
std::string FirstMap(const DataCopy& d) { return d.Json(kEpisodes)["m_Galaxies"][0]["m_GalaxyMaps"][0].get<std::string>(); }

// Replaces the first outcome of an answer that is in use (its probability is above 0). The same
// place is written in two ways: as a JSON pointer, "/4/result_11_outcome", to look up the line,
// and as "[4].result_11_outcome", the way the validator prints it.
Expect SetOutcome(DataCopy& d, const std::string& outcome) {
  auto events = d.Json(kEvents);
  size_t i = EventWithTwoOutcomes(events);
  events[i]["result_11_outcome"] = outcome;
  d.SetJson(kEvents, events);
  std::string p = "/" + std::to_string(i) + "/result_11_outcome";
  return {kEvents, d.LineOf(kEvents, p), "[" + std::to_string(i) + "].result_11_outcome"};
}

// Changes a map cell; returns the map's path.
std::string SetCell(DataCopy& d, const std::string& cell, const std::string& value) {
  // Assigning to a member that does not exist adds it, so the same helper can change a cell, add
  // one outside the grid or add a name that is no cell at all.
  std::string map = FirstMap(d);
  auto j = d.Json(map);
  j[cell] = value;
  d.SetJson(map, j);
  return map;
}

// Built at the first call and kept. The tests refer to a case by its index, so gtest can count and
// name the cases before any patch runs. Where a patch leaves out the number of errors, exactly one
// new error is expected.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"gap in outcomes",
       [](DataCopy& d) {
         auto events = d.Json(kEvents);
         size_t i = EventWithTwoOutcomes(events);
         // Outcome 2 keeps its probability, so outcome 1 is now a hole before it and not merely an
         // unused slot.
         events[i]["result_11_probab"] = 0;
         d.SetJson(kEvents, events);
         return Expect{kEvents, d.LineOf(kEvents, "/" + std::to_string(i) + "/result_11_probab"),
                       "[" + std::to_string(i) + "].result_11_probab"};
       },
       "outcome 1 of answer 1 is missing, but outcome"},
      {"answer without outcomes",
       [](DataCopy& d) {
         auto events = d.Json(kEvents);
         // The two digits are the answer and the outcome: result_21_probab to result_25_probab.
         // Clearing all five leaves answer 2 without an outcome, and the problem is reported at
         // the answer and not at a probability.
         for (int o = 1; o <= 5; ++o) events[0]["result_2" + std::to_string(o) + "_probab"] = 0;
         d.SetJson(kEvents, events);
         return Expect{kEvents, d.LineOf(kEvents, "/0/answer2"), "[0].answer2"};
       },
       "answer 2 has no outcome"},
      {"unknown operation", [](DataCopy& d) { return SetOutcome(d, "hp_mn_x"); },
       "\"hp_mn_x\": unknown operation \"mn\" (min or plus)"},
      {"unknown value", [](DataCopy& d) { return SetOutcome(d, "crd_plus_x+hp_min_q"); },
       "\"hp_min_q\": unknown value \"q\""},
      {"unknown parameter", [](DataCopy& d) { return SetOutcome(d, "hull_min_x"); },
       "\"hull_min_x\": unknown parameter \"hull\""},
      {"action of two parts", [](DataCopy& d) { return SetOutcome(d, "hp_min"); }, "\"hp_min\" is not an action"},
      {"value of several letters", [](DataCopy& d) { return SetOutcome(d, "hp_min_xy"); },
       "the value \"xy\" names no magnitude"},
      {"empty outcome", [](DataCopy& d) { return SetOutcome(d, ""); }, "empty outcome"},
      {"unknown member of an event",
       [](DataCopy& d) {
         auto events = d.Json(kEvents);
         // The misspelt member is added beside the correct one, so the event itself stays valid
         // and only the unknown name is reported.
         events[0]["result_11_probaab"] = 10;
         d.SetJson(kEvents, events);
         return Expect{kEvents, d.LineOf(kEvents, "/0/result_11_probaab"), "[0].result_11_probaab"};
       },
       "unknown member of an event record"},
      {"missing text id in ru",
       [](DataCopy& d) {
         std::string xml = d.Text(kStrings);
         std::smatch m;
         // Takes the white space before the element along, so the removal leaves no blank line.
         std::regex ru(R"(\s*<translation language="ru">[^<]*</translation>)");
         // Starting at the first sheet keeps the search away from anything that stands before it
         // in the file.
         size_t sheet = xml.find("<sheet ");
         std::string from = xml.substr(sheet);
         EXPECT_TRUE(std::regex_search(from, m, ru));
         // The match position counts from the start of the sheet text, so the sheet's own offset
         // is added to get a position in the whole file.
         size_t at = sheet + static_cast<size_t>(m.position(0));
         size_t open = xml.rfind("<string id=\"", at);
         // 12 is the length of the opening tag up to and including the quote, so the id runs from
         // there to the next quote.
         std::string id = xml.substr(open + 12, xml.find('"', open + 12) - open - 12);
         // The removed text lies after this opening tag, so the line found before the removal is
         // still right after it.
         int line = LineOfOffset(xml, open);
         xml.erase(at, static_cast<size_t>(m.length(0)));
         d.SetText(kStrings, xml);
         return Expect{kStrings, line, id};
       },
       "no \"ru\" translation"},
      {"duplicate id",
       [](DataCopy& d) {
         std::string xml = d.Text(kStrings);
         size_t open = xml.find("<string id=\"", xml.find("<sheet "));
         // 9 is the length of the closing tag; the block to repeat must include it.
         size_t close = xml.find("</string>", open) + 9;
         std::string block = xml.substr(open, close - open);
         std::string id = block.substr(12, block.find('"', 12) - 12);
         xml.insert(close, "\n    " + block);
         d.SetText(kStrings, xml);
         // Each translation in the repeated block is a second definition for its language and
         // gives an error of its own: a string with two translations gives two errors.
         int translations = 0;
         for (size_t p = block.find("<translation"); p != std::string::npos; p = block.find("<translation", p + 1))
           ++translations;
         return Expect{kStrings, 0, id, translations};
       },
       "defined again in \"en\" (first at line"},
      {"map missing \"rows\"",
       [](DataCopy& d) {
         std::string map = FirstMap(d);
         auto j = d.Json(map);
         j.erase("rows");
         d.SetJson(map, j);
         return Expect{map, 1, "(file)"};
       },
       "the member \"rows\" is missing"},
      {"cell outside the grid",
       [](DataCopy& d) {
         std::string map = SetCell(d, "r20c1", "1");
         return Expect{map, d.LineOf(map, "/r20c1"), "r20c1"};
       },
       "the cell lies outside the"},
      {"start cell that is empty",
       [](DataCopy& d) {
         std::string map = FirstMap(d);
         auto j = d.Json(map);
         // Map files hold their numbers as strings, so row and column can be joined directly: "4"
         // and "7" make the cell r4c7.
         std::string start = "r" + j["startrow"].get<std::string>() + "c" + j["startcolumn"].get<std::string>();
         j[start] = "0";
         d.SetJson(map, j);
         return Expect{map, d.LineOf(map, "/startrow"), "startrow"};
       },
       "is not a sector"},
      {"unreachable sector cell",
       [](DataCopy& d) {
         std::string map = FirstMap(d);
         auto j = d.Json(map);
         // The sizes are strings as well and need converting before they can limit the loops.
         int rows = std::stoi(j["rows"].get<std::string>()), cols = std::stoi(j["columns"].get<std::string>());
         auto sector = [&](int r, int c) {
           std::string k = "r" + std::to_string(r) + "c" + std::to_string(c);
           // Asks contains() first because operator[] on a JSON object that is not const adds a
           // missing member, and the search would then write cells into the map.
           return j.contains(k) && j[k] == "1";
         };
         // Looks for an empty cell without a neighbouring sector and turns it into one. With no
         // sector beside it, no path from the start cell can lead there, and no other cell changes
         // its state.
         for (int c = 0; c < cols; ++c)
           for (int r = 0; r < rows; ++r) {
             if (sector(r, c)) continue;
             bool alone = true;
             // Neighbours beyond the edge of the grid need no special care: a cell that is not in
             // the file counts as no sector.
             for (auto [nr, nc] : ::HoneycombNeighbours(r, c)) alone = alone && !sector(nr, nc);
             if (!alone) continue;
             std::string k = "r" + std::to_string(r) + "c" + std::to_string(c);
             j[k] = "1";
             d.SetJson(map, j);
             return Expect{map, d.LineOf(map, "/" + k), k};
           }
         ADD_FAILURE() << map << " has no empty cell away from every sector";
         // The empty file name matches no problem, so the test also fails at its own check and
         // does not pass by accident.
         return Expect{};
       },
       "cannot be reached from the start cell"},
      {"overlapping level bands",
       [](DataCopy& d) {
         auto j = d.Json(kLevels);
         auto& bands = j["m_ProbabilitiesByLevel"];
         // The last band starts where the one before it starts.
         size_t last = bands.size() - 1;
         // With bands 1 to 5 and 6 to 10, the second would now start at 1, and levels 1 to 5 would
         // belong to both.
         bands[last]["m_minLevel"] = bands[last - 1]["m_minLevel"];
         d.SetJson(kLevels, j);
         std::string at = "/m_ProbabilitiesByLevel/" + std::to_string(last) + "/m_minLevel";
         return Expect{kLevels, d.LineOf(kLevels, at), "m_ProbabilitiesByLevel[" + std::to_string(last) + "].m_minLevel"};
       },
       "are in band"},
      {"gap in level bands",
       [](DataCopy& d) {
         auto j = d.Json(kLevels);
         auto& bands = j["m_ProbabilitiesByLevel"];
         int next = bands[0]["m_maxLevel"].get<int>() + 1;
         // If the first band ends at level 5, the second now starts at 7 and level 6 is in no
         // band. The gap belongs to neither band, so the list of bands is the place reported.
         bands[1]["m_minLevel"] = next + 1;
         d.SetJson(kLevels, j);
         return Expect{kLevels, d.LineOf(kLevels, "/m_ProbabilitiesByLevel"), "m_ProbabilitiesByLevel"};
       },
       "is in no level band"},
      {"event list without events",
       [](DataCopy& d) {
         auto levels = d.Json(kLevels);
         std::string list = levels["m_ProbabilitiesByLevel"][0]["m_EventLists"][0].get<std::string>();
         // The validator reports an empty list at each place that names it, so the number of
         // errors is the number of uses: a list named by three bands gives three.
         int bands = 0;
         for (const auto& b : levels["m_ProbabilitiesByLevel"])
           for (const auto& l : b["m_EventLists"]) bands += l == list ? 1 : 0;
         auto events = d.Json(kEvents);
         // The events to keep are copied into a new array, which avoids removing elements while
         // walking over them. Later events move to lower indices; Key makes up for that with
         // missing texts.
         ordered_json kept = ordered_json::array();
         for (const auto& e : events)
           if (e.value("list", "") != list) kept.push_back(e);
         d.SetJson(kEvents, kept);
         return Expect{kLevels, d.LineOf(kLevels, "/m_ProbabilitiesByLevel/0/m_EventLists/0"),
                       "m_ProbabilitiesByLevel[0].m_EventLists[0]", bands};
       },
       "has no events"},
      {"quest without events",
       [](DataCopy& d) {
         auto episodes = d.Json(kEpisodes);
         // A quest finds its events through the same "list" member as the event lists of the
         // bands, so dropping the events with that name empties the quest.
         std::string quest = episodes["m_Galaxies"][0]["m_QuestsList"][0].get<std::string>();
         auto events = d.Json(kEvents);
         ordered_json kept = ordered_json::array();
         for (const auto& e : events)
           if (e.value("list", "") != quest) kept.push_back(e);
         d.SetJson(kEvents, kept);
         return Expect{kEpisodes, d.LineOf(kEpisodes, "/m_Galaxies/0/m_QuestsList/0"), "m_Galaxies[0].m_QuestsList[0]"};
       },
       "has no events"},
      {"unknown item id in loot",
       [](DataCopy& d) {
         auto j = d.Json(kLoot);
         j[0]["m_lootItems"]["lootItems"][0]["loot"]["m_item"] = "Mineral9";
         d.SetJson(kLoot, j);
         return Expect{kLoot, d.LineOf(kLoot, "/0/m_lootItems/lootItems/0/loot/m_item"), "[0].m_lootItems.lootItems[0].loot.m_item"};
       },
       "unknown value \"Mineral9\""},
      {"credits as loot",
       [](DataCopy& d) {
         auto j = d.Json(kLoot);
         // "Credits" is a name the validator knows, so it gets a message of its own and not the
         // one for an unknown value.
         j[0]["m_lootItems"]["lootItems"][0]["loot"]["m_item"] = "Credits";
         d.SetJson(kLoot, j);
         return Expect{kLoot, d.LineOf(kLoot, "/0/m_lootItems/lootItems/0/loot/m_item"), "[0].m_lootItems.lootItems[0].loot.m_item"};
       },
       "credits are not an inventory item"},
      {"improvement costing an item not in the catalogue",
       [](DataCopy& d) {
         auto j = d.Json("templates/Inventory.json");
         // Drop Mineral4 from the catalogue; then make an improvement cost it.
         auto& all = j["components"][0]["m_allItems"];
         // The item has to go from the list and from the children of the template, so that both
         // still agree and the catalogue itself gives no further error.
         ordered_json kept = ordered_json::array();
         for (const auto& a : all)
           if (a != "Mineral4") kept.push_back(a);
         all = kept;
         auto& children = j["children"];
         ordered_json keptChildren = ordered_json::array();
         for (const auto& c : children)
           if (c["name"] != "Mineral4") keptChildren.push_back(c);
         children = keptChildren;
         d.SetJson("templates/Inventory.json", j);
         auto ships = d.Json(kShips);
         auto& imp = ships["children"][0]["components"][0]["m_Energy"]["m_Improvements"][0];
         imp["inventoryId"] = "Mineral4";
         // The price is set as well, so the improvement really costs the missing item.
         imp["costInventory"] = 1;
         d.SetJson(kShips, ships);
         // Any other use of Mineral4 is reported as well: count them in the copy.
         return Expect{kShips,
                       d.LineOf(kShips, "/children/0/components/0/m_Energy/m_Improvements/0/inventoryId"),
                       "children[0].components[0].m_Energy.m_Improvements[0].inventoryId", -1};
       },
       "item \"Mineral4\" is not in the item catalogue"},
      {"achievement with descending goals",
       [](DataCopy& d) {
         auto j = d.Json(kAchievements);
         auto& levels = j["achievements"][0]["Levels"];
         // One below the goal before it, whatever that is: with goals 10, 50 and 100 the third
         // becomes 49.
         levels[2]["Goal"] = levels[1]["Goal"].get<double>() - 1;
         d.SetJson(kAchievements, j);
         return Expect{kAchievements, d.LineOf(kAchievements, "/achievements/0/Levels/2/Goal"), "achievements[0].Levels[2].Goal"};
       },
       "lower than the goal of the level before"},
      {"achievement with two equal goals",
       [](DataCopy& d) {
         auto j = d.Json(kAchievements);
         auto& levels = j["achievements"][2]["Levels"];
         // Equal goals are a different case from descending ones and have their own message.
         levels[1]["Goal"] = levels[0]["Goal"];
         d.SetJson(kAchievements, j);
         return Expect{kAchievements, d.LineOf(kAchievements, "/achievements/2/Levels/1/Goal"), "achievements[2].Levels[1].Goal"};
       },
       "is not above the goal"},
      {"two achievements following one statistic",
       [](DataCopy& d) {
         auto j = d.Json(kAchievements);
         // The later of the two achievements is the one reported, so the place is index 3 and not
         // 0.
         j["achievements"][3]["StatisticEvent"] = j["achievements"][0]["StatisticEvent"];
         d.SetJson(kAchievements, j);
         return Expect{kAchievements, d.LineOf(kAchievements, "/achievements/3/StatisticEvent"),
                       "achievements[3].StatisticEvent"};
       },
       "already; the game leaves this one out"},
      {"achievement with two levels",
       [](DataCopy& d) {
         auto j = d.Json(kAchievements);
         // Removes the third level, so two of the required three are left.
         j["achievements"][1]["Levels"].erase(2);
         d.SetJson(kAchievements, j);
         return Expect{kAchievements, d.LineOf(kAchievements, "/achievements/1/Levels"), "achievements[1].Levels"};
       },
       "2 levels; an achievement has 3"},
      {"achievement following no statistic",
       [](DataCopy& d) {
         auto j = d.Json(kAchievements);
         j["achievements"][0]["StatisticEvent"] = "StatisticsAchTaken";
         d.SetJson(kAchievements, j);
         return Expect{kAchievements, d.LineOf(kAchievements, "/achievements/0/StatisticEvent"),
                       "achievements[0].StatisticEvent"};
       },
       "expected a statistic (8001 to 8027"},
      {"9 ships",
       [](DataCopy& d) {
         auto j = d.Json(kShips);
         // Drops the last ship, which leaves the indices of the others as they were. The count
         // concerns the whole list, so the problem is reported for the file.
         j["children"].erase(j["children"].size() - 1);
         d.SetJson(kShips, j);
         return Expect{kShips, 1, "(file)"};
       },
       "9 ships; the fleet has 10"},
      {"cabin drones reset below a ship's drones",
       [](DataCopy& d) {
         const std::string cabin = "scenes/Cabin.json";
         auto j = d.Json(cabin);
         // The drones' resource: the one SpecialResource of the cabin.
         std::string pointer;
         // A std::function because the lambda calls itself for the children. The second parameter
         // carries the JSON pointer of the current object down the tree, so the place found can be
         // given back without a second search.
         std::function<void(ordered_json&, const std::string&)> find = [&](ordered_json& o, const std::string& at) {
           if (o.contains("components"))
             for (size_t i = 0; i < o["components"].size(); ++i)
               if (o["components"][i].value("type", "") == "SpecialResource") {
                 o["components"][i]["m_StartValue"] = 3;
                 // Recorded while searching, so the position of the component in the scene may
                 // change without a change to this test.
                 pointer = at + "/components/" + std::to_string(i) + "/m_StartValue";
               }
           if (o.contains("children"))
             for (size_t i = 0; i < o["children"].size(); ++i) find(o["children"][i], at + "/children/" + std::to_string(i));
         };
         for (size_t i = 0; i < j["objects"].size(); ++i) find(j["objects"][i], "/objects/" + std::to_string(i));
         d.SetJson(cabin, j);
         EXPECT_FALSE(pointer.empty()) << "the cabin has no SpecialResource";
         // "/objects/4/children/1/..." as reported: "objects[4].children[1]...".
         std::string path = std::regex_replace(pointer.substr(1), std::regex("/([0-9]+)"), "[$1]");
         // Runs after the numbers have been rewritten: "objects/4/children/1" first becomes
         // "objects[4]/children[1]", and the slashes still left become dots. The other way round,
         // the pattern would find no slash before a number.
         std::replace(path.begin(), path.end(), '/', '.');
         return Expect{cabin, d.LineOf(cabin, pointer), path};
       },
       "the drones are reset to 3 at every turn"},
      {"two start ships",
       [](DataCopy& d) {
         auto j = d.Json(kShips);
         // The fleet already has its start ship, so opening the second gives two, and the second
         // is the one reported.
         j["children"][1]["components"][0]["m_ShipIsOpen"] = true;
         d.SetJson(kShips, j);
         return Expect{kShips, d.LineOf(kShips, "/children/1/components/0/m_ShipIsOpen"), "children[1].components[0].m_ShipIsOpen"};
       },
       "2 ships are owned from the start"},
      {"a type twice in the starting fleet",
       [](DataCopy& d) {
         auto j = d.Json(kShips);
         auto type = j["children"][0]["components"][0]["m_Type"];
         j["children"][1]["components"][0]["m_Type"] = type;
         d.SetJson(kShips, j);
         // The type the second ship had is now missing from the starting fleet too.
         return Expect{kShips, d.LineOf(kShips, "/children/1/components/0/m_Type"), "children[1].components[0].m_Type", 2};
       },
       "in the starting fleet (ship 0)"},
      {"improvement that adds nothing",
       [](DataCopy& d) {
         auto j = d.Json(kShips);
         j["children"][2]["components"][0]["m_Air"]["m_Improvements"][1]["improveValue"] = 0;
         d.SetJson(kShips, j);
         return Expect{kShips, d.LineOf(kShips, "/children/2/components/0/m_Air/m_Improvements/1/improveValue"),
                       "children[2].components[0].m_Air.m_Improvements[1].improveValue"};
       },
       "an improvement must add something"},
      {"misspelt member of a level band",
       [](DataCopy& d) {
         auto j = d.Json(kLevels);
         auto& band = j["m_ProbabilitiesByLevel"][2];
         // The correct member stays, so the band keeps its range and the copy under the wrong name
         // is the only fault.
         band["m_maxLevl"] = band["m_maxLevel"];
         d.SetJson(kLevels, j);
         return Expect{kLevels, d.LineOf(kLevels, "/m_ProbabilitiesByLevel/2/m_maxLevl"), "m_ProbabilitiesByLevel[2].m_maxLevl"};
       },
       "unknown member; the game ignores it"},
      {"misspelt member of a ship's improvement",
       [](DataCopy& d) {
         auto j = d.Json(kShips);
         j["children"][3]["components"][0]["m_Fuel"]["m_Improvements"][0]["costCredit"] = 5;
         d.SetJson(kShips, j);
         return Expect{kShips, d.LineOf(kShips, "/children/3/components/0/m_Fuel/m_Improvements/0/costCredit"),
                       "children[3].components[0].m_Fuel.m_Improvements[0].costCredit"};
       },
       "unknown member; the game ignores it"},
      {"map member that is no cell",
       [](DataCopy& d) {
         // Cells are named like r3c4; this name resembles one but does not have that form.
         std::string map = SetCell(d, "row3col4", "1");
         return Expect{map, d.LineOf(map, "/row3col4"), "row3col4"};
       },
       "neither a cell"},
      {"band naming a loot list that does not exist",
       [](DataCopy& d) {
         auto j = d.Json(kLevels);
         j["m_ProbabilitiesByLevel"][0]["m_LootLists"][0] = "loot_nothing";
         d.SetJson(kLevels, j);
         return Expect{kLevels, d.LineOf(kLevels, "/m_ProbabilitiesByLevel/0/m_LootLists/0"),
                       "m_ProbabilitiesByLevel[0].m_LootLists[0]"};
       },
       "there is no loot list \"loot_nothing\""},
      {"band list without a difficulty",
       [](DataCopy& d) {
         auto j = d.Json(kCatalogue);
         auto levels = d.Json(kLevels);
         std::string list = levels["m_ProbabilitiesByLevel"][0]["m_EventLists"][0].get<std::string>();
         // As with the list without events, each band that names the list gives an error, so the
         // uses are counted first.
         int bands = 0;
         for (const auto& b : levels["m_ProbabilitiesByLevel"])
           for (const auto& l : b["m_EventLists"]) bands += l == list ? 1 : 0;
         ordered_json kept = ordered_json::array();
         for (const auto& g : j["m_EventGroupsDifficulties"])
           if (g["groupName"] != list) kept.push_back(g);
         j["m_EventGroupsDifficulties"] = kept;
         d.SetJson(kCatalogue, j);
         // The record was taken out of the catalogue, but the problem is reported in the levels
         // file, where the list is used.
         return Expect{kLevels, 0, "m_ProbabilitiesByLevel[0].m_EventLists[0]", bands};
       },
       "has no difficulty in m_EventGroupsDifficulties"},
      {"level-up rewards shorter than the level table",
       [](DataCopy& d) {
         auto j = d.Json(kCatalogue);
         // One reward fewer than before leaves a level at the end of the table without one.
         j["m_LevelUpRewards"].erase(j["m_LevelUpRewards"].size() - 1);
         d.SetJson(kCatalogue, j);
         return Expect{kCatalogue, d.LineOf(kCatalogue, "/m_LevelUpRewards"), "m_LevelUpRewards"};
       },
       "has no level-up reward"},
      {"causes of death out of order",
       [](DataCopy& d) {
         auto j = d.Json(kCatalogue);
         // The position in the list is the code of the cause, so a swap puts two records in the
         // wrong place and gives two errors. The one checked is at index 3, where the message
         // names the cause that belongs there.
         std::swap(j["m_CauseOfDeathes"][3], j["m_CauseOfDeathes"][4]);
         d.SetJson(kCatalogue, j);
         return Expect{kCatalogue, d.LineOf(kCatalogue, "/m_CauseOfDeathes/3/Id"), "m_CauseOfDeathes[3].Id", 2};
       },
       "at code 3, which is COD_AIR"},
      {"story cause of a quest no galaxy gives out",
       [](DataCopy& d) {
         auto j = d.Json(kCatalogue);
         j["m_CauseOfDeathes"][16]["QuestID"] = "quest99";
         d.SetJson(kCatalogue, j);
         return Expect{kCatalogue, d.LineOf(kCatalogue, "/m_CauseOfDeathes/16/QuestID"), "m_CauseOfDeathes[16].QuestID"};
       },
       "quest \"quest99\" is given out by no galaxy"},
      {"text id missing from the localization file",
       [](DataCopy& d) {
         auto j = d.Json(kShips);
         j["children"][0]["components"][0]["m_LocalizedNameID"] = "ID_NO_SUCH_TEXT";
         d.SetJson(kShips, j);
         return Expect{kShips, d.LineOf(kShips, "/children/0/components/0/m_LocalizedNameID"),
                       "children[0].components[0].m_LocalizedNameID"};
       },
       "text id \"ID_NO_SUCH_TEXT\" is not in localization/strings.xml"},
      {"template with a component type the game does not know",
       [](DataCopy& d) {
         auto j = d.Json("templates/AchNotify.json");
         j["components"][1]["type"] = "Imagee";
         d.SetJson("templates/AchNotify.json", j);
         // In a template the place is the name of the object, not a path through the JSON.
         return Expect{"templates/AchNotify.json", d.LineOf("templates/AchNotify.json", "/components/1/type"), "AchNotify"};
       },
       "Imagee: unknown component type"},
      {"label showing a text id the file does not have",
       [](DataCopy& d) {
         auto j = d.Json("templates/AchNotify.json");
         // The label of the panel: the TextLocalization component among its children.
         for (auto& child : j["children"])
           for (auto& c : child["components"])
             if (c["type"] == "TextLocalization") c["stringID"] = "ID_NO_SUCH_LABEL";
         d.SetJson("templates/AchNotify.json", j);
         // The label can sit at any place among the children, so only the file and the message are
         // checked.
         return Expect{"templates/AchNotify.json", 0, ""};
       },
       "text id \"ID_NO_SUCH_LABEL\" is not in localization/strings.xml"},
      {"missing map file",
       [](DataCopy& d) {
         auto j = d.Json(kEpisodes);
         j["m_Galaxies"][1]["m_GalaxyMaps"][0] = "maps/nowhere.json";
         d.SetJson(kEpisodes, j);
         return Expect{kEpisodes, d.LineOf(kEpisodes, "/m_Galaxies/1/m_GalaxyMaps/0"), "m_Galaxies[1].m_GalaxyMaps[0]"};
       },
       "the file \"maps/nowhere.json\" does not exist"},
      {"events file that is not JSON",
       [](DataCopy& d) {
         std::string text = d.Text(kEvents);
         // Half the text ends in the middle of the data and cannot be parsed. Where the parser
         // gives up depends on the content, so the line is left open.
         d.SetText(kEvents, text.substr(0, text.size() / 2));
         return Expect{kEvents, 0, "(file)"};
       },
       "not valid JSON"},
      {"localization file that the game cannot read",
       [](DataCopy& d) {
         std::string xml = d.Text(kStrings);
         size_t at = xml.find("<string id=", xml.find("<sheet "));
         // The foreign element goes in front of the first string of a sheet. The insertion comes
         // after the line breaks that are counted, so the offset still gives its line.
         xml.insert(at, "<text id=\"ID_X\"/>\n");
         d.SetText(kStrings, xml);
         return Expect{kStrings, LineOfOffset(xml, at), "(file)"};
       },
       "where only <string> belongs"},
      {"galaxy 3 without intermediate comics",
       [](DataCopy& d) {
         auto j = d.Json(kEpisodes);
         // Index 2 is galaxy 3. An empty id stands for having no such comics.
         j["m_Galaxies"][2]["m_ComicsInterMsgId"] = "";
         d.SetJson(kEpisodes, j);
         return Expect{kEpisodes, d.LineOf(kEpisodes, "/m_Galaxies/2/m_ComicsInterMsgId"), "m_Galaxies[2].m_ComicsInterMsgId"};
       },
       "they open the second half of the fleet"},
      {"sector length no difficulty range covers",
       [](DataCopy& d) {
         auto j = d.Json("data/sectors.json");
         auto& ranges = j["m_SectorDifficultyRanges"];
         // The last range shrinks to a single difficulty, so what lay above its minimum is no
         // longer covered. How many errors follow depends on the bands, hence -1, and they are
         // reported in the levels file although the sectors file was changed.
         ranges[ranges.size() - 1]["maxDifficulty"] = ranges[ranges.size() - 1]["minDifficulty"];
         d.SetJson("data/sectors.json", j);
         return Expect{kLevels, 0, "", -1};
       },
       "which no sector difficulty range covers"},
      {"designer whole number beyond its type",
       [](DataCopy& d) {
         auto j = d.Json(kCatalogue);
         // A valid JSON number far beyond the range of a 32-bit integer. The value used in its
         // place may break other rules as well, so the number of errors is left open.
         j["m_MinimumExp"] = 1e308;
         d.SetJson(kCatalogue, j);
         return Expect{kCatalogue, d.LineOf(kCatalogue, "/m_MinimumExp"), "m_MinimumExp", -1};
       },
       "is out of range; 2147483647 is used"},
      {"settings: analytics key of the wrong form",
       [](DataCopy& d) {
         auto j = d.Json(kSettings);
         j["analyticsKey"] = "not-a-key-at-all";
         d.SetJson(kSettings, j);
         return Expect{kSettings, d.LineOf(kSettings, "/analyticsKey"), "analyticsKey"};
       },
       "expected 32 hexadecimal digits"},
      {"settings: store address not https",
       [](DataCopy& d) {
         auto j = d.Json(kSettings);
         j["storeUrl"] = "http://starhive.example/store";
         d.SetJson(kSettings, j);
         return Expect{kSettings, d.LineOf(kSettings, "/storeUrl"), "storeUrl"};
       },
       "expected an https address"},
      {"settings: broken JSON beside the key",
       [](DataCopy& d) {
         std::string text = d.Text(kSettings);
         size_t at = text.find("\"analyticsToFile\"");
         // The text is edited directly, not through SetJson, because the result is no longer JSON.
         text.insert(at, "oops ");
         d.SetText(kSettings, text);
         // The 5, here and in the message below, is the line of this member in the shipped
         // settings; moving the member means changing both.
         return Expect{kSettings, 5, "(file)"};
       },
       "line 5"},
  };
  return cases;
}

// The parameter is an index into Cases(), which gtest can print and count; the case itself holds a
// function.
class BrokenData : public ::testing::TestWithParam<size_t> {};

// Validates a damaged copy and subtracts the errors an undamaged one already has. What is left
// must contain the expected problem at the expected place and, unless the case leaves it open,
// nothing more: a defect that sets off further errors is a failure too.
TEST_P(BrokenData, IsReportedWhereTheDefectIs) {
  const Case& c = Cases()[GetParam()];
  DataCopy copy;
  Expect expect = c.patch(copy);
  Report report = ValidateData(copy.Dir().string());

  std::set<std::string> before;
  for (const Problem& p : Baseline().problems)
    if (p.severity == Severity::Error) before.insert(Key(p));
  std::vector<Problem> added;
  for (const Problem& p : report.problems)
    if (p.severity == Severity::Error && !before.count(Key(p))) added.push_back(p);

  // Points into added, which must therefore not change from here on. The first match is kept.
  const Problem* hit = nullptr;
  for (const Problem& p : added)
    if (p.message.find(c.message) != std::string::npos && p.file == expect.file && (expect.path.empty() || p.path == expect.path))
      hit = hit ? hit : &p;
  // Has to be an ASSERT: the checks below read through the pointer. The output lists the new
  // errors, which shows whether the place or the message differs.
  ASSERT_NE(hit, nullptr) << c.name << ": expected " << expect.file << ": " << expect.path << ": ..." << c.message
                          << "\nnew errors:\n" << Dump(added);
  if (expect.line > 0) {
    EXPECT_EQ(hit->line, expect.line) << hit->Format();
  }
  if (expect.errors >= 0) {
    EXPECT_EQ(static_cast<int>(added.size()), expect.errors) << c.name << ":\n" << Dump(added);
  }
  EXPECT_GT(report.Errors(), 0);
}

// The end of the range is excluded, so the indices run from 0 to the last case.
INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenData, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& test) {
                           // Test names may hold only letters, digits and underscores: "9 ships"
                           // becomes 9_ships. The cast is needed because isalnum is undefined for
                           // negative char values.
                           std::string name = Cases()[test.param].name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// What the simulator shows cheaply, the validator warns of: an answer no player would take
// (its alternative is as good for every quantity on average and at worst, better for one), and
// an event picture no event shows. A trade-off (better on average, worse at worst) is no fault.
TEST(Validate, WarnsOfDominatedAnswersAndUnusedEventPictures) {
  struct WarningCase {
    const char* name;
    std::function<void(DataCopy&)> patch;
    std::string file, path, message;  // the warning expected; an empty message: none of `path`
  };
  // Gives both answers of the first event one certain outcome each, so that comparing them depends
  // on nothing but the two texts passed in.
  auto setAnswers = [](DataCopy& d, const char* a1, const char* a2) {
    auto j = d.Json("data/events.json");
    auto& e = j[0];
    // Removes the other probabilities and leaves their outcome texts. There is no step in the loop
    // header because erase already returns the next member; stepping again would skip one.
    for (auto it = e.begin(); it != e.end();)
      it = it.key().rfind("result_", 0) == 0 && it.key().find("_probab") != std::string::npos &&
                   it.key() != "result_11_probab" && it.key() != "result_21_probab"
               ? e.erase(it)
               : std::next(it);
    e["result_11_probab"] = 100;
    e["result_11_outcome"] = a1;
    e["result_21_probab"] = 100;
    e["result_21_outcome"] = a2;
    d.SetJson("data/events.json", j);
  };
  const WarningCase cases[] = {
      {"the second answer gives less of the same", [&](DataCopy& d) { setAnswers(d, "crd_plus_y", "crd_plus_x"); },
       "data/events.json", "[0].answer2", "answer 2 is dominated"},
      {"the first answer costs and gives nothing", [&](DataCopy& d) { setAnswers(d, "hp_min_x", "nothing"); },
       "data/events.json", "[0].answer1", "answer 1 is dominated"},
      {"a price for a reward is a choice", [&](DataCopy& d) { setAnswers(d, "energy_min_x+crd_plus_y", "nothing"); },
       "data/events.json", "[0].answer1", ""},
      {"a picture no event shows",
       [](DataCopy& d) {
         auto j = d.Json("data/catalogue.json");
         j["m_EventSprites"].push_back("art/events/unused.svg");
         d.SetJson("data/catalogue.json", j);
       },
       "data/catalogue.json", "", "(art/events/unused.svg) is shown by no event"},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataCopy copy;
    c.patch(copy);
    Report report = ValidateData(copy.Dir().string());
    const Problem* hit = nullptr;
    for (const Problem& p : report.problems) {
      if (p.severity != Severity::Warning || p.file != c.file) continue;
      // Two ways to match. With an empty message any warning about domination at this place
      // counts, and finding one is the failure; otherwise the message must occur, and the place
      // must agree if one is given.
      if (c.message.empty() ? p.path == c.path && p.message.find("dominated") != std::string::npos
                            : p.message.find(c.message) != std::string::npos && (c.path.empty() || p.path == c.path))
        hit = &p;
    }
    // The text after << is evaluated only when the check fails, and then the pointer is not null.
    if (c.message.empty()) EXPECT_EQ(hit, nullptr) << hit->Format();
    else EXPECT_NE(hit, nullptr) << Dump(report.problems);
  }
  // The shipped events have no dominated answer and every picture is shown.
  for (const Problem& p : ValidateData(STARHIVE_ASSETS_DIR).problems)
    EXPECT_TRUE(p.message.find("dominated") == std::string::npos &&
                p.message.find("shown by no event") == std::string::npos)
        << p.Format();
}

// With the simulator's campaign report, goals beyond what a careful campaign reaches are
// warned of at the goal; a file that is no such report is said to be one.
TEST(Validate, WarnsOfAchievementGoalsBeyondTheSimulatedCampaign) {
  DataCopy copy;
  // The copy only provides the goals and a folder that cleans up after itself; the validation
  // below reads the shipped data with this report beside it.
  const fs::path report = copy.Dir() / "report.json";
  const auto goals = copy.Json("data/achievements.json")["achievements"][0]["Levels"];
  const std::string name = copy.Json("data/achievements.json")["achievements"][0]["name"];
  // A median between the first and the second goal: the two upper goals are out of reach.
  const double median = (goals[0]["Goal"].get<double>() + goals[1]["Goal"].get<double>()) / 2;
  // Holds the one member the check needs, with a single achievement under its own name, so goals
  // of the other achievements cannot be flagged by it.
  WriteFile(report, ordered_json{{"achievementsInACampaign", {{{"achievement", name}, {"median", median}}}}}.dump());
  std::vector<std::string> flagged;
  for (const Problem& p : ValidateData(STARHIVE_ASSETS_DIR, report.string()).problems)
    if (p.message.find("beyond a careful campaign") != std::string::npos) flagged.push_back(p.path);
  // With goals of 10, 20 and 40 the median would be 15: the first level is within reach, the
  // second and third are not. Comparing the whole list also proves that nothing else is flagged.
  EXPECT_EQ(flagged, (std::vector<std::string>{"achievements[0].Levels[1].Goal", "achievements[0].Levels[2].Goal"}));
  // Valid JSON without the expected member, so it is the content that is refused and not the
  // syntax.
  WriteFile(report, "{\"runs\": 3}");
  const Report bad = ValidateData(STARHIVE_ASSETS_DIR, report.string());
  EXPECT_TRUE(std::any_of(bad.problems.begin(), bad.problems.end(), [&](const Problem& p) {
    return p.file == report.string() && p.message.find("not a campaign report") != std::string::npos;
  })) << Dump(bad.problems);
}

// The settings file holds the analytics key: the validator says where it is broken, never what
// was written there.
TEST(Validate, SettingsProblemsNeverEchoTheAnalyticsKey) {
  DataCopy copy;
  std::string text = copy.Text(kSettings);
  const std::string key = "5b3e9d07c41fa26e8d90b7c3f15a4e62";
  // If the value in the settings changes, the test must stop here: without the text to look for,
  // the checks below would prove nothing.
  ASSERT_NE(text.find(key), std::string::npos);
  // A broken token right after the key, and the key one digit short.
  text.replace(text.find(key), key.size(), key.substr(1) + "\" x");
  copy.SetText(kSettings, text);
  // The value is now both too short and followed by broken syntax, so either check could be the
  // one to quote it.
  Report report = ValidateData(copy.Dir().string());
  bool reported = false;
  for (const Problem& p : report.problems) {
    // Remembers that the file was reported at all; a validator that says nothing would otherwise
    // pass.
    if (p.file == kSettings) reported = true;
    // Searches for twelve digits from the second one on, since the first was cut off. This also
    // finds a message that quotes only the beginning of the value.
    EXPECT_EQ(p.Format().find(key.substr(1, 12)), std::string::npos) << p.Format();
  }
  EXPECT_TRUE(reported) << Dump(report.problems);
}

// CI runs the validator on the shipped data; it must find no error.
TEST(Validate, ShippedDataHasNoErrors) {
  // Runs on the real assets folder, so pictures and sounds are present, unlike in a DataCopy.
  // Warnings are allowed.
  Report report = ValidateData(STARHIVE_ASSETS_DIR);
  std::vector<Problem> errors;
  for (const Problem& p : report.problems)
    if (p.severity == Severity::Error) errors.push_back(p);
  EXPECT_TRUE(errors.empty()) << report.SummaryLine() << "\n" << Dump(errors);
}

// Counts the data a second time in a simple way and compares the result with the summary, so the
// expected numbers follow the data and need no upkeep.
TEST(Validate, SummaryCountsWhatTheDataHolds) {
  DataCopy copy;
  Report report = ValidateData(copy.Dir().string());
  auto events = copy.Json(kEvents);
  auto episodes = copy.Json(kEpisodes);
  std::set<std::string> quests, lists, maps;
  for (const auto& g : episodes["m_Galaxies"]) {
    for (const auto& q : g["m_QuestsList"]) quests.insert(q.get<std::string>());
    for (const auto& m : g["m_GalaxyMaps"]) maps.insert(m.get<std::string>());
  }
  // An event's "list" can also name a quest. Those are counted apart, so the quests must be
  // complete before this loop starts.
  for (const auto& e : events)
    if (!quests.count(e["list"].get<std::string>())) lists.insert(e["list"].get<std::string>());
  // Strings: the ids of each language, counted in the file.
  std::string xml = std::regex_replace(copy.Text(kStrings), std::regex("<!--[\\s\\S]*?-->"), "");
  // Sets, so an id defined twice in one language counts once.
  std::map<std::string, std::set<std::string>> perLanguage;
  std::regex string(R"re(<string id="([^"]+)"[^>]*>([\s\S]*?)</string>)re"), tr(R"re(<translation language="([^"]+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), string); it != std::sregex_iterator(); ++it) {
    std::string body = (*it)[2];
    for (auto t = std::sregex_iterator(body.begin(), body.end(), tr); t != std::sregex_iterator(); ++t)
      perLanguage[(*t)[1]].insert((*it)[1]);
  }
  const auto& s = report.summary;
  EXPECT_EQ(s.events, static_cast<int>(events.size()));
  EXPECT_EQ(s.eventLists, static_cast<int>(lists.size()));
  EXPECT_EQ(s.quests, static_cast<int>(quests.size()));
  EXPECT_EQ(s.maps, static_cast<int>(maps.size()));
  EXPECT_EQ(s.ships, static_cast<int>(copy.Json(kShips)["children"].size()));
  EXPECT_EQ(s.achievements, static_cast<int>(copy.Json(kAchievements)["achievements"].size()));
  // The sizes are compared first because the loop below looks only at the languages in the summary
  // and would not notice one that is absent from it.
  ASSERT_EQ(s.stringsPerLanguage.size(), perLanguage.size());
  for (const auto& [lang, n] : s.stringsPerLanguage) EXPECT_EQ(n, static_cast<int>(perLanguage[lang].size())) << lang;
  std::string line = report.SummaryLine();
  // Stops at "error" without its ending, so it fits both the singular and the plural.
  EXPECT_EQ(line.rfind("validate: " + std::to_string(report.Errors()) + " error", 0), 0u) << line;
  EXPECT_NE(line.find(std::to_string(s.events) + " events in " + std::to_string(s.eventLists) + " lists"), std::string::npos) << line;
}

TEST(Validate, ProblemLinesAndExitCodes) {
  // The severity is written out only for a warning; an error has no such word, as the two lines
  // show.
  EXPECT_EQ((Problem{Severity::Error, "data/a.json", 12, "m_X[2]", "broken"}.Format()), "data/a.json:12: m_X[2]: broken");
  EXPECT_EQ((Problem{Severity::Warning, "maps/m.json", 3, "r1c2", "odd"}.Format()), "maps/m.json:3: r1c2: warning: odd");

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // An unknown option gives exit code 2, which keeps a wrong call apart from faulty data (1).
  // Standard output is captured too, to keep it out of the test log.
  int bad = starhive::validate::RunValidate({"--frobnicate"}, STARHIVE_ASSETS_DIR);
  ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(bad, 2);
  EXPECT_NE(err.find("--frobnicate"), std::string::npos);

  DataCopy copy;
  auto j = copy.Json(kShips);
  j["children"].erase(0);
  copy.SetJson(kShips, j);
  ::testing::internal::CaptureStdout();
  // The default folder does not exist, so the run can only find the ships if it follows --data.
  int code = starhive::validate::RunValidate({"--data", copy.Dir().string()}, "/nonexistent");
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  // Ten ships less one, reported in the same form as Problem::Format gives it.
  EXPECT_NE(out.find("data/ships.json:1: (file): 9 ships"), std::string::npos) << out.substr(0, 2000);
  EXPECT_NE(out.find("\nvalidate: "), std::string::npos);

  ::testing::internal::CaptureStdout();
  // Without arguments the default folder is used; one that does not exist ends with 1, like data
  // with errors.
  EXPECT_EQ(starhive::validate::RunValidate({}, (copy.Dir() / "nothing").string()), 1);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("not a folder"), std::string::npos);
}

TEST(Validate, HoneycombNeighboursFollowTheMapLayout) {
  using Cells = std::set<std::pair<int, int>>;
  // Turns the neighbours into a set, so the comparisons do not depend on the order in which they
  // are returned.
  auto set = [](int r, int c) {
    auto n = HoneycombNeighbours(r, c);
    return Cells(n.begin(), n.end());
  };
  // Even columns sit half a cell lower: their side neighbours are in rows (row, row + 1).
  EXPECT_EQ(set(2, 2), (Cells{{1, 2}, {3, 2}, {2, 1}, {3, 1}, {2, 3}, {3, 3}}));
  // In an odd column the side neighbours are in rows (row - 1, row): cell (2, 3) touches (1, 2)
  // and (2, 2), where the even column above reaches down to row 3.
  EXPECT_EQ(set(2, 3), (Cells{{1, 3}, {3, 3}, {2, 2}, {1, 2}, {2, 4}, {1, 4}}));
  // Touching is mutual.
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c)
      for (auto [nr, nc] : HoneycombNeighbours(r, c)) EXPECT_TRUE(set(nr, nc).count({r, c})) << r << "," << c;
}

// Every "ID_..." that a string literal under src/ names is known to the validator.
TEST(Validate, CodeTextIdsCoverTheSourceTree) {
  std::set<std::string> known(std::begin(Constants::TextIds::kAll), std::end(Constants::TextIds::kAll));
  known.insert(std::begin(starhive::validate::kCodeTextIds), std::end(starhive::validate::kCodeTextIds));
  fs::path src = fs::path(STARHIVE_TESTS_DIR) / ".." / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  // The last character may not be an underscore, so a literal that is only the beginning of an id,
  // such as "ID_SHIP_", is looked up as ID_SHIP.
  std::regex id(R"(ID_[A-Z0-9_]*[A-Z0-9])");
  std::set<std::string> missing;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    std::string text = ReadFile(entry.path());
    // The string literals of the file, comments left out.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "//") == 0) {
        // Moves to the line break, and the loop then steps past it. A comment that ends the file
        // has no line break, and the scan is finished.
        i = text.find('\n', i);
        if (i == std::string::npos) break;
      } else if (text.compare(i, 2, "/*") == 0) {
        i = text.find("*/", i + 2);
        if (i == std::string::npos) break;
        // find() stops at the star, so one more step is needed; otherwise the slash would be read
        // as the start of something new.
        ++i;
      } else if (text[i] == '\'') {
        // Jumps to the closing quote: two characters on for 'a', three for an escape such as '\n'.
        // Without this a quotation mark in a character literal would be taken for the start of a
        // string.
        i += text[i + 1] == '\\' ? 3 : 2;
      } else if (text[i] == '"') {
        std::string literal;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
          // Skips the character after a backslash, so an escaped quotation mark does not end the
          // literal. Escapes are left out of the collected text.
          if (text[i] == '\\') ++i;
          else literal += text[i];
        }
        // Searches inside the literal and does not compare it as a whole, so ids within a longer
        // text are found as well.
        for (auto m = std::sregex_iterator(literal.begin(), literal.end(), id); m != std::sregex_iterator(); ++m)
          if (!known.count(m->str())) missing.insert(m->str() + " (" + entry.path().filename().string() + ")");
      }
    }
  }
  // A wrong folder or a changed file extension would otherwise pass with nothing read.
  EXPECT_GT(files, 0u);
  std::string list;
  // The set holds each pair of id and file once, in sorted order, so the list reads the same from
  // run to run.
  for (const auto& m : missing) list += "  " + m + "\n";
  EXPECT_TRUE(missing.empty()) << "add these to tools/validate/CodeTextIds.h:\n" << list;
}

}  // namespace
