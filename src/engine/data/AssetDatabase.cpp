/*
 * Reads files below one asset folder and keeps their texts in memory. A requested path is first
 * normalised as text, then resolved on disk to check that it lies in the folder, and only then
 * used; a successful read is cached under its normalised path. The root, its canonical form, the
 * cache and the read counts live in one static state, so changing the root also drops what was
 * derived from the old one.
 */
#include "engine/data/AssetDatabase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

struct AssetState {
  std::string root = ".";
  // Empty until first needed; SetRoot empties it again so that it is worked out from the new root.
  fs::path canonicalRoot;
  std::unordered_map<std::string, std::string> cache;
  // Counts successful disk reads by normalised path; cache hits are not counted.
  std::unordered_map<std::string, int> reads;
  std::string userDataDir;
};

AssetState& State() {
  static AssetState s;
  return s;
}

const fs::path& CanonicalRoot() {
  AssetState& s = State();
  if (s.canonicalRoot.empty()) {
    std::error_code ec;
    s.canonicalRoot = fs::weakly_canonical(fs::path(s.root), ec);
    // weakly_canonical resolves symbolic links and tolerates a tail that does not exist. If it
    // fails, the plain absolute path is used instead.
    if (ec) s.canonicalRoot = fs::absolute(fs::path(s.root), ec);
  }
  return s.canonicalRoot;
}

// True when `p` is `root` or lies below it (component-wise).
bool IsInside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), re = root.end();
  auto q = p.begin(), qe = p.end();
  // Comparing whole components keeps "/data/assets2" out of "/data/assets", which a plain text
  // prefix test would let in.
  for (; r != re; ++r, ++q) {
    if (r->empty() && std::next(r) == re) break;  // trailing separator of the root
    if (q == qe || *r != *q) return false;
  }
  return true;
}

// Accepted path -> its full path, or nothing with `why` set.
std::optional<fs::path> Resolve(std::string_view rel, std::string* normalized, std::string* why) {
  auto norm = AssetDatabase::NormalizePath(rel);
  if (!norm) {
    *why = "refused path (absolute, '..' or invalid characters)";
    return std::nullopt;
  }
  const fs::path& root = CanonicalRoot();
  fs::path full = norm->empty() ? root : root / fs::path(*norm);
  std::error_code ec;
  // The text check cannot see symbolic links. A link in the folder that points elsewhere resolves
  // to its target here and then fails IsInside.
  fs::path resolved = fs::weakly_canonical(full, ec);
  if (ec || !IsInside(root, resolved)) {
    *why = "refused path (resolves outside the asset folder)";
    return std::nullopt;
  }
  if (normalized) *normalized = *norm;
  return full;
}

std::string Quoted(std::string_view s) { return "\"" + Log::Neutralize(s) + "\""; }

}  // namespace

std::optional<std::string> AssetDatabase::NormalizePath(std::string_view rel) {
  if (rel.empty()) return std::nullopt;
  if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos) return std::nullopt;
  if (rel.front() == '/') return std::nullopt;
  if (rel.size() >= 2 && rel[1] == ':') return std::nullopt;  // drive letter
  std::string out;
  size_t i = 0;
  while (i <= rel.size()) {
    size_t j = rel.find('/', i);
    if (j == std::string_view::npos) j = rel.size();
    std::string_view part = rel.substr(i, j - i);
    if (part == "..") return std::nullopt;
    // Empty and "." parts are dropped, so "ui//./logo.txt" becomes "ui/logo.txt" and both
    // spellings share one cache key. A ".." is refused even where it would stay inside, as in
    // "a/../b".
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    i = j + 1;
  }
  return out;  // may be empty for "." (the root itself)
}

void AssetDatabase::SetRoot(const std::string& dir) {
  AssetState& s = State();
  s.root = dir.empty() ? std::string(".") : dir;
  // The cache keys are relative, so texts kept from the old root would otherwise be returned for
  // files of the new one.
  s.canonicalRoot.clear();
  s.cache.clear();
  s.reads.clear();
}

const std::string& AssetDatabase::Root() { return State().root; }

