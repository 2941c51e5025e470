#include "text/LocalizationFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/Log.h"

namespace TextUtils {

LocalizationTable::LocalizationTable() : storage_(std::make_shared<Storage>()) {}

LocalizationEntry* LocalizationTable::Storage::Add(LocalizationEntry entry) {
  if (entriesInLastBlock == kEntriesPerBlock) {
    entryBlocks.push_back(std::make_unique_for_overwrite<EntryBlock>());
    entriesInLastBlock = 0;
  }
  void* at = entryBlocks.back()->bytes + sizeof(LocalizationEntry) * entriesInLastBlock;
  auto* made = new (at) LocalizationEntry(std::move(entry));
  ++entriesInLastBlock;
  return made;
}

LocalizationTable::Storage::~Storage() {
  for (size_t b = 0; b < entryBlocks.size(); ++b) {
    const size_t count = b + 1 == entryBlocks.size() ? entriesInLastBlock : kEntriesPerBlock;
    auto* first = reinterpret_cast<LocalizationEntry*>(entryBlocks[b]->bytes);
    for (size_t i = 0; i < count; ++i) first[i].~LocalizationEntry();
  }
}

std::string_view LocalizationTable::Storage::Keep(std::string_view text) {
  if (text.empty()) return {};
  constexpr size_t kChunk = 64 * 1024;
  if (text.size() > capacity - used) {
    // A text longer than a chunk gets a chunk of its own.
    capacity = std::max(kChunk, text.size());
    chunks.push_back(std::unique_ptr<char[]>(new char[capacity]));  // not zeroed: every byte used is written
    used = 0;
  }
  char* at = chunks.back().get() + used;
  std::memcpy(at, text.data(), text.size());
  used += text.size();
  return std::string_view(at, text.size());
}

// ---- LocalizationTable ----

const LocalizationStringMap* LocalizationTable::StringsAt(size_t index) const {
  return index < maps_.size() ? &maps_[index] : nullptr;
}

const LocalizationStringMap* LocalizationTable::Strings(std::string_view languageId) const {
  for (size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i] == languageId) return &maps_[i];
  return nullptr;
}

LocalizationEntryPtr LocalizationTable::Share(const LocalizationEntry* entry) const {
  if (!entry) return nullptr;
  return LocalizationEntryPtr(storage_, entry);  // aliasing: shares ownership of the whole table
}

void LocalizationTable::Clear() {
  languages_.clear();
  maps_.clear();
  // Entries handed out earlier stay valid: they share the old storage.
  storage_ = std::make_shared<Storage>();
}

// ---- LocalizationStringMap ----

size_t LocalizationStringMap::SlotOf(std::string_view id, size_t hash) const {
  // Linear probing in a power-of-two table that is never more than half full.
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.entry || (slot.hash == hash && slot.id == id)) return i;
  }
}

const LocalizationEntry* LocalizationStringMap::Find(std::string_view id) const {
  if (slots_.empty()) return nullptr;
  return slots_[SlotOf(id, std::hash<std::string_view>{}(id))].entry;
}

void LocalizationStringMap::Reserve(size_t count) {
  size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  if (capacity > slots_.size()) Rehash(capacity);
}

void LocalizationStringMap::Rehash(size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  for (const Slot& slot : old)
    if (slot.entry) slots_[SlotOf(slot.id, slot.hash)] = slot;
}

