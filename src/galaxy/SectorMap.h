#pragma once
// The known-sector map: sectors by name, in the order they became known. Sectors
// are shared: the sector being flown again is the same object as its entry here,
// and a galaxy's view of the map (GalaxySectors) shares the entries too.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "galaxy/Sector.h"

class SectorMap {
 public:
  using Entry = std::pair<std::string, std::shared_ptr<Sector>>;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& Entries() const { return entries_; }

  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  Sector* Find(std::string_view name) const;
  std::shared_ptr<Sector> Get(std::string_view name) const;
  // Adds under `name`; an existing entry of that name is replaced in place.
  void Set(const std::string& name, std::shared_ptr<Sector> sector);
  // Removes every entry for which pred(sector) is true (and empty entries); returns how many.
  template <typename Pred>
  size_t RemoveIf(Pred pred) {
    size_t before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) { return !e.second || pred(*e.second); });
    return before - entries_.size();
  }
  void Clear() { entries_.clear(); }

  // The stored form: one JSON object, a member per sector in map order ("{}" when empty).
  std::string ToJson() const;
  // Reads the stored form; nothing (logged) when the text is not a JSON object.
  // Entries whose value is not a sector object are logged and skipped.
  static bool FromJson(std::string_view text, SectorMap& out, std::string_view context = "KnownSectors");

 private:
  std::vector<Entry> entries_;
};
