#pragma once
// Text assets under one root folder, and the per-user data folder. Main thread only.
//
// Paths given to ReadText/Exists/ListFiles are relative to the root and use '/' between
// components. A path is refused (logged as an error, nothing returned) when it is empty,
// absolute ("/etc/passwd", "\\x", "C:x"), contains a ".." component ("../x", "a/../../b"),
// contains a NUL or a backslash, or resolves outside the root (a symbolic link leading out).
// "." components and repeated slashes are allowed and normalised ("./a//b" is "a/b").
//
// ReadText caches what it read: a file is read from disk once until SetRoot or ClearCache.
// ReadCount(path) tells how many times a file was read from disk (tests check "read once").
// A missing file is not cached (it is logged each time it is asked for).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetDatabase {
 public:
  // Sets the root folder (the app sets it from --data or the default assets folder) and
  // clears the cache and the read counters.
  static void SetRoot(const std::string& dir);
  static const std::string& Root();

  // The text of a file, or nothing (logged as an error naming the file) when the path is
  // refused, the file is missing or cannot be read. The bytes are returned as they are
  // (no byte-order-mark stripping, no newline conversion).
  static std::optional<std::string> ReadText(std::string_view relativePath);
  // The cached text without a copy, or nullptr (same rules as ReadText). The pointer stays
  // valid until SetRoot or ClearCache.
  static const std::string* ReadTextShared(std::string_view relativePath);
  // True when the path is accepted and names a regular file. Never logs for a missing file.
  static bool Exists(std::string_view relativePath);
  // Regular files directly in `subdir` ("" for the root) whose name ends with `extension`
  // (".json" or "json"; empty for every file), as root-relative paths, sorted. With
  // `recursive`, files in subfolders too.
  static std::vector<std::string> ListFiles(std::string_view subdir, std::string_view extension,
                                            bool recursive = false);
  // The absolute path of an accepted relative path, or nothing (logged) when refused.
  static std::optional<std::string> FullPath(std::string_view relativePath);

  // Reads from disk of this path since SetRoot/ClearCache (0 when never read).
  static int ReadCount(std::string_view relativePath);
  static void ClearCache();

  // The per-user folder (preferences, saves). The app decides where; empty until set.
  static void SetUserDataDir(const std::string& dir);
  static const std::string& UserDataDir();

  // The normalised form of a relative path ("./a//b" -> "a/b"), or nothing when refused
  // (without logging). Exposed for tests and for callers that key their own caches.
  static std::optional<std::string> NormalizePath(std::string_view relativePath);
};

}  // namespace engine
