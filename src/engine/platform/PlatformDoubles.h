/*
 * Stands in for the platform services during a test and keeps everything in public fields: answers
 * are set before the code runs, counters and call records are read afterwards. Calls that take a
 * callback run it before they return, so a test needs no event loop or waiting. The registry owns
 * the doubles, while the scope object holds plain pointers to the same objects for the test to
 * use. The scope therefore has to exist before the tested code asks the registry for a service.
 */
#pragma once
// Test doubles of the platform services: they record what the game asked for and
// answer as the test scripted. ScopedPlatformDoubles installs one of each and puts
// the desktop implementations back when it goes out of scope:
//
//   engine::ScopedPlatformDoubles platform;
//   ... run the code ...
//   EXPECT_EQ(platform.client->events[0].name, "game_start");
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

struct RecordedAnalyticsEvent {
  std::string name;
  AnalyticsProperties properties;
  // Tells an event logged without properties from one logged with an empty set; `properties` is
  // empty in both cases.
  bool withProperties = false;
};

class RecordingEngineAnalytics : public IEngineAnalytics {
 public:
  int gameStarts = 0;
  std::vector<std::string> cutscenes;
  std::vector<int> levelUps;
  std::vector<int> tutorialSteps;
  std::vector<RecordedAnalyticsEvent> custom;

  void GameStart() override { ++gameStarts; }
  void CutsceneStart(std::string_view name) override { cutscenes.emplace_back(name); }
  void LevelUp(int level) override { levelUps.push_back(level); }
  void TutorialStep(int step) override { tutorialSteps.push_back(step); }
  void CustomEvent(std::string_view name, const AnalyticsProperties& properties) override {
    // The flag is always true here because this interface takes the properties by reference, so
    // they cannot be absent.
    custom.push_back({std::string(name), properties, true});
  }
};

class RecordingAnalyticsClient : public IAnalyticsClient {
 public:
  std::vector<std::string> initKeys;
  std::vector<bool> loggingCalls;
  std::vector<RecordedAnalyticsEvent> events;
  // The calls in order: "Init", "SetLogging(1)", "Event:NAME".
  std::vector<std::string> calls;

  void Init(std::string_view key) override {
    initKeys.emplace_back(key);
    calls.push_back("Init");
  }
  void SetLogging(bool on) override {
    loggingCalls.push_back(on);
    calls.push_back(on ? "SetLogging(1)" : "SetLogging(0)");
  }

 protected:
  // A null `p` is stored as an empty set with withProperties false. The properties are copied, so
  // the record does not depend on the caller's object afterwards.
  void DoLogEvent(std::string_view name, const AnalyticsProperties* p) override {
    events.push_back({std::string(name), p ? *p : AnalyticsProperties{}, p != nullptr});
    calls.push_back("Event:" + std::string(name));
  }
};

// Keeps two views: `scheduled` is the full history and survives CancelAll, while `pending_` holds
// what would still be delivered. No time passes here, so a notification stays pending whatever its
// delay.
class RecordingNotifications : public ILocalNotifications {
 public:
  std::vector<LocalNotification> scheduled;  // every Schedule call
  int cancelAllCalls = 0;

  void Schedule(int id, const std::string& title, const std::string& text, const std::string& smallIcon,
                double delaySeconds) override {
    LocalNotification n{id, title, text, smallIcon, delaySeconds};
    scheduled.push_back(n);
    // An id is pending at most once, so a new request replaces the earlier one and moves to the
    // end. Scheduling ids 1, 2, 1 leaves three entries in `scheduled` but only 2, 1 in `pending_`.
    std::erase_if(pending_, [id](const LocalNotification& p) { return p.id == id; });
    pending_.push_back(n);
  }
  void CancelAll() override {
    ++cancelAllCalls;
    pending_.clear();
  }
  std::vector<LocalNotification> Pending() const override { return pending_; }

 private:
  std::vector<LocalNotification> pending_;
};

class FixedReachability : public INetworkReachability {
 public:
  // Reachable by default, so only tests of the offline case need to change it; a change takes
  // effect at the next query.
  NetworkReachability value = NetworkReachability::ReachableViaLocalAreaNetwork;
  int queries = 0;
  NetworkReachability Reachability() override {
    ++queries;
    return value;
  }
};

