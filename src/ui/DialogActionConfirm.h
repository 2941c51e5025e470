#pragma once
// The confirmation dialog: a message, a confirm and an optional reject button,
// each running (in this order) a designer method call, a hub message and a
// handler set in code, and closing the dialog when asked to.
//
//   auto* d = DialogManager::Instance()->GetDialog<DialogActionConfirm>();
//   d->SetQuestion("ID_CONFIRM_LAUNCH", "ID_YES", "ID_NO", [] { ... });
//   d->Open();
//
// (SetNotice is the one-button form; the fields stay open for other shapes.)
//
// Close() returns the configuration to its defaults (handlers, calls, events
// and send flags cleared, reject button, close button and coin image hidden,
// confirm button shown), so every user sets what it needs before Open.
#include <string>
#include <string_view>

#include "foundation/SimpleEvents.h"
#include "ui/DialogBase.h"
#include "ui/MethodCall.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace TextUtils {
class TextLocalization;
}

class DialogActionConfirm : public DialogBase {
 public:
  ENGINE_COMPONENT(DialogActionConfirm)

  static constexpr const char* IdTextYes = "ID_YES";

  // ---- designer settings ----
  engine::Ref<TextUtils::TextLocalization> m_messageField;
  engine::Ref<engine::Button> m_confirmButton;
  engine::Ref<engine::Text> m_confirmText;  // plain text on the confirm button (a coin amount)
  engine::Ref<TextUtils::TextLocalization> m_confirmTextLoc;
  engine::Ref<engine::Button> m_rejectButton;
  engine::Ref<TextUtils::TextLocalization> m_rejectTextLoc;
  engine::Ref<engine::Button> m_closeButton;
  engine::Ref<engine::Image> m_icon;
  engine::Ref<engine::Image> m_confirmCoinImage;
  // The key each answer button shows (optional texts on the buttons).
  engine::Ref<engine::Text> m_confirmKey;
  engine::Ref<engine::Text> m_rejectKey;

  MethodCall ConfirmCallback;
  MethodCall RejectCallback;
  bool SendSimpleConfirmEvent = false;
  bool SendSimpleRejectEvent = false;
  SimpleEvents ConfirmEvent = SimpleEvents::Unknown;
  SimpleEvents RejectEvent = SimpleEvents::Unknown;
  bool HideConfirmButton = false;
  bool m_hideRejectButton = true;
  bool HideCloseButton = false;
  bool CloseOnConfirm = false;
  bool CloseOnReject = false;
  bool m_hideConfirmCoinImage = true;
  // A screen that answers this dialog's keys itself (the cabin's questions, whose keys
  // depend on the key that raised them) sets this before Open; Close clears it. Otherwise
  // the dialog takes its own keys while it is the newest open one: Enter (or Space) the
  // confirm button, the back key the reject button, and either key the only button.
  bool KeysHandledElsewhere = false;

  // ---- texts (string ids; a message id with "+" shows several texts, one per line) ----
  std::string MessageID() const;
  void SetMessageID(std::string_view id);
  std::string ConfirmButtonTextId() const;
  void SetConfirmButtonTextId(std::string_view id);
  std::string RejectButtonTextId() const;
  void SetRejectButtonTextId(std::string_view id);

  bool HideRejectButton() const { return m_hideRejectButton; }
  void SetHideRejectButton(bool value) { m_hideRejectButton = value; }
  bool HideConfirmCoinImage() const { return m_hideConfirmCoinImage; }
  void SetHideConfirmCoinImage(bool value) { m_hideConfirmCoinImage = value; }
  float OverlayAlpha() const { return m_overlayAlpha; }
  void SetOverlayAlpha(float value) { m_overlayAlpha = value; }
  engine::Image* Icon() const;

  void SetConfirmHandler(Callback onConfirm) { m_onConfirm = std::move(onConfirm); }
  void SetRejectHandler(Callback onReject) { m_onReject = std::move(onReject); }
  bool HasConfirmHandler() const { return static_cast<bool>(m_onConfirm); }
  bool HasRejectHandler() const { return static_cast<bool>(m_onReject); }

  // A message with one button, labelled `buttonTextId`, that closes the dialog; the
  // reject button hidden. A handler given replaces the confirm handler; none leaves
  // it as it is (Close clears the handlers).
  void SetNotice(std::string_view messageId, std::string_view buttonTextId, Callback onConfirm = nullptr);
  // A question with two answers, both shown and both closing the dialog. Handlers
  // given replace the ones set; none leave them as they are.
  void SetQuestion(std::string_view messageId, std::string_view confirmTextId, std::string_view rejectTextId,
                   Callback onConfirm = nullptr, Callback onReject = nullptr);
  // SetNotice with the button "ID_YES".
  void SetModeSimpleYesConfirm(std::string_view messageId);
  // Confirm and reject hidden, message set.
  void SetModeSimpleClose(std::string_view messageId);
  // The confirm button shows `coins` and the coin picture; stays open on confirm;
  // reject hidden; message set.
  void SetModeBuyWithCoinsConfirm(std::string_view messageId, int coins);

  // The keys the two buttons show ("" hides a hint).
  void SetKeyHints(const std::string& confirmKey, const std::string& rejectKey);

  // Method call, hub message, handler, then close when asked to.
  void OnConfirmButtonClicked();
  void OnRejectButtonClicked();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  // The close button is never shown by Open.
  void Open(Callback onClose = nullptr) override;
  void Close() override;
  void OnClose() override;
  std::string MessageText() const override;

  // Shows or hides the buttons and the coin picture from the Hide* settings, and
  // the icon by whether it has a picture (done whenever the dialog is activated).
  void ApplyVisibility();

 private:
  void BindButtons();
  void ShowOwnKeyHints();

  Callback m_onConfirm;
  Callback m_onReject;
  std::string m_messageId;
  bool m_messageIdSet = false;
  engine::Ref<engine::Button> m_boundConfirm, m_boundReject, m_boundClose;
  long long m_openedFrame = -1;  // a key of the frame that opened the dialog is not its answer
};
