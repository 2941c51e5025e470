/*
 * Loads the localization file into a table of strings per language, keeps track of the current
 * language and answers look-ups by string id. Awake reads the text, hands it to LoadFromText and
 * then picks a start language; without a loaded table or a chosen language, look-ups fall back to
 * showing the id. A language change goes through SelectLocked under the process-wide lock, and
 * listeners are told after the lock is released. Language ids are matched without regard to case,
 * except when listing strings, which needs the file's exact spelling.
 */
#include "text/LocalizationManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "text/DeviceLanguage.h"

namespace TextUtils {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 have where char is signed.
char AsciiLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The first match wins, so if a file declares both "en" and "EN", which the table keeps apart, the
// one declared first is found. Returns -1 when there is none.
int FindLanguageIgnoreCase(const std::vector<std::string>& languages, std::string_view id) {
  for (size_t i = 0; i < languages.size(); ++i)
    if (EqualsIgnoreCase(languages[i], id)) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::mutex& LocalizationManager::LockCurLang() {
  static std::mutex lock;  // one for the whole process: nothing to reset
  return lock;
}

void LocalizationManager::Awake() {
  if (setDoNotDestroyOnLoad) {
    // The flag is set on the topmost ancestor, reached by climbing the parents, not on this object
    // itself.
    engine::GameObject* root = gameObject();
    while (root->Parent()) root = root->Parent();
    engine::DontDestroyOnLoad(root);
  }
  const std::string* text = engine::AssetDatabase::ReadTextShared(localizationFile);
  if (!text) {
    // The asset database has logged why; the game goes on and shows ids.
    engine::Log::Error("LocalizationManager - the localization file \"" + localizationFile +
                       "\" could not be read. Every text shows its id.");
    return;
  }
  if (!LoadFromText(*text, localizationFile)) return;

  std::string start = GetStartLanguage();
  // A saved or device language may be absent from this file, so it is checked here. If the default
  // is absent too, SetLanguage logs an error and no language is current.
  if (!HasLanguage(start)) start = defaultLanguage;
  SetLanguage(start);
}

void LocalizationManager::OnDestroy() {
  listeners_.clear();
  Singleton<LocalizationManager, CreateIfMissing>::OnDestroy();
}

// A failed parse leaves `loaded` empty, and it is swapped in all the same, so strings from an
// earlier load are dropped too. No language is current afterwards, even on success: the caller has
// to select one.
bool LocalizationManager::LoadFromText(std::string_view text, const std::string& fileName) {
  LocalizationParseOptions options;
  options.urlDecodeStrings = urlDecodeStrings;
  options.debugErrorOnDuplicates = debugErrorOnDuplicates;
  options.debugLogLoadedStrings = debugLogLoadedStrings;
  options.fileName = fileName;
  LocalizationParseError error;
  // Read without the lock (reading logs), then swap the result in under it.
  LocalizationTable loaded;
  const bool ok = ParseLocalizationText(text, options, loaded, &error);
  {
    std::lock_guard<std::mutex> guard(LockCurLang());
    table_ = std::move(loaded);
    // This pointed into the maps of the replaced table and would dangle, so it is reset together
    // with the index.
    currentLocalizationSet_ = nullptr;
    currentLangNum_ = -1;
    initialized_ = ok;
  }
  if (!ok) {
    engine::Log::Error(kFormatError);
    std::string where = error.line > 0 ? fileName + ":" + std::to_string(error.line) : fileName;
    engine::Log::Error("LocalizationManager - " + where + ": " + error.message + ". Every text shows its id.");
  }
  return ok;
}

// Order of preference: the saved choice, the device language, the default. The result is not
// checked against the file; Awake does that.
std::string LocalizationManager::GetStartLanguage() const {
  if (saveLanguage && engine::Prefs::HasKey(kLanguagePrefKey)) {
    std::string saved = engine::Prefs::GetString(kLanguagePrefKey);
    engine::Log::Info("GetStartLanguage0 - " + saved);
    return saved;
  }
  if (trySystemLanguageAsDefault) {
    std::string device = GetTwoLetterLaguageCode();
    engine::Log::Info("GetStartLanguage1 - " + device);
    return device;
  }
  engine::Log::Info("GetStartLanguage2 - " + defaultLanguage);
  return defaultLanguage;
}

std::string LocalizationManager::GetLangugeId(int num) const {
  const auto& languages = table_.Languages();
  // The sign is tested before the cast, since a negative number would turn into a huge size_t.
  if (num < 0 || static_cast<size_t>(num) >= languages.size()) {
    engine::Log::Error("LocalizationManager - no language number " + std::to_string(num) + " (the file has " +
                       std::to_string(languages.size()) + ").");
    return {};
  }
  return languages[static_cast<size_t>(num)];
}

std::string LocalizationManager::GetCurrentLangugeId() const {
  std::lock_guard<std::mutex> guard(LockCurLang());
  if (currentLangNum_ < 0) return {};
  return table_.Languages()[static_cast<size_t>(currentLangNum_)];
}

// Counts the first declared language; others can differ where translations are missing.
int LocalizationManager::GetStringsCount() const {
  const LocalizationStringMap* first = table_.StringsAt(0);
  return first ? static_cast<int>(first->size()) : 0;
}

bool LocalizationManager::HasLanguage(std::string_view id) const {
  return FindLanguageIgnoreCase(table_.Languages(), id) >= 0;
}

// The caller must hold the lock and pass a valid index. The saved preference takes the file's
// spelling: SetLanguage("EN") with "en" in the file stores "en".
void LocalizationManager::SelectLocked(int index) {
  currentLocalizationSet_ = table_.StringsAt(static_cast<size_t>(index));
  currentLangNum_ = index;
  if (saveLanguage) {
    engine::Prefs::SetString(kLanguagePrefKey, table_.Languages()[static_cast<size_t>(index)]);
    engine::Prefs::Save();
  }
}

bool LocalizationManager::SetLanguage(std::string_view langId) {
  int index = FindLanguageIgnoreCase(table_.Languages(), langId);
  if (index < 0) {
    engine::Log::Error("LocalizationManager - the localization file has no language \"" + std::string(langId) +
                       "\"; the language is not changed.");
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(LockCurLang());
    SelectLocked(index);
  }
  // Must run after the guard's scope ends: it calls GetCurrentLangugeId, which takes the same
  // non-recursive mutex, and so may the listeners.
  NotifyLanguageChanged();
  return true;
}

void LocalizationManager::SetNextLanguage() {
  const int count = GetLanguagesCount();
  if (count == 0) {
    engine::Log::Warning("LocalizationManager - no languages to switch between.");
    return;
  }
  {
    std::lock_guard<std::mutex> guard(LockCurLang());
    // With three languages, 2 becomes 3 and wraps to 0. With none selected, -1 becomes 0, the
    // first language.
    int next = currentLangNum_ + 1;
    if (next >= count) next = 0;
    SelectLocked(next);
  }
  NotifyLanguageChanged();
}

void LocalizationManager::SetPrevLanguage() {
  const int count = GetLanguagesCount();
  if (count == 0) {
    engine::Log::Warning("LocalizationManager - no languages to switch between.");
    return;
  }
  {
    std::lock_guard<std::mutex> guard(LockCurLang());
    int prev = currentLangNum_ - 1;
    // With three languages, 0 becomes -1 and wraps to 2; from the unselected state, -1 becomes -2
    // and also ends at the last language.
    if (prev < 0) prev = count - 1;
    SelectLocked(prev);
  }
  NotifyLanguageChanged();
}

void LocalizationManager::NotifyLanguageChanged() {
  if (listeners_.empty()) return;
  const std::string langId = GetCurrentLangugeId();
  // Listeners may add or remove listeners: walk a snapshot of the ids and skip removed ones.
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const auto& [id, handler] : listeners_) ids.push_back(id);
  for (int id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    // Called through a copy, because a listener that removes itself would otherwise destroy the
    // handler while it is running.
    LanguageChangedHandler handler = it->second;
    handler(langId);
  }
}

int LocalizationManager::AddLanguageChangedListener(LanguageChangedHandler handler) {
  int id = nextListenerId_++;
  listeners_.emplace(id, std::move(handler));
  return id;
}

void LocalizationManager::RemoveLanguageChangedListener(int listenerId) { listeners_.erase(listenerId); }

LocalizationEntryPtr LocalizationManager::GetString(std::string_view stringId, std::string_view languageCode) const {
  if (stringId.empty()) return std::make_shared<const LocalizationEntry>(LocalizationEntry::Borrowing("", "empty string", ""));

  // A composite id "A+B" is looked up by its first part.
  std::string_view lookup = stringId.substr(0, stringId.find('+'));
  std::string normalised;
  // Only the requested id is converted; ids in the table stay as the file writes them. With
  // Uppercase, "id_yes+x" is looked up as "ID_YES", so an id written "Id_Yes" in the file is not
  // found.
  if (idsProcessingMode != IDSProcessing::NoProcessing) {
    normalised.assign(lookup);
    for (char& c : normalised) {
      auto u = static_cast<unsigned char>(c);
      c = static_cast<char>(idsProcessingMode == IDSProcessing::Uppercase ? std::toupper(u) : std::tolower(u));
    }
    lookup = normalised;
  }

  const LocalizationEntry* found = nullptr;
  {
    std::lock_guard<std::mutex> guard(LockCurLang());
    const LocalizationStringMap* strings = nullptr;
    // An empty code means the current language, whose map is null until one is selected; that ends
    // in the fallback below.
    if (languageCode.empty()) {
      strings = currentLocalizationSet_;
    } else {
      int index = FindLanguageIgnoreCase(table_.Languages(), languageCode);
      if (index >= 0) strings = table_.StringsAt(static_cast<size_t>(index));
    }
    if (strings) found = strings->Find(lookup);
  }
  if (found) return table_.Share(found);

  engine::Log::Warning("LocalizationManager - string not found! String ID:" + std::string(lookup) +
                       " (original string id:" + std::string(stringId) + ").");
  // This entry owns its texts, because `lookup` may view the local `normalised`, which is gone
  // after the return. Its value is the processed id, so the id appears on screen.
  return std::make_shared<const LocalizationEntry>("error", "ID Not found", std::string(lookup), 1.0f);
}

void LocalizationManager::EnumStringsForLanguage(std::string_view langId,
                                                 const EnumStringDelegate& enumDelegate) const {
  const LocalizationStringMap* strings = table_.Strings(langId);
  if (!strings) {
    engine::Log::Warning("LocalizationManager - no language \"" + std::string(langId) + "\" to list strings of.");
    return;
  }
  if (!enumDelegate) return;
  // Both buffers are reused for every string, which saves allocations. Strings come in hash table
  // order, not in file order.
  std::string key;
  std::string value;
  strings->ForEach([&](std::string_view id, const LocalizationEntry& entry) {
    key.assign(id);
    value.assign(entry.stringValue());
    enumDelegate(key, value);
  });
}

std::string LocalizationManager::GetTwoLetterLaguageCode() { return DeviceTwoLetterLanguageCode(); }

}  // namespace TextUtils
