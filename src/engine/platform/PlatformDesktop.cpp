/*
 * Implements the desktop side of the platform services and the registry that hands them out. A
 * Platform accessor creates its service on first use and keeps it in the shared Registry until a
 * setter or Reset clears the slot. Both analytics services funnel their events through
 * RecordEvent, which writes a log line and, if the settings allow, a JSON line to a file. Alerts
 * end in the registry's record before their callback runs, and the headless answer kept there
 * decides alerts that cannot be shown.
 */
#include "engine/platform/PlatformDesktop.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/platform/Settings.h"

namespace engine {

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "?";
}

const char* AlertButtonName(AlertButton b) {
  switch (b) {
    case AlertButton::Negative: return "negative";
    case AlertButton::Neutral: return "neutral";
    case AlertButton::Positive: return "positive";
  }
  return "?";
}

// ---- analytics lines ----

namespace {

// Picks the JSON form by the exact type held in the variant. The last branch takes whatever the
// earlier ones did not, today only std::string, so a new alternative in AnalyticsValue needs its
// own branch.
void AppendValue(std::string& out, const AnalyticsValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
        else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) out += std::to_string(v);
        else if constexpr (std::is_same_v<T, float>) AppendFloat(out, v);
        else if constexpr (std::is_same_v<T, double>) AppendDouble(out, v);
        else AppendJsonString(out, v);
      },
      value);
}

// Gives the current time in whole seconds. With a four-digit year the text is 20 characters plus
// the terminator, well within the buffer, and gmtime_r fills the local tm instead of a shared
// static one.
std::string UtcNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Appends one line to the analytics file when the settings allow it. A failure is
// reported once per file, not once per event.
void WriteAnalyticsLine(const std::string& line) {
  if (!Settings::Current().analyticsToFile) return;
  // No reset: a failing file is reported once per program, not once per run.
  static std::set<std::string> reported;
  // The path is worked out for each event, so a changed data folder is picked up and gets its own
  // single warning.
  std::string path = AnalyticsFilePath();
  if (path.empty()) {
    if (reported.insert("").second)
      Log::Warning("Analytics: no user data folder is known; events are not written to a file");
    return;
  }
  // Append mode creates a missing file and keeps earlier lines. Opening and closing around each
  // event means a line does not sit in a stdio buffer until the program exits.
  std::FILE* f = std::fopen(path.c_str(), "ab");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
    // fclose comes first in the expression so the file is closed even after a failed write. Its
    // result counts too, because buffered data may only fail to reach the disk at this point.
    ok = (std::fclose(f) == 0) && ok;
  }
  // insert reports true only for a path not yet in the set, which limits the warning to the first
  // failure.
  if (!ok && reported.insert(path).second)
    Log::Warning("Analytics: cannot write " + path + ": " + std::strerror(errno));
}

// Common end point of both analytics services. logLine controls the log message only; the file
// line depends on the setting alone. A null properties pointer and an empty list look the same in
// the log but differ in the file, where the empty list still writes an empty "properties" object.
void RecordEvent(std::string_view channel, std::string_view name, const AnalyticsProperties* properties,
                 bool logLine) {
  if (logLine) {
    std::string msg = "Analytics [" + std::string(channel) + "] " + std::string(name);
    if (properties && !properties->empty()) msg += " " + AnalyticsPropertiesJson(*properties);
    Log::Info(msg);
  }
  WriteAnalyticsLine(AnalyticsJsonLine(UtcNow(), channel, name, properties));
}

class DesktopEngineAnalytics final : public IEngineAnalytics {
 public:
  void GameStart() override { RecordEvent("engine", "game_start", nullptr, true); }
  void CutsceneStart(std::string_view name) override {
    // The view is copied into a std::string because that is the text type the variant holds. The
    // list may live on the stack, since RecordEvent is finished with it when it returns.
    AnalyticsProperties p{{"name", std::string(name)}};
    RecordEvent("engine", "cutscene_start", &p, true);
  }
  void LevelUp(int level) override {
    AnalyticsProperties p{{"level", int32_t{level}}};
    RecordEvent("engine", "level_up", &p, true);
  }
  void TutorialStep(int step) override {
    AnalyticsProperties p{{"step", int32_t{step}}};
    RecordEvent("engine", "tutorial_step", &p, true);
  }
  void CustomEvent(std::string_view name, const AnalyticsProperties& properties) override {
    RecordEvent("engine", name, &properties, true);
  }
};

