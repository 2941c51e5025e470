#pragma once
// Named sorting layers, drawn in list order (the first is at the back).
// Canvases and world renderers sort by layer, then by their order in the layer.
#include <string>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  // Replaces the list; "Default" is added at the front when missing.
  static void SetLayers(const std::vector<std::string>& names);
  static const std::vector<std::string>& Layers();
  // Position of a layer in the list. An unknown name is logged once and sorts as "Default".
  static int IndexOf(const std::string& name);
};

}  // namespace engine
