/*
 * Loads the game's settings, checks them member by member and holds the one set in force. LoadFile
 * passes the file's text to Parse, logs what Parse reports, makes the result current through Set
 * and then hands the names to Application. A bad member costs only itself: the others are still
 * taken over. Addresses go through the same parser that later decides whether they may be opened.
 */
#include "engine/platform/Settings.h"

#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/platform/UrlOpener.h"

namespace engine {
namespace {

GameSettings& State() {
  // No reset: the player's settings, loaded once per program; they outlive a run.
  static GameSettings s;
  return s;
}

}  // namespace

// The reference stays valid for the whole program, but Set and ResetToDefaults assign to the same
// object, so its contents can change under a caller that keeps it.
const GameSettings& Settings::Current() { return State(); }
void Settings::Set(GameSettings settings) { State() = std::move(settings); }
void Settings::ResetToDefaults() { State() = GameSettings{}; }

// Accepts upper and lower case digits. The cast matters because isxdigit is undefined for negative
// values, which a plain char can hold.
bool Settings::IsValidAnalyticsKey(std::string_view key) {
  if (key.size() != 32) return false;
  for (char c : key)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool Settings::Parse(std::string_view text, std::string_view fileName, GameSettings& out,
                     std::vector<std::string>& problems) {
  // `problems` may already hold entries from the caller, so success means that none were added,
  // not that the list is empty.
  const size_t before = problems.size();
  // Gives "data/settings.json: storeUrl: missing"; an empty member name drops the middle part, for
  // problems of the whole text.
  auto problem = [&](std::string_view member, std::string_view what) {
    std::string line(fileName);
    if (!member.empty()) line += ": " + std::string(member);
    line += ": " + std::string(what);
    problems.push_back(std::move(line));
  };

  std::string err;
  auto parsed = ParseJson(text, &err, 8, /*withoutText=*/true);  // it holds the analytics key
  if (!parsed) {
    problem("", err);
    return false;
  }
  const OrderedJson& j = *parsed;
  if (!j.is_object()) {
    problem("", std::string("expected an object, found ") + JsonTypeName(j));
    return false;
  }

  // Must list each member read below, or a member in use would be reported as unknown. An unknown
  // member is ignored but still makes Parse return false.
  static constexpr const char* kMembers[] = {"displayName", "versionName", "analyticsKey",
                                             "analyticsToFile", "privacyPolicyUrl", "storeUrl"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* m : kMembers) known = known || it.key() == m;
    if (!known) problem(it.key(), "unknown member (ignored)");
  }

  // Writes `field` only on success. The callers share one `s`, which after a failure still holds
  // the previous member's value, so it may be used only when this returns true.
  auto readString = [&](const char* member, std::string& field) -> bool {
    if (!j.contains(member)) {
      problem(member, "missing");
      return false;
    }
    const OrderedJson& v = j.at(member);
    if (!v.is_string()) {
      problem(member, std::string("expected a string, found ") + JsonTypeName(v));
      return false;
    }
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty()) {
      problem(member, "must not be empty");
      return false;
    }
    field = s;
    return true;
  };

  // Starts from the caller's values, so a member that fails keeps what `out` held. The early
  // returns above leave `out` untouched.
  GameSettings result = out;
  std::string s;
  if (readString("displayName", s)) result.displayName = s;
  if (readString("versionName", s)) result.versionName = s;
  if (readString("analyticsKey", s)) {
    // The value is a secret: the report names the member and the expected form only.
    if (IsValidAnalyticsKey(s)) result.analyticsKey = s;
    else problem("analyticsKey", "expected 32 hexadecimal digits");
  }
  if (!j.contains("analyticsToFile")) {
    problem("analyticsToFile", "missing");
  } else if (const OrderedJson& v = j.at("analyticsToFile"); v.is_boolean()) {
    result.analyticsToFile = v.get<bool>();
  } else {
    problem("analyticsToFile", std::string("expected true or false, found ") + JsonTypeName(v));
  }
  // The address is stored as written; the parsed host serves only as a check.
  for (auto [member, field] : {std::pair<const char*, std::string*>{"privacyPolicyUrl", &result.privacyPolicyUrl},
                               std::pair<const char*, std::string*>{"storeUrl", &result.storeUrl}}) {
    if (!readString(member, s)) continue;
    std::string host, why;
    if (!ParseHttpsUrl(s, host, &why)) {
      problem(member, "expected an https address: " + why);
      continue;
    }
    *field = s;
  }
  out = std::move(result);
  return problems.size() == before;
}

bool Settings::LoadFile(const std::string& relativePath) {
  // Begins with the defaults rather than the current settings, so a reload never keeps values from
  // an earlier file. An unreadable file therefore puts the defaults in force.
  GameSettings settings;
  std::vector<std::string> problems;
  bool ok = false;
  if (auto text = AssetDatabase::ReadText(relativePath)) {
    ok = Parse(*text, relativePath, settings, problems);
  } else {
    problems.push_back(relativePath + ": cannot be read; the built-in settings are used");
  }
  for (const auto& p : problems) Log::Error("Settings: " + p);
  Set(settings);
  Application::SetDisplayName(settings.displayName);
  // An empty name is not passed on, so Application keeps its own version. The display name needs
  // no such test: its default is not empty and Parse refuses an empty one.
  if (!settings.versionName.empty()) Application::SetVersionName(settings.versionName);
  return ok;
}

}  // namespace engine
