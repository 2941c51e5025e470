/*
 * Keeps sectors in a plain vector and finds them by a linear scan on the name, which preserves the
 * order in which they were added. ToJson writes the entries out in that order, and FromJson
 * rebuilds them through Set, so no name can end up in the map twice.
 */
#include "galaxy/SectorMap.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"

Sector* SectorMap::Find(std::string_view name) const {
  for (const auto& [key, sector] : entries_)
    if (key == name) return sector.get();
  return nullptr;
}

std::shared_ptr<Sector> SectorMap::Get(std::string_view name) const {
  for (const auto& [key, sector] : entries_)
    if (key == name) return sector;
  return nullptr;
}

// Replacing keeps the entry's position in the order. Whoever still holds the old pointer keeps the
// old sector, not the new one.
void SectorMap::Set(const std::string& name, std::shared_ptr<Sector> sector) {
  for (auto& [key, existing] : entries_) {
    if (key == name) {
      existing = std::move(sector);
      return;
    }
  }
  entries_.emplace_back(name, std::move(sector));
}

std::string SectorMap::ToJson() const {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, sector] : entries_) {
    // Skipped before the comma is handled, so an empty entry leaves no stray separator behind.
    if (!sector) continue;
    if (!first) out += ',';
    first = false;
    engine::AppendJsonString(out, key);
    out += ':';
    out += engine::ToJson(*sector);
  }
  out += '}';
  return out;
}

bool SectorMap::FromJson(std::string_view text, SectorMap& out, std::string_view context) {
  std::string error;
  auto json = engine::ParseJson(text, &error);
  if (!json) {
    engine::Log::Errorf("{}: not valid JSON ({})", context, error);
    return false;
  }
  if (!json->is_object()) {
    engine::Log::Errorf("{}: expected an object of sectors, found {}", context, engine::JsonTypeName(*json));
    return false;
  }
  // Filled aside and moved into `out` only at the end, so both error returns leave the caller's
  // map as it was.
  SectorMap read;
  for (auto it = json->begin(); it != json->end(); ++it) {
    const std::string where = std::string(context) + ": " + it.key();
    if (!it->is_object()) {
      engine::Log::Warningf("{}: expected a sector object, found {}; skipped", where, engine::JsonTypeName(*it));
      continue;
    }
    auto sector = std::make_shared<Sector>();
    engine::FromJsonValue(*it, *sector, where);
    read.Set(it.key(), std::move(sector));
  }
  out = std::move(read);
  return true;
}
