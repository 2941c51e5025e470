#pragma once
// The platform behind the game loop: a window with a renderer and input, or
// nothing at all (headless). The app owns one and calls it once a frame.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// How a window draws: "auto" takes SDL's accelerated renderer when the machine has
// one and falls back to the software drawer; "gpu" insists on the accelerated one.
enum class RendererChoice { Auto, Gpu, Software };

struct BackendConfig {
  bool headless = false;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "Starhive";
  std::string screenshotDir;  // where F12 writes screenshots
  RendererChoice renderer = RendererChoice::Auto;
  // The window opens where the player left it (size, place, full screen; the
  // preference store's "DesktopWindow*" keys) and remembers changes. Off when the
  // command line names a size or full screen.
  bool rememberWindow = false;
};

// What a window backend did with its frames since it opened (headless: zeros).
struct FrameCounters {
  long long built = 0;      // frames whose draw list was built
  long long presented = 0;  // frames drawn and presented
  long long skipped = 0;    // frames equal to the one on screen: neither drawn nor presented
  long long partial = 0;    // presented frames redrawn only where they changed (software)
};

// The GPU drawer's picture of one frame against the software drawer's picture of the
// same draw list.
struct DrawingComparison {
  std::string error;  // set when no comparison could be made (no GPU renderer, no read-back)
  int width = 0, height = 0;
  long long differing = 0;  // pixels with a channel off by more than the tolerance
  int maxDiff = 0;          // the largest channel difference
  double meanDiff = 0;      // mean channel difference over every pixel and channel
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
  // The renderer in use: "software", "gpu (opengl)", ... ("none" headless).
  virtual std::string RendererName() const { return "none"; }
  virtual FrameCounters Counters() const { return {}; }
  // Seconds the window slept idle since the last call: the game loop's time step may
  // then be that long (it caps steps at a tenth of a second otherwise).
  virtual double TakeIdleSeconds() { return 0; }
  // Draws the current scenes with the GPU and in software and compares the pixels;
  // writes both pictures as PREFIX-gpu.png and PREFIX-software.png when a prefix is given.
  virtual DrawingComparison CompareWithSoftware(int tolerance, const std::string& prefix) {
    (void)tolerance;
    (void)prefix;
    DrawingComparison c;
    c.error = "this backend has no GPU drawer";
    return c;
  }
};

std::unique_ptr<IBackend> CreateHeadlessBackend();

// The window backend registers itself here so the engine core does not depend on SDL.
using BackendFactory = std::unique_ptr<IBackend> (*)();
void SetWindowBackendFactory(BackendFactory factory);
std::unique_ptr<IBackend> CreateWindowBackend();

}  // namespace engine
