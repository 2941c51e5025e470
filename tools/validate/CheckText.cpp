// Text ids: those the scenes and templates show, the localization file itself (read by the
// game's reader), and every id used by code or data, which must exist in every language.
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/data/Json.h"
#include "engine/scenefile/SceneFile.h"
#include "foundation/Constants.h"
#include "text/LocalizationFile.h"
#include "text/LocalizationManager.h"
#include "tools/validate/CodeTextIds.h"
#include "tools/validate/Context.h"

namespace starhive::validate {
namespace {

// Each part between plus signs is tested on its own and the whole string must match. "ID_A+ID_B"
// passes; "ID_A+" fails because the part after the plus is empty, and a sentence that mentions an
// id fails at its first space or small letter.
bool IsTextIdLiteral(std::string_view s) {
  // "ID_X" or a composite "ID_X+ID_Y".
  size_t start = 0;
  while (true) {
    size_t plus = s.find('+', start);
    std::string_view part = s.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    // At least one character must follow the prefix, so a bare "ID_" (three characters) is no id.
    if (part.size() < 4 || part.substr(0, 3) != "ID_") return false;
    for (char c : part)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    if (plus == std::string_view::npos) return true;
    start = plus + 1;
  }
}

// Walks the document recursively and extends `at` with each step, so a found id carries its exact
// place. The "stringID" of a TextLocalization object counts whatever it looks like; other strings
// count only when they have the shape of an id.
void ScanForTextIds(Context& ctx, const std::string& file, const Json& j, const JsonPath& at, int depth) {
  // Bounds the recursion: the root is depth 0, and values below level 64 are not scanned.
  if (depth > 64) return;
  if (j.is_object()) {
    bool label = j.contains("type") && j.at("type").is_string() && j.at("type").get<std::string>() == "TextLocalization";
    // Only an explicit boolean false switches the id off; a missing or non-boolean "hasTextId"
    // leaves it on.
    bool hasId = !(label && j.contains("hasTextId") && j.at("hasTextId").is_boolean() && !j.at("hasTextId").get<bool>());
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (label && it.key() == "stringID") {
        // No shape test here, so a mistyped id such as "Id_Play" is still looked up in the
        // localization file. The continue also covers a label whose id is switched off; without it
        // the recursion would record that id as an ordinary string.
        if (hasId && it->is_string()) ctx.UseText(it->get<std::string>(), Loc{file, at / it.key()});
        continue;
      }
      ScanForTextIds(ctx, file, *it, at / it.key(), depth + 1);
    }
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) ScanForTextIds(ctx, file, j.at(i), at / i, depth + 1);
  } else if (j.is_string() && IsTextIdLiteral(j.get_ref<const std::string&>())) {
    ctx.UseText(j.get_ref<const std::string&>(), Loc{file, at});
  }
}

// Lines of a text by offset, from one scan of the text.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text) {
    // Offsets are stored in rising order, which the binary search in LineAt relies on.
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') breaks_.push_back(i);
  }
  int LineAt(ptrdiff_t offset) const {
    if (offset < 0) return 1;
    auto before = std::lower_bound(breaks_.begin(), breaks_.end(), static_cast<size_t>(offset));
    return 1 + static_cast<int>(before - breaks_.begin());
  }

 private:
  std::vector<size_t> breaks_;
};

// Starts from the value a default-constructed manager holds. A missing, empty or non-string
// "localizationFile" leaves it alone, and if several components name a file the last one wins.
std::string LocalizationFilePath(Context& ctx) {
  TextUtils::LocalizationManager defaults;
  std::string path = defaults.localizationFile;
  // A template of the manager may name another file.
  const std::string tpl = "templates/LocalizationManager.json";
  // The template is optional, so its existence is asked first: ReadJson would report a missing
  // file as an error.
  if (ctx.AssetExists(tpl))
    if (const SourceFile* f = ctx.ReadJson(tpl); f && f->json->is_object() && f->json->contains("components")) {
      const Json& comps = f->json->at("components");
      if (comps.is_array())
        for (const auto& c : comps)
          if (StringMember(c, "type") == "LocalizationManager" && !StringMember(c, "localizationFile").empty())
            path = StringMember(c, "localizationFile");
    }
  return path;
}

}  // namespace

void CheckScreensText(Context& ctx) {
  // Templates named by scenes are read from templates/ as the game does.
  engine::InstallSceneFileReaders();
  for (const char* folder : {"scenes", "templates"}) {
    const bool scenes = std::strcmp(folder, "scenes") == 0;
    for (const std::string& path : engine::AssetDatabase::ListFiles(folder, ".json", true)) {
      const SourceFile* f = ctx.ReadJson(path);
      if (!f) continue;
      // The scene and template readers: unknown component types and fields, broken
      // references. A path from a root of the running game ("/DialogManager") can only be
      // resolved while the game runs, so it is not judged here.
      std::vector<engine::LogEntry> kept;
      {
        // The entries are copied to `kept` because the capture ends with this block, before
        // AbsorbLog runs.
        engine::LogCapture capture;
        if (scenes) {
          engine::Scene scene("validate");
          engine::ReadSceneText(f->text, path, scene);
        } else {
          engine::ReadTemplateText(f->text, path);
        }
        // This matches the reader's wording, so a change to that message has to be made here too.
        for (const auto& e : capture.Entries())
          if (e.message.find("no object at \"/") == std::string::npos) kept.push_back(e);
      }
      ctx.AbsorbLog(kept, Loc{path, {}});
      // The file's own JSON is scanned, not the scene built from it, so the places point into this
      // file. CheckLocalization looks up the recorded ids and therefore has to run later.
      ScanForTextIds(ctx, path, *f->json, JsonPath(), 0);
    }
  }
}

