#pragma once
// The base of every modal window. A dialog is closed (inactive), open (active,
// in the manager's open list, animating in), closing (animating out, still in
// the open list, so the game stays modal) and closed again.
//
// Opening: the dialog is appended to the open list, drawn above the other
// dialogs, activated, plays one of its open sounds, fades its overlay in, moves
// its panel in and pops its buttons in one after another. Closing runs the
// reverse; when the last of those animations ends the dialog is deactivated,
// leaves the open list, and its close callback runs.
//
// While a dialog closes its overlay no longer takes presses: a press on a screen
// control the panel no longer covers reaches that control at once (the panel, as
// long as it is drawn, still takes the presses on it). Screens test
// DialogManager::IsAnyDialogShown in their press handlers for that reason.
//
// Derived dialogs override Open / Close / OnClose (call the base) and the two
// panel animation hooks. Open takes an optional close callback: `Open()` opens
// without one.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "foundation/Helpers.h"

namespace engine {
class AudioSource;
class Image;
}  // namespace engine

class DialogBase : public engine::Component {
 public:
  ENGINE_COMPONENT(DialogBase)

  using Callback = std::function<void()>;

  // ---- designer settings (seconds) ----
  bool m_useRealtime = false;
  engine::Vec3 m_initialPosition{};
  float m_openTime = 0.35f;
  float m_closeTime = 0.35f;
  float m_overlayTime = 0.7f;
  float m_overlayAlpha = 0.6f;
  engine::Ease m_openTween = engine::Ease::OutSine;
  engine::Ease m_closeTween = engine::Ease::InSine;
  engine::Ref<engine::Image> m_overlay;
  engine::Ref<engine::GameObject> m_animTarget;
  float m_buttonsTime = 0.5f;
  float m_buttonsCloseTime = 0.25f;
  float m_buttonsDelay = 0.1f;
  bool m_buttonsCloseRevOrder = false;
  engine::Ease m_buttonsTween = engine::Ease::OutElastic;
  engine::Ease m_buttonsCloseTween = engine::Ease::InElastic;
  std::vector<engine::Ref<engine::GameObject>> m_buttons;
  engine::Ref<engine::AudioSource> m_audioSource;
  std::vector<engine::AudioClipRef> m_openClips;

  // ---- state ----
  // Open, or closing: in the manager's open list.
  bool IsOpen() const { return m_isOpen; }
  // Also adds the dialog to, or removes it from, the manager's open list.
  void SetIsOpen(bool value);
  // Animating out; it leaves the open list when the animation ends.
  bool IsClosing() const { return m_isClosing; }
  float OpenAndOverlayTime() const { return m_openTime + m_overlayTime; }

  // ---- lifecycle ----
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Opens the dialog; `onClose` is called after it has closed. Opening an open
  // (or closing) dialog does nothing: no animation restarts and the stored
  // callback stays.
  virtual void Open(Callback onClose = nullptr);
  // Runs after the dialog has closed, before the close callback.
  virtual void OnClose() {}
  // Starts the close animation. Closing a closed or closing dialog does nothing.
  virtual void Close();
  // The panel's way in: from m_initialPosition to the local origin.
  virtual void AnimTargetOpenAnimation();
  // The panel's way out: back to m_initialPosition after `moveDelay`; adds half
  // the close time to `moveDelay`. `lastDesc` is the tween that ends the close.
  virtual void AnimTargetCloseAnimation(engine::TweenHandle& lastDesc, float& moveDelay);
  // Plays one of m_openClips (never the previous one when there are two or more).
  virtual void OpenAudio();

  // Half the overlay time when there is an overlay, else 0.
  float OverlayDelay() const;
  void OpenAnimation();
  // Starts the close animations; `onComplete` runs when the last of them ends
  // (at once when none was started).
  void CloseAnimation(Callback onComplete);
  // Gives every button of m_buttons a click sound on the dialog's audio source.
  void SetButtonsOnClick();

  // The message text the dialog shows (QA dumps). The base returns the first
  // non-empty text shown on an active text display inside the dialog.
  virtual std::string MessageText() const;

 protected:
  // Starts a tween that belongs to this dialog's animations (cancelled when a new
  // open or close animation starts), with the dialog's real-time setting.
  engine::TweenHandle Track(engine::TweenHandle handle);
  // Ends the dialog's own running animations silently.
  void CancelAnimations();
  // The close animation has ended: deactivate, leave the open list, callbacks.
  void FinishClose();

  Callback m_onClose;
  RandomizeListChoice<engine::AudioClipRef> m_openClipsRnd;
  bool m_isOpen = false;
  bool m_isClosing = false;

 private:
  // The overlay takes presses only while the dialog is open and not closing.
  void SetOverlayTakesPresses(bool takes);

  std::vector<engine::TweenHandle> m_tweens;
  bool m_buttonsHooked = false;
  // The designer's setting of the overlay's press catching, kept while closing.
  bool m_overlayRaycast = true;
  bool m_overlayRaycastHeld = false;
};
