/*
 * Reads data files once into a cache, converts places between dotted paths, JSON pointers and line
 * numbers, and collects problems and text id uses for the checks. A check reads a file, names a
 * place in it with a Loc, and Report finds the line through the file's JsonLines; until ReadJson
 * has run for that file, the line is 1. AbsorbLog turns the game readers' log lines into problems
 * and remembers their places. Report later stays silent about those places, so a reader's log must
 * be absorbed before the values it read are judged.
 */
#include "tools/validate/Context.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/scenefile/JsonLines.h"

namespace starhive::validate {

namespace fs = std::filesystem;

// ---- JsonPath ----

JsonPath JsonPath::FromDotted(std::string_view dotted) {
  // "m_List[3].m_Name" is cut into the key "m_List" (up to the bracket), the index 3 and, after
  // the skipped dot, the key "m_Name".
  JsonPath p;
  if (dotted.empty() || dotted == "(file)") return p;
  size_t i = 0;
  while (i < dotted.size()) {
    if (dotted[i] == '.') {
      ++i;
      continue;
    }
    if (dotted[i] == '[') {
      size_t close = dotted.find(']', i);
      // An unclosed bracket ends the parse and keeps what came before: "a[2" gives just "a".
      if (close == std::string_view::npos) break;
      size_t index = 0;
      // Text that is not a number leaves the index at 0.
      std::from_chars(dotted.data() + i + 1, dotted.data() + close, index);
      p = p / index;
      i = close + 1;
      continue;
    }
    // The character at `i` is neither a dot nor a bracket here, so `end` lies beyond `i` and the
    // loop moves on.
    size_t end = dotted.find_first_of(".[", i);
    if (end == std::string_view::npos) end = dotted.size();
    p = p / dotted.substr(i, end - i);
    i = end;
  }
  return p;
}

JsonPath JsonPath::operator/(std::string_view key) const {
  // Works on a copy, so a loop can append to the same parent path again and again.
  JsonPath p = *this;
  p.segments_.push_back({std::string(key), false});
  return p;
}

JsonPath JsonPath::operator/(size_t index) const {
  JsonPath p = *this;
  // The flag matters to Display alone; Pointer writes keys and indexes alike.
  p.segments_.push_back({std::to_string(index), true});
  return p;
}

JsonPath JsonPath::Tail() const {
  JsonPath p;
  // A path of one segment or none gives the root; "array[4].x" gives "[4].x".
  if (segments_.size() > 1) p.segments_.assign(segments_.begin() + 1, segments_.end());
  return p;
}

const std::string& JsonPath::FirstKey() const {
  // The result is a reference, so the root needs an empty string that outlives the call.
  static const std::string none;
  return segments_.empty() ? none : segments_.front().key;
}

// Escapes as JSON Pointer requires: the key "a/b~c" becomes "/a~1b~0c". Going character by
// character keeps the "~" written for a slash from being escaped again. The root is the empty
// string, which addresses the whole document.
std::string JsonPath::Pointer() const {
  std::string out;
  for (const auto& s : segments_) {
    out += '/';
    for (char c : s.key) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out += c;
    }
  }
  return out;
}

std::string JsonPath::Display() const {
  if (segments_.empty()) return "(file)";
  std::string out;
  for (const auto& s : segments_) {
    if (s.index) {
      out += '[' + s.key + ']';
    } else {
      // No dot at the start, so a path into a root array reads "[2].x".
      if (!out.empty()) out += '.';
      out += s.key;
    }
  }
  return out;
}

int SourceFile::LineOf(const JsonPath& at) const { return lines ? lines->LineOf(at.Pointer()) : 1; }

// The map holds the object that contains the member, not the member itself, so the name is
// appended in both cases.
Loc MemberSources::Of(std::string_view member) const {
  if (auto it = holders_.find(member); it != holders_.end()) return it->second.At(member);
  return fallback.At(member);
}

bool LoadedData::HasItem(InventoryItemId id) const {
  for (const auto* item : items)
    if (item && item->m_id == id) return true;
  return false;
}

std::string StringMember(const Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Num(double value) {
  char buf[32];
  // Four significant digits: 0.35 stays "0.35", but 12345.6 becomes "1.235e+04".
  std::snprintf(buf, sizeof buf, "%.4g", value);
  return buf;
}

// ---- problems ----

std::string Problem::Format() const {
  std::string out = file + ":" + std::to_string(line) + ": " + path + ": ";
  if (severity == Severity::Warning) out += "warning: ";
  out += message;
  return out;
}

int Report::Errors() const {
  return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                        [](const Problem& p) { return p.severity == Severity::Error; }));
}

// Whatever is not an error counts as a warning, so a further severity would be counted here too.
int Report::Warnings() const { return static_cast<int>(problems.size()) - Errors(); }

