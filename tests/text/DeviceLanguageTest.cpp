// The device language code: the mapping table and the platform query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "text/DeviceLanguage.h"
#include "text/LocalizationManager.h"

using namespace TextUtils;

namespace {

// Checks that a locale's language and country turn into the game's two-letter code, first by
// direct calls on a table and then through LocalizationManager with LANG set in the process
// environment. The second test changes variables of the whole process, so it saves them first and
// puts them back at the end.
TEST(DeviceLanguage, LocalesMapToTheGamesCodes) {
  struct Case {
    const char* language;
    const char* country;
    const char* code;
  };
  // The country can change the result: zh alone gives ZH, but zh with CN or TW gives EN.
  const Case cases[] = {
      {"ru", "RU", "RU"}, {"en", "US", "EN"}, {"EN", "", "EN"},  {"de", "", "DE"},   {"be", "BY", "BY"},
      {"he", "IL", "IW"}, {"iw", "", "IW"},   {"id", "ID", "IN"}, {"nb", "NO", "NO"}, {"sr", "RS", "SH"},
      {"uk", "UA", "UK"}, {"pt", "BR", "PT"}, {"zh", "", "ZH"},   {"zh", "CN", "EN"}, {"zh", "TW", "EN"},
      {"ga", "IE", "EN"}, {"", "", "EN"},     {"xx", "", "EN"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TwoLetterCodeForLocale(c.language, c.country), c.code) << c.language << "_" << c.country;
}

TEST(DeviceLanguage, DeviceLocaleComesFromThePlatform) {
  // An optional tells an unset variable from an empty one, so either state can be restored.
  std::optional<std::string> lang, language;
  if (const char* v = std::getenv("LANG")) lang = v;
  if (const char* v = std::getenv("LANGUAGE")) language = v;
  ::unsetenv("LANGUAGE");
  struct Case {
    const char* env;
    const char* code;
  };
  for (const Case& c : {Case{"ru_RU.UTF-8", "RU"}, Case{"fr_FR", "FR"}, Case{"C", "EN"}}) {
    ::setenv("LANG", c.env, 1);
    EXPECT_EQ(LocalizationManager::GetTwoLetterLaguageCode(), c.code) << c.env;
  }
  if (lang) ::setenv("LANG", lang->c_str(), 1);
  else ::unsetenv("LANG");
  // LANGUAGE was unset above, so nothing is left to undo when it was absent at the start.
  if (language) ::setenv("LANGUAGE", language->c_str(), 1);
}

}  // namespace
