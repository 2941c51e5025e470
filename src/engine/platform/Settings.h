#pragma once
// The game's settings file, assets/data/settings.json:
//
//   {
//     "displayName": "Starhive",
//     "versionName": "0.1.0",
//     "analyticsKey": "<32 hexadecimal digits>",
//     "analyticsToFile": false,
//     "privacyPolicyUrl": "https://starhive.example/privacy",
//     "storeUrl": "https://starhive.example/store"
//   }
//
// Every member is required. A missing or unusable member is reported (file and
// member, never the analytics key's value) and keeps its safe default: the built-in
// display and version names, no analytics key (the analytics client stays
// uninitialised), no file analytics, no address (nothing can be opened).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GameSettings {
  std::string displayName = "Starhive";
  std::string versionName;  // the build's version when empty
  std::string analyticsKey;  // secret: never logged
  bool analyticsToFile = false;
  std::string privacyPolicyUrl;
  std::string storeUrl;
};

class Settings {
 public:
  static constexpr const char* kDefaultFile = "data/settings.json";

  // The settings in force (the defaults until a file was loaded or Set was called).
  static const GameSettings& Current();
  static void Set(GameSettings settings);
  static void ResetToDefaults();

  // Reads settings from text. Every problem is added to `problems` as
  // "<fileName>: <member>: <problem>"; returns true when there was none.
  static bool Parse(std::string_view text, std::string_view fileName, GameSettings& out,
                    std::vector<std::string>& problems);
  // Reads the file through AssetDatabase, logs each problem as an error, makes the
  // result current and gives the display and version names to Application.
  // Returns true when the file was read without a problem.
  static bool LoadFile(const std::string& relativePath = kDefaultFile);

  // True for 32 hexadecimal digits.
  static bool IsValidAnalyticsKey(std::string_view key);
};

}  // namespace engine
