#pragma once
// The panel that announces an achieved level: on StatisticsAchLevelAchieved it
// slides down by its own height (times its vertical scale) over 1 s, stays 1 s and
// slides back up over 1 s. A message that arrives while a slide runs or waits is
// ignored. The panel never takes a press (its pictures are no raycast targets),
// so the screen under it stays usable while it shows. With m_keepAcrossScenes its
// whole tree survives scene loads: the managers make one such notice
// (templates/AchNotifyCanvas.json, a top overlay canvas) that every screen shares.
#include "engine/core/GameObject.h"

namespace Achievements {

class AchNotify : public engine::Component {
 public:
  ENGINE_COMPONENT(AchNotify)

  int m_TweenID = -1;  // the running slide, -1 before the first one
  // The height of a panel without a RectTransform (a UI panel uses its rectangle's height).
  float m_panelHeight = 0;
  bool m_keepAcrossScenes = false;

  static constexpr float kSlideSeconds = 1.0f;
  static constexpr float kHoldSeconds = 1.0f;

  void Awake() override;
  void OnDestroy() override;
  void OnLevelAchieved();
  bool IsSliding() const;

 private:
  float SlideDistance() const;
  // Shows or hides the panel's own pictures and its children.
  void SetShown(bool shown);
  bool connected_ = false;
  // The notice kept across scenes; a second one removes itself.
  // No reset of its own: a Ref reads as empty once its object is gone.
  static inline engine::Ref<AchNotify> s_kept;
};

}  // namespace Achievements
