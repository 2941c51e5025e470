/*
 * Runs the notice as two chained tweens: OnLevelAchieved starts the slide down, its completion
 * starts the delayed slide up, and the end of that hides the panel again. m_TweenID follows
 * whichever tween is current, and IsSliding reads it to turn further messages away. Awake makes
 * the event connection and OnDestroy undoes it.
 */
#include "achievements/AchNotify.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventHub.h"

namespace Achievements {

void AchNotify::Awake() {
  if (m_keepAcrossScenes) {
    engine::GameObject* root = gameObject();
    while (root->Parent()) root = root->Parent();
    // The first notice to wake holds the static Ref. A later one destroys its whole tree and
    // returns before connecting, so connected_ stays false and OnDestroy has nothing to
    // disconnect.
    if (s_kept && s_kept.Get() != this) {
      engine::Log::Warning("A second kept achievement notice (" + gameObject()->Path() + ") was removed");
      engine::Destroy(root);
      return;
    }
    s_kept = engine::Ref<AchNotify>(this);
    engine::DontDestroyOnLoad(root);
  }
  EventHub::Connect(SimpleEvents::StatisticsAchLevelAchieved, this, &AchNotify::OnLevelAchieved);
  connected_ = true;
  SetShown(false);
}

void AchNotify::SetShown(bool shown) {
  // At rest the panel waits above the top edge; drawing nothing there keeps it out of
  // every frame and out of the screen's text checks.
  for (auto& c : gameObject()->Components())
    if (auto* g = dynamic_cast<engine::Graphic*>(c.get())) g->SetEnabled(shown);
  for (engine::GameObject* child : gameObject()->Children()) child->SetActive(shown);
}

void AchNotify::OnDestroy() {
  if (connected_) EventHub::Disconnect(SimpleEvents::StatisticsAchLevelAchieved, this, &AchNotify::OnLevelAchieved);
  connected_ = false;
}

bool AchNotify::IsSliding() const { return m_TweenID > 0 && engine::Tween::IsTweening(m_TweenID); }

float AchNotify::SlideDistance() const {
  const auto* rect = GetComponent<engine::RectTransform>();
  float height = rect ? rect->size().y : m_panelHeight;
  // A height of 100 with a vertical scale of 2 gives a slide of 200.
  return height * transform().localScale.y;
}

void AchNotify::OnLevelAchieved() {
  if (IsSliding()) return;
  engine::GameObject* panel = gameObject();
  float distance = SlideDistance();
  if (distance == 0) engine::Log::Warning("AchNotify on " + panel->Path() + " has no height; the panel does not move");
  engine::Vec3 down = transform().localPosition;
  down.y -= distance;
  SetShown(true);
  m_TweenID = engine::Tween::Move(panel, down, kSlideSeconds)
                  .SetOwner(this)
                  .SetOnComplete([this, panel, distance] {
                    // The way back uses the captured distance instead of measuring again, so a
                    // size change during the slide cannot shift the resting place: with distance
                    // 200, y goes from 300 to 100 and back to 300.
                    engine::Vec3 up = transform().localPosition;
                    up.y += distance;
                    m_TweenID = engine::Tween::Move(panel, up, kSlideSeconds)
                                    .SetDelay(kHoldSeconds)
                                    .SetOwner(this)
                                    .SetOnComplete([this] { SetShown(false); })
                                    .id;
                  })
                  .id;
}

}  // namespace Achievements
