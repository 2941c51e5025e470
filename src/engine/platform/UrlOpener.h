#pragma once
// The one way the game opens a web address. Only https addresses whose host is
// exactly the host of an address in the settings (privacy policy, store page) are
// accepted; anything else is refused and logged. A headless run never opens
// anything. The desktop opens the system browser (SDL_OpenURL) while a window
// exists; the in-app browser of the phones is the same system browser here.
#include <string>
#include <string_view>

#include "engine/platform/Settings.h"

namespace engine {

// Splits an https address and returns its host in lower case. Refused: another
// scheme, user info, a port other than 443, an empty or malformed host, spaces,
// control characters, backslashes, more than 2048 characters. `why` receives the
// reason of a refusal.
bool ParseHttpsUrl(std::string_view url, std::string& host, std::string* why = nullptr);

// True when `url` passes the checks above against `settings`. `why` receives the
// reason of a refusal.
bool IsAllowedUrl(std::string_view url, const GameSettings& settings, std::string* why = nullptr);

// Checks `url` against the current settings and opens it; false when refused or
// not opened.
bool OpenUrl(std::string_view url);
// The in-app browser: on the desktop the same as OpenUrl (the title is logged only).
bool OpenInAppBrowser(std::string_view url, std::string_view pageTitle, bool showHistoryButtons);
// The game's store page and privacy-policy page from the settings.
bool OpenStorePage();
bool OpenPrivacyPolicy();

// The application's version name as the package information reports it.
const std::string& PackageVersionName();

}  // namespace engine