std::string Report::SummaryLine() const {
  auto plural = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
  const Summary& s = summary;
  std::string out = "validate: " + plural(Errors(), "error", "errors") + ", " + plural(Warnings(), "warning", "warnings") +
                    "; " + plural(s.events, "event", "events") + " in " + plural(s.eventLists, "list", "lists") + ", " +
                    plural(s.quests, "quest", "quests") + ", ";
  int total = 0;
  std::string per;
  // The total adds up all languages: "en" with 10 and "ru" with 9 give "19 strings (en 10, ru 9)".
  // With no language recorded the bracket is left out.
  for (const auto& [lang, n] : s.stringsPerLanguage) {
    total += n;
    if (!per.empty()) per += ", ";
    per += lang + " " + std::to_string(n);
  }
  out += plural(total, "string", "strings");
  if (!per.empty()) out += " (" + per + ")";
  out += ", " + plural(s.maps, "map", "maps") + ", " + plural(s.ships, "ship", "ships") + ", " +
         plural(s.achievements, "achievement", "achievements");
  return out;
}

// ---- files ----

const SourceFile* Context::Find(std::string_view relativePath) const {
  auto it = files_.find(relativePath);
  return it == files_.end() ? nullptr : it->second.get();
}

// The cache key is the path as written, before normalizing. The returned pointer stays good for
// the life of the Context, because the map owns each file through a unique_ptr. Failures are not
// cached: a missing file is looked for again on every call.
const SourceFile* Context::ReadText(const std::string& relativePath, const Loc* namedAt) {
  if (auto it = files_.find(relativePath); it != files_.end()) return it->second.get();
  auto norm = engine::AssetDatabase::NormalizePath(relativePath);
  std::string why;
  std::optional<std::string> text;
  if (!norm) {
    why = "\"" + relativePath + "\" is not a path inside the data folder";
  } else if (!engine::AssetDatabase::Exists(*norm)) {
    why = "the file \"" + relativePath + "\" does not exist";
  } else {
    // Read directly: the asset database would log the failure a second time.
    std::ifstream in(fs::path(dataDir_) / *norm, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) why = "the file \"" + relativePath + "\" cannot be read";
    else text = ss.str();
  }
  if (!text) {
    // Only the first failure for a path is reported, even if a later caller names the file from
    // another place.
    if (reportedMissing_.insert(relativePath).second) {
      if (namedAt) Error(*namedAt, why);
      else ReportAtLine(Severity::Error, relativePath, 1, "(file)", why);
    }
    return nullptr;
  }
  auto file = std::make_unique<SourceFile>();
  file->path = relativePath;
  file->text = std::move(*text);
  const SourceFile* out = file.get();
  files_.emplace(relativePath, std::move(file));
  return out;
}

// `lines` and `json` together tell the state of a file: neither means not parsed yet, `lines`
// alone means broken and already reported, both mean usable.
const SourceFile* Context::ReadJson(const std::string& relativePath, const Loc* namedAt) {
  const SourceFile* file = ReadText(relativePath, namedAt);
  if (!file) return nullptr;
  if (file->json) return file;
  if (file->lines) return nullptr;  // parsed before and found broken (already reported)
  // Completes the cached object in place, so pointers handed out earlier by ReadText see the
  // parsed document too.
  auto* writable = const_cast<SourceFile*>(file);
  std::string error;
  auto parsed = engine::ParseJson(file->text, &error);
  // Set before the result is checked, because on failure it is the mark that stops a second parse
  // and a second report.
  writable->lines = std::make_shared<engine::JsonLines>(file->text);
  if (!parsed) {
    int line = 1;
    // The line is taken from the parser's message; a message without "line " leaves it at 1.
    if (auto at = error.find("line "); at != std::string::npos) std::from_chars(error.data() + at + 5, error.data() + error.size(), line);
    ReportAtLine(Severity::Error, relativePath, std::max(line, 1), "(file)", "not valid JSON: " + error);
    return nullptr;
  }
  writable->json = std::make_shared<const Json>(std::move(*parsed));
  return file;
}

bool Context::AssetExists(const std::string& relativePath) const {
  auto norm = engine::AssetDatabase::NormalizePath(relativePath);
  return norm && engine::AssetDatabase::Exists(*norm);
}

const Json* Context::JsonAt(const Loc& at) const {
  const SourceFile* f = Find(at.file);
  if (!f || !f->json) return nullptr;
  try {
    // Built inside the try, since building or following a pointer can throw, for instance when a
    // name is applied to an array. The caller gets null for such a place.
    Json::json_pointer pointer(at.path.Pointer());
    return f->json->contains(pointer) ? &f->json->at(pointer) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

int Context::LineOf(const Loc& at) const {
  const SourceFile* f = Find(at.file);
  return f ? f->LineOf(at.path) : 1;
}

void Context::Report(Severity severity, const Loc& at, std::string message) {
  // Once a reader complained about a member, its value is the reader's fallback: more
  // complaints about the same place would only repeat the fault.
  if (readerPlaces_.count(at.file + "\n" + at.path.Display())) return;
  ReportAtLine(severity, at.file, LineOf(at), at.path.Display(), std::move(message));
}

void Context::ReaderProblem(std::string file, int line, std::string path, std::string message) {
  // The key must be built before the moves below empty both strings, and in the same form as in
  // Report.
  readerPlaces_.insert(file + "\n" + path);
  ReportAtLine(Severity::Error, std::move(file), line, std::move(path), std::move(message));
}

void Context::ReportAtLine(Severity severity, std::string file, int line, std::string path, std::string message) {
  // No filter here, so several reader complaints about one place are all kept.
  problems_.push_back(Problem{severity, std::move(file), line, std::move(path), std::move(message)});
}

// ---- log lines of the game's readers ----

namespace {

bool LooksLikeFile(std::string_view s) {
  if (s.empty() || s.find(' ') != std::string_view::npos) return false;
  // The name must be longer than its ending, so a bare ".json" is not a file.
  auto ends = [&](std::string_view e) { return s.size() > e.size() && s.substr(s.size() - e.size()) == e; };
  return ends(".json") || ends(".xml");
}

bool LooksLikeMemberPath(std::string_view s) {
  if (s.empty()) return false;
  if (s == "(file)") return true;
  // Spaces are not allowed, which tells a path from prose: in "bad value: 5" the words before the
  // colon are no member path.
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '[' || c == ']' || c == '-'))
      return false;
  return true;
}

}  // namespace