// Being uninitialised does not stop events: it only changes the channel they are recorded under.
// SetLogging(false) likewise silences the log line but not the file.
class DesktopAnalyticsClient final : public IAnalyticsClient {
 public:
  void Init(std::string_view projectKey) override {
    // The key is checked for its form only; it is neither logged nor kept.
    if (!Settings::IsValidAnalyticsKey(projectKey)) {
      Log::Error("Analytics client: the project key is not 32 hexadecimal digits; the client stays uninitialised");
      // A rejected key also undoes an earlier successful Init, so later events move back to the
      // uninitialised channel.
      initialised_ = false;
      return;
    }
    initialised_ = true;
    Log::Info("Analytics client initialised");
  }
  void SetLogging(bool on) override { logging_ = on; }

 protected:
  void DoLogEvent(std::string_view name, const AnalyticsProperties* properties) override {
    RecordEvent(initialised_ ? "client" : "client-uninitialised", name, properties, logging_);
  }

 private:
  bool initialised_ = false;
  bool logging_ = true;
};

class DesktopNotifications final : public ILocalNotifications {
 public:
  void Schedule(int id, const std::string& title, const std::string& text, const std::string& smallIcon,
                double delaySeconds) override {
    // Removing the old entry before appending moves a replaced notification to the end: after ids
    // 1, 2 and then 1 again, the order is 2, 1. The delay is stored but not counted down, so an
    // entry stays until it is replaced or cancelled.
    std::erase_if(pending_, [id](const LocalNotification& n) { return n.id == id; });
    pending_.push_back({id, title, text, smallIcon, delaySeconds});
    Log::Infof("Notification {} recorded, due in {} s (the desktop shows no notifications): {}: {}", id,
               delaySeconds, title, text);
  }
  void CancelAll() override {
    Log::Infof("Notifications cancelled ({} recorded)", pending_.size());
    pending_.clear();
  }
  // Returns a copy, which later Schedule or CancelAll calls do not change.
  std::vector<LocalNotification> Pending() const override { return pending_; }

 private:
  std::vector<LocalNotification> pending_;
};

// Gathers the flags of the local interfaces and leaves the decision to ReachabilityFromInterfaces,
// which works on a plain list without system calls.
class DesktopReachability final : public INetworkReachability {
 public:
  NetworkReachability Reachability() override {
    std::vector<NetInterfaceInfo> list;
    ifaddrs* all = nullptr;
    // On failure there is no list to free, and the network is reported as not reachable.
    if (getifaddrs(&all) != 0) return NetworkReachability::NotReachable;
    // The system lists one node per address, so an interface may appear several times. That does
    // not matter here, as one matching entry is enough.
    for (ifaddrs* i = all; i; i = i->ifa_next) {
      NetInterfaceInfo info;
      info.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
      info.up = (i->ifa_flags & IFF_UP) != 0;
      info.running = (i->ifa_flags & IFF_RUNNING) != 0;
      // ifa_addr can be null, so it is tested before its family is read. Other families, such as
      // link-layer addresses, do not count as an address.
      info.hasAddress = i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
      list.push_back(info);
    }
    freeifaddrs(all);
    return ReachabilityFromInterfaces(list);
  }
};

constexpr const char* kNoGameServices = "game services are not available on this platform";

