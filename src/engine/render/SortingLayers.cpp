/*
 * Keeps one program-wide list of layer names and maps a name to its position by linear search.
 * Positions hold only until SetLayers replaces the list, which also forgets the unknown names
 * reported so far, so they can be logged again.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct LayerState {
  std::vector<std::string> names{"Background", "Default", "Foreground", "UI", "Dialogs", "Overlay"};
  std::set<std::string> reported;
};
LayerState& L() {
  // No reset: the project's layers, set once per program; an unknown name is reported once per program.
  static LayerState s;
  return s;
}
}  // namespace

void SortingLayers::SetLayers(const std::vector<std::string>& names) {
  auto& s = L();
  s.names = names;
  if (std::find(s.names.begin(), s.names.end(), "Default") == s.names.end()) s.names.insert(s.names.begin(), "Default");
  s.reported.clear();
}

const std::vector<std::string>& SortingLayers::Layers() { return L().names; }

int SortingLayers::IndexOf(const std::string& name) {
  auto& s = L();
  // Both branches yield a temporary string; binding it to the reference keeps it alive to the
  // function's end.
  const std::string& n = name.empty() ? std::string("Default") : name;
  for (size_t i = 0; i < s.names.size(); ++i)
    if (s.names[i] == n) return static_cast<int>(i);
  if (s.reported.insert(n).second) Log::Warning("Unknown sorting layer \"" + Log::Neutralize(n) + "\"; drawn as Default");
  for (size_t i = 0; i < s.names.size(); ++i)
    if (s.names[i] == "Default") return static_cast<int>(i);
  return 0;
}

}  // namespace engine
