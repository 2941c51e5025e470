#pragma once
// The validator's working state: the files it read, where things are in them, the problems
// found, the text ids the data uses and the designer data as the game's readers produced it.
// Shared by the check files of tools/validate/; only the light JSON forward header is used here.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "achievements/AchievementsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "expedition/GameEvent.h"
#include "expedition/Inventory.h"
#include "tools/validate/Validator.h"

namespace engine {
class JsonLines;
}
class GameData;
class GamePlayer;
class Spaceship;

namespace starhive::validate {

using Json = nlohmann::ordered_json;

// A place inside a JSON document: member names and array indexes from the root.
class JsonPath {
 public:
  JsonPath() = default;
  // Parses a dotted member path as the game's readers print it: "m_List[3].m_Name", "[2].x";
  // "(file)" and "" are the root.
  static JsonPath FromDotted(std::string_view dotted);

  JsonPath operator/(std::string_view key) const;
  JsonPath operator/(size_t index) const;
  JsonPath operator/(int index) const { return *this / static_cast<size_t>(index < 0 ? 0 : index); }

  bool Empty() const { return segments_.empty(); }
  // Without its first segment (for readers that wrap a document in one more object).
  JsonPath Tail() const;
  const std::string& FirstKey() const;
  std::string Pointer() const;  // "/m_List/3/m_Name"
  std::string Display() const;  // "m_List[3].m_Name"; "(file)" for the root

 private:
  struct Segment {
    std::string key;
    bool index = false;
  };
  std::vector<Segment> segments_;
};

// A place in a file.
struct Loc {
  std::string file;
  JsonPath path;
  Loc At(std::string_view key) const { return {file, path / key}; }
  Loc At(size_t index) const { return {file, path / index}; }
  Loc At(int index) const { return {file, path / index}; }
};

struct SourceFile {
  std::string path;  // relative to the data folder
  std::string text;
  std::shared_ptr<const Json> json;  // set when the file is valid JSON
  std::shared_ptr<const engine::JsonLines> lines;
  int LineOf(const JsonPath& at) const;
};

// Where a manager's designer members came from: its data files, read in order (later files
// override earlier ones), and the members written in its template.
class MemberSources {
 public:
  void Add(const std::string& member, const Loc& holder) { holders_[member] = holder; }
  // The place of `member` (the holding object's place when the member was never written).
  Loc Of(std::string_view member) const;
  Loc fallback;
  std::vector<std::string> dataFiles;  // in the order they are read

 private:
  std::map<std::string, Loc, std::less<>> holders_;
};

// The designer data as the game's readers produced it, and where each part lives.
struct LoadedData {
  std::vector<std::unique_ptr<engine::GameObject>> roots;  // keeps the read templates alive

  GameData* catalogue = nullptr;
  MemberSources catalogueSources;
  GamePlayer* player = nullptr;
  MemberSources playerSources;

  std::vector<Spaceship*> ships;
  std::vector<Loc> shipLocs;  // the Spaceship component of each ship
  Loc fleetLoc;

  Inventory* inventory = nullptr;
  std::vector<InventoryItemBase*> items;
  std::vector<Loc> itemLocs;
  Loc inventoryLoc;
  bool itemsRead = false;

  std::vector<LootList> loot;
  Loc lootLoc;
  bool lootRead = false;

  std::vector<EventInfo> eventRecords;  // one per element of the events file
  std::vector<GameEvent> events;        // converted, same indexes
  std::vector<bool> eventIsRecord;      // the element is an object
  Loc eventsLoc;
  bool eventsRead = false;

  std::vector<Achievements::Achievement> achievements;
  Loc achievementsLoc;  // the list ("achievements" of the data file)
  bool achievementsRead = false;

  // The members the managers reading each data file know (see ReportUnknownMembers).
  std::map<std::string, std::shared_ptr<Json>> dataFileMembers;

  // Derived sets, filled by the checks in order.
  std::set<std::string, std::less<>> quests;          // quests named by the galaxies
  std::set<std::string, std::less<>> bandLists;       // event lists named by the level bands
  std::map<std::string, int, std::less<>> eventsPerList;
  std::set<std::string> mapsChecked;

