/*
 * Makes a text bubble grow out of its linked control and shrink back into it. Open works out the
 * start position and makes the bubble transparent, then the base class calls
 * AnimTargetOpenAnimation, which starts a routine. The routine waits one frame for the layout,
 * measures the panel, restores the colours and starts the scale and move tweens. Close stops that
 * routine before the base close, then adds a shrink and a delayed clearing of the text and the
 * link. Text and LinkedObject therefore have to be set before every Open.
 */
#include "ui/DialogPopup.h"

#include "engine/render/Screen.h"
#include "engine/scene2d/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Helpers.h"

using engine::GameObject;
using engine::Tween;
using engine::Vec2;
using engine::Vec3;

namespace {

// The local position that puts `object`'s origin (its pivot) at world point `world`.
Vec3 LocalPositionFor(const GameObject* object, Vec2 world) {
  // Example: with the parent shifted by (100, 50), unrotated and at scale 1, world point (130, 70)
  // becomes (30, 20). An anchor reference of (10, 0) then makes it (20, 20). Without a parent the
  // world point is used directly.
  engine::Affine2 parentWorld = object->Parent() ? engine::WorldMatrixOf(object->Parent()) : engine::Affine2{};
  engine::Affine2 inv;
  // A parent matrix without an inverse, as with a scale of zero, leaves the object where it is.
  if (!parentWorld.Invert(inv)) return object->transform().localPosition;
  Vec2 p = inv.Apply(world);
  if (auto* rect = object->GetComponent<engine::RectTransform>()) p = p - rect->AnchorReference();
  return {p.x, p.y, 0};
}

Vec2 WorldOrigin(const GameObject* object) { return engine::WorldMatrixOf(object).Apply({0, 0}); }

}  // namespace

std::string DialogPopup::Text() const { return m_textCtl ? m_textCtl->GetText() : std::string(); }

void DialogPopup::SetText(const std::string& text) {
  if (m_textCtl) m_textCtl->SetText(text);
}

void DialogPopup::Awake() {
  DialogBase::Awake();
  GameObject* panel = m_animTarget.Get();
  m_animTargetRectTrans = engine::Ref<engine::RectTransform>(panel ? panel->GetComponent<engine::RectTransform>() : nullptr);
}

void DialogPopup::HideColors() {
  // A second call would save the transparent colour as the original one, and the bubble could not
  // be made visible again.
  if (m_colorsHidden) return;
  m_colorsHidden = true;
  const engine::Color clear{0, 0, 0, 0};
  if (engine::Image* image = m_imageCtl.Get()) {
    m_imageSavedColor = image->GetColor();
    image->SetColor(clear);
  }
  if (engine::Text* text = m_textCtl.Get()) {
    m_textSavedColor = text->GetColor();
    text->SetColor(clear);
  }
}

// Does nothing unless the colours are hidden, so the open hook, the routine and Close can all call
// it.
void DialogPopup::RestoreColors() {
  if (!m_colorsHidden) return;
  m_colorsHidden = false;
  if (engine::Image* image = m_imageCtl.Get()) image->SetColor(m_imageSavedColor);
  if (engine::Text* text = m_textCtl.Get()) text->SetColor(m_textSavedColor);
}

void DialogPopup::Open(Callback onClose) {
  // Repeats the base check because the steps below change state first: on an open bubble they
  // would hide the colours, and the base would return without starting the animation that restores
  // them.
  if (m_isOpen) return;
  GameObject* linked = LinkedObject.Get();
  GameObject* panel = m_animTarget.Get();
  if (linked && panel) m_initialPosition = LocalPositionFor(panel, WorldOrigin(linked));
  else if (linked) m_initialPosition = LocalPositionFor(gameObject(), WorldOrigin(linked));
  // Must precede the base call, which activates the dialog; the panel is at full size for its
  // first frame and would flash up.
  HideColors();
  DialogBase::Open(std::move(onClose));
}

void DialogPopup::AnimTargetOpenAnimation() {
  if (!m_animTarget) {
    RestoreColors();
    return;
  }
  // Ends an earlier routine, so that two of them cannot move the same panel.
  StopRoutine(m_openRoutine);
  m_openRoutine = StartRoutine(OpenRoutine());
}

