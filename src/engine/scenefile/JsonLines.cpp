/*
 * Records the line on which each JSON value starts, keyed by its JSON Pointer, in a single pass
 * over the text. The walker recurses through objects and arrays, extending the pointer at each
 * step, and LineOf then looks pointers up. It doesn't validate: on text it can't follow it stops
 * early and keeps what it has recorded.
 */
#include "engine/scenefile/JsonLines.h"

#include <vector>

namespace engine {
namespace {

// Keeps a key's own slashes apart from the separators: "a/b" becomes "a~1b".
std::string Escape(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

struct Walker {
  std::string_view t;
  size_t i = 0;
  int line = 1;
  std::map<std::string, int>& out;
  int depth = 0;

  void Skip() {
    while (i < t.size()) {
      char c = t[i];
      if (c == '\n') ++line;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++i;
      else break;
    }
  }
  std::string String() {
    std::string s;
    ++i;  // opening quote
    while (i < t.size() && t[i] != '"') {
      if (t[i] == '\\' && i + 1 < t.size()) {
        s += t[i + 1];  // keys with escapes are rare; an approximate key is enough here
        i += 2;
        continue;
      }
      if (t[i] == '\n') ++line;
      s += t[i++];
    }
    ++i;
    return s;
  }
  void Value(const std::string& ptr) {
    Skip();
    // The depth limit bounds the recursion, and with it the stack.
    if (i >= t.size() || depth > 200) return;
    // emplace keeps the first entry, so a duplicate key reports its first line.
    out.emplace(ptr, line);
    char c = t[i];
    if (c == '{') {
      ++i;
      ++depth;
      for (;;) {
        Skip();
        if (i >= t.size()) return;
        if (t[i] == '}') {
          ++i;
          break;
        }
        if (t[i] == ',') {
          ++i;
          continue;
        }
        if (t[i] != '"') return;
        std::string key = String();
        Skip();
        if (i < t.size() && t[i] == ':') ++i;
        Value(ptr + "/" + Escape(key));
      }
      --depth;
    } else if (c == '[') {
      ++i;
      ++depth;
      int index = 0;
      for (;;) {
        Skip();
        if (i >= t.size()) return;
        if (t[i] == ']') {
          ++i;
          break;
        }
        if (t[i] == ',') {
          ++i;
          continue;
        }
        size_t before = i;
        Value(ptr + "/" + std::to_string(index++));
        // A stray '}' here is consumed by nothing; without this check the loop would never end.
        if (i == before) return;
      }
      --depth;
    } else if (c == '"') {
      String();
    } else {
      while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != '\n' && t[i] != ' ') ++i;
    }
  }
};
}  // namespace

JsonLines::JsonLines(std::string_view text) {
  Walker w{text, 0, 1, lines_};
  w.Value("");
}

// Drops trailing segments until a recorded pointer is found: an unknown "/a/b/2" falls back to
// "/a/b", then "/a", then the root. With nothing recorded, as for empty text, the answer is 1.
int JsonLines::LineOf(const std::string& pointer) const {
  std::string p = pointer;
  for (;;) {
    if (auto it = lines_.find(p); it != lines_.end()) return it->second;
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return 1;
    p = p.substr(0, slash);
  }
}

}  // namespace engine
