#pragma once
// Reading the localization file: an XML document
//
//   <localizations>
//     <sheet name="menu" languages="en,ru">
//       <string id="ID_YES" description="dialog button">
//         <translation language="en">Yes</translation>
//         <translation language="ru">Да</translation>
//       </string>
//     </sheet>
//   </localizations>
//
// into one map of strings per language. Element and attribute names are matched exactly;
// nodes that are not elements are skipped. A wrong element, a missing attribute or a
// translation in a language that no sheet declared so far makes the whole file unusable.
// The XML library stays inside the .cpp.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/LocalizationEntry.h"

namespace TextUtils {

struct LocalizationParseOptions {
  bool urlDecodeStrings = true;        // decode %25, %3D, %23, %2F in texts
  bool debugErrorOnDuplicates = true;  // log an error for an id that occurs twice in one language
  bool debugLogLoadedStrings = false;  // log every string loaded
  // Where the text came from, for the caller's reports; the reader's own error carries only
  // the line (LocalizationParseError).
  std::string fileName = "(localization text)";
};

// String id -> entry of one language: an open-addressing hash table (a look-up is one hash
// and, almost always, one comparison). Ids are compared exactly; the table that owns the map
// keeps the texts of the ids.
class LocalizationStringMap {
 public:
  const LocalizationEntry* Find(std::string_view id) const;
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void Reserve(size_t count);
  // The slot of `id`, added (empty) when missing; `added` tells which.
  const LocalizationEntry*& Insert(std::string_view id, bool& added);
  // Calls f(id, entry) for every string, in the table's order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const Slot& slot : slots_)
      if (slot.entry) f(slot.id, *slot.entry);
  }

 private:
  struct Slot {
    std::string_view id;
    const LocalizationEntry* entry = nullptr;
    size_t hash = 0;
  };
  size_t SlotOf(std::string_view id, size_t hash) const;
  void Rehash(size_t capacity);

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// Every language of a file, in the order each language id was first declared.
class LocalizationTable {
 public:
  LocalizationTable();

  size_t LanguageCount() const { return languages_.size(); }
  const std::vector<std::string>& Languages() const { return languages_; }
  // The strings of the language at `index` (nullptr when out of range).
  const LocalizationStringMap* StringsAt(size_t index) const;
  // The strings of a language id written exactly as in the file (nullptr when absent).
  const LocalizationStringMap* Strings(std::string_view languageId) const;
  // A shared handle to an entry of this table; it keeps the table's entries alive.
  LocalizationEntryPtr Share(const LocalizationEntry* entry) const;
  void Clear();

 private:
  friend class LocalizationFileReader;
  // Every entry and every text the entries and maps refer to. Handles given out share it, so
  // an entry stays valid after the table is cleared or gone.
  struct Storage {
    // Entries in blocks, so their addresses never change as more are added. A block is raw
    // memory in which entries are made one by one.
    static constexpr size_t kEntriesPerBlock = 256;
    struct EntryBlock {
      alignas(LocalizationEntry) unsigned char bytes[sizeof(LocalizationEntry) * kEntriesPerBlock];
    };
    std::vector<std::unique_ptr<EntryBlock>> entryBlocks;
    size_t entriesInLastBlock = kEntriesPerBlock;
    // The parsed document, whose texts the entries refer to (type-erased: the XML library
    // stays out of this header).
    std::shared_ptr<void> document;
    // Texts that are not in the document as they are shown, in chunks.
    std::vector<std::unique_ptr<char[]>> chunks;
    size_t used = 0;
    size_t capacity = 0;

    Storage() = default;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    ~Storage();
    LocalizationEntry* Add(LocalizationEntry entry);
    std::string_view Keep(std::string_view text);
  };
  std::vector<std::string> languages_;
  std::vector<LocalizationStringMap> maps_;
  std::shared_ptr<Storage> storage_;
};

struct LocalizationParseError {
  std::string message;  // what is wrong, with the element involved
  int line = 0;         // 1-based line in the text, 0 when unknown
};

// Parses a localization file. On success fills `out` and returns true. On failure `out` is
// left empty, `error` (if given) says what and where, and false is returned. Duplicate ids and
// loaded strings are logged as the options ask; nothing else is logged and nothing throws.
bool ParseLocalizationText(std::string_view text, const LocalizationParseOptions& options, LocalizationTable& out,
                           LocalizationParseError* error = nullptr);

// The four replacements of the file's percent escapes, in this order: "%25" -> "%",
// "%3D" -> "=", "%23" -> "#", "%2F" -> "/" (so "%253D" ends as "=").
void UrlDecodeLocalizationValue(std::string& value);
// The same on `size` characters at `data`, in place; returns the new length.
size_t UrlDecodeLocalizationValue(char* data, size_t size);

}  // namespace TextUtils
