/*
 * Runs a dialog whose answers come from button clicks or keys and end in the same two handlers,
 * OnConfirmButtonClicked and OnRejectButtonClicked. Callers configure flags, texts and handlers
 * first and then call Open, because visibility is applied on activation and key hints are set in
 * Open. Open and Close add a scale animation of the panel to the base class's work. Close also
 * wipes most of the configuration, so one dialog object can serve one user after another.
 */
#include "ui/DialogActionConfirm.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "foundation/EventHub.h"
#include "text/TextLocalization.h"
#include "ui/DialogKeys.h"
#include "ui/DialogManager.h"

using engine::Tween;

namespace {

void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// Hooks `fn` to a button's click once; re-hooks when the field points at another button.
template <typename F>
void Hook(engine::Button* button, engine::Ref<engine::Button>& bound, F fn) {
  // BindButtons runs in Awake and on each enable, so without the comparison one click would run
  // the handler several times.
  if (!button || bound.Get() == button) return;
  bound = engine::Ref<engine::Button>(button);
  button->onClick.AddListener(std::move(fn));
}

}  // namespace

std::string DialogActionConfirm::MessageID() const {
  // An id set in code wins over the field's own, even when there is no field to show it.
  if (m_messageIdSet) return m_messageId;
  return m_messageField ? m_messageField->TextID() : std::string();
}

void DialogActionConfirm::SetMessageID(std::string_view id) {
  m_messageId = std::string(id);
  m_messageIdSet = true;
  TextUtils::TextLocalization* field = m_messageField.Get();
  if (!field) return;
  // An id such as "A+B" is split and shown as several texts; one without "+" goes to the field
  // whole.
  if (id.find('+') != std::string_view::npos) field->SetMultipleTextIDs(TextUtils::TextLocalization::SplitCompositeId(id));
  else field->SetTextID(id);
}

std::string DialogActionConfirm::ConfirmButtonTextId() const {
  return m_confirmTextLoc ? m_confirmTextLoc->TextID() : std::string();
}

void DialogActionConfirm::SetConfirmButtonTextId(std::string_view id) {
  if (m_confirmTextLoc) m_confirmTextLoc->SetTextID(id);
}

std::string DialogActionConfirm::RejectButtonTextId() const {
  return m_rejectTextLoc ? m_rejectTextLoc->TextID() : std::string();
}

void DialogActionConfirm::SetRejectButtonTextId(std::string_view id) {
  if (m_rejectTextLoc) m_rejectTextLoc->SetTextID(id);
}

engine::Image* DialogActionConfirm::Icon() const { return m_icon.Get(); }

void DialogActionConfirm::SetKeyHints(const std::string& confirmKey, const std::string& rejectKey) {
  auto set = [](engine::Text* hint, const std::string& key) {
    if (!hint) return;
    hint->SetText(key);
    hint->gameObject()->SetActive(!key.empty());
  };
  set(m_confirmKey.Get(), confirmKey);
  set(m_rejectKey.Get(), rejectKey);
}

void DialogActionConfirm::SetNotice(std::string_view messageId, std::string_view buttonTextId, Callback onConfirm) {
  SetMessageID(messageId);
  SetConfirmButtonTextId(buttonTextId);
  HideConfirmButton = false;
  m_hideRejectButton = true;
  CloseOnConfirm = true;
  if (onConfirm) SetConfirmHandler(std::move(onConfirm));
}

void DialogActionConfirm::SetQuestion(std::string_view messageId, std::string_view confirmTextId,
                                      std::string_view rejectTextId, Callback onConfirm, Callback onReject) {
  SetMessageID(messageId);
  SetConfirmButtonTextId(confirmTextId);
  SetRejectButtonTextId(rejectTextId);
  HideConfirmButton = false;
  m_hideRejectButton = false;
  CloseOnConfirm = true;
  CloseOnReject = true;
  if (onConfirm) SetConfirmHandler(std::move(onConfirm));
  if (onReject) SetRejectHandler(std::move(onReject));
}

void DialogActionConfirm::SetModeSimpleYesConfirm(std::string_view messageId) { SetNotice(messageId, IdTextYes); }

void DialogActionConfirm::SetModeSimpleClose(std::string_view messageId) {
  // With both answers hidden, Update finds no button for a key to stand for, so neither Enter nor
  // back does anything.
  HideConfirmButton = true;
  m_hideRejectButton = true;
  SetMessageID(messageId);
}

void DialogActionConfirm::SetModeBuyWithCoinsConfirm(std::string_view messageId, int coins) {
  if (m_confirmText) m_confirmText->SetText(std::to_string(coins));
  CloseOnConfirm = false;
  HideConfirmButton = false;
  m_hideRejectButton = true;
  // Has to be set for each purchase, since Close hides the coin picture again.
  m_hideConfirmCoinImage = false;
  SetMessageID(messageId);
}

void DialogActionConfirm::OnConfirmButtonClicked() {
  if (ConfirmCallback.IsValid()) ConfirmCallback.Run();
  if (SendSimpleConfirmEvent) EventHub::SendSimpleEvent(ConfirmEvent);
  // A copy: the handler may set a new handler or reconfigure the dialog.
  if (Callback handler = m_onConfirm) handler();
  // Read after the handler, so a handler that changes the flag decides whether the dialog closes.
  // If it does close, Close also clears handlers that were set during the call.
  if (CloseOnConfirm) Close();
}

void DialogActionConfirm::OnRejectButtonClicked() {
  if (RejectCallback.IsValid()) RejectCallback.Run();
  if (SendSimpleRejectEvent) EventHub::SendSimpleEvent(RejectEvent);
  // Runs from a copy because a handler that calls Close empties m_onReject while it is still
  // running.
  if (Callback handler = m_onReject) handler();
  if (CloseOnReject) Close();
}