  bool HasItem(InventoryItemId id) const;
};

class Context {
 public:
  explicit Context(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  const std::string& DataDir() const { return dataDir_; }
  // A report.json of `starhive simulate --campaign` to check the achievements against ("": none).
  std::string simReport;

  // A file of the data folder, read once. Missing or unreadable files are reported once, at
  // `namedAt` when given (where the data names the file) and in the file itself otherwise.
  const SourceFile* ReadText(const std::string& relativePath, const Loc* namedAt = nullptr);
  // As ReadText, and the text must be JSON (reported with its line otherwise); null when unusable.
  const SourceFile* ReadJson(const std::string& relativePath, const Loc* namedAt = nullptr);
  // A file already read, or null.
  const SourceFile* Find(std::string_view relativePath) const;
  // True when the asset exists (a regular file inside the data folder).
  bool AssetExists(const std::string& relativePath) const;

  int LineOf(const Loc& at) const;
  // The JSON value at a place of a file already read, or null.
  const Json* JsonAt(const Loc& at) const;
  void Report(Severity severity, const Loc& at, std::string message);
  void Error(const Loc& at, std::string message) { Report(Severity::Error, at, std::move(message)); }
  void Warning(const Loc& at, std::string message) { Report(Severity::Warning, at, std::move(message)); }
  void ReportAtLine(Severity severity, std::string file, int line, std::string path, std::string message);

  // Turns what a game reader logged (warnings and errors) into problems. Lines of the forms
  // "file:line — path: problem" and "file: dotted.path: problem" keep their place; others
  // are reported at `fallback`.
  void AbsorbLog(const std::vector<engine::LogEntry>& entries, const Loc& fallback);

  // A text id (or a composite "A+B") that the data shows; empty ids show nothing.
  void UseText(std::string_view ids, const Loc& at);
  void UseTextAtLine(std::string_view ids, const std::string& file, int line, const std::string& path);
  struct TextUse {
    std::string file;
    int line = 1;
    std::string path;
    int count = 0;  // uses in all
  };
  const std::map<std::string, TextUse>& TextUses() const { return textUses_; }

  std::vector<Problem> TakeProblems() { return std::move(problems_); }

  LoadedData data;
  Summary summary;

 private:
  std::string dataDir_;
  std::map<std::string, std::unique_ptr<SourceFile>, std::less<>> files_;
  std::set<std::string> reportedMissing_;
  std::vector<Problem> problems_;
  std::map<std::string, TextUse> textUses_;
  std::set<std::string> useSites_;
  std::set<std::string> readerPlaces_;  // file + "\n" + path of every reader's complaint

  void ReaderProblem(std::string file, int line, std::string path, std::string message);
};

// The checks, in the order the driver runs them (each reads what the earlier ones loaded).
void LoadManagers(Context& ctx);       // catalogue, player, inventory, fleet, loot, events, achievements
void CheckCatalogue(Context& ctx);     // tuning numbers, level table, causes of death, galaxies
void CheckLevelBands(Context& ctx);    // bands, sector sizes and difficulties
void CheckEvents(Context& ctx);        // records, outcomes, lists and quests
void CheckMaps(Context& ctx);          // the galaxies' map files
void CheckItemsAndLoot(Context& ctx);  // item catalogue, loot tables, item ids everywhere
void CheckFleet(Context& ctx);         // the ten ships
void CheckAchievements(Context& ctx);
void CheckScreensText(Context& ctx);   // text ids shown by scenes and templates
void CheckLocalization(Context& ctx);  // the localization file and every text id used
void CheckSettings(Context& ctx);      // data/settings.json, through the game's reader

// Reports every member of `written` (a designer file, or a part of it at `at`) that `known`
// (the same data written back by the game's record) does not have: the reader skips those.
void ReportUnknownMembers(Context& ctx, const std::string& file, const Json& written, const Json& known,
                          const JsonPath& at, int depth);

// The fixed keys of the player's saved data; designer names used as keys must not take them.
const std::set<std::string, std::less<>>& ReservedPrefKeys();

// The string member `key` of a JSON object, or "" (also for another type); never throws.
std::string StringMember(const Json& object, std::string_view key);

// Formats a float for messages: "2.5", "0.35", "12".
std::string Num(double value);

}  // namespace starhive::validate
