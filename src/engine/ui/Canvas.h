#pragma once
// Canvas, CanvasScaler, CanvasGroup and RectMask2D.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Graphic.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// A surface that UI elements are drawn on. A root canvas in a screen-space mode
// sizes its rectangle to the screen (or its camera's viewport) divided by the
// scale factor of its CanvasScaler. Canvases draw after the cameras (overlay) or
// in their camera's turn (camera and world space), by sorting layer, then
// sorting order, then hierarchy order. A nested canvas draws with its root
// unless it overrides sorting.
class Canvas : public Component {
 public:
  ENGINE_COMPONENT(Canvas)
  ENGINE_COMPONENT_SLOT(Canvas, 1)

  RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> m_worldCamera;
  std::string m_sortingLayer = "Default";
  int m_sortingOrder = 0;
  bool m_overrideSorting = false;

  void Awake() override;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  float scaleFactor() const { return scaleFactor_; }
  // The camera that draws this canvas and converts screen points for it (null for overlay).
  Camera* EventCamera() const;
  // For a root canvas in a screen-space mode: the screen area it covers (the
  // screen, or its camera's viewport) and its scale factor. False otherwise.
  bool ScreenSpaceArea(Rect& area, float& scale) const;
  // Writes the screen-derived size into the RectTransform; called by the layout pass.
  void UpdateRootRect();
  // True when this canvas starts its own draw batch (root, or overriding sorting).
  bool IsSortingRoot() const { return isRootCanvas() || m_overrideSorting; }

 private:
  mutable float scaleFactor_ = 1.0f;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Scales a root canvas. With ScaleWithScreenSize the reference resolution is the
// design size: Expand (the default) keeps the whole reference rectangle visible
// on any screen shape; MatchWidthOrHeight blends between fitting the width (0)
// and the height (1) on a logarithmic scale.
class CanvasScaler : public Component {
 public:
  ENGINE_COMPONENT(CanvasScaler)

  ScaleMode m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 m_referenceResolution{1920, 1080};
  ScreenMatchMode m_screenMatchMode = ScreenMatchMode::Expand;
  float m_matchWidthOrHeight = 0.0f;
  float m_scaleFactor = 1.0f;  // ConstantPixelSize

  float ScaleFor(Vec2 screen) const;
};

// Opacity and interaction of a whole panel: alpha multiplies every element
// below; interactable=false disables the selectables below; blocksRaycasts=false
// lets pointer rays pass through the panel.
class CanvasGroup : public Component, public IAlphaTarget {
 public:
  ENGINE_COMPONENT(CanvasGroup)
  ENGINE_COMPONENT_SLOT(CanvasGroup, 2)

  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
  bool m_ignoreParentGroups = false;

  float GetAlpha() const override { return m_alpha; }
  void SetAlpha(float a) override;
};

// Clips the elements below to this object's rectangle (drawing and pointer rays).
class RectMask2D : public Component {
 public:
  ENGINE_COMPONENT(RectMask2D)
  ENGINE_COMPONENT_SLOT(RectMask2D, 3)
};

// Walks the CanvasGroups above `object` (inclusive).
float GroupAlpha(const GameObject* object);
bool GroupsAllowInteraction(const GameObject* object);
bool GroupsBlockRaycasts(const GameObject* object);

}  // namespace engine
