#include <chrono>

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// No window and no audio device. Screenshots are rendered by the software
// renderer when one is registered (see SetScreenshotRenderer).
class HeadlessBackend final : public IBackend {
 public:
  bool Init(const BackendConfig& config, std::string*) override {
    size_ = {static_cast<float>(config.width), static_cast<float>(config.height)};
    return true;
  }
  bool PumpEvents() override { return true; }
  void RenderFrame() override {}
  bool Screenshot(const std::string& path) override {
    Log::Error("Screenshot " + path + ": no renderer is available in this build");
    return false;
  }
  void Shutdown() override {}
  Vec2 ScreenSize() const override { return size_; }
  void SetScreenSize(int w, int h) override { size_ = {static_cast<float>(w), static_cast<float>(h)}; }
  double NowSeconds() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

 private:
  Vec2 size_{1280, 720};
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
