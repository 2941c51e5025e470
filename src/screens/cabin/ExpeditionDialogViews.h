#pragma once
// The drawn expedition dialogs. Each view is a dialog of the dialog manager (it
// animates in and out like every dialog) and carries the rules' model of the
// same dialog: the rules fill the model and open it, the model hands itself to
// its view to be drawn, and the view's buttons answer through the model.
//
// The confirmation dialog has no view here: the dialog manager's
// DialogActionConfirm draws it through ConfirmDialogPresenter.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "expedition/ExpeditionDialogs.h"
#include "ui/DialogBase.h"

namespace engine {
class Scene;
class Button;
class Image;
class Text;
}  // namespace engine
namespace TextUtils {
class TextLocalization;
}
class DialogActionConfirm;

// A change row: a picture and a signed amount.
class IconValue : public engine::Component {
 public:
  ENGINE_COMPONENT(IconValue)
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> Value;
};

// The rules' model of a dialog, handing itself to its view to be drawn.
template <typename ModelBase, typename View>
class ViewModel : public ModelBase {
 public:
  View* view = nullptr;

 protected:
  void Present() override {
    if (view) view->Draw();
  }
  void Dismiss() override {
    if (view) view->Hide();
  }
};

// Common to the views: a scale-in panel like the confirmation dialog, the
// message shown in QA dumps, and reopening while the close animation runs.
class ExpeditionDialogView : public DialogBase {
 public:
  // Opens the view; a view still animating out finishes closing first.
  void Show();
  // Starts the close animation.
  void Hide();
  void AnimTargetOpenAnimation() override;
  void AnimTargetCloseAnimation(engine::TweenHandle& lastDesc, float& moveDelay) override;
  // Whether this view is the topmost open dialog and not closing (keys go to it).
  bool IsFrontmost() const;

 protected:
  void SetAnimationTimes();
  // Binds a button of the layout to an action (once).
  static void Bind(engine::Button* button, std::function<void()> fn);
};

class DialogExpeditionEvent : public ExpeditionDialogView {
 public:
  ENGINE_COMPONENT(DialogExpeditionEvent)
  engine::Ref<TextUtils::TextLocalization> m_messageField;
  engine::Ref<engine::Button> m_confirmButton;
  engine::Ref<engine::Text> m_confirmText;
  engine::Ref<TextUtils::TextLocalization> m_confirmTextLoc;
  engine::Ref<engine::Button> m_rejectButton;
  engine::Ref<TextUtils::TextLocalization> m_rejectTextLoc;
  engine::Ref<engine::Image> m_icon;
  engine::Ref<engine::GameObject> m_iconFrame;  // the picture area, hidden without a picture

  using Model = ViewModel<EventDialogModel, DialogExpeditionEvent>;
  Model m_model;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnConfirmButtonClicked() { m_model.OnConfirmButtonClicked(); }
  void OnRejectButtonClicked() { m_model.OnRejectButtonClicked(); }
  void Draw();
  std::string MessageText() const override;

 private:
  // The message's place beside the picture, as laid out; without a picture the
  // message takes the width of both, centred.
  struct MessagePlace {
    bool kept = false;
    engine::Vec2 position, size;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft;
  } m_besidePicture;
  void PlaceMessage(bool picture);
};

class DialogExpeditionEventResult : public ExpeditionDialogView {
 public:
  ENGINE_COMPONENT(DialogExpeditionEventResult)
  engine::Ref<TextUtils::TextLocalization> m_messageField;
  engine::Ref<engine::Button> m_confirmButton;
  engine::Ref<engine::Text> m_confirmText;
  engine::Ref<TextUtils::TextLocalization> m_confirmTextLoc;
  engine::Ref<engine::GameObject> m_contentPanel;
  std::string m_rowTemplate;  // template of one change row (an IconValue)

  using Model = ViewModel<EventResultDialogModel, DialogExpeditionEventResult>;
  Model m_model;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnConfirmButtonClicked() { m_model.OnConfirmButtonClicked(); }
  void Draw();
  // Rebuilds the rows from the model, in order.
  void DrawRows();
  std::string MessageText() const override;
};

