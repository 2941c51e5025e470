#pragma once
// What the dialogs of an expedition show and do, without their layouts: the
// confirmation dialog, the event, event-result, failure and completion dialogs and
// the level-up dialog. The rules fill a dialog's members, attach actions and open
// it; the player's press runs OnConfirmButtonClicked / OnRejectButtonClicked.
//
// These classes are complete and work headless: opening marks the dialog open and
// closing (closing state reset, close callback) happens at once. The screen layer
// derives its dialog classes from them (DialogExpeditionEvent : DialogBase,
// EventDialogModel, ...), overrides Present/Dismiss to draw and animate, and
// installs its instances with ExpeditionDialogs::Install.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "expedition/Inventory.h"
#include "foundation/Constants.h"
#include "foundation/SimpleEvents.h"

class DialogModelBase {
 public:
  virtual ~DialogModelBase() = default;
  // "DialogActionConfirm", "DialogExpeditionEvent", ...: the dialog type it stands for.
  virtual std::string_view TypeName() const = 0;
  // The text id the dialog shows as its message ("" when it has none).
  virtual std::string Message() const { return {}; }

  bool IsOpen() const { return m_isOpen; }
  // Opening an open dialog does nothing (the close callback is not replaced).
  virtual void Open(std::function<void()> onClose = {});
  // Resets the dialog's configuration for its next use, then closes it if open.
  virtual void Close();
  // How many times the dialog was opened (headless checks and QA dumps).
  int OpenCount() const { return m_openCount; }
  // Whose actions the dialog carries (the expedition that opened it), so that the
  // owner can close it when it goes away; forgotten when the dialog closes.
  void SetOwner(const void* owner) { m_owner = owner; }
  const void* Owner() const { return m_owner; }
  // For the engine's reset: forgets the dialog's configuration and that it is open,
  // running none of its callbacks (what they reach is gone with the scenes).
  void ForgetOnReset() {
    ResetForNextUse();
    m_isOpen = false;
    m_owner = nullptr;
    m_onClose = nullptr;
  }

 protected:
  // The screen layer draws and animates here; the headless base does nothing.
  virtual void Present() {}
  // Called when the dialog has closed: the screen layer hides it here.
  virtual void Dismiss() {}
  // Per-dialog reset of Close, before the dialog closes.
  virtual void ResetForNextUse() {}
  // After closing (the event dialog clears its picture).
  virtual void OnClose() {}
  void FinishClose();

 private:
  bool m_isOpen = false;
  int m_openCount = 0;
  const void* m_owner = nullptr;
  std::function<void()> m_onClose;
};

// The two-button confirmation dialog.
class ConfirmDialogModel : public DialogModelBase {
 public:
  std::string_view TypeName() const override { return "DialogActionConfirm"; }
  std::string Message() const override { return MessageID; }

  std::string MessageID;  // may be composite: ids joined by "+", shown one per line
  std::string ConfirmButtonTextId;
  std::string RejectButtonTextId;
  std::string ConfirmText;  // plain text of the confirm button (a coin amount)
  std::string Icon;         // picture asset path, may be empty
  bool HideConfirmButton = false;
  bool HideRejectButton = true;
  bool HideCloseButton = false;
  bool CloseOnConfirm = false;
  bool CloseOnReject = false;
  bool HideConfirmCoinImage = true;
  // The confirm answer is the one that cancels (the casual-help question's
  // "Cancel", beside "End turn"): the keys that go on pick the reject answer and
  // the back key the confirm one. Otherwise the reject answer cancels.
  bool ConfirmCancels = false;
  bool SendSimpleConfirmEvent = false;
  bool SendSimpleRejectEvent = false;
  SimpleEvents ConfirmEvent = SimpleEvents::Unknown;
  SimpleEvents RejectEvent = SimpleEvents::Unknown;
  std::function<void()> ConfirmCallback;  // the designer's method call, run first
  std::function<void()> RejectCallback;
  static constexpr const char* IdTextYes = "ID_YES";