// The pointer refers to the cached string. Reading more files does not move it, since
// unordered_map keeps its elements in place when it grows, but SetRoot and ClearCache make it
// invalid.
const std::string* AssetDatabase::ReadTextShared(std::string_view relativePath) {
  AssetState& s = State();
  // A cached path was checked when it was first read.
  if (auto norm = NormalizePath(relativePath)) {
    // A hit skips the disk, so a file edited after its first read keeps its old text until the
    // cache is cleared.
    if (auto it = s.cache.find(*norm); it != s.cache.end()) return &it->second;
  }
  std::string key, why;
  auto full = Resolve(relativePath, &key, &why);
  if (!full) {
    Log::Errorf("AssetDatabase: {}: {}", Quoted(relativePath), why);
    return nullptr;
  }
  std::error_code ec;
  if (!fs::is_regular_file(*full, ec)) {
    Log::Errorf("AssetDatabase: missing file {} (looked in {})", Quoted(key), Quoted(full->string()));
    return nullptr;
  }
  std::ifstream in(*full, std::ios::binary);
  if (!in) {
    Log::Errorf("AssetDatabase: cannot open {}", Quoted(full->string()));
    return nullptr;
  }
  std::string text;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  in.seekg(0, std::ios::beg);
  // An empty file skips this block and is cached as an empty text, which callers can tell from the
  // null of a failed read.
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
    // Keeps only the bytes that arrived, in case the file shrank after its size was taken. Such a
    // short read does not set bad(), so it passes the check below.
    text.resize(static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) {
    Log::Errorf("AssetDatabase: error reading {}", Quoted(full->string()));
    return nullptr;
  }
  // Reached only on success: a failed read is neither counted nor cached, and the next call tries
  // the disk again.
  ++s.reads[key];
  auto [it, inserted] = s.cache.emplace(key, std::move(text));
  return &it->second;
}

std::optional<std::string> AssetDatabase::ReadText(std::string_view relativePath) {
  const std::string* text = ReadTextShared(relativePath);
  if (!text) return std::nullopt;
  // Returns a copy, which stays valid after the cache is cleared.
  return *text;
}

bool AssetDatabase::Exists(std::string_view relativePath) {
  std::string why;
  auto full = Resolve(relativePath, nullptr, &why);
  if (!full) {
    Log::Errorf("AssetDatabase: {}: {}", Quoted(relativePath), why);
    return false;
  }
  std::error_code ec;
  // Asks the disk rather than the cache. A missing file gives false without a log entry, unlike a
  // refused path.
  return fs::is_regular_file(*full, ec);
}

std::optional<std::string> AssetDatabase::FullPath(std::string_view relativePath) {
  std::string why;
  auto full = Resolve(relativePath, nullptr, &why);
  if (!full) {
    Log::Errorf("AssetDatabase: {}: {}", Quoted(relativePath), why);
    return std::nullopt;
  }
  // The path need not exist; only its place in the folder has been checked.
  return full->string();
}

std::vector<std::string> AssetDatabase::ListFiles(std::string_view subdir, std::string_view extension,
                                                  bool recursive) {
  std::vector<std::string> out;
  std::string key, why;
  // NormalizePath refuses an empty path, so an empty subdir is passed as "." to mean the root,
  // which leaves key empty.
  auto full = Resolve(subdir.empty() ? std::string_view(".") : subdir, &key, &why);
  if (!full) {
    Log::Errorf("AssetDatabase: {}: {}", Quoted(subdir), why);
    return out;
  }
  std::string ext(extension);
  // Lets callers write "json" or ".json"; an empty extension matches every file.
  if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
  std::error_code ec;
  if (!fs::is_directory(*full, ec)) return out;
  auto consider = [&](const fs::directory_entry& e) {
    std::error_code ec2;
    if (!e.is_regular_file(ec2)) return;
    std::string name = e.path().filename().string();
    if (!ext.empty() && (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0))
      return;
    fs::path rel = e.path().lexically_relative(*full);
    // Puts the subdir back in front so that results can be passed to ReadText: listing "scenes"
    // gives "scenes/intro.json", not "intro.json".
    std::string relStr = (key.empty() ? rel : fs::path(key) / rel).generic_string();
    out.push_back(relStr);
  };
  if (recursive) {
    // The error_code forms do not throw on a folder that cannot be read; the walk ends there and
    // the files found so far are returned.
    for (fs::recursive_directory_iterator it(*full, ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  } else {
    for (fs::directory_iterator it(*full, ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  }
  // Directory iteration order is unspecified, so sorting gives callers a repeatable list.
  std::sort(out.begin(), out.end());
  return out;
}

int AssetDatabase::ReadCount(std::string_view relativePath) {
  // Normalised in the same way as the stored keys, so any accepted spelling finds the count.
  auto key = NormalizePath(relativePath);
  if (!key) return 0;
  auto it = State().reads.find(*key);
  return it == State().reads.end() ? 0 : it->second;
}

// Leaves the root and the user data folder as they are; pointers from ReadTextShared must not be
// used afterwards.
void AssetDatabase::ClearCache() {
  State().cache.clear();
  State().reads.clear();
}

void AssetDatabase::SetUserDataDir(const std::string& dir) { State().userDataDir = dir; }
const std::string& AssetDatabase::UserDataDir() { return State().userDataDir; }

}  // namespace engine

namespace engine {
namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the cached asset texts (the asset root may change).
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] { AssetDatabase::ClearCache(); });
}  // namespace
}  // namespace engine