// Answers each request with failure inside the call itself. Empty callbacks are skipped, because
// calling an empty std::function throws.
class DesktopGameServices final : public IGameServices {
 public:
  bool IsAvailable() override { return false; }
  void MakeAvailable(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void SignIn(std::function<void(const SignInResult&)> done) override {
    if (done) done(SignInResult{false, kNoGameServices});
  }
  void LoadCurrentPlayer(std::function<void(const PlayerResult&)> done) override {
    if (done) done(PlayerResult{false, {}, kNoGameServices});
  }
  // There is never a player to change; the listener is kept only to honour the call.
  void AddPlayerChangedListener(std::function<void()> listener) override { listeners_.push_back(std::move(listener)); }

 private:
  std::vector<std::function<void()>> listeners_;
};

// The answer starts as the configured headless one and is replaced only when a message box was
// really shown. Every path then meets at the same recording and callback steps.
class DesktopAlerts final : public INativeAlert {
 public:
  void Show(const AlertRequest& r, std::function<void(AlertButton)> done) override {
    AlertButton answer = Platform::HeadlessAlertAnswer();
    if (!Application::IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
      std::vector<SDL_MessageBoxButtonData> buttons;
      // Left to right: negative, neutral, positive; Return presses the positive
      // button, Escape the neutral one. A button without a label is left out.
      if (!r.negative.empty()) buttons.push_back({0, static_cast<int>(AlertButton::Negative), r.negative.c_str()});
      // The button id is the AlertButton value, which lets the result be cast straight back below.
      // The label pointers refer into the request, which outlives the blocking message box call.
      if (!r.neutral.empty())
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(AlertButton::Neutral),
                           r.neutral.c_str()});
      if (!r.positive.empty())
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(AlertButton::Positive),
                           r.positive.c_str()});
      SDL_MessageBoxData data{};
      data.flags = SDL_MESSAGEBOX_INFORMATION;
      // May be null when no window has the focus; SDL then shows the box without a parent.
      data.window = SDL_GetKeyboardFocus();
      data.title = r.title.c_str();
      data.message = r.message.c_str();
      data.numbuttons = static_cast<int>(buttons.size());
      data.buttons = buttons.data();
      // SDL reports -1 when the box is closed without a button, so the value lies outside the ids
      // used here.
      int pressed = -1;
      // Tested first so that SDL is not asked to show a box nobody could answer.
      if (buttons.empty()) {
        Log::Warning("Alert \"" + r.title + "\" has no buttons; answered " + AlertButtonName(answer));
      } else if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        Log::Error("Alert \"" + r.title + "\" could not be shown (" + SDL_GetError() + "); answered " +
                   AlertButtonName(answer));
      } else if (pressed >= 0 && pressed <= 2) {
        // The range 0 to 2 covers Negative, Neutral and Positive; pressing the positive button
        // gives 2. A fourth AlertButton would need a wider range.
        answer = static_cast<AlertButton>(pressed);
      } else {
        answer = AlertButton::Neutral;  // closed without a button
      }
    } else {
      Log::Info("Alert \"" + r.title + "\": " + r.message + " [" + r.negative + " | " + r.neutral + " | " +
                r.positive + "] answered " + AlertButtonName(answer) + " (no window)");
    }
    // Recorded before the callback, so the callback already finds this alert in ShownAlerts, and
    // an alert it opens itself is listed after this one.
    Platform::RecordShownAlert(r, answer);
    if (done) done(answer);
  }
};

// True means that SDL accepted the request to open the address, not that a page was loaded.
class DesktopUrlLauncher final : public IUrlLauncher {
 public:
  bool Launch(const std::string& url) override {
    if (Application::IsHeadless() || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      Log::Info("Address not opened without a window: " + url);
      return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
      Log::Error("Cannot open " + url + ": " + SDL_GetError());
      return false;
    }
    Log::Info("Opened " + url + " in the system browser");
    return true;
  }
};

}  // namespace

// Writes the properties in list order, for example {"level":3}, and an empty list as {}. Repeated
// names are written as they come, not merged.
std::string AnalyticsPropertiesJson(const AnalyticsProperties& properties) {
  std::string out = "{";
  for (size_t i = 0; i < properties.size(); ++i) {
    if (i) out += ',';
    AppendJsonString(out, properties[i].name);
    out += ':';
    AppendValue(out, properties[i].value);
  }
  out += '}';
  return out;
}

// Builds the object without a line end; WriteAnalyticsLine adds it, which keeps one event per
// line.
std::string AnalyticsJsonLine(std::string_view time, std::string_view channel, std::string_view event,
                              const AnalyticsProperties* properties) {
  std::string out = "{\"time\":";
  AppendJsonString(out, time);
  out += ",\"channel\":";
  AppendJsonString(out, channel);
  out += ",\"event\":";
  AppendJsonString(out, event);
  if (properties) {
    out += ",\"properties\":";
    out += AnalyticsPropertiesJson(*properties);
  }
  out += '}';
  return out;
}

std::string AnalyticsFilePath() {
  const std::string& dir = AssetDatabase::UserDataDir();
  // Without this check the join would give a bare relative file name and the events would land in
  // the working directory. The empty result tells WriteAnalyticsLine to skip the file.
  if (dir.empty()) return {};
  return (std::filesystem::path(dir) / "analytics.jsonl").string();
}

