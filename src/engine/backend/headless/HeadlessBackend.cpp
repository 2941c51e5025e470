/*
 * Runs the engine without a window: events and frames do nothing, and drawing happens only on
 * request in Screenshot. That call updates the layout, builds a draw list, draws it offscreen and
 * saves the result. The target is made on first use and kept for later pictures of the same size.
 * Separately, a static factory pointer lets a window backend be plugged in from outside.
 */
#include <SDL.h>

#include <chrono>
#include <memory>

#include "engine/backend/Backend.h"
#include "engine/backend/KeyRouting.h"
#include "engine/backend/sdl/SdlCommon.h"
#include "engine/core/Log.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRuntime.h"

namespace engine {
namespace {

// No window and no audio device. A screenshot renders the current scenes with
// SDL's software renderer into an offscreen surface of the configured size.
class HeadlessBackend final : public IBackend {
 public:
  ~HeadlessBackend() override { FreeTarget(); }

  bool Init(const BackendConfig& config, std::string*) override {
    SetHeadlessHints();
    Screen::SetSize(config.width, config.height);
    Screen::SetFullScreenState(false);
    InstallUiRuntime();
    return true;
  }
  bool PumpEvents() override { return true; }
  void RenderFrame() override {}

  bool Screenshot(const std::string& path) override {
    int w = Screen::width(), h = Screen::height();
    // SetScreenSize can change the size between two screenshots, so a target of another size is
    // replaced.
    if (!target_ || target_->width() != w || target_->height() != h) {
      target_ = std::make_unique<SoftwareTarget>(w, h);
      if (!target_->ok()) {
        Log::Error("Screenshot " + Log::Neutralize(path) + ": cannot create the software renderer: " + SDL_GetError());
        // Dropped so that the next screenshot tries to create it again instead of drawing into an
        // unusable one.
        target_.reset();
        return false;
      }
    }
    // The scenes and what the window draws over them (the focus ring).
    LayoutSystem::UpdateAll();
    DrawList list;
    BuildFrame(&list, nullptr);
    AddFrameOverlay(list);
    target_->drawer().Draw(list);
    // SDL renderers may queue commands, so the flush must come before the surface is read.
    target_->Flush();
    std::string error;
    if (!SaveSurfacePng(target_->surface(), path, &error)) {
      Log::Error("Screenshot " + Log::Neutralize(path) + ": " + error);
      return false;
    }
    Log::Info("Screenshot written to " + Log::Neutralize(path));
    return true;
  }

  void Shutdown() override { FreeTarget(); }
  Vec2 ScreenSize() const override { return Screen::size(); }
  void SetScreenSize(int w, int h) override { Screen::SetSize(w, h); }
  double NowSeconds() const override {
    using namespace std::chrono;
    // steady_clock does not jump when the system time is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

 private:
  void FreeTarget() { target_.reset(); }

  std::unique_ptr<SoftwareTarget> target_;
};

BackendFactory& WindowFactory() {
  // Set once per program: how to make a window.
  static BackendFactory f = nullptr;
  return f;
}
}  // namespace

std::unique_ptr<IBackend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

void SetWindowBackendFactory(BackendFactory factory) { WindowFactory() = factory; }

std::unique_ptr<IBackend> CreateWindowBackend() {
  // Null until a factory has been set, so the caller must check the result.
  if (!WindowFactory()) return nullptr;
  return WindowFactory()();
}

}  // namespace engine
