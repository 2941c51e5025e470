/*
 * Writes surfaces and renderer pictures to PNG files, splits key events between the window and the
 * game, and maps SDL key codes to engine keys. Saving a renderer ends in the surface writer, so
 * folder creation and write errors are handled in one place. The key filter carries state between
 * calls: it remembers the presses it consumed so that their releases are consumed too.
 */
#include "engine/backend/sdl/SdlCommon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <ctime>
#include <filesystem>

namespace engine {

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error) {
  if (!surface) {
    if (error) *error = "nothing to save";
    return false;
  }
  std::error_code ec;
  std::filesystem::path p(path);
  // A folder that can't be made isn't reported here; the PNG write below then fails and supplies
  // the reason.
  if (p.has_parent_path() && !std::filesystem::exists(p.parent_path(), ec))
    std::filesystem::create_directories(p.parent_path(), ec);
  if (IMG_SavePNG(surface, path.c_str()) != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
  if (!ok && error) *error = SDL_GetError();
  if (ok) {
    // The picture is opaque: read-back alpha from a window surface can be undefined.
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
      // Rows are stepped by pitch, in bytes, since a row may be padded beyond w * 4. The OR
      // touches only the top byte, alpha: 0x00123456 becomes 0xFF123456.
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
    SDL_UnlockSurface(s);
    ok = SaveSurfacePng(s, path, error);
  }
  SDL_FreeSurface(s);
  return ok;
}

WindowKeyFilter::Result WindowKeyFilter::OnKey(int k, bool alt, bool down, bool repeat) {
  Result r;
  if (!down) {
    // Matched by key alone, so Enter's release is still swallowed when Alt was let go first. Erase
    // returns 1 for a held key and 0 for others, which pass to the game.
    r.toGame = held_.erase(k) == 0;
    return r;
  }
  // Auto-repeat is dropped for every key, not just window keys; held_ also stops a second toggle
  // before the release.
  if (repeat || held_.count(k)) {
    r.toGame = false;
    return r;
  }
  if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) r.action = WindowKeyAction::ToggleFullscreen;
  else if (k == SDLK_F12) r.action = WindowKeyAction::Screenshot;
  if (r.action != WindowKeyAction::None) {
    held_.insert(k);
    r.toGame = false;
  }
  return r;
}

Key KeyFromSdl(int k) {
  // Relies on Key::A to Key::Z being consecutive: SDLK_c is 2 past SDLK_a, giving Key::A + 2. The
  // digit and F-key ranges below work the same way.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

// Call before SDL starts video and audio, since the drivers are chosen then. Override priority
// also beats environment variables.
void SetHeadlessHints() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

std::string NextScreenshotPath(const std::string& dir) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path base = dir.empty() ? std::filesystem::path(".") : std::filesystem::path(dir);
  std::error_code ec;
  // The first try has no suffix, later ones get -1 to -999, for shots within the same second. The
  // name is checked, not reserved.
  for (int n = 0; n < 1000; ++n) {
    std::string name = std::string("starhive-") + stamp + (n ? "-" + std::to_string(n) : "") + ".png";
    std::filesystem::path p = base / name;
    if (!std::filesystem::exists(p, ec)) return p.string();
  }
  return (base / (std::string("starhive-") + stamp + ".png")).string();
}

}  // namespace engine