// Everything fails until a test scripts it otherwise. The calls are independent: SignIn and
// LoadCurrentPlayer give their scripted result even while `available` is false.
class ScriptedGameServices : public IGameServices {
 public:
  bool available = false;
  bool makeAvailableResult = false;
  SignInResult signInResult{false, "scripted failure"};
  PlayerResult playerResult{false, {}, "scripted failure"};
  int isAvailableCalls = 0, makeAvailableCalls = 0, signInCalls = 0, loadPlayerCalls = 0, listenerCount = 0;

  bool IsAvailable() override {
    ++isAvailableCalls;
    return available;
  }
  void MakeAvailable(std::function<void(bool)> done) override {
    ++makeAvailableCalls;
    // Set before the callback runs, so a callback that asks IsAvailable already sees the new
    // state. A failing result leaves `available` as it was.
    if (makeAvailableResult) available = true;
    if (done) done(makeAvailableResult);
  }
  void SignIn(std::function<void(const SignInResult&)> done) override {
    ++signInCalls;
    if (done) done(signInResult);
  }
  void LoadCurrentPlayer(std::function<void(const PlayerResult&)> done) override {
    ++loadPlayerCalls;
    if (done) done(playerResult);
  }
  // The listener is counted and dropped, so this double never reports a player change.
  void AddPlayerChangedListener(std::function<void()>) override { ++listenerCount; }
};

class ScriptedAlert : public INativeAlert {
 public:
  std::deque<AlertButton> answers;          // taken in order
  AlertButton fallback = AlertButton::Neutral;  // when the queue is empty
  std::vector<AlertRequest> shown;

  void Show(const AlertRequest& request, std::function<void(AlertButton)> done) override {
    shown.push_back(request);
    // The answer leaves the queue before `done` runs, so a callback that shows another alert gets
    // the next answer. With two answers queued, the third alert gets `fallback`.
    AlertButton a = fallback;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    if (done) done(a);
  }
};

class RecordingUrlLauncher : public IUrlLauncher {
 public:
  std::vector<std::string> launched;
  // Returned for every launch; the address is recorded even when this is false.
  bool result = true;
  bool Launch(const std::string& url) override {
    launched.push_back(url);
    return result;
  }
};

// Installs one double of each service; the pointers stay valid while it lives.
class ScopedPlatformDoubles {
 public:
  RecordingEngineAnalytics* analytics;
  RecordingAnalyticsClient* client;
  RecordingNotifications* notifications;
  FixedReachability* reachability;
  ScriptedGameServices* gameServices;
  ScriptedAlert* alerts;
  RecordingUrlLauncher* launcher;

  ScopedPlatformDoubles() {
    // Starts from a fresh registry, so services set by earlier code do not remain beside the
    // doubles.
    Platform::Reset();
    analytics = Install<RecordingEngineAnalytics>(&Platform::SetAnalytics);
    client = Install<RecordingAnalyticsClient>(&Platform::SetAnalyticsClient);
    notifications = Install<RecordingNotifications>(&Platform::SetNotifications);
    reachability = Install<FixedReachability>(&Platform::SetReachability);
    gameServices = Install<ScriptedGameServices>(&Platform::SetGameServices);
    alerts = Install<ScriptedAlert>(&Platform::SetAlerts);
    launcher = Install<RecordingUrlLauncher>(&Platform::SetUrlLauncher);
  }
  ~ScopedPlatformDoubles() { Platform::Reset(); }
  // Not copyable, because the destructor of a copy would reset the registry while the original's
  // pointers are still in use.
  ScopedPlatformDoubles(const ScopedPlatformDoubles&) = delete;
  ScopedPlatformDoubles& operator=(const ScopedPlatformDoubles&) = delete;

 private:
  template <typename T, typename I>
  static T* Install(void (*set)(std::unique_ptr<I>)) {
    auto p = std::make_unique<T>();
    // Taken before the move, which leaves `p` null; from then on the registry decides the object's
    // lifetime.
    T* raw = p.get();
    set(std::move(p));
    return raw;
  }
};

}  // namespace engine
