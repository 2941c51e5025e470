/*
 * Runs a dialog through opening and closing, with m_isOpen and m_isClosing deciding which calls
 * take effect. Open registers the dialog with the manager before activating it and starting its
 * tweens. These tweens go through Track, so that the next opening, closing or destruction can
 * cancel them together. Close passes FinishClose to CloseAnimation as the completion step, and the
 * dialog stays in the open list until that step runs. With nothing to wait for, the whole close
 * happens inside the call to Close.
 */
#include "ui/DialogBase.h"

#include <algorithm>
#include <climits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/DialogManager.h"

using engine::GameObject;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec3;

namespace {
constexpr Vec3 kZero{0, 0, 0};
constexpr Vec3 kUnit{1, 1, 1};
}  // namespace

// Changes the flag even when there is no manager. It neither animates nor activates anything, and
// leaves m_isClosing as it is.
void DialogBase::SetIsOpen(bool value) {
  m_isOpen = value;
  if (DialogManager* manager = DialogManager::Instance()) {
    if (value) manager->AddOpened(this);
    else manager->RemoveOpened(this);
  }
}

void DialogBase::Awake() { m_openClipsRnd = RandomizeListChoice<engine::AudioClipRef>(m_openClips); }

void DialogBase::Start() { SetButtonsOnClick(); }

// A dialog destroyed while open leaves the manager's list, but neither OnClose nor the close
// callback runs. Cancelling the tweens first also drops the completion that Close bound to this
// object.
void DialogBase::OnDestroy() {
  CancelAnimations();
  if (m_isOpen) SetIsOpen(false);
  m_isClosing = false;
}

float DialogBase::OverlayDelay() const { return m_overlay ? m_overlayTime * 0.5f : 0.0f; }

TweenHandle DialogBase::Track(TweenHandle handle) {
  handle.SetUseRealtime(m_useRealtime).SetOwner(this);
  // Forget the tweens that have ended so the list stays short.
  std::erase_if(m_tweens, [](const TweenHandle& h) { return !h.IsRunning(); });
  m_tweens.push_back(handle);
  return handle;
}

void DialogBase::CancelAnimations() {
  for (const TweenHandle& h : m_tweens) h.Cancel();
  m_tweens.clear();
}

void DialogBase::Open(Callback onClose) {
  if (m_isOpen) return;
  // Set before anything else, so an Open made from the code below returns at the check above.
  SetIsOpen(true);
  GameObject* go = gameObject();
  // Drawn above every other dialog.
  if (go->Parent()) go->SetSiblingIndex(INT_MAX);
  m_onClose = std::move(onClose);
  SetOverlayTakesPresses(true);
  go->SetActive(true);
  OpenAudio();
  OpenAnimation();
}

void DialogBase::OpenAudio() {
  // The picker works on its own list, filled in Awake. It is filled again when the number of clips
  // has changed, since the index it returns is used on m_openClips.
  if (m_openClipsRnd.List.size() != m_openClips.size()) m_openClipsRnd.List = m_openClips;
  int index = m_openClipsRnd.GetRandomIndex(false);
  if (index < 0 || index >= static_cast<int>(m_openClips.size())) return;
  engine::AudioClip* clip = m_openClips[static_cast<size_t>(index)].Get();
  if (clip && m_audioSource) m_audioSource->PlayOneShot(clip);
}

void DialogBase::OpenAnimation() {
  // Tweens left from the previous run, such as a delayed call tracked by a derived dialog, would
  // otherwise act on the reopened dialog.
  CancelAnimations();
  if (engine::Image* overlay = m_overlay.Get()) {
    engine::Color c = overlay->GetColor();
    c.a = 0;
    overlay->SetColor(c);
    Track(Tween::Alpha(overlay, m_overlayAlpha, m_overlayTime));
  }
  if (m_animTarget) AnimTargetOpenAnimation();
  // With the default times this is (0.35 + 0.35) * 0.9 = 0.63, so the buttons start at 0.63, 0.73,
  // 0.83 seconds and so on, just before the panel arrives. Inactive buttons use up no step.
  float delay = (m_openTime + OverlayDelay()) * 0.9f;
  for (const auto& ref : m_buttons) {
    GameObject* button = ref.Get();
    if (!button || !button->activeSelf()) continue;
    // Set now because the tween waits for its delay; the button would stand at its old size until
    // then.
    button->transform().localScale = kZero;
    Track(Tween::Scale(button, kUnit, m_buttonsTime).SetDelay(delay).SetEase(m_buttonsTween));
    delay += m_buttonsDelay;
  }
}

