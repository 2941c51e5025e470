/*
 * Keeps two fades, one for the tint's rgb and one for its opacity, and works out their current
 * value from the clock when asked, so no per-frame update is needed. Drawing multiplies the tint
 * into the element's own colour.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Sample(const Fade& f, float out[4]) {
  double now = f.realtime ? Time::unscaledTime() : Time::time();
  // A zero or negative duration jumps to the target and avoids the division.
  float t = f.duration <= 0 ? 1.0f : static_cast<float>(std::clamp((now - f.start) / f.duration, 0.0, 1.0));
  for (int i = 0; i < 4; ++i) out[i] = Lerp(f.from[i], f.to[i], t);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale) {
  float cur[4];
  Sample(colorFade_, cur);
  colorFade_ = Fade{{cur[0], cur[1], cur[2], 1}, {target.r, target.g, target.b, 1}, 0, duration, ignoreTimeScale};
  // Sample reads the clock chosen by this flag, so start must come from the same one.
  colorFade_.start = ignoreTimeScale ? Time::unscaledTime() : Time::time();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  float cur[4];
  Sample(alphaFade_, cur);
  // Starts from the value showing now: a fade from 1 to 0 over 2 s, interrupted at 0.5 s, goes on
  // from 0.75.
  alphaFade_ = Fade{{1, 1, 1, cur[3]}, {1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)}, 0, duration, ignoreTimeScale};
  alphaFade_.start = ignoreTimeScale ? Time::unscaledTime() : Time::time();
}

Color Graphic::TintColor() const {
  float c[4], a[4];
  Sample(colorFade_, c);
  Sample(alphaFade_, a);
  return {c[0], c[1], c[2], a[3]};
}

Color Graphic::DrawColor(float alpha) const {
  Color t = TintColor();
  return {m_color.r * t.r, m_color.g * t.g, m_color.b * t.b, std::clamp(m_color.a * t.a * alpha, 0.0f, 1.0f)};
}

bool Graphic::HitTestLocal(Vec2 local) const {
  auto* rt = rectTransform();
  return rt && rt->rect().Contains(local);
}

}  // namespace engine
