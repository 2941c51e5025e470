// The window's own keys (full screen, screenshot) never reach the game, through
// the real SDL backend on SDL's dummy video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlCommon.h"
#include "engine/input/Input.h"

namespace {
using engine::Input;
using engine::Key;

// Queues a made-up key event; nothing reacts to it until the backend pumps its events. The type
// and the state field are set to agree, and mod carries the Alt state at that moment.
void PushKey(SDL_Keycode k, Uint16 mod, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the backend starts SDL's video, because SDL picks its driver then.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Input::Reset();
    engine::InstallSdlBackend();
    backend = engine::CreateWindowBackend();
    ASSERT_TRUE(backend);
    engine::BackendConfig config;
    config.width = 320;
    config.height = 240;
    std::string error;
    ASSERT_TRUE(backend->Init(config, &error)) << error;
  }
  void TearDown() override {
    // A failed assertion in SetUp still leads here, possibly before a backend exists, hence the
    // null check.
    if (backend) backend->Shutdown();
    Input::Reset();
  }
  // Pumps the window's events and starts a frame of input.
  void Frame() {
    // Pumping comes first, so that Update sees the keys of this frame's events when it works out
    // presses and releases.
    backend->PumpEvents();
    Input::Update();
  }
  std::unique_ptr<engine::IBackend> backend;
};

TEST_F(WindowKeys, AltEnterAndTheFullScreenAndScreenshotKeysDoNotReachTheGame) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    Key gameKey;
  };
  for (const Case& c : {Case{SDLK_RETURN, KMOD_LALT, Key::Enter}, Case{SDLK_KP_ENTER, KMOD_RALT, Key::Enter},
                        Case{SDLK_F11, KMOD_NONE, Key::F11}, Case{SDLK_F12, KMOD_NONE, Key::F12}}) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    PushKey(c.key, c.mod, true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(c.gameKey));
    // GetKeyDown covers the press itself and GetKey the held state; a swallowed key must show in
    // neither.
    EXPECT_FALSE(Input::GetKey(c.gameKey));
    // Alt let go before the key: the release is still the window's.
    PushKey(c.key, KMOD_NONE, false);
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(c.gameKey));
    EXPECT_FALSE(Input::anyKeyDown());
  }
  // Enter alone is the game's, press and release.
  PushKey(SDLK_RETURN, KMOD_NONE, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
  PushKey(SDLK_RETURN, KMOD_NONE, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Enter));
}

TEST(WindowKeyFilter, ClassifiesPressesAndKeepsTheirReleases) {
  // The filter remembers which presses the window took, so the order of the calls below matters.
  // After the key, the arguments are Alt, pressed and repeat: F12 with false, true, false is a
  // fresh press without Alt.
  engine::WindowKeyFilter f;
  auto r = f.OnKey(SDLK_RETURN, true, true, false);
  EXPECT_EQ(r.action, engine::WindowKeyAction::ToggleFullscreen);
  EXPECT_FALSE(r.toGame);
  EXPECT_FALSE(f.OnKey(SDLK_RETURN, true, true, true).toGame) << "a repeat switches nothing";
  EXPECT_EQ(f.OnKey(SDLK_RETURN, true, true, true).action, engine::WindowKeyAction::None);
  // Alt is already up here, yet the release is kept from the game, because the filter goes by the
  // remembered press and not by the modifier. That uses up the memory, so an identical release
  // afterwards passes.
  EXPECT_FALSE(f.OnKey(SDLK_RETURN, false, false, false).toGame);
  EXPECT_TRUE(f.OnKey(SDLK_RETURN, false, false, false).toGame) << "a second release is not the window's";
  EXPECT_EQ(f.OnKey(SDLK_F12, false, true, false).action, engine::WindowKeyAction::Screenshot);
  // Clear drops the remembered F12 press; without it the release below would be kept from the
  // game.
  f.Clear();
  EXPECT_TRUE(f.OnKey(SDLK_F12, false, false, false).toGame);
  auto plain = f.OnKey(SDLK_a, true, true, false);
  EXPECT_EQ(plain.action, engine::WindowKeyAction::None);
  EXPECT_TRUE(plain.toGame);
}
}  // namespace