void DialogBase::AnimTargetOpenAnimation() {
  GameObject* panel = m_animTarget.Get();
  if (!panel) return;
  panel->transform().localPosition = m_initialPosition;
  Track(Tween::Move(panel, kZero, m_openTime).SetDelay(OverlayDelay()).SetEase(m_openTween));
}

void DialogBase::Close() {
  if (!m_isOpen || m_isClosing) return;
  // Must come before CloseAnimation, which may call FinishClose at once. Set afterwards, the flag
  // would stay on for a dialog that has already closed.
  m_isClosing = true;
  SetOverlayTakesPresses(false);
  CloseAnimation([this] { FinishClose(); });
}

void DialogBase::SetOverlayTakesPresses(bool takes) {
  engine::Image* overlay = m_overlay.Get();
  if (!overlay) return;
  if (!takes) {
    // Saved on the first hold only; a second call with false would store the false written below
    // as the designer's setting.
    if (!m_overlayRaycastHeld) m_overlayRaycast = overlay->m_raycastTarget;
    m_overlayRaycastHeld = true;
    overlay->m_raycastTarget = false;
  } else if (m_overlayRaycastHeld) {
    overlay->m_raycastTarget = m_overlayRaycast;
    m_overlayRaycastHeld = false;
  }
}

void DialogBase::CloseAnimation(Callback onComplete) {
  CancelAnimations();
  TweenHandle last;
  float shrinkTime = m_buttons.empty() ? 0.0f : m_buttonsCloseTime;
  float delay = 0;
  auto shrink = [&](GameObject* button) {
    if (!button || !button->activeSelf()) return;
    last = Track(Tween::Scale(button, kZero, m_buttonsCloseTime).SetDelay(delay).SetEase(m_buttonsCloseTween));
    delay += m_buttonsDelay;
  };
  if (m_buttonsCloseRevOrder) {
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) shrink(it->Get());
  } else {
    for (const auto& ref : m_buttons) shrink(ref.Get());
  }
  // With default times and at least one button listed, the panel starts at 0.25 * 0.9 = 0.225
  // seconds. The base hook adds 0.175, so the overlay fades from 0.4 to 1.1 seconds.
  float panelDelay = shrinkTime * 0.9f;
  if (m_animTarget) AnimTargetCloseAnimation(last, panelDelay);
  if (engine::Image* overlay = m_overlay.Get()) {
    engine::Color c = overlay->GetColor();
    c.a = m_overlayAlpha;
    overlay->SetColor(c);
    last = Track(Tween::Alpha(overlay, 0.0f, m_overlayTime).SetDelay(panelDelay));
  }
  // A handle that was never assigned is not running, so the completion is then called before this
  // method returns.
  if (last.IsRunning()) last.SetOnComplete(std::move(onComplete));
  else if (onComplete) onComplete();
}

void DialogBase::AnimTargetCloseAnimation(TweenHandle& /*lastDesc*/, float& moveDelay) {
  GameObject* panel = m_animTarget.Get();
  if (!panel) return;
  Track(Tween::Move(panel, m_initialPosition, m_closeTime).SetDelay(moveDelay).SetEase(m_closeTween));
  moveDelay += m_closeTime * 0.5f;
}

void DialogBase::FinishClose() {
  // The state is fully reset before OnClose and the callback run, so both see a closed dialog and
  // may open it again.
  if (!m_isOpen) return;
  m_isClosing = false;
  SetOverlayTakesPresses(true);
  gameObject()->SetActive(false);
  SetIsOpen(false);
  OnClose();
  // The callback may open this dialog again: take it out first.
  Callback onClose = std::move(m_onClose);
  m_onClose = nullptr;
  if (onClose) onClose();
}

void DialogBase::SetButtonsOnClick() {
  // Without an audio source the flag stays false, so a later call can still add the listeners.
  // Once set, it prevents a second click sound per press.
  if (m_buttonsHooked || !m_audioSource) return;
  m_buttonsHooked = true;
  engine::Ref<engine::AudioSource> source = m_audioSource;
  for (const auto& ref : m_buttons) {
    GameObject* object = ref.Get();
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) continue;
    // The listener holds its own reference to the source and looks up the clip at press time, so
    // it does not touch the dialog.
    button->onClick.AddListener([source] {
      engine::AudioClip* click = DialogManager::ButtonClick();
      if (click && source) source->PlayOneShot(click);
    });
  }
}

std::string DialogBase::MessageText() const {
  std::vector<engine::ITextDisplay*> displays;
  gameObject()->GetComponentsInChildren<engine::ITextDisplay>(displays);
  for (engine::ITextDisplay* d : displays)
    if (!d->GetText().empty()) return d->GetText();
  return {};
}