engine::Routine DialogPopup::OpenRoutine() {
  GameObject* panel = m_animTarget.Get();
  if (!panel) co_return;
  // First frame: full size, so the layout can give the panel its size.
  panel->transform().localScale = {1, 1, 1};
  co_await engine::NextFrame();
  // Looked up again because the panel may have been destroyed during the wait.
  panel = m_animTarget.Get();
  if (!panel) co_return;

  // Measured before the scale goes to zero below, where width and height would both come out as 0.
  // Corner 0 is bottom-left, 1 top-left and 3 bottom-right.
  std::vector<Vec3> own = SceneObjectUtils::GetWorldCorners(panel);
  float width = own[3].x - own[0].x;
  float height = own[1].y - own[0].y;
  Vec2 half{width / 2, height / 2};

  // The colours come back in the same step that shrinks the panel to zero, with no wait between,
  // so the full-size panel is not seen.
  RestoreColors();
  panel->transform().localPosition = m_initialPosition;
  panel->transform().localScale = {0, 0, 0};

  Vec3 target = panel->transform().localPosition;
  if (GameObject* linked = LinkedObject.Get()) {
    std::vector<Vec3> corners = SceneObjectUtils::GetWorldCorners(linked);
    target = LocalPositionFor(panel, PlacementTarget(corners.data(), half));
  } else {
    target = LocalPositionFor(panel, WorldOrigin(gameObject()));
  }
  float delay = OverlayDelay();
  Track(Tween::Scale(panel, {1, 1, 1}, m_openTime).SetDelay(delay).SetEase(m_openTween));
  Track(Tween::Move(panel, target, m_openTime).SetDelay(delay).SetEase(m_openTween));
}

Vec2 DialogPopup::PlacementTarget(const Vec3 linked[4], Vec2 half) const {
  float top = linked[1].y;
  float bottom = linked[0].y;
  float left = linked[0].x;
  float right = linked[3].x;
  float centreX = left + (right - left) * 0.5f;

  Vec2 target;
  // Above the control when the whole bubble fits below the top of the screen, else below it.
  float aboveTop = WorldToScreen({0, top + half.y * 2, 0}).y;
  // Example in screen pixels: with a height of 1080, a control from 940 to 1000 and half.y 60, the
  // bubble would reach 1120, so its centre goes below, at 940 - 60 = 880. Touching the top edge
  // exactly still counts as fitting.
  target.y = aboveTop <= static_cast<float>(engine::Screen::height()) ? top + half.y : bottom - half.y;

  target.x = centreX;
  float screenWidth = static_cast<float>(engine::Screen::width());
  // Example: centreX 50 and half.x 120 put the left edge at -70, so the centre moves to 120. The
  // left side is tested first, so a bubble that overflows both sides is aligned to the left.
  if (WorldToScreen({centreX - half.x, target.y, 0}).x < 0)
    target.x = ScreenToWorld({0, 0}).x + half.x;
  else if (WorldToScreen({centreX + half.x, target.y, 0}).x > screenWidth)
    target.x = ScreenToWorld({screenWidth, 0}).x - half.x;
  return target;
}

Vec2 DialogPopup::WorldToScreen(Vec3 world) const {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Canvas* root = rect ? rect->GetRootCanvas() : nullptr;
  // For other render modes, or when there is no event camera, world units are taken as pixels and
  // passed through unchanged.
  if (root && root->m_renderMode == engine::RenderMode::WorldSpace)
    if (engine::Camera* cam = root->EventCamera()) return cam->WorldToScreenPoint(world);
  return world.xy();
}

Vec3 DialogPopup::ScreenToWorld(Vec2 screen) const {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Canvas* root = rect ? rect->GetRootCanvas() : nullptr;
  if (root && root->m_renderMode == engine::RenderMode::WorldSpace)
    if (engine::Camera* cam = root->EventCamera()) return cam->ScreenToWorldPoint(screen, 0);
  return {screen.x, screen.y, 0};
}

void DialogPopup::Close() {
  if (!m_isOpen || m_isClosing) return;
  // A close during the first frame would otherwise let the routine resume and start the opening
  // tweens in the middle of the closing ones.
  StopRoutine(m_openRoutine);
  m_openRoutine = {};
  RestoreColors();
  DialogBase::Close();
  GameObject* panel = m_animTarget.Get();
  // Added after the base call, whose CancelAnimations would have removed it. If the close has
  // already finished there is nothing left to shrink.
  if (panel && m_isClosing) Track(Tween::Scale(panel, {0, 0, 0}, m_closeTime).SetEase(m_closeTween));
  // Unless the close callback already opened the bubble again.
  if (m_isClosing || !m_isOpen) {
    engine::Ref<DialogPopup> self(this);
    // Runs when the shrink ends, so the text stays readable until then. Being tracked, it is
    // cancelled when the bubble opens again sooner, and the new text and link survive.
    Track(Tween::DelayedCall(gameObject(), m_closeTime, [self] {
      if (!self) return;
      self->SetText(std::string());
      self->LinkedObject.Reset();
    }));
  }
}
