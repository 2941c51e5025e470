#pragma once
// The desktop implementations of the platform services (see Platform.h for what
// each one does). The registry creates them; tests use them directly.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

std::unique_ptr<IEngineAnalytics> CreateDesktopEngineAnalytics();
std::unique_ptr<IAnalyticsClient> CreateDesktopAnalyticsClient();
std::unique_ptr<ILocalNotifications> CreateDesktopNotifications();
std::unique_ptr<INetworkReachability> CreateDesktopReachability();
std::unique_ptr<IGameServices> CreateDesktopGameServices();
std::unique_ptr<INativeAlert> CreateDesktopAlerts();
std::unique_ptr<IUrlLauncher> CreateDesktopUrlLauncher();

// One analytics event as the desktop writes it: a JSON object on one line,
// {"time":"2025-01-31T12:00:00Z","channel":"engine","event":"level_up","properties":{"level":3}}
// ("properties" is left out for an event without them).
std::string AnalyticsJsonLine(std::string_view time, std::string_view channel, std::string_view event,
                              const AnalyticsProperties* properties);
// The properties as compact JSON ({} for none).
std::string AnalyticsPropertiesJson(const AnalyticsProperties& properties);
// Where the desktop appends analytics lines: <user data folder>/analytics.jsonl, or
// empty while the user data folder is unknown.
std::string AnalyticsFilePath();

// The reachability rule of the desktop, on a description of the local interfaces:
// reachable through the local network when an interface other than loopback is up,
// running and has an IPv4 or IPv6 address; otherwise not reachable.
struct NetInterfaceInfo {
  bool loopback = false;
  bool up = false;
  bool running = false;
  bool hasAddress = false;
};
NetworkReachability ReachabilityFromInterfaces(const std::vector<NetInterfaceInfo>& interfaces);

}  // namespace engine