const LocalizationEntry*& LocalizationStringMap::Insert(std::string_view id, bool& added) {
  if (2 * (count_ + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
  const size_t hash = std::hash<std::string_view>{}(id);
  Slot& slot = slots_[SlotOf(id, hash)];
  added = slot.entry == nullptr;
  if (added) {
    slot.id = id;
    slot.hash = hash;
    ++count_;
  }
  return slot.entry;
}

// ---- escapes ----

namespace {
constexpr std::pair<std::string_view, char> kEscapes[] = {{"%25", '%'}, {"%3D", '='}, {"%23", '#'}, {"%2F", '/'}};

// Bit i is set when kEscapes[i] occurs in `value`: one scan instead of one per escape.
unsigned EscapesIn(std::string_view value) {
  unsigned found = 0;
  for (size_t at = value.find('%'); at != std::string_view::npos && at + 2 < value.size();
       at = value.find('%', at + 1)) {
    for (unsigned i = 0; i < std::size(kEscapes); ++i)
      if (value[at + 1] == kEscapes[i].first[1] && value[at + 2] == kEscapes[i].first[2]) found |= 1u << i;
  }
  return found;
}
}  // namespace

size_t UrlDecodeLocalizationValue(char* data, size_t size) {
  unsigned present = EscapesIn(std::string_view(data, size));
  if (present == 0) return size;
  for (unsigned i = 0; i < std::size(kEscapes); ++i) {
    // Decoding "%25" can make new escapes ("%253D" -> "%3D"): look again after it.
    if (i == 1 && (present & 1u)) present = EscapesIn(std::string_view(data, size));
    if ((present & (1u << i)) == 0) continue;
    const std::string_view escape = kEscapes[i].first;
    const char replacement = kEscapes[i].second;
    // One left-to-right pass, writing in place (the text only shrinks).
    size_t out = std::string_view(data, size).find(escape);
    if (out == std::string_view::npos) continue;
    size_t in = out;
    while (in < size) {
      if (std::string_view(data + in, size - in).substr(0, escape.size()) == escape) {
        data[out++] = replacement;
        in += escape.size();
      } else {
        data[out++] = data[in++];
      }
    }
    size = out;
  }
  return size;
}

void UrlDecodeLocalizationValue(std::string& value) { value.resize(UrlDecodeLocalizationValue(value.data(), value.size())); }

namespace {

bool IsText(const pugi::xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// The concatenated text and CDATA below `n`, in document order. The document is parsed with
// the text that starts an element stored in the element itself (see Read), so a translation
// is nearly always just its own value, returned without a copy; anything more is gathered into
// `scratch`. Iterative, so a deeply nested translation cannot exhaust the stack.
std::string_view InnerText(const pugi::xml_node& n, std::string& scratch) {
  pugi::xml_node cur = n.first_child();
  if (!cur) return n.value();
  scratch.assign(n.value());
  while (cur) {
    if (IsText(cur) || cur.type() == pugi::node_element) scratch += cur.value();
    if (pugi::xml_node child = cur.first_child()) {
      cur = child;
      continue;
    }
    while (cur != n && !cur.next_sibling()) cur = cur.parent();
    if (cur == n) break;
    cur = cur.next_sibling();
  }
  return scratch;
}

// Equality of an element or attribute name with a literal; most names differ at the first
// character, which is checked before the library call.
inline bool IsName(const char* name, const char* literal) {
  return name[0] == literal[0] && std::strcmp(name, literal) == 0;
}

int LineOf(std::string_view text, ptrdiff_t offset) {
  if (offset < 0) return 0;
  size_t end = std::min(static_cast<size_t>(offset), text.size());
  // A problem found at the end of the text belongs to its last line, not to the empty line
  // after the final line break.
  if (end == text.size() && end > 0 && text[end - 1] == '\n') --end;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

}  // namespace

class LocalizationFileReader {
 public:
  LocalizationFileReader(std::string_view text, const LocalizationParseOptions& options, LocalizationTable& out,
                         LocalizationParseError* error)
      : text_(text), options_(options), out_(out), error_(error) {}

  bool Read() {
    // The parsed document is kept by the table: the entries refer to its texts, so loading
    // copies none of them.
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_document& doc = *document;
    // parse_embed_pcdata keeps the text that starts an element in the element: a translation
    // is one node instead of two, which makes both the parse and the walk below cheaper.
    pugi::xml_parse_result parsed = doc.load_buffer(text_.data(), text_.size(),
                                                    pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_auto);
    if (!parsed) {
      return Fail(LineOf(text_, parsed.offset), std::string("the text is not well-formed XML (") +
                                                    parsed.description() + ")");
    }
    pugi::xml_node root;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element) continue;
      if (root) return Fail(n, "more than one root element");
      root = n;
    }
    if (!root) return Fail(0, "the document has no root element");
    if (!IsName(root.name(), "localizations"))
      return Fail(root, std::string("the root element is <") + root.name() + ">, not <localizations>");

    ReserveForText(text_.size());
    out_.storage_->document = document;
    for (pugi::xml_node sheet = root.first_child(); sheet; sheet = sheet.next_sibling()) {
      if (sheet.type() != pugi::node_element) continue;
      if (!ReadSheet(sheet)) return false;
    }
    return true;
  }

 private:
  bool Fail(int line, std::string message) {
    if (error_) *error_ = LocalizationParseError{std::move(message), line};
    out_.Clear();
    return false;
  }
  bool Fail(const pugi::xml_node& at, std::string message) {
    return Fail(LineOf(text_, at.offset_debug()), std::move(message));
  }

  bool Attribute(const pugi::xml_node& n, const char* name, const char*& value) {
    value = n.attribute(name).as_string(nullptr);  // nullptr when the attribute is missing
    if (value) return true;
    return Fail(n, std::string("<") + n.name() + "> has no attribute \"" + name + "\""), false;
  }

  // The first languages' maps are sized from the length of the text (a string with two
  // translations takes some 250 bytes), so loading a whole file seldom rehashes.
  void ReserveForText(size_t textSize) { reserve_ = textSize / 256; }

  LocalizationStringMap* MapOf(std::string_view language) {
    for (size_t i = 0; i < out_.languages_.size(); ++i)
      if (out_.languages_[i] == language) return &out_.maps_[i];
    return nullptr;
  }
  // The same for a translation's language attribute, without measuring it first.
  LocalizationStringMap* MapOf(const char* language) {
    for (size_t i = 0; i < out_.languages_.size(); ++i) {
      const std::string& known = out_.languages_[i];
      if (known[0] == language[0] && std::strcmp(known.c_str(), language) == 0) return &out_.maps_[i];
    }
    return nullptr;
  }

  bool ReadSheet(const pugi::xml_node& sheet) {
    if (!IsName(sheet.name(), "sheet"))
      return Fail(sheet, std::string("<") + sheet.name() + "> inside <localizations>, where only <sheet> belongs");
    const char* sheetName = nullptr;
    const char* languages = nullptr;
    if (!Attribute(sheet, "name", sheetName) || !Attribute(sheet, "languages", languages)) return false;

    // Items are taken as written: "en,ru" declares "en" and "ru"; no trimming.
    std::string_view list(languages);
    size_t start = 0;
    while (true) {
      size_t comma = list.find(',', start);
      std::string_view item = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      if (!MapOf(item)) {
        out_.languages_.emplace_back(item);
        LocalizationStringMap& map = out_.maps_.emplace_back();
        // A file has a handful of languages; a list of hundreds is not worth reserving for.
        if (out_.maps_.size() <= kReservedLanguages) map.Reserve(reserve_);
      }
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }

    const std::string_view worksheet(sheetName);
    for (pugi::xml_node str = sheet.first_child(); str; str = str.next_sibling()) {
      if (str.type() != pugi::node_element) continue;
      if (!ReadString(str, worksheet)) return false;
    }
    return true;
  }

  bool ReadString(const pugi::xml_node& str, std::string_view worksheet) {
    if (!IsName(str.name(), "string"))
      return Fail(str, std::string("<") + str.name() + "> inside <sheet>, where only <string> belongs");
    const char* id = str.attribute("id").as_string(nullptr);
    const char* descriptionText = str.attribute("description").as_string(nullptr);
    if (!id) return Fail(str, "<string> has no attribute \"id\"");
    if (*id == '\0') return true;  // a string without an id is skipped whole
    if (!descriptionText) return Fail(str, "<string> has no attribute \"description\"");
    LocalizationTable::Storage& storage = *out_.storage_;
    std::string_view description;
    std::string_view key;

    for (pugi::xml_node tr = str.first_child(); tr; tr = tr.next_sibling()) {
      if (tr.type() != pugi::node_element) continue;
      if (!IsName(tr.name(), "translation"))
        return Fail(tr, std::string("<") + tr.name() + "> inside <string id=\"" + id +
                            "\">, where only <translation> belongs");
      const char* language = nullptr;
      if (!Attribute(tr, "language", language)) return false;
      // The text stays in the document (a text gathered from several nodes is kept by the
      // table) and is decoded where it is: decoding only shortens it.
      std::string_view value = InnerText(tr, scratch_);
      if (value.data() == scratch_.data()) value = storage.Keep(value);
      if (options_.urlDecodeStrings && !value.empty()) {
        char* data = const_cast<char*>(value.data());
        value = std::string_view(data, UrlDecodeLocalizationValue(data, value.size()));
      }

      LocalizationStringMap* map = MapOf(language);
      if (!map)
        return Fail(tr, std::string("translation of \"") + id + "\" in the language \"" + language +
                            "\", which no sheet declared so far");

      if (key.empty()) {
        key = id;
        description = descriptionText;
      }
      LocalizationEntry entry = LocalizationEntry::Borrowing(worksheet, description, value);
      bool added = false;
      const LocalizationEntry*& slot = map->Insert(key, added);
      if (added) {
        slot = storage.Add(std::move(entry));
      } else {
        if (options_.debugErrorOnDuplicates)
          engine::Log::Error(std::string("Localization manager - string duplicate! String id:") + id);
        // The last occurrence wins. Nobody holds entries yet while the file is read.
        *const_cast<LocalizationEntry*>(slot) = std::move(entry);
      }
      const LocalizationEntry* stored = slot;
      if (options_.debugLogLoadedStrings)
        engine::Log::Info(std::string("LocalizationManager string loaded. String :") + id + "=" +
                          std::string(stored->stringValue()));
    }
    return true;
  }

  std::string_view text_;
  const LocalizationParseOptions& options_;
  LocalizationTable& out_;
  LocalizationParseError* error_;
  size_t reserve_ = 0;
  std::string scratch_;
  static constexpr size_t kReservedLanguages = 8;
};

bool ParseLocalizationText(std::string_view text, const LocalizationParseOptions& options, LocalizationTable& out,
                           LocalizationParseError* error) {
  out.Clear();
  LocalizationFileReader reader(text, options, out, error);
  return reader.Read();
}

}  // namespace TextUtils
