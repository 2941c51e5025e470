#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlCommon.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDrawer.h"
#include "engine/ui/UiRuntime.h"

namespace engine {
namespace {

class SdlWindowBackend final : public IBackend {
 public:
  ~SdlWindowBackend() override { Shutdown(); }

  bool Init(const BackendConfig& config, std::string* error) override {
    config_ = config;
    // Without this hint the software renderer's window surface goes through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error) *error = std::string("no display is available: ") + SDL_GetError();
      return false;
    }
    videoStarted_ = true;
    // Without a display SDL falls back to its invisible offscreen driver; a window
    // nobody can see is a failure unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string drv = driver ? driver : "";
    if ((drv == "offscreen" || drv == "dummy") && !(requested && drv == requested)) {
      if (error) *error = "no display is available (SDL found only its " + drv + " video driver)";
      Shutdown();
      return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
      if (error) *error = "no display is available";
      Shutdown();
      return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!window_) {
      if (error) *error = std::string("cannot create a window: ") + SDL_GetError();
      Shutdown();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
      Shutdown();
      return false;
    }
    // The software renderer draws into the window surface.
    drawer_ = std::make_unique<SdlDrawer>(renderer_, [w = window_] { return SDL_GetWindowSurface(w); });
    UpdateSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    InstallUiRuntime();
    return true;
  }

  bool PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            UpdateSize();
          else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Input::InjectReleaseAll();
            windowKeys_.Clear();
          }
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          Application::SetPaused(true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          Application::SetPaused(false);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          bool down = e.type == SDL_KEYDOWN;
          SDL_Keycode k = e.key.keysym.sym;
          bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          auto used = windowKeys_.OnKey(k, alt, down, e.key.repeat != 0);
          if (used.action == WindowKeyAction::ToggleFullscreen) ToggleFullscreen();
          if (used.action == WindowKeyAction::Screenshot) screenshotRequested_ = true;
          if (!used.toGame) break;
          Key key = KeyFromSdl(k);
          if (key == Key::Unknown) break;
          if (down) Input::InjectKeyDown(key);
          else Input::InjectKeyUp(key);
          break;
        }
        case SDL_MOUSEMOTION:
          Input::InjectPointerMove(FromWindow(e.motion.x, e.motion.y), e.motion.which == SDL_TOUCH_MOUSEID);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE                               ? 2
                                                                                       : -1;
          if (b < 0) break;
          Vec2 p = FromWindow(e.button.x, e.button.y);
          bool touch = e.button.which == SDL_TOUCH_MOUSEID;
          if (e.type == SDL_MOUSEBUTTONDOWN) Input::InjectPointerDown(p, b, touch);
          else Input::InjectPointerUp(p, b, touch);
          break;
        }
        case SDL_MOUSEWHEEL: {
          float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            dx = -dx;
            dy = -dy;
          }
          Input::InjectScroll({dx, dy});
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          Vec2 p{e.tfinger.x * Screen::width(), (1.0f - e.tfinger.y) * Screen::height()};
          float pressure = e.tfinger.pressure;
          if (pressure > 0.0f && pressure < 1.0f) Input::SetPressureSupported(true);
          TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                             : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                      : TouchPhase::Moved;
          Input::InjectTouch(static_cast<int64_t>(e.tfinger.fingerId), phase, p, pressure);
          break;
        }
        default:
          break;
      }
    }
    if (Application::KeepAwake() != keepAwake_) {
      keepAwake_ = Application::KeepAwake();
      if (keepAwake_) SDL_DisableScreenSaver();
      else SDL_EnableScreenSaver();
    }
    return !quit_;
  }

  void RenderFrame() override {
    if (!renderer_) return;
    drawer_->DrawScenes();
    if (screenshotRequested_) {
      screenshotRequested_ = false;
      std::string dir = config_.screenshotDir;
      if (dir.empty()) dir = AssetDatabase::UserDataDir().empty() ? "." : AssetDatabase::UserDataDir() + "/screenshots";
      std::string path = NextScreenshotPath(dir);
      std::string error;
      if (SaveRendererPng(renderer_, path, &error)) Log::Info("Screenshot written to " + Log::Neutralize(path));
      else Log::Error("Screenshot " + Log::Neutralize(path) + ": " + error);
    }
    SDL_RenderPresent(renderer_);
    // The software renderer has no vertical sync: keep to about 60 frames a second
    // (the first frame is presented at once).
    double now = NowSeconds();
    double wait = lastPresent_ + 1.0 / 60.0 - now;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    lastPresent_ = std::max(now, lastPresent_ + 1.0 / 60.0);
    if (lastPresent_ < now - 0.1) lastPresent_ = now;
  }

  bool Screenshot(const std::string& path) override {
    if (!renderer_) return false;
    drawer_->DrawScenes();
    std::string error;
    if (!SaveRendererPng(renderer_, path, &error)) {
      Log::Error("Screenshot " + Log::Neutralize(path) + ": " + error);
      return false;
    }
    Log::Info("Screenshot written to " + Log::Neutralize(path));
    return true;
  }

  void Shutdown() override {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
  }

  Vec2 ScreenSize() const override { return Screen::size(); }

  void SetScreenSize(int w, int h) override {
    if (!window_) return;
    SDL_SetWindowSize(window_, std::max(320, w), std::max(240, h));
    UpdateSize();
  }

  double NowSeconds() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

 private:
  void UpdateSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) Screen::SetSize(w, h);
    SDL_GetWindowSize(window_, &winW_, &winH_);
    Screen::SetFullScreenState((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
  }

  // Window coordinates (points, y down) to screen pixels (y up).
  Vec2 FromWindow(int x, int y) const {
    float sx = winW_ > 0 ? static_cast<float>(Screen::width()) / winW_ : 1.0f;
    float sy = winH_ > 0 ? static_cast<float>(Screen::height()) / winH_ : 1.0f;
    return {(x + 0.5f) * sx, Screen::height() - (y + 0.5f) * sy};
  }

  void ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      Log::Warning(std::string("Cannot switch full screen: ") + SDL_GetError());
    UpdateSize();
  }

  BackendConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawer> drawer_;
  bool videoStarted_ = false;
  bool quit_ = false;
  bool screenshotRequested_ = false;
  WindowKeyFilter windowKeys_;
  bool keepAwake_ = false;
  int winW_ = 0, winH_ = 0;
  double lastPresent_ = 0;
};

std::unique_ptr<IBackend> MakeSdlWindowBackend() { return std::make_unique<SdlWindowBackend>(); }

}  // namespace

void InstallSdlBackend() { SetWindowBackendFactory(&MakeSdlWindowBackend); }

}  // namespace engine
