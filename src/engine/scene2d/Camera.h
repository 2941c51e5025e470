#pragma once
// Orthographic cameras. A camera looks along +z from its position; one world
// unit is pixelHeight / (2 * orthographicSize) pixels. Cameras draw in order of
// depth (lowest first) into their viewport (normalised x, y, w, h of the
// screen), each showing the objects whose layer is in its culling mask.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Affine.h"
#include "engine/scene2d/Ray.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  ENGINE_COMPONENT(Camera)

  float m_orthographicSize = 5.0f;
  // World units that stay visible across the width on narrow screens (0: off): a
  // 4:3 screen then shows more height instead of cutting the sides.
  float m_minVisibleWidth = 0.0f;
  float m_depth = 0.0f;
  int m_cullingMask = -1;  // bit per layer; -1 sees every layer
  CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
  Color m_backgroundColor{0.05f, 0.06f, 0.14f, 1.0f};
  Rect m_viewport{0, 0, 1, 1};

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // The camera tagged "MainCamera", else the enabled camera of lowest depth.
  static Camera* main();
  // Enabled cameras on active objects, by depth (lowest first), then by age.
  static std::vector<Camera*> allCameras();

  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((m_cullingMask >> layer) & 1) != 0; }
  Rect pixelRect() const;
  // Half the visible height in world units (m_orthographicSize, raised to keep m_minVisibleWidth).
  float EffectiveOrthographicSize() const;
  float PixelsPerUnit() const;
  // World position of the camera including the current shake offset.
  Vec3 ViewPosition() const;
  Affine2 WorldToScreenMatrix() const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // The world point under a screen point on the plane at world z.
  Vec3 ScreenToWorldPoint(Vec2 screen, float z = 0.0f) const;
  Ray ScreenPointToRay(Vec2 screen) const;

  // Shakes the view (not the transform) for `duration` seconds of game time with
  // an offset of up to `strength` world units that fades out; `vibrato` new
  // offsets per second.
  void Shake(float duration, float strength, float vibrato = 30.0f);
  void StopShake();
  bool IsShaking() const { return shakeLeft_ > 0; }
  Vec2 ShakeOffset() const { return shakeOffset_; }

 private:
  float shakeDuration_ = 0, shakeLeft_ = 0, shakeStrength_ = 0, shakeVibrato_ = 30, shakeTimer_ = 0;
  Vec2 shakeOffset_{};
  unsigned shakeSeed_ = 12345;
  long long order_ = 0;
};

}  // namespace engine
