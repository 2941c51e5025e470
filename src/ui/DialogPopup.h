#pragma once
// The tip bubble: a short plain text shown next to the control it explains.
// It grows out of the control and settles above it, or below it when there is
// no room above, shifted sideways to stay inside the screen.
//
//   popup->SetText(text);
//   popup->LinkedObject = control;
//   popup->Open();
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "ui/DialogBase.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

class DialogPopup : public DialogBase {
 public:
  ENGINE_COMPONENT(DialogPopup)

  // ---- designer settings ----
  engine::Ref<engine::Image> m_imageCtl;
  engine::Ref<engine::Text> m_textCtl;

  // The control the bubble points at.
  engine::Ref<engine::GameObject> LinkedObject;

  // The plain text of the bubble (no localization of its own).
  std::string Text() const;
  void SetText(const std::string& text);

  void Awake() override;
  void Open(Callback onClose = nullptr) override;
  void Close() override;
  void AnimTargetOpenAnimation() override;
  std::string MessageText() const override { return Text(); }

  // Where the bubble's centre settles, in world space, for a bubble of
  // `halfSize` next to a control with these world corners (bottom-left,
  // top-left, top-right, bottom-right). Exposed for tests and tools.
  engine::Vec2 PlacementTarget(const engine::Vec3 linkedCorners[4], engine::Vec2 halfSize) const;

 private:
  engine::Routine OpenRoutine();
  void HideColors();
  void RestoreColors();
  // World <-> screen for this dialog's canvas (the same for screen-space canvases).
  engine::Vec2 WorldToScreen(engine::Vec3 world) const;
  engine::Vec3 ScreenToWorld(engine::Vec2 screen) const;

  engine::Color m_imageSavedColor{};
  engine::Color m_textSavedColor{};
  engine::Ref<engine::RectTransform> m_animTargetRectTrans;
  engine::RoutineHandle m_openRoutine;
  bool m_colorsHidden = false;
};