  void SetConfirmHandler(std::function<void()> onConfirm) { m_onConfirm = std::move(onConfirm); }
  void SetRejectHandler(std::function<void()> onReject) { m_onReject = std::move(onReject); }
  bool HasConfirmHandler() const { return static_cast<bool>(m_onConfirm); }
  bool HasRejectHandler() const { return static_cast<bool>(m_onReject); }
  // A message with one button, labelled `buttonTextId`, that closes the dialog; the
  // reject button hidden. A handler given replaces the confirm handler; none leaves
  // it as it is (Close clears the handlers).
  void SetNotice(const std::string& messageId, const std::string& buttonTextId, std::function<void()> onConfirm = {});
  // A question with two answers, both shown and both closing the dialog. Handlers
  // given replace the ones set; none leave them as they are.
  void SetQuestion(const std::string& messageId, const std::string& confirmTextId, const std::string& rejectTextId,
                   std::function<void()> onConfirm = {}, std::function<void()> onReject = {});
  // SetNotice with the button "ID_YES".
  void SetModeSimpleYesConfirm(const std::string& messageId);
  // Both buttons hidden, message set.
  void SetModeSimpleClose(const std::string& messageId);

  // Callback, hub message, handler, then close when asked to.
  void OnConfirmButtonClicked();
  void OnRejectButtonClicked();

  // The close button is never shown.
  void Open(std::function<void()> onClose = {}) override;

 protected:
  void ResetForNextUse() override;
  // The picture (a penalty notice's sign) is not the next question's.
  void OnClose() override { Icon.clear(); }

 private:
  std::function<void()> m_onConfirm;
  std::function<void()> m_onReject;
};

// The event dialog: the confirmation dialog with the event's picture and no close
// button or coin image; its picture is cleared when it has closed.
class EventDialogModel : public ConfirmDialogModel {
 public:
  std::string_view TypeName() const override { return "DialogExpeditionEvent"; }

 protected:
  void OnClose() override { Icon.clear(); }
};

// One change row of the result dialog.
struct IconValueRow {
  std::string icon;
  std::string text;  // "-5", "0" or "+3"
  Color32 color{};   // red for 0 and below, green above
};
IconValueRow MakeIconValueRow(const std::string& icon, int value);

class EventResultDialogModel : public DialogModelBase {
 public:
  std::string_view TypeName() const override { return "DialogExpeditionEventResult"; }
  std::string Message() const override { return MessageID; }

  std::string MessageID;  // may be composite
  std::string ConfirmButtonTextId;
  bool CloseOnConfirm = false;
  bool SendSimpleConfirmEvent = false;
  SimpleEvents ConfirmEvent = SimpleEvents::Unknown;
  std::function<void()> ConfirmCallback;
  std::vector<IconValueRow> rows;  // in the order added; kept by Close

  void SetConfirmHandler(std::function<void()> onConfirm) { m_onConfirm = std::move(onConfirm); }
  void SetModeSimpleYesConfirm(const std::string& messageId);
  void AddIconValue(const std::string& image, int value);
  void RemoveIconValues() { rows.clear(); }
  void OnConfirmButtonClicked();

 protected:
  void ResetForNextUse() override;

 private:
  std::function<void()> m_onConfirm;
};

class FailDialogModel : public DialogModelBase {
 public:
  std::string_view TypeName() const override { return "DialogExpeditionFail"; }
  std::string Message() const override { return MessageID; }

  std::string MessageID;
  std::string ConfirmButtonTextId;
  bool HideCloseButton = true;
  bool CloseOnConfirm = false;
  bool SendSimpleConfirmEvent = false;
  SimpleEvents ConfirmEvent = SimpleEvents::Unknown;
  std::function<void()> ConfirmCallback;
  // The cause shown in the embedded cause-of-death view.
  int causeIndex = -1;
  std::string causeId;
  std::string causeDescId;
  std::string causeImage;

  // Shows cause `index` of the catalogue (its id, description and picture).
  void Setup(int index, const std::string& id, const std::string& descId, const std::string& image);
  void SetConfirmHandler(std::function<void()> onConfirm) { m_onConfirm = std::move(onConfirm); }
  void OnConfirmButtonClicked();
  void Open(std::function<void()> onClose = {}) override;

