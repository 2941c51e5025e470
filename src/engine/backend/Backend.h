#pragma once
// The platform behind the game loop: a window with a renderer and input, or
// nothing at all (headless). The app owns one and calls it once a frame.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct BackendConfig {
  bool headless = false;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "Starhive";
  std::string screenshotDir;  // where F12 writes screenshots
};

class IBackend {
 public:
  virtual ~IBackend() = default;
  virtual bool Init(const BackendConfig& config, std::string* error) = 0;
  // Reads pending window and input events; false once the player closed the window.
  virtual bool PumpEvents() = 0;
  // Draws the current scenes and presents the frame (headless: nothing).
  virtual void RenderFrame() = 0;
  // Renders the current scenes into a PNG file.
  virtual bool Screenshot(const std::string& path) = 0;
  virtual void Shutdown() = 0;
  // Drawable size in pixels.
  virtual Vec2 ScreenSize() const = 0;
  virtual void SetScreenSize(int width, int height) = 0;
  // Seconds since an arbitrary start, from a monotonic clock.
  virtual double NowSeconds() const = 0;
};

std::unique_ptr<IBackend> CreateHeadlessBackend();

// The window backend registers itself here so the engine core does not depend on SDL.
using BackendFactory = std::unique_ptr<IBackend> (*)();
void SetWindowBackendFactory(BackendFactory factory);
std::unique_ptr<IBackend> CreateWindowBackend();

}  // namespace engine
