// Fuzz target: the localization file reader. Each input is read twice: as it is (arbitrary
// bytes, mostly refused) and as the recipe of a well-formed localization document built from
// its bytes, so that sheets, strings, duplicates, escapes and the format checks are reached
// by most runs. Either way the result must be a refusal that leaves an empty table, or a
// consistent table whose entries can all be looked up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/LocalizationFile.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Builds a localization document from the bytes: each byte picks the next piece.
class DocumentBuilder {
 public:
  DocumentBuilder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  std::string Build() {
    const std::string root = Pick(32) == 0 ? "strings" : "localizations";
    out_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + ">";
    int depth = 0;  // 0: in the root, 1: in a sheet, 2: in a string
    while (pos_ < size_) {
      switch (Pick(12)) {
        case 0:
        case 1:
          Close(depth, 0);
          out_ += "<sheet name=\"" + Word() + "\"" + (Rarely() ? "" : " languages=\"" + Languages() + "\"") + ">";
          depth = 1;
          break;
        case 2:
        case 3:
          if (depth < 1) break;
          Close(depth, 1);
          out_ += "<string" + (Rarely() ? "" : " id=\"" + Id() + "\"") +
                  (Rarely() ? std::string() : " description=\"" + Word() + "\"") + ">";
          depth = 2;
          break;
        case 4:
        case 5:
        case 6:
          if (depth < 2) break;
          out_ += "<translation" + (Rarely() ? "" : " language=\"" + Language() + "\"") + ">" + Text() +
                  "</translation>";
          break;
        case 7:
          out_ += "<!-- " + Word() + " -->";
          break;
        case 8:
          if (Rarely()) out_ += "<" + Name() + "/>";  // an element where it does not belong
          break;
        default:
          out_ += Text();  // stray text between elements is skipped
          break;
      }
    }
    Close(depth, 0);
    out_ += "</" + root + ">";
    return out_;
  }

 private:
  unsigned Pick(unsigned n) { return pos_ < size_ ? data_[pos_++] % n : 0; }
  // Mistakes are rare, so most documents are read to the end.
  bool Rarely() { return Pick(64) == 0; }
  std::string Name() {
    static const char* kNames[] = {"menu", "entry", "x", "\xd0\x96"};
    return kNames[Pick(4)];
  }
  void Close(int& depth, int to) {
    while (depth > to) out_ += depth-- == 2 ? "</string>" : "</sheet>";
  }
  std::string Word() {
    static const char* kWords[] = {"menu", "", "sheet 2", "x", "\xd0\x96"};
    return kWords[Pick(5)];
  }
  std::string Language() {
    static const char* kLanguages[] = {"en", "ru", "en", "ru", "de", "", "EN"};
    return kLanguages[Pick(7)];
  }
  std::string Languages() {
    static const char* kLists[] = {"en,ru", "en,ru", "ru,en,EN", "en,,de,ru", "ru", "", "en, ru"};
    return kLists[Pick(7)];
  }
  std::string Id() {
    static const char* kIds[] = {"ID_A", "ID_B", "", "ID_A+ID_B", "id_a"};
    return kIds[Pick(5)];
  }
  // Up to 16 bytes of the input as text: escaped, or raw inside CDATA.
  std::string Text() {
    size_t n = Pick(17);
    bool cdata = Pick(4) == 0;
    std::string t = cdata ? "<![CDATA[" : "";
    for (size_t i = 0; i < n && pos_ < size_; ++i) {
      char c = static_cast<char>(data_[pos_++]);
      if (c == '\0') c = '%';
      if (cdata) {
        t += (c == ']') ? '_' : c;
      } else if (c == '<') {
        t += "&lt;";
      } else if (c == '&') {
        t += "&amp;";
      } else {
        t += c;
      }
    }
    if (cdata) t += "]]>";
    return t;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string out_;
};

// The escapes decoded the plain way: four replace-all passes in order.
std::string ReferenceDecode(std::string s) {
  static const std::pair<std::string, std::string> kPasses[] = {{"%25", "%"}, {"%3D", "="}, {"%23", "#"}, {"%2F", "/"}};
  for (const auto& [from, to] : kPasses) {
    std::string out;
    size_t at = 0;
    for (size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size()) out += s.substr(at, hit - at) + to;
    s = out + s.substr(at);
  }
  return s;
}

void ParseAndCheck(std::string_view text, const TextUtils::LocalizationParseOptions& options) {
  TextUtils::LocalizationTable table;
  TextUtils::LocalizationParseError error;
  if (!TextUtils::ParseLocalizationText(text, options, table, &error)) {
    Check(table.LanguageCount() == 0);
    Check(!error.message.empty());
    Check(error.line >= 0);
    return;
  }
  for (size_t i = 0; i < table.LanguageCount(); ++i) {
    const TextUtils::LocalizationStringMap* strings = table.StringsAt(i);
    Check(strings != nullptr);
    Check(table.Strings(table.Languages()[i]) == strings);
    size_t seen = 0;
    strings->ForEach([&](std::string_view id, const TextUtils::LocalizationEntry& entry) {
      ++seen;
      Check(!id.empty());
      Check(strings->Find(id) == &entry);
      TextUtils::LocalizationEntryPtr shared = table.Share(&entry);
      Check(shared->scaleMultiplier() == 1.0f);
    });
    Check(seen == strings->size());
  }
  Check(table.StringsAt(table.LanguageCount()) == nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextUtils::LocalizationParseOptions options;
  // The first byte picks the options, so every combination is exercised.
  const uint8_t flags = size > 0 ? data[0] : 0;
  options.urlDecodeStrings = (flags & 1) != 0;
  options.debugErrorOnDuplicates = (flags & 2) != 0;
  options.debugLogLoadedStrings = (flags & 4) != 0;

  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::string decoded(raw);
  TextUtils::UrlDecodeLocalizationValue(decoded);
  Check(decoded == ReferenceDecode(std::string(raw)));

  ParseAndCheck(raw, options);
  if (size > 0) ParseAndCheck(DocumentBuilder(data + 1, size - 1).Build(), options);
  return 0;
}
