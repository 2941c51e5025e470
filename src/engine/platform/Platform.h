#pragma once
// Platform services behind small interfaces, with one registry that hands out the
// current implementation:
//
//   engine::Platform::Analytics().GameStart();
//   engine::Platform::AnalyticsClient().LogEvent("game_start");
//   engine::Platform::Notifications().Schedule(1, title, text, "notify_icon", 7200);
//
// The registry starts with the desktop implementations (PlatformDesktop.cpp); tests
// install doubles (PlatformDoubles.h) and call Platform::Reset() afterwards.
//
// What the desktop gives:
// - analytics: each event is logged at information level and, when the setting
//   "analyticsToFile" allows it, appended as one JSON line to
//   <user data folder>/analytics.jsonl. Nothing is sent anywhere; the project key is
//   checked for its form but never logged, written or kept.
// - local notifications: no scheduler outlives the game on the desktop, so scheduled
//   notifications are only recorded (Pending) and logged; CancelAll clears them.
//   Nothing is ever shown.
// - reachability: decided from the local network interfaces alone (no traffic).
// - game services: none; IsAvailable is false and every request reports failure.
// - native alerts: an SDL message box while a window exists; otherwise (headless) the
//   alert is logged and answered with the configured headless answer (Neutral).
// - URLs: OpenUrl is the one way out; see UrlOpener.h.
// All callbacks are called on the main thread before the call returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// ---- analytics ----

using AnalyticsValue = std::variant<bool, int32_t, int64_t, float, double, std::string>;
struct AnalyticsProperty {
  std::string name;
  AnalyticsValue value;
};
using AnalyticsProperties = std::vector<AnalyticsProperty>;

// The engine's analytics service: standard events and custom events with properties.
class IEngineAnalytics {
 public:
  virtual ~IEngineAnalytics() = default;
  virtual void GameStart() = 0;
  virtual void CutsceneStart(std::string_view name) = 0;
  virtual void LevelUp(int level) = 0;
  virtual void TutorialStep(int step) = 0;
  virtual void CustomEvent(std::string_view name, const AnalyticsProperties& properties) = 0;
  void CustomEvent(std::string_view name) { CustomEvent(name, AnalyticsProperties{}); }
};

// The product-analytics client: initialised once with the project key.
class IAnalyticsClient {
 public:
  virtual ~IAnalyticsClient() = default;
  virtual void Init(std::string_view projectKey) = 0;
  virtual void SetLogging(bool on) = 0;
  void LogEvent(std::string_view name) { DoLogEvent(name, nullptr); }
  void LogEvent(std::string_view name, const AnalyticsProperties& properties) { DoLogEvent(name, &properties); }

 protected:
  // `properties` is null for an event logged without properties.
  virtual void DoLogEvent(std::string_view name, const AnalyticsProperties* properties) = 0;
};

// ---- local notifications ----

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::string smallIcon;
  double delaySeconds = 0;
};

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  // A notification with the id of a pending one replaces it.
  virtual void Schedule(int id, const std::string& title, const std::string& text, const std::string& smallIcon,
                        double delaySeconds) = 0;
  virtual void CancelAll() = 0;
  // What is scheduled and not cancelled, in scheduling order.
  virtual std::vector<LocalNotification> Pending() const = 0;
};

// ---- network reachability ----

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* NetworkReachabilityName(NetworkReachability r);

class INetworkReachability {
 public:
  virtual ~INetworkReachability() = default;
  virtual NetworkReachability Reachability() = 0;
  bool IsReachable() { return Reachability() != NetworkReachability::NotReachable; }
};

// ---- game services ----

struct PlayerRecord {
  std::string id;
  std::string title;
  std::string displayName;
  std::string iconImageUrl;
  std::string hiResImageUrl;
  bool hasIconImage = false;
  bool hasHiResImage = false;
};

struct SignInResult {
  bool succeeded = false;
  std::string errorMessage;  // set on failure
};

struct PlayerResult {
  bool succeeded = false;
  PlayerRecord player;
  std::string errorMessage;
};

class IGameServices {
 public:
  virtual ~IGameServices() = default;
  virtual bool IsAvailable() = 0;
  // Asks the platform to make its services available; `done(true)` once they are.
  virtual void MakeAvailable(std::function<void(bool available)> done) = 0;
  // Interactive sign-in.
  virtual void SignIn(std::function<void(const SignInResult&)> done) = 0;
  // The signed-in player's record.
  virtual void LoadCurrentPlayer(std::function<void(const PlayerResult&)> done) = 0;
  // Called when the signed-in player changes.
  virtual void AddPlayerChangedListener(std::function<void()> listener) = 0;
};

// ---- native alert with three buttons ----

enum class AlertButton { Negative, Neutral, Positive };
const char* AlertButtonName(AlertButton b);

struct AlertRequest {
  std::string title;
  std::string message;
  std::string negative;
  std::string neutral;
  std::string positive;
};

class INativeAlert {
 public:
  virtual ~INativeAlert() = default;
  // Shows the alert; `done` receives the pressed button (exactly once).
  virtual void Show(const AlertRequest& request, std::function<void(AlertButton)> done) = 0;
};

// ---- the thing that really opens an address (behind OpenUrl's checks) ----

class IUrlLauncher {
 public:
  virtual ~IUrlLauncher() = default;
  // Opens an already checked https address; false when nothing was opened.
  virtual bool Launch(const std::string& url) = 0;
};

// ---- the registry ----

class Platform {
 public:
  static IEngineAnalytics& Analytics();
  static IAnalyticsClient& AnalyticsClient();
  static ILocalNotifications& Notifications();
  static INetworkReachability& Reachability();
  static IGameServices& GameServices();
  static INativeAlert& Alerts();
  static IUrlLauncher& UrlLauncher();

  // Each setter replaces the current implementation (null puts the desktop one back).
  static void SetAnalytics(std::unique_ptr<IEngineAnalytics> impl);
  static void SetAnalyticsClient(std::unique_ptr<IAnalyticsClient> impl);
  static void SetNotifications(std::unique_ptr<ILocalNotifications> impl);
  static void SetReachability(std::unique_ptr<INetworkReachability> impl);
  static void SetGameServices(std::unique_ptr<IGameServices> impl);
  static void SetAlerts(std::unique_ptr<INativeAlert> impl);
  static void SetUrlLauncher(std::unique_ptr<IUrlLauncher> impl);

  // The answer a headless run gives to native alerts (Neutral unless set).
  static void SetHeadlessAlertAnswer(AlertButton answer);
  static AlertButton HeadlessAlertAnswer();
  // Every alert the desktop implementation showed (or answered headless) in this run,
  // oldest first, with the answer it got; QA scripts read it.
  struct ShownAlert {
    AlertRequest request;
    AlertButton answer = AlertButton::Neutral;
  };
  static const std::vector<ShownAlert>& ShownAlerts();
  static void RecordShownAlert(const AlertRequest& request, AlertButton answer);

  // Every service back to its desktop implementation, the headless answer back to Neutral,
  // the record of shown alerts emptied.
  static void Reset();
};

}  // namespace engine
