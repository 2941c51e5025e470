#pragma once
// The device language as the upper-case two-letter code the localization manager matches
// against the file's language ids.
#include <string>
#include <string_view>

namespace TextUtils {

// Maps a locale (ISO 639 language, optional ISO 3166 country, as the platform reports them)
// to the game's code: "ru" -> "RU", "be" -> "BY", "he" -> "IW", "id" -> "IN", Serbian and
// Croatian -> "SH". A Chinese locale with a region (the simplified or traditional variants),
// an unknown language and an empty one give "EN".
std::string TwoLetterCodeForLocale(std::string_view language, std::string_view country);

// The code of the device's first preferred locale ("EN" when the platform reports none).
std::string DeviceTwoLetterLanguageCode();

}  // namespace TextUtils
