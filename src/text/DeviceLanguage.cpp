#include "text/DeviceLanguage.h"

#include <SDL2/SDL_locale.h>

#include <cctype>

namespace TextUtils {

namespace {
struct LanguageCode {
  std::string_view iso;
  std::string_view code;
};

// ISO 639-1 (and the older codes some systems still report) -> the game's code.
constexpr LanguageCode kCodes[] = {
    {"af", "AF"}, {"ar", "AR"}, {"eu", "EU"}, {"be", "BY"}, {"bg", "BG"}, {"ca", "CA"}, {"cs", "CS"},
    {"da", "DA"}, {"nl", "NL"}, {"en", "EN"}, {"et", "ET"}, {"fo", "FO"}, {"fi", "FI"}, {"fr", "FR"},
    {"de", "DE"}, {"el", "EL"}, {"he", "IW"}, {"iw", "IW"}, {"hu", "HU"}, {"is", "IS"}, {"id", "IN"},
    {"in", "IN"}, {"it", "IT"}, {"ja", "JA"}, {"ko", "KO"}, {"lv", "LV"}, {"lt", "LT"}, {"no", "NO"},
    {"nb", "NO"}, {"nn", "NO"}, {"pl", "PL"}, {"pt", "PT"}, {"ro", "RO"}, {"ru", "RU"}, {"sh", "SH"},
    {"sr", "SH"}, {"hr", "SH"}, {"bs", "SH"}, {"sk", "SK"}, {"sl", "SL"}, {"es", "ES"}, {"sv", "SV"},
    {"th", "TH"}, {"tr", "TR"}, {"uk", "UK"}, {"vi", "VI"},
};
}  // namespace

std::string TwoLetterCodeForLocale(std::string_view language, std::string_view country) {
  std::string lower;
  for (char c : language) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Plain Chinese has its own code; the simplified and traditional variants (a Chinese locale
  // with a region) are not offered and fall back to English.
  if (lower == "zh") return country.empty() ? "ZH" : "EN";
  for (const auto& entry : kCodes)
    if (entry.iso == lower) return std::string(entry.code);
  return "EN";
}

std::string DeviceTwoLetterLanguageCode() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return "EN";
  std::string code = "EN";
  if (locales[0].language)
    code = TwoLetterCodeForLocale(locales[0].language, locales[0].country ? locales[0].country : "");
  SDL_free(locales);
  return code;
}

}  // namespace TextUtils
