#pragma once
// Process-level state: pause, resume, quit, keep-awake and the version name.
#include <string>

namespace engine {

class Application {
 public:
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested() { return quitRequested_; }
  static int ExitCode() { return exitCode_; }
  static void ClearQuit() { quitRequested_ = false; exitCode_ = 0; }

  // Tells every live component that the application was paused or resumed.
  static void SetPaused(bool paused);
  static bool IsPaused() { return paused_; }
  // Tells every live component that the application quits (once).
  static void NotifyQuit();

  static void SetKeepAwake(bool value);
  static bool KeepAwake() { return keepAwake_; }

  static const std::string& VersionName();
  static void SetVersionName(std::string v);
  static const std::string& DisplayName();
  static void SetDisplayName(std::string v);

  static bool IsHeadless() { return headless_; }
  static void SetHeadless(bool v) { headless_ = v; }

  // Forgets a quit request and a pause; the engine's reset calls it, so the next run starts afresh.
  static void ResetRunState();

 private:
  // ResetRunState clears the quit, the exit code, the pause and quitNotified_;
  // headless_ is set once per program, and keepAwake_ stays on once the splash turns it on.
  static inline bool quitRequested_ = false;
  static inline int exitCode_ = 0;
  static inline bool paused_ = false;
  static inline bool keepAwake_ = false;
  static inline bool quitNotified_ = false;
  static inline bool headless_ = false;
};

}  // namespace engine
