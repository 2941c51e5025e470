// Reading the lists that name the shipped pictures (assets/art/MANIFEST.md and the
// folders' README.md): the "| art/....svg |" rows of their tables.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace art_test {

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

// The "<prefix>....svg" paths the table rows of `list` name, in order; `prefix` is e.g.
// "art/" or "art/library/" (letters and slashes only: it becomes part of a pattern).
inline std::vector<std::string> ListedPictures(const std::filesystem::path& list, const std::string& prefix) {
  const std::string text = Slurp(list);
  std::vector<std::string> out;
  const std::regex row("^\\| (" + prefix + "[^ |]+\\.svg) \\|", std::regex::multiline);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

}  // namespace art_test
