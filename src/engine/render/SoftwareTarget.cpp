/*
 * Owns a surface, a software renderer drawing into it and a drawer using both. The constructor
 * builds them in that order and the destructor releases them in reverse, because each depends on
 * the one before.
 */
#include "engine/render/SoftwareTarget.h"

#include <SDL.h>

#include <cstring>

namespace engine {

SoftwareTarget::SoftwareTarget(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  drawer_ = std::make_unique<SdlDrawer>(renderer_, [s = surface_] { return s; });
}

SoftwareTarget::~SoftwareTarget() {
  drawer_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

int SoftwareTarget::width() const { return surface_ ? surface_->w : 0; }
int SoftwareTarget::height() const { return surface_ ? surface_->h : 0; }

void SoftwareTarget::DrawScenes() {
  if (!renderer_) return;
  drawer_->DrawScenes();
  Flush();
}

void SoftwareTarget::Flush() {
  if (renderer_) SDL_RenderFlush(renderer_);
}

uint32_t SoftwareTarget::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  uint32_t v = 0;
  // Rows are pitch bytes apart, which can exceed width * 4. With a pitch of 64, pixel (2, 1)
  // starts at byte 72.
  std::memcpy(&v, static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4, 4);
  return v;
}

}  // namespace engine