// The text is parsed twice: the game's parser decides which texts exist, and a second pass with
// pugixml finds the lines, duplicates and gaps that the finished table cannot show.
void CheckLocalization(Context& ctx) {
  const std::string path = LocalizationFilePath(ctx);
  const SourceFile* file = ctx.ReadText(path);
  if (!file) return;

  // What the game reads.
  TextUtils::LocalizationParseOptions options;
  options.fileName = path;
  options.debugErrorOnDuplicates = false;  // reported below with their lines
  TextUtils::LocalizationTable table;
  TextUtils::LocalizationParseError error;
  bool ok;
  {
    engine::LogCapture capture;
    ok = TextUtils::ParseLocalizationText(file->text, options, table, &error);
    ctx.AbsorbLog(capture.Entries(), Loc{path, {}});
  }
  // One error stands for the whole file; going on without a table would report every used id as
  // missing.
  if (!ok) {
    ctx.ReportAtLine(Severity::Error, path, std::max(error.line, 1), "(file)",
                     error.message + "; the game cannot use the file and shows every text id instead of its text");
    return;
  }
  const auto& languages = table.Languages();
  for (size_t i = 0; i < languages.size(); ++i)
    ctx.summary.stringsPerLanguage.emplace_back(languages[i], static_cast<int>(table.StringsAt(i)->size()));
  // A language absent from the file gives one error here. The translation check below goes over
  // the file's own languages, so it does not repeat this for every id.
  for (const char* required : {Constants::Languages::c_en, Constants::Languages::c_ru})
    if (!table.Strings(required))
      ctx.ReportAtLine(Severity::Error, path, 1, "(file)", std::string("no \"") + required + "\" language: the game ships in English and Russian");

  // Duplicates, empty texts and missing translations, with their lines.
  pugi::xml_document doc;
  const LineIndex lines(file->text);
  if (doc.load_buffer(file->text.data(), file->text.size(), pugi::parse_default, pugi::encoding_auto)) {
    struct Definition {
      int line = 1;
      std::set<std::string> languages;
    };
    std::map<std::string, Definition> definitions;
    std::map<std::pair<std::string, std::string>, int> firstLine;  // (language, id) -> line
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node sheet = root.child("sheet"); sheet; sheet = sheet.next_sibling("sheet")) {
      for (pugi::xml_node str = sheet.child("string"); str; str = str.next_sibling("string")) {
        std::string id = str.attribute("id").value();
        if (id.empty()) continue;
        int line = lines.LineAt(str.offset_debug());
        // An id met again keeps its first line, and its languages are joined: English in one
        // element and Russian in another make a complete definition.
        Definition& def = definitions.try_emplace(id, Definition{line, {}}).first->second;
        for (pugi::xml_node tr = str.child("translation"); tr; tr = tr.next_sibling("translation")) {
          std::string language = tr.attribute("language").value();
          int trLine = lines.LineAt(tr.offset_debug());
          def.languages.insert(language);
          auto [it, added] = firstLine.try_emplace({language, id}, trLine);
          if (!added)
            ctx.ReportAtLine(Severity::Error, path, trLine, id,
                             "defined again in \"" + language + "\" (first at line " + std::to_string(it->second) +
                                 "); the later text wins");
          std::string text = tr.text().get();
          // A blank text still counts as a translation in `def.languages`, so it gets this warning
          // and not a missing-translation error as well.
          if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            ctx.ReportAtLine(Severity::Warning, path, trLine, id, "the \"" + language + "\" text is empty");
        }
      }
    }
    // Runs after all sheets are read, since a later sheet may supply the missing language.
    for (const auto& [id, def] : definitions)
      for (const auto& language : languages)
        if (!def.languages.count(language))
          ctx.ReportAtLine(Severity::Error, path, def.line, id, "no \"" + language + "\" translation");
  }

  // Every id used by code or data exists (the translations themselves are checked above).
  auto exists = [&](const std::string& id) {
    for (size_t i = 0; i < languages.size(); ++i)
      if (table.StringsAt(i)->Find(id)) return true;
    return false;
  };
  // A set, so an id found in both tables is reported once.
  std::set<std::string> code(std::begin(Constants::TextIds::kAll), std::end(Constants::TextIds::kAll));
  code.insert(std::begin(kCodeTextIds), std::end(kCodeTextIds));
  for (const std::string& id : code)
    if (!exists(id)) ctx.ReportAtLine(Severity::Error, path, 1, id, "the game's code shows this text id, but the file has no text for it");
  for (const auto& [id, use] : ctx.TextUses()) {
    // Ids named by code were settled by the loop above; skipping them avoids a second error.
    if (code.count(id) || exists(id)) continue;
    std::string message = "text id \"" + id + "\" is not in " + path;
    if (use.count > 1) message += " (used " + std::to_string(use.count) + " times; this is the first)";
    ctx.ReportAtLine(Severity::Error, use.file, use.line, use.path, message);
  }
}

}  // namespace starhive::validate
