#pragma once
// A reference to a picture in the assets folder (SVG or PNG), by its path
// relative to the assets root ("art/ui/panel.svg"). Designer fields of this
// type are checked when a scene is read: an unsafe or missing path is reported.
#include <string>

namespace engine {

struct Sprite {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const Sprite&) const = default;
};

}  // namespace engine
