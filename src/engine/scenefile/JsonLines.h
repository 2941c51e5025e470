#pragma once
// Line numbers of the values in a JSON text, by JSON pointer ("/objects/0/name").
// nlohmann's DOM keeps no positions, so a light second pass over the (already
// validated) text records where each value starts; reports then say file:line.
#include <map>
#include <string>
#include <string_view>

namespace engine {

class JsonLines {
 public:
  explicit JsonLines(std::string_view text);
  // The line of the value at `pointer`, or of its nearest parent that was seen; 1 at worst.
  int LineOf(const std::string& pointer) const;

 private:
  std::map<std::string, int> lines_;
};

}  // namespace engine
