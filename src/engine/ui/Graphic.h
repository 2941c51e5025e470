#pragma once
// The base of drawable UI elements (Image, Text): a colour, whether pointer rays
// stop at it, and a transition tint that selectables fade (it multiplies the
// colour when drawn, so game code and tweens keep owning the colour itself).
#include "engine/core/GameObject.h"
#include "engine/core/Graphic.h"
#include "engine/render/DrawList.h"

namespace engine {

class RectTransform;

struct EmitContext {
  Affine2 screenFromLocal;  // local rectangle coordinates -> screen pixels
  float alpha = 1;          // CanvasGroup opacity above the element
  bool clipped = false;
  Rect clip{};
  // The element's rectangle (RectTransform::rect) when the frame builder computed it already.
  bool hasLocalRect = false;
  Rect localRect{};
};

class Graphic : public Component, public IColorTarget {
 public:
  ENGINE_COMPONENT_SLOT(Graphic, 4)
  Color m_color{1, 1, 1, 1};
  bool m_raycastTarget = true;

  void Awake() override;

  RectTransform* rectTransform() const;
  Color GetColor() const override { return m_color; }
  void SetColor(Color c) override { m_color = c; }

  // Fades the transition tint (rgb) or the transition opacity to a target.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // The current transition tint: rgb from colour fades, a from opacity fades.
  Color TintColor() const;
  // m_color * tint, with the context opacity.
  Color DrawColor(float alpha) const;

  virtual void Emit(DrawList& out, const EmitContext& ctx) const = 0;
  // Layout inputs in canvas units; negative when the graphic has no opinion.
  virtual float PreferredWidth() const { return -1; }
  virtual float PreferredHeight() const { return -1; }
  // Pointer hit test in local coordinates (the rectangle by default).
  virtual bool HitTestLocal(Vec2 local) const;

 private:
  struct Fade {
    float from[4] = {1, 1, 1, 1};
    float to[4] = {1, 1, 1, 1};
    double start = 0;
    float duration = 0;
    bool realtime = true;
  };
  static void Sample(const Fade& f, float out[4]);
  Fade colorFade_, alphaFade_;
};

}  // namespace engine
