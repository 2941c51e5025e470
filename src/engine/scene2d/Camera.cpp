/*
 * Maps world space to a viewport on the screen and back, centred on the object's position plus a
 * shake offset. The pixel rectangle and effective size give the scale, ViewPosition gives the
 * centre, and WorldToScreenMatrix joins them. The point and ray conversions go through that
 * matrix, so a shake moves picking along with the view. Enabled cameras sit in one shared
 * registry, which allCameras filters and sorts; LateUpdate advances a running shake.
 */
#include "engine/scene2d/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
struct CameraRegistry {
  std::vector<Camera*> cameras;
  long long next = 0;
};
CameraRegistry& Reg() {
  // No reset: cameras leave it in OnDisable, so destroying the scenes empties it.
  static CameraRegistry r;
  return r;
}
}  // namespace

void Camera::OnEnable() {
  auto& r = Reg();
  // Enabling takes a fresh number, so a camera that was disabled and enabled again sorts after its
  // equals in depth.
  if (std::find(r.cameras.begin(), r.cameras.end(), this) == r.cameras.end()) {
    order_ = r.next++;
    r.cameras.push_back(this);
  }
}

void Camera::OnDisable() {
  auto& r = Reg().cameras;
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  shakeLeft_ = 0;
  shakeOffset_ = {};
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Reg().cameras)
    if (c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->m_depth != b->m_depth) return a->m_depth < b->m_depth;
    return a->order_ < b->order_;
  });
  return out;
}

Camera* Camera::main() {
  auto all = allCameras();
  for (Camera* c : all)
    if (c->gameObject()->tag == "MainCamera") return c;
  return all.empty() ? nullptr : all.front();
}

Rect Camera::pixelRect() const {
  Vec2 s = Screen::size();
  Rect v = m_viewport;
  float x0 = std::clamp(v.x, 0.0f, 1.0f), y0 = std::clamp(v.y, 0.0f, 1.0f);
  // Edges are clamped rather than sizes: x = -0.25 with w = 0.5 leaves 0 to 0.25, which is 200
  // pixels of an 800-pixel screen.
  float x1 = std::clamp(v.x + v.w, 0.0f, 1.0f), y1 = std::clamp(v.y + v.h, 0.0f, 1.0f);
  return {x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y};
}

float Camera::EffectiveOrthographicSize() const {
  float size = m_orthographicSize > 1e-4f ? m_orthographicSize : 1e-4f;
  Rect pr = pixelRect();
  // Size 5 with a minimum width of 20 on 600x800 pixels becomes 20 * 800 / 1200 = 13.3, which
  // shows exactly 20 units across.
  if (m_minVisibleWidth > 0 && pr.w > 0 && pr.h > 0) size = std::max(size, m_minVisibleWidth * pr.h / (2.0f * pr.w));
  return size;
}

float Camera::PixelsPerUnit() const { return pixelRect().h / (2.0f * EffectiveOrthographicSize()); }

Vec3 Camera::ViewPosition() const {
  Vec2 p = WorldMatrixOf(gameObject()).Apply({0, 0});
  return {p.x + shakeOffset_.x, p.y + shakeOffset_.y, transform().Position().z};
}

Affine2 Camera::WorldToScreenMatrix() const {
  Rect pr = pixelRect();
  float ppu = PixelsPerUnit();
  Vec3 cam = ViewPosition();
  Vec2 centre{pr.x + pr.w * 0.5f, pr.y + pr.h * 0.5f};
  // The translation puts the camera's position on the viewport's centre.
  return {ppu, 0, 0, ppu, centre.x - cam.x * ppu, centre.y - cam.y * ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const { return WorldToScreenMatrix().Apply(world.xy()); }

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, float z) const {
  Affine2 inv;
  // A viewport of zero height gives a scale of 0, which has no inverse.
  if (!WorldToScreenMatrix().Invert(inv)) return {0, 0, z};
  Vec2 p = inv.Apply(screen);
  return {p.x, p.y, z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  Vec3 origin = ScreenToWorldPoint(screen, ViewPosition().z);
  return Ray{origin, {0, 0, 1}};
}

void Camera::Shake(float duration, float strength, float vibrato) {
  if (duration <= 0 || strength <= 0) return;
  shakeDuration_ = shakeLeft_ = duration;
  shakeStrength_ = strength;
  shakeVibrato_ = vibrato > 0 ? vibrato : 30.0f;
  // Zero makes the next LateUpdate pick an offset at once instead of waiting out an interval.
  shakeTimer_ = 0;
}

void Camera::StopShake() {
  shakeLeft_ = 0;
  shakeOffset_ = {};
}

void Camera::LateUpdate() {
  if (shakeLeft_ <= 0) return;
  float dt = Time::deltaTime();
  shakeLeft_ -= dt;
  if (shakeLeft_ <= 0) {
    StopShake();
    return;
  }
  shakeTimer_ -= dt;
  // The last offset holds until the interval ends, so vibrato sets the pace while the frame rate
  // caps it.
  if (shakeTimer_ > 0) return;
  shakeTimer_ = 1.0f / shakeVibrato_;
  // A small private generator: the view shake must not consume the game's random numbers.
  auto next = [this] {
    shakeSeed_ = shakeSeed_ * 1664525u + 1013904223u;
    return static_cast<float>(shakeSeed_ >> 8) / static_cast<float>(1u << 24);
  };
  float fade = shakeLeft_ / shakeDuration_;
  float angle = next() * 6.2831853f;
  // Between half and all of the faded strength: strength 1 with half the time left gives 0.25 to
  // 0.5 units.
  float radius = shakeStrength_ * fade * (0.5f + 0.5f * next());
  shakeOffset_ = {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace engine