void DialogActionConfirm::BindButtons() {
  // The listeners hold a Ref instead of a bare pointer, so a click that comes after the dialog is
  // gone does nothing.
  engine::Ref<DialogActionConfirm> self(this);
  Hook(m_confirmButton.Get(), m_boundConfirm, [self] {
    if (self) self->OnConfirmButtonClicked();
  });
  Hook(m_rejectButton.Get(), m_boundReject, [self] {
    if (self) self->OnRejectButtonClicked();
  });
  Hook(m_closeButton.Get(), m_boundClose, [self] {
    if (self) self->Close();
  });
}

void DialogActionConfirm::Awake() {
  DialogBase::Awake();
  BindButtons();
}

void DialogActionConfirm::OnEnable() {
  // Repeated here to pick up button fields that were assigned or changed after Awake.
  BindButtons();
  ApplyVisibility();
}

void DialogActionConfirm::ApplyVisibility() {
  SetShown(m_confirmButton.Get(), !HideConfirmButton);
  SetShown(m_rejectButton.Get(), !m_hideRejectButton);
  SetShown(m_closeButton.Get(), !HideCloseButton);
  SetShown(m_confirmCoinImage.Get(), !m_hideConfirmCoinImage);
  // An image without a picture draws a plain rectangle: the icon shows only with one.
  if (engine::Image* icon = m_icon.Get()) SetShown(icon, !icon->sprite().empty());
}

void DialogActionConfirm::ShowOwnKeyHints() {
  const bool confirm = !HideConfirmButton, reject = !m_hideRejectButton;
  // Mirrors the choice in Update: with both buttons shown, confirm gets Enter and reject gets
  // back; a lone reject button gets Enter. A hidden button gets an empty label, which hides its
  // hint.
  SetKeyHints(confirm ? KeyLabel(engine::Key::Enter) : "",
              reject ? KeyLabel(confirm ? engine::Key::Back : engine::Key::Enter) : "");
}

void DialogActionConfirm::Update() {
  if (KeysHandledElsewhere || !m_isOpen || m_isClosing) return;
  // The key press that led to Open still reads as down in this frame and would answer the question
  // at once.
  if (engine::Time::frameCount() == m_openedFrame) return;
  DialogManager* manager = DialogManager::Instance();
  if (!manager) return;
  const std::vector<DialogBase*> open = manager->OpenedDialogs();
  if (open.empty() || open.back() != this) return;  // a dialog above this one has the keys
  using engine::Input;
  using engine::Key;
  const bool goOn = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space);
  const bool back = Input::GetKeyDown(Key::Back);
  if (!goOn && !back) return;
  const bool confirmShown = !HideConfirmButton, rejectShown = !m_hideRejectButton;
  // With both buttons shown, Enter or Space confirms and back falls through to reject. With only
  // one shown, either key presses it. If both keys go down in the same frame, confirm wins.
  if (confirmShown && (goOn || !rejectShown)) OnConfirmButtonClicked();
  else if (rejectShown) OnRejectButtonClicked();
}

void DialogActionConfirm::Open(Callback onClose) {
  HideCloseButton = true;
  // A second Open while the dialog is open changes nothing more, and its onClose is dropped.
  if (m_isOpen) return;
  m_initialPosition = {0, 0, 0};
  m_openedFrame = engine::Time::frameCount();
  if (!KeysHandledElsewhere) ShowOwnKeyHints();
  DialogBase::Open(std::move(onClose));
  if (engine::GameObject* panel = m_animTarget.Get()) {
    // Zero scale is set at once because the tween starts only after the overlay delay; otherwise
    // the panel would stand at its old size until then.
    panel->transform().localScale = {0, 0, 0};
    Track(Tween::Scale(panel, {1, 1, 1}, m_openTime).SetDelay(OverlayDelay()).SetEase(m_openTween));
  }
}

void DialogActionConfirm::Close() {
  // The reset comes before the open check, so Close also clears a configuration that was prepared
  // but never opened. CloseOnConfirm, CloseOnReject and the message id keep their values. The
  // buttons on screen don't change here, since ApplyVisibility is not called.
  KeysHandledElsewhere = false;
  SendSimpleConfirmEvent = false;
  SendSimpleRejectEvent = false;
  HideConfirmButton = false;
  m_onConfirm = nullptr;
  m_onReject = nullptr;
  ConfirmCallback.Clear();
  RejectCallback.Clear();
  ConfirmEvent = SimpleEvents::Unknown;
  RejectEvent = SimpleEvents::Unknown;
  m_hideRejectButton = true;
  HideCloseButton = true;
  m_hideConfirmCoinImage = true;
  if (!m_isOpen || m_isClosing) return;
  DialogBase::Close();
  engine::GameObject* panel = m_animTarget.Get();
  // m_isClosing is checked again after the base call, so the panel shrinks only if that call left
  // the dialog in its closing state.
  if (panel && m_isClosing) Track(Tween::Scale(panel, {0, 0, 0}, m_closeTime).SetEase(m_closeTween));
}

void DialogActionConfirm::OnClose() {
  // Without this the next user would inherit the picture, as ApplyVisibility shows the icon
  // whenever it has a sprite.
  if (engine::Image* icon = m_icon.Get()) icon->SetSprite(std::string());
}

std::string DialogActionConfirm::MessageText() const {
  if (const TextUtils::TextLocalization* field = m_messageField.Get()) return field->stringValue();
  return DialogBase::MessageText();
}