class DialogExpeditionFail : public ExpeditionDialogView {
 public:
  ENGINE_COMPONENT(DialogExpeditionFail)
  engine::Ref<TextUtils::TextLocalization> m_messageField;
  engine::Ref<engine::Button> m_confirmButton;
  engine::Ref<TextUtils::TextLocalization> m_confirmTextLoc;
  // The cause-of-death view: children "Icon" (picture), "Name" and "Description" (localized texts).
  engine::Ref<engine::GameObject> m_DeathViewButton;

  using Model = ViewModel<FailDialogModel, DialogExpeditionFail>;
  Model m_model;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnConfirmButtonClicked() { m_model.OnConfirmButtonClicked(); }
  void Draw();
  std::string MessageText() const override;
};

class DialogExpeditionComplete : public ExpeditionDialogView {
 public:
  ENGINE_COMPONENT(DialogExpeditionComplete)
  engine::Ref<engine::GameObject> m_Title;  // a localized text and its text
  engine::Ref<TextUtils::TextLocalization> m_Sector, m_Length, m_Steps;
  engine::Ref<engine::Text> m_Exp, m_Money;
  engine::Ref<engine::GameObject> m_LevelUP;
  engine::Ref<engine::GameObject> m_FoundLabel;
  engine::Ref<engine::GameObject> m_MineralsPanel;
  std::vector<engine::Ref<engine::GameObject>> m_Minerals;  // Mineral1 .. Mineral4, each with a text
  engine::Ref<engine::Button> m_confirmButton;

  using Model = ViewModel<CompleteDialogModel, DialogExpeditionComplete>;
  Model m_model;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnConfirmButtonClicked() { m_model.OnConfirmButtonClicked(); }
  void Draw();
  std::string MessageText() const override;
};

class DialogLevelUp : public ExpeditionDialogView {
 public:
  ENGINE_COMPONENT(DialogLevelUp)
  engine::Ref<engine::GameObject> m_contentPanel;
  std::string m_IconValueTemplate;
  engine::Ref<TextUtils::TextLocalization> m_text;
  engine::Ref<engine::Button> m_confirmButton;

  using Model = ViewModel<LevelUpDialogModel, DialogLevelUp>;
  Model m_model;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnConfirmButtonClicked() { m_model.OnConfirmButtonClicked(); }
  void Draw();
  std::string MessageText() const override;
};

// Draws the rules' confirmation dialog with the dialog manager's DialogActionConfirm,
// and answers its keys: Enter, and the key that raised the question (L for the
// leave question), go on; the back key cancels (the reject answer, or the confirm
// one when ConfirmCancels); with one button shown, every one of them presses it.
// The buttons show their keys.
class ConfirmDialogPresenter : public ConfirmDialogModel {
 public:
  static ConfirmDialogPresenter& Instance();
  void AnswerConfirm() { OnConfirmButtonClicked(); }
  void AnswerReject() { OnRejectButtonClicked(); }
  DialogActionConfirm* Target() const;
  // Answers this frame's key, if any; true when one answered.
  bool HandleKeys();
  // The key shown on the confirm or the reject button ("" when it is hidden).
  std::string KeyHint(bool confirmButton) const;
  engine::Key RaisedBy() const { return m_raisedBy; }

 protected:
  void Present() override;
  void Dismiss() override;

 private:
  // Which button the keys that go on press: the confirm button (false: the reject one).
  bool GoOnIsConfirm() const;
  std::string GoOnKeyLabel() const;

  engine::Key m_raisedBy = engine::Key::Unknown;
};

// Placed in the screens that play expeditions: makes sure the dialog manager holds
// the expedition dialogs (made from their templates when the manager's list lacks
// them), installs their models for the rules, and answers the confirmation
// dialog's keys (Enter confirms, the back key rejects or, without a reject
// button, confirms).
class ExpeditionDialogsInstaller : public engine::Component {
 public:
  ENGINE_COMPONENT(ExpeditionDialogsInstaller)
  std::vector<std::string> m_dialogTemplates;

  void Awake() override;
  void Update() override;
  // The same for tests and tools: returns the number of dialogs made.
  static int EnsureDialogs(const std::vector<std::string>& templates);
  // The live text tokens of the dialogs and panels need the global token manager:
  // one is made (and kept across scenes) when none exists yet.
  static void EnsureGlobalTokens(engine::Scene& scene);
};

// Moves the back key's press to the frontmost expedition dialog: true when one took it.
bool ExpeditionDialogsHandleKeys();

void RegisterExpeditionDialogTypes();