// Tries the most exact form first and falls through to looser ones, ending at `fallback`. Info
// lines are dropped; warnings and errors alike become errors.
void Context::AbsorbLog(const std::vector<engine::LogEntry>& entries, const Loc& fallback) {
  static const std::string kDash = " \u2014 ";
  for (const auto& e : entries) {
    if (e.level == engine::LogLevel::Info) continue;
    const std::string& m = e.message;
    // "file:line — object/path: field: problem" (scene and template files).
    if (size_t dash = m.find(kDash); dash != std::string::npos) {
      std::string head = m.substr(0, dash);
      size_t colon = head.rfind(':');
      int line = 0;
      // All three tests must hold, or a message that merely contains a dash would be split in the
      // wrong place.
      if (colon != std::string::npos &&
          std::from_chars(head.data() + colon + 1, head.data() + head.size(), line).ec == std::errc() &&
          LooksLikeFile(head.substr(0, colon))) {
        std::string rest = m.substr(dash + kDash.size());
        size_t sep = rest.find(": ");
        std::string path = sep == std::string::npos ? "(file)" : rest.substr(0, sep);
        std::string what = sep == std::string::npos ? rest : rest.substr(sep + 2);
        ReaderProblem(head.substr(0, colon), std::max(line, 1), path, what);
        continue;
      }
    }
    // "file: member.path: problem" and "file: problem" (designer records).
    if (size_t sep = m.find(": "); sep != std::string::npos && LooksLikeFile(m.substr(0, sep))) {
      std::string file = m.substr(0, sep);
      std::string rest = m.substr(sep + 2);
      // A file that is not valid JSON was reported once already, with its line.
      if (const SourceFile* broken = Find(file); broken && !broken->json && broken->lines) continue;
      size_t sep2 = rest.find(": ");
      if (sep2 != std::string::npos && LooksLikeMemberPath(rest.substr(0, sep2))) {
        JsonPath path = JsonPath::FromDotted(rest.substr(0, sep2));
        // For a file whose root is an array, "array[4].m_Name" becomes "[4].m_Name", which can be
        // found in the document as "/4/m_Name". Where the root is an object, a member called
        // "array" is real and stays.
        const SourceFile* f = Find(file);
        // The events file is read wrapped as the member "array" of an object.
        if (f && f->json && f->json->is_array() && path.FirstKey() == "array") path = path.Tail();
        // The path is printed again through Display so that it equals the key Report looks up.
        ReaderProblem(file, LineOf(Loc{file, path}), path.Display(), rest.substr(sep2 + 2));
      } else {
        int line = 1;
        if (auto at = rest.find("line "); at != std::string::npos)
          std::from_chars(rest.data() + at + 5, rest.data() + rest.size(), line);
        ReaderProblem(file, std::max(line, 1), "(file)", rest);
      }
      continue;
    }
    ReaderProblem(fallback.file, LineOf(fallback), fallback.path.Display(), m);
  }
}

// ---- text ids ----

void Context::UseTextAtLine(std::string_view ids, const std::string& file, int line, const std::string& path) {
  size_t start = 0;
  // For "A+B" the parts start at 0 and 2; the last one sets `start` to 4, past the size of 3, and
  // ends the loop. Empty parts, as after the plus in "A+", are skipped.
  while (start <= ids.size()) {
    size_t plus = ids.find('+', start);
    if (plus == std::string_view::npos) plus = ids.size();
    std::string id(ids.substr(start, plus - start));
    if (!id.empty()) {
      // The first use fixes the place shown in messages. The count starts at 0 because the line
      // below adds this use as well.
      auto [it, added] = textUses_.try_emplace(id, TextUse{file, line, path, 0});
      // Several checks may meet the same place; count places.
      if (useSites_.insert(id + "\n" + file + ":" + std::to_string(line) + ":" + path).second) ++it->second.count;
    }
    start = plus + 1;
  }
}

void Context::UseText(std::string_view ids, const Loc& at) {
  if (ids.empty()) return;
  UseTextAtLine(ids, at.file, LineOf(at), at.path.Display());
}

}  // namespace starhive::validate
