/*
 * Decides whether a web address may be opened and passes accepted ones to the platform's launcher.
 * The store page, the privacy policy and the in-app browser all end in OpenUrl, so its checks
 * cover each of them. It compares the parsed host with the hosts in the current settings, then
 * stops in a headless run, and only then launches.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 2048;

// Changes ASCII letters only and ignores the locale, so hosts compare the same on every machine.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lets a check store its reason and return false in one statement; `why` may be null.
bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

// A host name of letters, digits, hyphens and dots, with non-empty labels.
bool ValidHost(std::string_view host) {
  // Expects lower case, as capitals are rejected below. The limits of 253 for the name and 63 for
  // a label are those of DNS.
  if (host.empty() || host.size() > 253) return false;
  size_t label = 0;
  for (char c : host) {
    if (c == '.') {
      // An empty label means a leading dot or two dots in a row, as in "a..b".
      if (label == 0) return false;
      label = 0;
      continue;
    }
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok || ++label > 63) return false;
  }
  return label > 0;
}

// The address as it may appear in a log line: control and non-ASCII bytes escaped.
std::string Printable(std::string_view url) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The limit counts input bytes, so escapes can make the output longer. A line feed becomes \x0a,
  // which keeps the log entry on one line.
  for (unsigned char c : url.substr(0, kMaxUrlLength)) {
    if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (url.size() > kMaxUrlLength) out += "...";
  return out;
}

}  // namespace

bool ParseHttpsUrl(std::string_view url, std::string& host, std::string* why) {
  if (url.size() > kMaxUrlLength) return Refuse(why, "longer than 2048 characters");
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) return Refuse(why, "contains a space, a control or a non-ASCII character");
    // Browsers commonly read a backslash as a slash, so the host found here could differ from the
    // one visited.
    if (c == '\\') return Refuse(why, "contains a backslash");
  }
  constexpr std::string_view kScheme = "https://";
  // Guarantees that the loop below stays inside `url`.
  if (url.size() < kScheme.size()) return Refuse(why, "not an https address");
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (Lower(url[i]) != kScheme[i]) return Refuse(why, "not an https address");
  std::string_view rest = url.substr(kScheme.size());
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return Refuse(why, "user information is not allowed");
  if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
    // The text must be exactly 443: an empty port, as in "example.org:", is refused too.
    if (authority.substr(colon + 1) != "443") return Refuse(why, "only the standard https port is allowed");
    authority = authority.substr(0, colon);
  }
  std::string h;
  h.reserve(authority.size());
  for (char c : authority) h += Lower(c);
  if (!h.empty() && h.back() == '.') h.pop_back();  // "example.org." names the same host
  if (!ValidHost(h)) return Refuse(why, "no valid host name");
  host = std::move(h);
  return true;
}

bool IsAllowedUrl(std::string_view url, const GameSettings& settings, std::string* why) {
  std::string host;
  if (!ParseHttpsUrl(url, host, why)) return false;
  for (const std::string* listed : {&settings.privacyPolicyUrl, &settings.storeUrl}) {
    std::string listedHost;
    if (!listed->empty() && ParseHttpsUrl(*listed, listedHost) && listedHost == host) return true;
  }
  return Refuse(why, "the host is not one of the game's addresses");
}

bool OpenUrl(std::string_view url) {
  std::string why;
  // Checked before the headless test, so a headless run still reports a refused address as an
  // error.
  if (!IsAllowedUrl(url, Settings::Current(), &why)) {
    Log::Error("Refused to open the address \"" + Printable(url) + "\": " + why);
    return false;
  }
  if (Application::IsHeadless()) {
    // Printable is not needed here, since an accepted address holds only printable ASCII.
    Log::Info("Address not opened in a headless run: " + std::string(url));
    return false;
  }
  return Platform::UrlLauncher().Launch(std::string(url));
}

bool OpenInAppBrowser(std::string_view url, std::string_view pageTitle, bool showHistoryButtons) {
  Log::Info("In-app browser \"" + std::string(pageTitle) + "\"" + (showHistoryButtons ? "" : " (no history buttons)") +
            ": the system browser opens it on this platform");
  return OpenUrl(url);
}

bool OpenStorePage() {
  const std::string& url = Settings::Current().storeUrl;
  if (url.empty()) {
    Log::Error("The store page cannot be opened: no store address in the settings");
    return false;
  }
  // The setting is checked again because Settings::Set stores addresses without parsing them.
  return OpenUrl(url);
}

bool OpenPrivacyPolicy() {
  const std::string& url = Settings::Current().privacyPolicyUrl;
  if (url.empty()) {
    Log::Error("The privacy policy cannot be opened: no privacy address in the settings");
    return false;
  }
  return OpenUrl(url);
}

// The reference points into the settings or Application, so copy the text if it must outlast a
// change of settings.
const std::string& PackageVersionName() {
  const std::string& v = Settings::Current().versionName;
  return v.empty() ? Application::VersionName() : v;
}

}  // namespace engine
