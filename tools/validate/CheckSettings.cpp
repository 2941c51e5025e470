// The game's settings file (data/settings.json), read by the game's own reader. It holds the
// analytics key: problems name the member and the place, never the text found there.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/platform/Settings.h"
#include "tools/validate/Context.h"

namespace starhive::validate {

void CheckSettings(Context& ctx) {
  const std::string path = engine::Settings::kDefaultFile;
  const SourceFile* file = ctx.ReadText(path);
  if (!file) return;  // reported by ReadText
  engine::GameSettings settings;
  std::vector<std::string> problems;
  engine::Settings::Parse(file->text, path, settings, problems);
  for (const std::string& p : problems) {
    // "<file>: <member>: <problem>" or "<file>: line L, column C: <problem>".
    std::string rest = p.substr(p.rfind(path + ": ", 0) == 0 ? path.size() + 2 : 0);
    int line = 1;
    std::string member = "(file)";
    if (rest.rfind("line ", 0) == 0) {
      std::from_chars(rest.data() + 5, rest.data() + rest.size(), line);
    } else if (size_t colon = rest.find(": "); colon != std::string::npos) {
      member = rest.substr(0, colon);
      rest = rest.substr(colon + 2);
      // A member's line: the first line that names it as a key.
      size_t at = file->text.find("\"" + member + "\"");
      if (at != std::string::npos)
        line = 1 + static_cast<int>(
                       std::count(file->text.begin(), file->text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    }
    const bool unknownMember = rest.find("unknown member") != std::string::npos;
    ctx.ReportAtLine(unknownMember ? Severity::Warning : Severity::Error, path, line < 1 ? 1 : line, member, rest);
  }
}

}  // namespace starhive::validate