// One interface has to meet all four conditions by itself. A loopback that is up, running and has
// an address still gives NotReachable. The carrier value is not produced, as the list says nothing
// about the kind of link.
NetworkReachability ReachabilityFromInterfaces(const std::vector<NetInterfaceInfo>& interfaces) {
  for (const auto& i : interfaces)
    if (!i.loopback && i.up && i.running && i.hasAddress) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

std::unique_ptr<IEngineAnalytics> CreateDesktopEngineAnalytics() { return std::make_unique<DesktopEngineAnalytics>(); }
std::unique_ptr<IAnalyticsClient> CreateDesktopAnalyticsClient() { return std::make_unique<DesktopAnalyticsClient>(); }
std::unique_ptr<ILocalNotifications> CreateDesktopNotifications() { return std::make_unique<DesktopNotifications>(); }
std::unique_ptr<INetworkReachability> CreateDesktopReachability() { return std::make_unique<DesktopReachability>(); }
std::unique_ptr<IGameServices> CreateDesktopGameServices() { return std::make_unique<DesktopGameServices>(); }
std::unique_ptr<INativeAlert> CreateDesktopAlerts() { return std::make_unique<DesktopAlerts>(); }
std::unique_ptr<IUrlLauncher> CreateDesktopUrlLauncher() { return std::make_unique<DesktopUrlLauncher>(); }

// ---- the registry ----

namespace {
// Owns the services. A null slot means that none is installed and the next access creates the
// desktop one.
struct Registry {
  std::unique_ptr<IEngineAnalytics> analytics;
  std::unique_ptr<IAnalyticsClient> client;
  std::unique_ptr<ILocalNotifications> notifications;
  std::unique_ptr<INetworkReachability> reachability;
  std::unique_ptr<IGameServices> gameServices;
  std::unique_ptr<INativeAlert> alerts;
  std::unique_ptr<IUrlLauncher> launcher;
  AlertButton headlessAnswer = AlertButton::Neutral;
  std::vector<Platform::ShownAlert> shownAlerts;
};
// The services are installed once per program (tests swap them with
// ScopedPlatformDoubles); the engine's reset forgets only a run's alerts (below).
Registry& Reg() {
  static Registry r;
  return r;
}
// The returned reference is valid only until the slot is replaced or reset, so callers should
// fetch the service again instead of keeping it.
template <typename T, typename F>
T& Get(std::unique_ptr<T>& slot, F create) {
  if (!slot) slot = create();
  return *slot;
}
}  // namespace

IEngineAnalytics& Platform::Analytics() { return Get(Reg().analytics, CreateDesktopEngineAnalytics); }
IAnalyticsClient& Platform::AnalyticsClient() { return Get(Reg().client, CreateDesktopAnalyticsClient); }
ILocalNotifications& Platform::Notifications() { return Get(Reg().notifications, CreateDesktopNotifications); }
INetworkReachability& Platform::Reachability() { return Get(Reg().reachability, CreateDesktopReachability); }
IGameServices& Platform::GameServices() { return Get(Reg().gameServices, CreateDesktopGameServices); }
INativeAlert& Platform::Alerts() { return Get(Reg().alerts, CreateDesktopAlerts); }
IUrlLauncher& Platform::UrlLauncher() { return Get(Reg().launcher, CreateDesktopUrlLauncher); }

// The setters destroy the previous implementation at once, along with its state, such as recorded
// notifications.
void Platform::SetAnalytics(std::unique_ptr<IEngineAnalytics> impl) { Reg().analytics = std::move(impl); }
void Platform::SetAnalyticsClient(std::unique_ptr<IAnalyticsClient> impl) { Reg().client = std::move(impl); }
void Platform::SetNotifications(std::unique_ptr<ILocalNotifications> impl) { Reg().notifications = std::move(impl); }
void Platform::SetReachability(std::unique_ptr<INetworkReachability> impl) { Reg().reachability = std::move(impl); }
void Platform::SetGameServices(std::unique_ptr<IGameServices> impl) { Reg().gameServices = std::move(impl); }
void Platform::SetAlerts(std::unique_ptr<INativeAlert> impl) { Reg().alerts = std::move(impl); }
void Platform::SetUrlLauncher(std::unique_ptr<IUrlLauncher> impl) { Reg().launcher = std::move(impl); }

void Platform::SetHeadlessAlertAnswer(AlertButton answer) { Reg().headlessAnswer = answer; }
AlertButton Platform::HeadlessAlertAnswer() { return Reg().headlessAnswer; }
const std::vector<Platform::ShownAlert>& Platform::ShownAlerts() { return Reg().shownAlerts; }
void Platform::RecordShownAlert(const AlertRequest& request, AlertButton answer) {
  // Stores a copy of the request. Growing the vector can move its entries, so references to single
  // entries do not survive another alert.
  Reg().shownAlerts.push_back({request, answer});
}

// Emptying the slots is enough, as Get builds fresh services on demand. Pending notifications and
// the analytics client's initialised state are lost with the old objects.
void Platform::Reset() {
  Registry& r = Reg();
  r.analytics.reset();
  r.client.reset();
  r.notifications.reset();
  r.reachability.reset();
  r.gameServices.reset();
  r.shownAlerts.clear();
  r.alerts.reset();
  r.launcher.reset();
  r.headlessAnswer = AlertButton::Neutral;
}

namespace {
// A run's alerts and the answer a script chose for them do not carry into the next run.
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] {
  // Unlike Platform::Reset, this leaves the installed services in place, so their state, including
  // pending notifications, carries on after an engine reset.
  Reg().shownAlerts.clear();
  Reg().headlessAnswer = AlertButton::Neutral;
});
}  // namespace

}  // namespace engine
