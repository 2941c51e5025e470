// Checks the folder-to-folder include rules of src/ against a table file.
//
//   include_check ROOT TABLE
//
// ROOT holds src/; TABLE has one row per folder (or file) below src/:
//   FOLDER: ALLOWED FOLDER ...
// A file belongs to the rows whose paths are prefixes of its own; it may include
// files of its own folder and of every folder its rows allow (a folder allows the
// folders below it too). Only includes that name a file below src/ are checked.
// Every include that is not allowed is reported as "file:line: ..."; the exit code
// is 1 then, 2 for an unusable table, 0 when everything holds.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Row {
  std::vector<std::string> allowed;
  int line = 0;
};

// True when `prefix` names `path` or a folder above it.
bool Covers(const std::string& prefix, const std::string& path) {
  return path == prefix ||
         (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/');
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: include_check ROOT TABLE\n";
    return 2;
  }
  const fs::path src = fs::path(argv[1]) / "src";
  const std::string tableName = argv[2];
  std::ifstream table(tableName);
  if (!table) {
    std::cerr << tableName << ": cannot be read\n";
    return 2;
  }
  std::map<std::string, Row> rows;
  bool tableOk = true;
  std::string text;
  for (int n = 1; std::getline(table, text); ++n) {
    text = Trim(text.substr(0, text.find('#')));
    if (text.empty()) continue;
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
      std::cerr << tableName << ":" << n << ": expected \"folder: allowed folders\"\n";
      tableOk = false;
      continue;
    }
    std::string key = Trim(text.substr(0, colon));
    if (!fs::exists(src / key)) {
      std::cerr << tableName << ":" << n << ": no file or folder src/" << key << "\n";
      tableOk = false;
    }
    Row& row = rows[key];
    row.line = n;
    std::istringstream rest(text.substr(colon + 1));
    for (std::string a; rest >> a;) {
      if (!fs::is_directory(src / a)) {
        std::cerr << tableName << ":" << n << ": no folder src/" << a << "\n";
        tableOk = false;
      }
      row.allowed.push_back(a);
    }
  }
  if (!tableOk) return 2;

  // The folder a path belongs to: its longest folder row.
  auto folderOf = [&](const std::string& path) {
    std::string best;
    for (const auto& [key, row] : rows)
      if (fs::is_directory(src / key) && Covers(key, path) && key.size() > best.size()) best = key;
    return best;
  };

  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    auto ext = e.path().extension();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());

  int problems = 0;
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, src).generic_string();
    const std::string own = folderOf(rel);
    if (own.empty()) {
      std::cout << "src/" << rel << ":1: the folder has no row in " << tableName << "\n";
      ++problems;
      continue;
    }
    std::vector<std::string> allowed{own};
    for (const auto& [key, row] : rows)
      if (Covers(key, rel)) allowed.insert(allowed.end(), row.allowed.begin(), row.allowed.end());
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::string t = Trim(line);
      if (t.rfind("#", 0) != 0) continue;
      t = Trim(t.substr(1));
      if (t.rfind("include", 0) != 0) continue;
      size_t open = t.find('"');
      size_t close = open == std::string::npos ? open : t.find('"', open + 1);
      if (close == std::string::npos) continue;  // <system> headers
      const std::string inc = t.substr(open + 1, close - open - 1);
      if (inc.find('/') == std::string::npos || !fs::exists(src / inc)) continue;  // not a path below src/
      const std::string target = folderOf(inc);
      bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) { return Covers(a, target); });
      if (ok) continue;
      std::cout << "src/" << rel << ":" << n << ": includes \"" << inc << "\": " << own << " may not use "
                << (target.empty() ? "a folder without a row" : target) << " (" << tableName << ")\n";
      ++problems;
    }
  }
  if (problems) {
    std::cout << problems << " include(s) against the layer table\n";
    return 1;
  }
  std::cout << files.size() << " files follow the layer table\n";
  return 0;
}
