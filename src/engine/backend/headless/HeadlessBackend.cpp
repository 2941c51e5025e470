#include <SDL.h>

#include <chrono>
#include <memory>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlCommon.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDrawer.h"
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
    if (!surface_ || surface_->w != w || surface_->h != h) {
      FreeTarget();
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
      if (!renderer_) {
        Log::Error("Screenshot " + Log::Neutralize(path) + ": cannot create the software renderer: " + SDL_GetError());
        FreeTarget();
        return false;
      }
      drawer_ = std::make_unique<SdlDrawer>(renderer_, [s = surface_] { return s; });
    }
    drawer_->DrawScenes();
    SDL_RenderFlush(renderer_);
    std::string error;
    if (!SaveSurfacePng(surface_, path, &error)) {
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
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

 private:
  void FreeTarget() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawer> drawer_;
};

BackendFactory& WindowFactory() {
  static BackendFactory f = nullptr;
  return f;
}
}  // namespace

std::unique_ptr<IBackend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

void SetWindowBackendFactory(BackendFactory factory) { WindowFactory() = factory; }

std::unique_ptr<IBackend> CreateWindowBackend() {
  if (!WindowFactory()) return nullptr;
  return WindowFactory()();
}

}  // namespace engine