 protected:
  void ResetForNextUse() override;

 private:
  std::function<void()> m_onConfirm;
};

class CompleteDialogModel : public DialogModelBase {
 public:
  std::string_view TypeName() const override { return "DialogExpeditionComplete"; }
  std::string Message() const override { return titleId; }

  struct MineralSlot {
    bool shown = false;
    std::string text;
  };
  // One slot per kind of item that loot can hold, in item id order: Mineral1 ..
  // Mineral4, then the energy, health and strength power-ups.
  static constexpr int kLootSlots = static_cast<int>(InventoryItemId::PowerUpStrength);

  std::string titleId;
  Color32 titleColor{255, 255, 255, 255};
  std::string sectorTextId, lengthTextId, stepsTextId;
  std::string expText, moneyText;
  bool levelUpShown = false;
  bool foundLabelShown = false;
  std::array<MineralSlot, kLootSlots> minerals{};
  float mineralsPanelWidth = 0;

  void SetTitle(const std::string& textId, Color32 color) {
    titleId = textId;
    titleColor = color;
  }
  // Hides the found caption and every mineral slot.
  void HideLoot();
  // Writes `value` into slot `index` (item id - 1), shows it and the found caption;
  // an index without a slot (not an item loot can hold) shows nothing.
  void SetQty(int index, int value);
  // The minerals row is 150 wide per shown slot.
  void AdjustMineralPanel();
  void SetConfirmHandler(std::function<void()> onConfirm) { m_onConfirm = std::move(onConfirm); }
  // Runs the action, then closes.
  void OnConfirmButtonClicked();

 protected:
  void ResetForNextUse() override { m_onConfirm = nullptr; }

 private:
  std::function<void()> m_onConfirm;
};

class LevelUpDialogModel : public DialogModelBase {
 public:
  std::string_view TypeName() const override { return "DialogLevelUp"; }
  std::string Message() const override { return textId; }

  struct RewardIcon {
    InventoryItemId itemId = InventoryItemId::Unknown;
    int count = 0;
    std::string icon;    // the item's auxiliary icon
    std::string text;    // the count in decimal, shown in white
    std::string tipId;   // the item's description id
  };

  std::string textId;
  std::vector<RewardIcon> rewards;
  float contentMinWidth = 0;
  // Credits have no item description: their icon is this picture.
  std::string creditsIcon = "art/icons/credits.svg";

  struct Reward {
    int32_t itemId = 0;
    int32_t count = 0;
  };
  // Replaces the rewards shown before: one icon per reward, 175 wide each.
  void AddRewards(const std::vector<Reward>& list);
  void AddReward(InventoryItemId itemId, int count);
  void SetConfirmHandler(std::function<void()> onConfirm) { m_onConfirm = std::move(onConfirm); }
  void OnConfirmButtonClicked();
  // Sets %LEVEL_NUMBER% to the player level and the text "ID_LEVELUP_TEXT".
  void Open(std::function<void()> onClose = {}) override;

 protected:
  void ResetForNextUse() override { m_onConfirm = nullptr; }

 private:
  std::function<void()> m_onConfirm;
};

// The one instance of each dialog. The screen layer installs its own (derived)
// instances; until then headless instances serve.
struct ExpeditionDialogs {
  static ConfirmDialogModel& Confirm();
  static EventDialogModel& Event();
  static EventResultDialogModel& EventResult();
  static FailDialogModel& Fail();
  static CompleteDialogModel& Complete();
  static LevelUpDialogModel& LevelUp();

  // Null entries keep the current instance.
  static void Install(ConfirmDialogModel* confirm, EventDialogModel* event, EventResultDialogModel* result,
                      FailDialogModel* fail, CompleteDialogModel* complete, LevelUpDialogModel* levelUp);
  // The open dialogs, oldest first.
  static std::vector<const DialogModelBase*> OpenDialogs();
  // Closes every open dialog whose owner is `owner` (its actions are dropped with
  // the reset of Close); returns how many were closed.
  static int CloseOwnedBy(const void* owner);
  // Back to fresh headless instances.
  static void ResetForTests();
};
