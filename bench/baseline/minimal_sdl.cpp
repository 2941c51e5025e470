// The smallest SDL2 program that shows what the game shows at start: a window
// with the software renderer (dummy video and audio drivers), one line of text
// from a TTF font, one present. Its start-to-first-frame time and peak memory are
// the floor the game's start is compared with (bench_startup_first_frame).
//
// Usage: baseline_minimal_sdl FONT.ttf [software|gpu] [WIDTHxHEIGHT]   (1280x720 by default)
// With a renderer named it opens a real window on the display (DISPLAY) with that
// renderer instead (bench_window_first_frame compares it with the game's window).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const char* font = argc > 1 ? argv[1] : "assets/fonts/DejaVuSans.ttf";
  std::string mode;
  int w = 1280, h = 720;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "software" || arg == "gpu") {
      mode = arg;
    } else if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2) {
      std::fprintf(stderr, "expected software, gpu or WIDTHxHEIGHT, got %s\n", argv[i]);
      return 2;
    }
  }
  const bool gpu = mode == "gpu";
  if (mode.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1,
                                  gpu ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE)
             : nullptr;
  if (!renderer || TTF_Init() != 0) {
    std::fprintf(stderr, "setup: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Font* f = TTF_OpenFont(font, 32);
  if (!f) {
    std::fprintf(stderr, "font: %s\n", TTF_GetError());
    return 1;
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, "Starhive — Звёздный рой", SDL_Color{255, 200, 80, 255});
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
  SDL_SetRenderDrawColor(renderer, 11, 13, 36, 255);
  SDL_RenderClear(renderer);
  if (t) {
    SDL_Rect dst{40, 40, s->w, s->h};
    SDL_RenderCopy(renderer, t, nullptr, &dst);
  }
  SDL_RenderPresent(renderer);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(s);
  TTF_CloseFont(f);
  TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
