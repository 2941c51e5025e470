#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "engine/backend/Backend.h"
#include "engine/backend/KeyRouting.h"
#include "engine/backend/sdl/GpuDrawer.h"
#include "engine/backend/sdl/SdlCommon.h"
#include "engine/backend/sdl/WindowPlacement.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDrawer.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Layout.h"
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
    // Game controllers: a missing subsystem only means none can be used.
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsStarted_) Log::Info(std::string("No game controller support: ") + SDL_GetError());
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
    WindowPlacement place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height,
                          config.fullscreen};
    if (config.rememberWindow) {
      WindowPlacement stored;
      if (LoadWindowPlacement(stored)) {
        WindowPlacement windowed = stored;
        windowed.fullscreen = false;
        if (FitsADisplay(windowed)) place = stored;
        else place.fullscreen = stored.fullscreen;  // its display is gone: centred, full screen as before
      }
    }
    if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!window_) {
      if (error) *error = std::string("cannot create a window: ") + SDL_GetError();
      Shutdown();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (!CreateRenderer(config.renderer, error)) {
      Shutdown();
      return false;
    }
    UpdateSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    InstallUiRuntime();
    return true;
  }

  bool PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if ((e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE) || e.type == SDL_CONTROLLERBUTTONDOWN ||
          e.type == SDL_CONTROLLERAXISMOTION)
        lastInputAt_ = NowSeconds();
      switch (e.type) {
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          redraw_ = true;
          break;
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            UpdateSize();
            redraw_ = placementChanged_ = true;
          } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
            placementChanged_ = true;
          } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN) {
            redraw_ = true;
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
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
          RouteKey(key, down);
          break;
        }
        case SDL_MOUSEMOTION:
          Input::InjectPointerMove(FromWindow(e.motion.x, e.motion.y), e.motion.which == SDL_TOUCH_MOUSEID);
          RoutePointerActivity();
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                  : e.button.button == SDL_BUTTON_RIGHT  ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                         : -1;
          if (b < 0) break;
          Vec2 p = FromWindow(e.button.x, e.button.y);
          bool touch = e.button.which == SDL_TOUCH_MOUSEID;
          if (e.type == SDL_MOUSEBUTTONDOWN) Input::InjectPointerDown(p, b, touch);
          else Input::InjectPointerUp(p, b, touch);
          RoutePointerActivity();
          break;
        }
        case SDL_CONTROLLERDEVICEADDED:
          if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            const char* name = SDL_GameControllerName(pad);
            Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
          }
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(pad);
          ResetPadState();
          Input::InjectReleaseAll();
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
          bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
          switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
              RoutePad(PadButton::Up, down);
              break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
              RoutePad(PadButton::Down, down);
              break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
              RoutePad(PadButton::Left, down);
              break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
              RoutePad(PadButton::Right, down);
              break;
            case SDL_CONTROLLER_BUTTON_A:
              RoutePad(PadButton::A, down);
              break;
            case SDL_CONTROLLER_BUTTON_B:
              RoutePad(PadButton::B, down);
              break;
            case SDL_CONTROLLER_BUTTON_START:
              RoutePad(PadButton::Start, down);
              break;
            default:
              break;
          }
          break;
        }
        case SDL_CONTROLLERAXISMOTION:
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = e.caxis.value / 32767.0f;
          else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = e.caxis.value / 32767.0f;
          else break;
          RouteStick(stickX_, stickY_);
          break;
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
    if (placementChanged_ && config_.rememberWindow) {
      placementChanged_ = false;
      RememberPlacement();
    }
    if (Application::KeepAwake() != keepAwake_) {
      keepAwake_ = Application::KeepAwake();
      if (keepAwake_) SDL_DisableScreenSaver();
      else SDL_EnableScreenSaver();
    }
    return !quit_;
  }

  // Builds the frame's draw list; when it equals the one on screen (nothing moved,
  // faded, changed or resized) the frame is neither drawn nor presented; when only a few
  // pictures moved, only their area is redrawn. Between frames the loop sleeps as long as
  // nothing visible can change: until the next timed routine while nothing changes, as
  // long as slow pictures take to move a pixel while only they move, 1/60 s otherwise.
  // Any event ends a sleep at once; the game's time follows the clock, so timed waits
  // and tweens keep their timing.
  void RenderFrame() override {
    if (!renderer_) return;
    LayoutSystem::UpdateAll();
    frame_.clear();
    BuildFrame(&frame_, nullptr);
    AddFrameOverlay(frame_);
    ++counters_.built;
    const bool draw = redraw_ || screenshotRequested_ || frame_ != shown_;
    const double motion = draw ? Motion() : 0;
    Rect dirty{};
    const bool partial = draw && !redraw_ && !screenshotRequested_ && ChangedArea(dirty);
    if (partial && software_) {
      // Only a few pictures moved: redraw the frame clipped to where they were and are,
      // and hand the window only that rectangle.
      ClipTo(frame_, dirty, clipped_);
      software_->Draw(clipped_);
      SDL_RenderFlush(renderer_);
      int h = Screen::height();
      SDL_Rect r{static_cast<int>(dirty.x), h - static_cast<int>(dirty.y + dirty.h), static_cast<int>(dirty.w),
                 static_cast<int>(dirty.h)};
      SDL_UpdateWindowSurfaceRects(window_, &r, 1);
      ++counters_.partial;
    } else if (draw) {
      if (gpu_) DrawGpu(partial ? &dirty : nullptr);
      else software_->Draw(frame_);
      if (screenshotRequested_) {
        screenshotRequested_ = false;
        std::string dir = config_.screenshotDir;
        if (dir.empty())
          dir = AssetDatabase::UserDataDir().empty() ? "." : AssetDatabase::UserDataDir() + "/screenshots";
        std::string path = NextScreenshotPath(dir);
        std::string error;
        if (SaveRendererPng(renderer_, path, &error)) Log::Info("Screenshot written to " + Log::Neutralize(path));
        else Log::Error("Screenshot " + Log::Neutralize(path) + ": " + error);
      }
      SDL_RenderPresent(renderer_);
      redraw_ = false;
    } else {
      ++counters_.skipped;
    }
    double now = NowSeconds();
    if (draw) {
      shown_.swap(frame_);
      ++counters_.presented;
    }
    // Keep to about 60 frames a second: vertical sync paces a presented frame of the
    // accelerated renderer; the software renderer has none, and a skipped frame presents
    // nothing to wait for.
    double interval = 1.0 / 60.0;
    const bool held = Input::anyKeyDown() || Input::touchCount() > 0 || Input::GetMouseButton(0) ||
                      Input::GetMouseButton(1) || Input::GetMouseButton(2);
    const bool calm = !held && now - lastInputAt_ > 0.5;
    if (!draw && calm && Tween::Count() == 0) {
      // Nothing changed and nothing is due soon (no tween, no routine that needs every
      // frame): sleep until the next timed routine wakes, at most a quarter of a second.
      interval = std::clamp(RoutineScheduler::SecondsToNextWake(), interval, 0.25);
    } else if (draw && calm && std::isfinite(motion) && motion > 0 && now > shownAt_) {
      // Only pictures moving slowly (a drifting ship): step as often as it takes them
      // to move about a pixel, at least ten times a second; the picture is the same as
      // at 60 frames, as they move less than a pixel between frames anyway.
      double speed = motion / (now - shownAt_);
      interval = std::clamp(0.9 / speed, interval, 0.1);
      interval = std::max(1.0 / 60.0, std::min(interval, RoutineScheduler::SecondsToNextWake()));
    }
    if (draw) shownAt_ = now;
    double wait = lastTick_ + interval - now;
    if (wait > 0.001) {
      auto ms = static_cast<int>(wait * 1000.0);
      if (!draw || interval > 1.0 / 60.0) SDL_WaitEventTimeout(nullptr, ms);
      else if (!vsync_) SDL_Delay(static_cast<Uint32>(ms));
      idleSeconds_ += std::max(0.0, interval - 1.0 / 60.0);
    }
    now = NowSeconds();
    lastTick_ = std::max(now, lastTick_ + interval);
    if (lastTick_ > now + 1.0 / 60.0) lastTick_ = now;
  }

  DrawingComparison CompareWithSoftware(int tolerance, const std::string& prefix) override {
    DrawingComparison c;
    if (!gpu_) {
      c.error = "the window draws in software (" + rendererName_ + ")";
      return c;
    }
    LayoutSystem::UpdateAll();
    frame_.clear();
    BuildFrame(&frame_, nullptr);
    AddFrameOverlay(frame_);
    redraw_ = true;  // the window's picture is replaced below
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_SetRenderTarget(renderer_, nullptr);
    gpu_->Draw(frame_);
    SDL_Surface* gpuPic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!gpuPic ||
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, gpuPic->pixels, gpuPic->pitch) != 0) {
      c.error = std::string("cannot read the GPU's picture back: ") + SDL_GetError();
      SDL_FreeSurface(gpuPic);
      return c;
    }
    SoftwareTarget soft(w, h);
    if (!soft.ok()) {
      c.error = std::string("cannot make the software target: ") + SDL_GetError();
      SDL_FreeSurface(gpuPic);
      return c;
    }
    soft.drawer().Draw(frame_);
    soft.Flush();
    c.width = w;
    c.height = h;
    double sum = 0;
    for (int y = 0; y < h; ++y) {
      const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(gpuPic->pixels) + y * gpuPic->pitch);
      for (int x = 0; x < w; ++x) {
        Uint32 p = a[x], q = soft.PixelAt(x, y);
        int most = 0;
        for (int shift : {0, 8, 16}) {
          int d = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
          sum += d;
          most = std::max(most, d);
        }
        c.maxDiff = std::max(c.maxDiff, most);
        if (most > tolerance) ++c.differing;
      }
    }
    c.meanDiff = w > 0 && h > 0 ? sum / (3.0 * w * h) : 0;
    if (!prefix.empty()) {
      std::string error;
      for (Uint32* px = static_cast<Uint32*>(gpuPic->pixels);
           px < reinterpret_cast<Uint32*>(static_cast<Uint8*>(gpuPic->pixels) + gpuPic->pitch * h); ++px)
        *px |= 0xFF000000u;
      if (!SaveSurfacePng(gpuPic, prefix + "-gpu.png", &error) ||
          !SaveSurfacePng(soft.surface(), prefix + "-software.png", &error))
        Log::Error("Comparison pictures " + Log::Neutralize(prefix) + ": " + error);
    }
    SDL_FreeSurface(gpuPic);
    return c;
  }

  double TakeIdleSeconds() override { return std::exchange(idleSeconds_, 0.0); }

  bool Screenshot(const std::string& path) override {
    if (!renderer_) return false;
    LayoutSystem::UpdateAll();
    frame_.clear();
    BuildFrame(&frame_, nullptr);
    AddFrameOverlay(frame_);
    if (gpu_) gpu_->Draw(frame_);
    else software_->Draw(frame_);
    redraw_ = true;  // the picture read back is not the one presented
    std::string error;
    if (!SaveRendererPng(renderer_, path, &error)) {
      Log::Error("Screenshot " + Log::Neutralize(path) + ": " + error);
      return false;
    }
    Log::Info("Screenshot written to " + Log::Neutralize(path));
    return true;
  }

  void Shutdown() override {
    if (window_ && config_.rememberWindow) RememberPlacement();
    if (window_)
      Log::Debug("Frames: " + std::to_string(counters_.built) + " built, " + std::to_string(counters_.presented) +
                 " presented (" + std::to_string(counters_.partial) + " partly), " + std::to_string(counters_.skipped) +
                 " skipped, " + rendererName_);
    software_.reset();
    gpu_.reset();
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsStarted_ = false;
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

  std::string RendererName() const override { return rendererName_; }
  FrameCounters Counters() const override { return counters_; }

 private:
  // The screen area (pixels, y up) where this frame differs from the one on screen,
  // when the two differ only in a few unrotated-or-rotated pictures of the same kind
  // and count (a drifting ship, a pulsing bar); false when a full redraw is simpler:
  // another length, a clear or text changed, or more than a quarter of the screen.
  bool ChangedArea(Rect& out) const {
    if (frame_.size() != shown_.size()) return false;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    int changed = 0;
    for (size_t i = 0; i < frame_.size(); ++i) {
      const DrawCmd& a = frame_[i];
      const DrawCmd& b = shown_[i];
      if (a == b) continue;
      if (a.kind != DrawCmd::Kind::Image || b.kind != DrawCmd::Kind::Image) return false;
      for (const DrawCmd* c : {&a, &b}) {
        // A rotated rectangle lies within the circle through its corners.
        float hw = c->size.x * 0.5f, hh = c->size.y * 0.5f;
        if (c->angle != 0) hw = hh = std::sqrt(hw * hw + hh * hh);
        x0 = std::min(x0, c->center.x - hw);
        x1 = std::max(x1, c->center.x + hw);
        y0 = std::min(y0, c->center.y - hh);
        y1 = std::max(y1, c->center.y + hh);
      }
      ++changed;
    }
    if (changed == 0) return false;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    x0 = std::max(0.0f, std::floor(x0) - 2);
    y0 = std::max(0.0f, std::floor(y0) - 2);
    x1 = std::min(w, std::ceil(x1) + 2);
    y1 = std::min(h, std::ceil(y1) + 2);
    if (x1 <= x0 || y1 <= y0) return false;
    if ((x1 - x0) * (y1 - y0) * 4 > w * h) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
  }

  // How far (pixels) the farthest-moving picture moved since the frame on screen, when the
  // two frames differ only in where pictures are, how large and how turned; infinity when
  // anything else changed (a colour, a fade, a text, another count of commands).
  double Motion() const {
    if (frame_.size() != shown_.size()) return std::numeric_limits<double>::infinity();
    double most = 0;
    for (size_t i = 0; i < frame_.size(); ++i) {
      const DrawCmd& a = frame_[i];
      const DrawCmd& b = shown_[i];
      if (a == b) continue;
      DrawCmd moved = b;
      moved.center = a.center;
      moved.size = a.size;
      moved.angle = a.angle;
      if (!(moved == a)) return std::numeric_limits<double>::infinity();
      double dx = a.center.x - b.center.x, dy = a.center.y - b.center.y;
      double radius =
          0.5 * std::sqrt(static_cast<double>(a.size.x) * a.size.x + static_cast<double>(a.size.y) * a.size.y);
      double d = std::sqrt(dx * dx + dy * dy) + 0.5 * (std::abs(a.size.x - b.size.x) + std::abs(a.size.y - b.size.y)) +
                 std::abs(a.angle - b.angle) * 3.14159265358979 / 180.0 * radius;
      most = std::max(most, d);
    }
    return most;
  }

  // The GPU draws into a texture of the window's size kept between frames (the window's
  // own buffers are undefined after a present), clipped to `area` when only that changed,
  // and copies it to the window.
  void DrawGpu(const Rect* area) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!canvas_ || canvasW_ != w || canvasH_ != h) {
      if (canvas_) SDL_DestroyTexture(canvas_);
      canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      canvasW_ = w;
      canvasH_ = h;
      area = nullptr;
    }
    if (!canvas_ || SDL_SetRenderTarget(renderer_, canvas_) != 0) {
      if (canvas_) SDL_DestroyTexture(canvas_);
      canvas_ = nullptr;
      SDL_SetRenderTarget(renderer_, nullptr);
      gpu_->Draw(frame_);
      return;
    }
    if (area) {
      ClipTo(frame_, *area, clipped_);
      gpu_->Draw(clipped_);
      ++counters_.partial;
    } else {
      gpu_->Draw(frame_);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
  }

  // The frame with every command clipped to `area`, leaving out those that lie wholly
  // outside it (a text counts as three times its box wide and high: an unwrapped line may
  // overflow its box).
  static void ClipTo(const DrawList& in, const Rect& area, DrawList& out) {
    out.clear();
    for (const DrawCmd& src : in) {
      float hw = src.size.x * 0.5f, hh = src.size.y * 0.5f;
      if (src.angle != 0) hw = hh = std::sqrt(hw * hw + hh * hh);
      if (src.kind == DrawCmd::Kind::Text) {
        hw *= 3;
        hh *= 3;
      }
      if (src.center.x + hw < area.x || src.center.x - hw > area.x + area.w || src.center.y + hh < area.y ||
          src.center.y - hh > area.y + area.h)
        continue;
      DrawCmd& c = out.emplace_back(src);
      if (!c.clipped) {
        c.clipped = true;
        c.clip = area;
        continue;
      }
      float x0 = std::max(c.clip.x, area.x), y0 = std::max(c.clip.y, area.y);
      float x1 = std::min(c.clip.x + c.clip.w, area.x + area.w), y1 = std::min(c.clip.y + c.clip.h, area.y + area.h);
      c.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
  }

  // The accelerated renderer with vertical sync and the texture drawer, or SDL's
  // software renderer drawing into the window surface; auto tries the first and falls
  // back to the second.
  bool CreateRenderer(RendererChoice choice, std::string* error) {
    if (choice != RendererChoice::Software) {
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      SDL_RendererInfo info{};
      if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
          std::string(info.name) != "software") {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        rendererName_ = std::string("gpu (") + info.name + ")";
        gpu_ = std::make_unique<GpuDrawer>(renderer_);
        return true;
      }
      std::string why = renderer_ ? "SDL offers only its software renderer" : SDL_GetError();
      if (renderer_) SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      if (choice == RendererChoice::Gpu) {
        if (error) *error = "no accelerated renderer: " + why;
        return false;
      }
      Log::Info("No accelerated renderer (" + why + "): drawing in software");
      // The software renderer's window surface must not go through OpenGL either.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
      return false;
    }
    rendererName_ = "software";
    vsync_ = false;
    // The software renderer draws into the window surface.
    software_ = std::make_unique<SdlDrawer>(renderer_, [w = window_] { return SDL_GetWindowSurface(w); });
    return true;
  }

  void RememberPlacement() {
    WindowPlacement p;
    p.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (p.fullscreen || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) {
      // Full screen, maximized or minimized: the windowed size and place stay as they were.
      WindowPlacement before;
      if (LoadWindowPlacement(before)) {
        before.fullscreen = p.fullscreen;
        p = before;
      } else {
        p = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config_.width, config_.height, p.fullscreen};
      }
    } else {
      SDL_GetWindowPosition(window_, &p.x, &p.y);
      SDL_GetWindowSize(window_, &p.width, &p.height);
    }
    StoreWindowPlacement(p);
  }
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
    redraw_ = placementChanged_ = true;
  }

  BackendConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawer> software_;
  std::unique_ptr<GpuDrawer> gpu_;
  std::string rendererName_ = "none";
  bool vsync_ = false;
  DrawList frame_, shown_;  // the frame being built and the one on screen
  DrawList clipped_;        // a partial redraw's frame
  double idleSeconds_ = 0;
  float stickX_ = 0, stickY_ = 0;
  double lastInputAt_ = -1e9;      // the last key, pointer, touch or controller event
  double shownAt_ = 0;             // when the frame on screen was presented
  SDL_Texture* canvas_ = nullptr;  // the GPU's frame, kept between presents
  int canvasW_ = 0, canvasH_ = 0;
  bool redraw_ = true;  // the window needs a picture whatever the draw list says
  bool placementChanged_ = false;
  FrameCounters counters_;
  bool videoStarted_ = false;
  bool padsStarted_ = false;
  bool quit_ = false;
  bool screenshotRequested_ = false;
  WindowKeyFilter windowKeys_;
  bool keepAwake_ = false;
  int winW_ = 0, winH_ = 0;
  double lastTick_ = 0;
};

std::unique_ptr<IBackend> MakeSdlWindowBackend() { return std::make_unique<SdlWindowBackend>(); }

}  // namespace

void InstallSdlBackend() { SetWindowBackendFactory(&MakeSdlWindowBackend); }

}  // namespace engine
