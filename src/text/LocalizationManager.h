#pragma once
// Every player-visible text of the game in every language of the localization file. The
// file is read once, when the manager is created; the current language is chosen then
// (saved choice, device language or the default) and changes only through SetLanguage,
// SetNextLanguage and SetPrevLanguage. Look-ups of a missing text show its id.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "text/LocalizationEntry.h"
#include "text/LocalizationFile.h"

namespace TextUtils {

class LocalizationManager : public Singleton<LocalizationManager, CreateIfMissing> {
 public:
  ENGINE_COMPONENT(LocalizationManager)

  // How string ids are normalised before a look-up.
  enum class IDSProcessing { NoProcessing = 0, Uppercase = 1, Lowercase = 2 };
  using LanguageChangedHandler = std::function<void(const std::string& langId)>;
  using EnumStringDelegate = std::function<void(const std::string& key, const std::string& val)>;

  // The preference key of the saved language.
  static constexpr const char* kLanguagePrefKey = "currentLangugeId";
  // Logged (as an error) when the file cannot be used.
  static constexpr const char* kFormatError = "Incorrect format of localization file!";

  // ---- designer settings ----
  std::string localizationFile = "localization/strings.xml";  // relative to the assets root
  bool trySystemLanguageAsDefault = false;
  bool saveLanguage = false;
  std::string defaultLanguage = "en";
  IDSProcessing idsProcessingMode = IDSProcessing::NoProcessing;
  bool setDoNotDestroyOnLoad = false;
  bool debugErrorOnDuplicates = true;
  bool debugLogLoadedStrings = false;
  bool urlDecodeStrings = true;

  // Loads the file and selects the start language.
  void Awake() override;
  void OnDestroy() override;

  // True once the file was read and its language maps exist.
  bool Initialized() const { return initialized_; }
  int GetLanguagesCount() const { return static_cast<int>(table_.LanguageCount()); }
  // The language id at `num` as written in the file ("" and an error when out of range).
  std::string GetLangugeId(int num) const;
  // The current language id as written in the file; "" while no language is current.
  std::string GetCurrentLangugeId() const;
  // Number of strings of the first declared language.
  int GetStringsCount() const;
  // True when the file has a language equal to `id` ignoring case.
  bool HasLanguage(std::string_view id) const;

  // Makes the language (matched ignoring case) current and announces it, even when it was
  // current already. An unknown language is logged and changes nothing; returns false then.
  bool SetLanguage(std::string_view langId);
  // Cycle through the file's languages, wrapping at either end.
  void SetNextLanguage();
  void SetPrevLanguage();

  // The entry of `stringId` in `languageCode` (ignoring case; empty: the current language).
  // A composite id "A+B" looks up "A". The empty id gives an empty text; a missing one gives
  // its look-up id as text (and a warning). Never null.
  LocalizationEntryPtr GetString(std::string_view stringId, std::string_view languageCode = {}) const;
  // Calls `enumDelegate(id, text)` for every string of the language `langId` (exact id).
  void EnumStringsForLanguage(std::string_view langId, const EnumStringDelegate& enumDelegate) const;

  // The language-change event: listeners get the new current language id.
  int AddLanguageChangedListener(LanguageChangedHandler handler);
  void RemoveLanguageChangedListener(int listenerId);
  size_t LanguageChangedListenerCount() const { return listeners_.size(); }

  // The device language as an upper-case two-letter code ("EN" when unknown).
  static std::string GetTwoLetterLaguageCode();

 private:
  bool LoadFromText(std::string_view text, const std::string& fileName);
  std::string GetStartLanguage() const;
  // Makes languagesIDs[index] current and saves it when asked; caller holds the lock.
  void SelectLocked(int index);
  void NotifyLanguageChanged();
  static std::mutex& LockCurLang();

  LocalizationTable table_;
  const LocalizationStringMap* currentLocalizationSet_ = nullptr;
  int currentLangNum_ = -1;
  bool initialized_ = false;
  std::map<int, LanguageChangedHandler> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace TextUtils
