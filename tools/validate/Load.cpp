// Reads the designer data the way the game does: the manager templates through the template
// reader (which reads the data files they name), the fleet file, the loot tables, the events
// file and the achievements. Whatever the readers log becomes a problem with its place.
#include <optional>
#include <string>
#include <vector>

#include "achievements/AchievementsManager.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "engine/scenefile/SceneFile.h"
#include "foundation/JsonArrayHelper.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"
#include "tools/validate/Context.h"

namespace starhive::validate {
namespace {

// The index of the first component of `type` in a template object, or -1.
int ComponentIndex(const Json& object, std::string_view type) {
  // Only the object's own components are searched, not those of its children. A missing or
  // malformed list gives -1, the same answer as a type that is not there.
  if (!object.is_object() || !object.contains("components") || !object.at("components").is_array()) return -1;
  const Json& comps = object.at("components");
  for (size_t i = 0; i < comps.size(); ++i) {
    const Json& c = comps.at(i);
    // Entries that are not objects or lack a string type are passed over but still counted, so the
    // index stays the position in the file.
    if (c.is_object() && c.contains("type") && c.at("type").is_string() && c.at("type").get_ref<const std::string&>() == type)
      return static_cast<int>(i);
  }
  return -1;
}

// Reads a template through the game's template reader; problems become the validator's.
std::unique_ptr<engine::GameObject> ReadTemplate(Context& ctx, const SourceFile& file) {
  // The capture must exist before the read, or the reader's messages would not be in its entries.
  // They are absorbed even when no object comes back.
  engine::LogCapture capture;
  auto root = engine::ReadTemplateText(file.text, file.path);
  ctx.AbsorbLog(capture.Entries(), Loc{file.path, {}});
  return root;
}

// Notes which file each designer member of a manager's component comes from, in the order the
// template reader applies them: members in template order, a data file's members when
// "m_DataFiles" comes.
void CollectSources(Context& ctx, const Json& component, const Loc& componentLoc, MemberSources& sources) {
  sources.fallback = componentLoc;
  for (auto it = component.begin(); it != component.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type" || key == "enabled" || key == "add") continue;
    if (key != "m_DataFiles") {
      // With members a, m_DataFiles and b in that order, the calls to Add are a, then the data
      // file's members, then b.
      sources.Add(key, componentLoc);
      continue;
    }
    if (!it->is_array()) continue;  // the template reader reports it
    for (const auto& item : *it) {
      if (!item.is_string()) continue;
      const std::string& path = item.get_ref<const std::string&>();
      if (!ctx.AssetExists(path)) continue;  // the template reader reports a missing file
      const SourceFile* data = ctx.ReadJson(path);
      if (!data || !data->json->is_object()) continue;
      sources.dataFiles.push_back(path);
      for (auto m = data->json->begin(); m != data->json->end(); ++m) sources.Add(m.key(), Loc{path, {}});
    }
  }
}

}  // namespace

// Walks the written JSON and the known JSON side by side. With {"a":{"x":1}} written and {"a":{}}
// known, x is reported at a. Where the two differ in kind, or are plain values, the walk ends
// without a report.
void ReportUnknownMembers(Context& ctx, const std::string& file, const Json& written, const Json& known,
                          const JsonPath& at, int depth) {
  // Bounds the recursion: the root is depth 0, and anything nested deeper than 64 is left
  // uncompared.
  if (depth > 64) return;
  if (written.is_object() && known.is_object()) {
    for (auto it = written.begin(); it != written.end(); ++it) {
      // An unknown member is reported once, and nothing below it is visited.
      if (!known.contains(it.key())) ctx.Error(Loc{file, at / it.key()}, "unknown member; the game ignores it");
      else ReportUnknownMembers(ctx, file, *it, known.at(it.key()), at / it.key(), depth + 1);
    }
  } else if (written.is_array() && known.is_array()) {
    // Elements are paired by index up to the shorter array. With three written and two known, the
    // third is not compared.
    for (size_t i = 0; i < written.size() && i < known.size(); ++i)
      ReportUnknownMembers(ctx, file, written.at(i), known.at(i), at / i, depth + 1);
  }
}

namespace {

// The members a record knows, with the values it read: written back by the record itself.
template <class T>
std::optional<Json> KnownMembers(const T& record) {
  // The result is optional because the text is parsed again; callers skip the unknown-member check
  // when it is empty.
  return engine::ParseJson(engine::ToJson(record));
}

// The returned pointer is not owning: the object tree that holds the component lives in
// ctx.data.roots. Null means that the file, the component or the template could not be had.
template <class T>
T* LoadManager(Context& ctx, const std::string& templatePath, std::string_view type, MemberSources& sources) {
  const SourceFile* file = ctx.ReadJson(templatePath);
  if (!file) return nullptr;
  int index = ComponentIndex(*file->json, type);
  if (index < 0) {
    ctx.Error(Loc{templatePath, {}}, "the template has no " + std::string(type) + " component");
    return nullptr;
  }
  Loc componentLoc{templatePath, JsonPath() / "components" / index};
  // The index is known to be valid here. Sources are collected before the template is read, so
  // they are filled even if that read fails; LoadFleet asks for them without a player.
  CollectSources(ctx, file->json->at("components").at(static_cast<size_t>(index)), componentLoc, sources);
  auto root = ReadTemplate(ctx, *file);
  if (!root) return nullptr;
  T* component = root->GetComponent<T>();
  // Moving the unique_ptr hands over ownership but leaves the object where it is, so component
  // stays valid.
  ctx.data.roots.push_back(std::move(root));
  // A data file may serve several managers: its members are known when any of them reads them.
  if (component)
    if (auto known = KnownMembers(*component))
      for (const std::string& path : sources.dataFiles) {
        // The first manager to name a path finds a null entry and stores its own members; a later
        // one is merged in. If one knows a and the other knows b, the file may hold both a and b.
        auto& merged = ctx.data.dataFileMembers[path];
        if (!merged) merged = std::make_shared<Json>(*known);
        else merged->merge_patch(*known);
      }
  return component;
}

// Fills items and itemLocs as parallel lists, one place for each item. The problem of a missing
// Inventory component does not end the load, because the items can still be gathered from the
// tree.
void LoadInventory(Context& ctx) {
  const std::string path = "templates/Inventory.json";
  const SourceFile* file = ctx.ReadJson(path);
  if (!file) return;
  auto root = ReadTemplate(ctx, *file);
  if (!root) return;
  ctx.data.inventoryLoc = Loc{path, {}};
  Inventory* inventory = root->GetComponentInChildren<Inventory>(true);
  ctx.data.inventory = inventory;
  if (inventory) {
    // The component was searched for in the children too, but this index covers only the root
    // object. An Inventory on a child keeps the file as its place.
    int index = ComponentIndex(*file->json, "Inventory");
    if (index >= 0) ctx.data.inventoryLoc = Loc{path, JsonPath() / "components" / index};
    for (const auto& ref : inventory->m_allItems)
      if (ref) ctx.data.items.push_back(ref.Get());
  } else {
    ctx.Error(Loc{path, {}}, "the template has no Inventory component");
  }
  // Without a list, the inventory takes the item components of its object and children.
  if (ctx.data.items.empty()) root->GetComponentsInChildren(ctx.data.items, true);
  // Where each item is written: the component (of any item type) whose m_id names it.
  for (const InventoryItemBase* item : ctx.data.items) {
    // The whole file is the answer when no component's m_id matches.
    Loc found{path, {}};
    std::string id = InventoryItemIdName(item->m_id);
    // A depth-first search with an explicit stack; each entry pairs a raw template object with its
    // path from the root.
    std::vector<std::pair<const Json*, JsonPath>> stack{{file->json.get(), JsonPath()}};
    bool done = false;
    while (!stack.empty() && !done) {
      // The binding copies the pair, so object and at remain usable after pop_back removes the
      // original.
      auto [object, at] = stack.back();
      stack.pop_back();
      if (!object->is_object()) continue;
      if (object->contains("components") && object->at("components").is_array()) {
        const Json& comps = object->at("components");
        for (size_t i = 0; i < comps.size() && !done; ++i) {
          const Json& c = comps.at(i);
          // The first match in search order wins, so two items with the same id get the same
          // place.
          if (c.is_object() && c.contains("m_id") && c.at("m_id").is_string() && c.at("m_id").get<std::string>() == id) {
            found.path = at / "components" / i;
            done = true;
          }
        }
      }
      if (object->contains("children") && object->at("children").is_array()) {
        const Json& children = object->at("children");
        // Pushed last to first, so that child 0 is popped next and the search follows the order of
        // the file.
        for (size_t i = children.size(); i-- > 0;) stack.push_back({&children.at(i), at / "children" / i});
      }
    }
    ctx.data.itemLocs.push_back(found);
  }
  ctx.data.itemsRead = true;
  ctx.data.roots.push_back(std::move(root));
}

// Must run after the player is loaded, since the player names the fleet file. The default file
// serves only when there is no player; a player with an empty name is an error.
void LoadFleet(Context& ctx) {
  GamePlayer* player = ctx.data.player;
  std::string path = player ? player->m_FleetFile : std::string(Spaceship::kDefaultFleetFile);
  Loc named = ctx.data.playerSources.Of("m_FleetFile");
  ctx.data.fleetLoc = Loc{path, {}};
  if (path.empty()) {
    ctx.Error(named, "no fleet file is set");
    return;
  }
  const SourceFile* file = ctx.ReadJson(path, &named);
  if (!file) return;
  auto root = ReadTemplate(ctx, *file);
  if (!root) return;
  const Json* children = nullptr;
  if (file->json->is_object() && file->json->contains("children") && file->json->at("children").is_array())
    children = &file->json->at("children");
  // Counts each child, ship or not, to keep step with the raw children array. If child 0 has no
  // Spaceship and child 1 has one, the ship's place is under children 1.
  size_t i = 0;
  for (engine::GameObject* child : root->Children()) {
    if (auto* ship = child->GetComponent<Spaceship>()) {
      JsonPath at = JsonPath() / "children" / i;
      // Without a matching raw child or component index, the place stays at the child itself.
      if (children && i < children->size()) {
        int index = ComponentIndex(children->at(i), "Spaceship");
        if (index >= 0) at = at / "components" / index;
      }
      ctx.data.ships.push_back(ship);
      ctx.data.shipLocs.push_back(Loc{path, at});
    }
    ++i;
  }
  ctx.data.roots.push_back(std::move(root));
}

void LoadLoot(Context& ctx) {
  const std::string path = LootTables::kDefaultFile;
  ctx.data.lootLoc = Loc{path, {}};
  const SourceFile* file = ctx.ReadJson(path);
  if (!file) return;
  engine::LogCapture capture;
  std::vector<LootList> lists;
  bool ok = engine::FromJson(file->text, lists, path);
  ctx.AbsorbLog(capture.Entries(), ctx.data.lootLoc);
  if (!ok) return;
  // The known members are taken before lists is moved into ctx.data; afterwards its contents could
  // not be relied on.
  if (auto known = KnownMembers(lists)) ReportUnknownMembers(ctx, path, *file->json, *known, JsonPath(), 0);
  ctx.data.loot = std::move(lists);
  ctx.data.lootRead = true;
}

// Needs the catalogue from LoadManager and does nothing without it. eventsRead is set only at the
// end, so each early return leaves it untouched.
void LoadEvents(Context& ctx) {
  GameData* catalogue = ctx.data.catalogue;
  if (!catalogue) return;
  Loc named = ctx.data.catalogueSources.Of("gameEventsFile");
  if (catalogue->gameEventsFile.empty()) {
    ctx.Error(named, "no events file is set; the expeditions would have no events");
    return;
  }
  // The reference points into the catalogue component, which ctx.data.roots keeps alive.
  const std::string& path = catalogue->gameEventsFile;
  ctx.data.eventsLoc = Loc{path, {}};
  const SourceFile* file = ctx.ReadJson(path, &named);
  if (!file) return;
  if (!file->json->is_array()) {
    ctx.Error(ctx.data.eventsLoc, "the events file must be a JSON array of event records");
    return;
  }
  engine::LogCapture capture;
  std::vector<EventInfo> records = JsonArrayHelper::JsonArray<EventInfo>(file->text, path);
  ctx.AbsorbLog(capture.Entries(), ctx.data.eventsLoc);
  const Json& elements = *file->json;
  // The loop below pairs record i with element i, so the counts must agree. An empty array with no
  // records passes and counts as read.
  if (records.size() != elements.size()) {
    if (!elements.empty()) ctx.Error(ctx.data.eventsLoc, "the event records cannot be read; the game loads no events");
    return;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    // events, eventIsRecord and the records share one index. An element that is not an object
    // keeps its slot but is not counted for its list: two objects of one list with a number
    // between them give three events and a count of two.
    ctx.data.eventIsRecord.push_back(elements.at(i).is_object());
    ctx.data.events.push_back(records[i].ConvertData());
    if (elements.at(i).is_object()) ++ctx.data.eventsPerList[records[i].list];
  }
  ctx.data.eventRecords = std::move(records);
  ctx.data.eventsRead = true;
}

void LoadAchievements(Context& ctx) {
  const std::string path = "templates/AchievementsManager.json";
  const SourceFile* file = ctx.ReadJson(path);
  if (!file) return;
  int index = ComponentIndex(*file->json, "AchievementsManager");
  if (index < 0) {
    ctx.Error(Loc{path, {}}, "the template has no AchievementsManager component");
    return;
  }
  Loc componentLoc{path, JsonPath() / "components" / index};
  auto root = ReadTemplate(ctx, *file);
  if (!root) return;
  auto* manager = root->GetComponent<Achievements::AchievementsManager>();
  if (!manager) return;
  // An empty m_dataFile means the achievements written in the component itself are used; otherwise
  // the named file supplies them.
  if (manager->m_dataFile.empty()) {
    ctx.data.achievements = manager->Achievements;
    ctx.data.achievementsLoc = componentLoc.At("Achievements");
  } else {
    Loc named = componentLoc.At("m_dataFile");
    const SourceFile* data = ctx.ReadJson(manager->m_dataFile, &named);
    if (!data) return;
    std::vector<std::string> problems;
    ctx.data.achievements = Achievements::ParseAchievementList(data->text, data->path, problems);
    std::vector<engine::LogEntry> entries;
    // This parser returns its problems as strings, so they are wrapped as error entries to go
    // through AbsorbLog like the readers' messages.
    for (auto& p : problems) entries.push_back({engine::LogLevel::Error, std::move(p)});
    ctx.AbsorbLog(entries, Loc{data->path, {}});
    ctx.data.achievementsLoc = Loc{data->path, JsonPath() / "achievements"};
  }
  ctx.data.achievementsRead = true;
  ctx.data.roots.push_back(std::move(root));
}

}  // namespace

// The two managers come first because the fleet needs the player and the events need the
// catalogue.
void LoadManagers(Context& ctx) {
  ctx.data.catalogue = LoadManager<GameData>(ctx, "templates/GameData.json", "GameData", ctx.data.catalogueSources);
  ctx.data.player = LoadManager<GamePlayer>(ctx, "templates/GamePlayer.json", "GamePlayer", ctx.data.playerSources);
  LoadInventory(ctx);
  LoadFleet(ctx);
  LoadLoot(ctx);
  LoadEvents(ctx);
  LoadAchievements(ctx);
  // Runs only after both managers have added what they know, or a member read by just one of them
  // could be reported as unknown.
  for (const auto& [path, known] : ctx.data.dataFileMembers)
    if (const SourceFile* data = ctx.Find(path); data && data->json)
      ReportUnknownMembers(ctx, path, *data->json, *known, JsonPath(), 0);
}

}  // namespace starhive::validate
