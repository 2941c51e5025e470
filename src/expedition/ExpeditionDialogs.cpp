/*
 * Runs the open, button and close cycle of the expedition's dialogs and holds the current model of
 * each kind. Opening a model records it in a shared list and presents it; closing resets its
 * handlers, takes it off the list, dismisses it and then runs its one-shot close callback. Button
 * clicks run the configured actions before closing, so a model is set up before it opens and again
 * for each use. The accessors hand out models through replaceable pointers, and an owner mark lets
 * one flight close its own dialogs together.
 */
#include "expedition/ExpeditionDialogs.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "progression/GamePlayer.h"

namespace {
// Never destroyed, like the models below: closing a model at the program's exit uses it.
std::vector<const DialogModelBase*>& OpenList() {
  static auto* open = new std::vector<const DialogModelBase*>();
  return *open;
}
}  // namespace

// ---- DialogModelBase ----

void DialogModelBase::Open(std::function<void()> onClose) {
  // A second call while open is ignored entirely: its onClose is dropped and the first one stays
  // in force.
  if (m_isOpen) return;
  m_isOpen = true;
  ++m_openCount;
  m_onClose = std::move(onClose);
  OpenList().push_back(this);
  Present();
}

// The reset and the loss of the owner happen even when the dialog is not open, so this also
// discards a setup that was never shown. Resetting comes before the close callback, so whatever
// that callback configures on this same model survives.
void DialogModelBase::Close() {
  ResetForNextUse();
  m_owner = nullptr;
  if (!m_isOpen) return;
  FinishClose();
}

void DialogModelBase::FinishClose() {
  auto& open = OpenList();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // The closed state is set before the hooks and the callback run, because Open returns early on
  // an open model and a callback could not otherwise show this dialog again.
  m_isOpen = false;
  m_owner = nullptr;
  Dismiss();
  OnClose();
  // Moved to a local first: the callback may call Open, which stores a new m_onClose that must not
  // be overwritten. A moved-from std::function has an unspecified value, hence the explicit null
  // before the call.
  if (auto cb = std::move(m_onClose)) {
    m_onClose = nullptr;
    cb();
  }
}

// ---- ConfirmDialogModel ----

void ConfirmDialogModel::SetNotice(const std::string& messageId, const std::string& buttonTextId,
                                   std::function<void()> onConfirm) {
  MessageID = messageId;
  ConfirmButtonTextId = buttonTextId;
  HideConfirmButton = false;
  HideRejectButton = true;
  CloseOnConfirm = true;
  // An empty handler does not clear one that is already set; closing the dialog does that.
  if (onConfirm) SetConfirmHandler(std::move(onConfirm));
}

void ConfirmDialogModel::SetQuestion(const std::string& messageId, const std::string& confirmTextId,
                                     const std::string& rejectTextId, std::function<void()> onConfirm,
                                     std::function<void()> onReject) {
  MessageID = messageId;
  ConfirmButtonTextId = confirmTextId;
  RejectButtonTextId = rejectTextId;
  HideConfirmButton = false;
  // Needed because the reset leaves the reject button hidden.
  HideRejectButton = false;
  CloseOnConfirm = true;
  CloseOnReject = true;
  if (onConfirm) SetConfirmHandler(std::move(onConfirm));
  if (onReject) SetRejectHandler(std::move(onReject));
}

void ConfirmDialogModel::SetModeSimpleYesConfirm(const std::string& messageId) { SetNotice(messageId, IdTextYes); }

void ConfirmDialogModel::SetModeSimpleClose(const std::string& messageId) {
  HideConfirmButton = true;
  HideRejectButton = true;
  MessageID = messageId;
}

namespace {
// A dialog button: the designer's call, then the hub message, then the code's
// handler, then closing. The actions are copied first because a handler may
// reconfigure this very dialog.
void RunButton(DialogModelBase& dialog, std::function<void()> callback, bool send, SimpleEvents e,
               std::function<void()> handler, bool close) {
  if (callback) callback();
  if (send) EventHub::SendSimpleEvent(e);
  if (handler) handler();
  // The flag was read at the click, so a handler cannot change it for this click. When it is set,
  // Close also wipes handlers that the handler has just installed here; a follow-up in the same
  // dialog belongs in the close callback.
  if (close) dialog.Close();
}
}  // namespace

void ConfirmDialogModel::OnConfirmButtonClicked() {
  RunButton(*this, ConfirmCallback, SendSimpleConfirmEvent, ConfirmEvent, m_onConfirm, CloseOnConfirm);
}

void ConfirmDialogModel::OnRejectButtonClicked() {
  RunButton(*this, RejectCallback, SendSimpleRejectEvent, RejectEvent, m_onReject, CloseOnReject);
}

void ConfirmDialogModel::Open(std::function<void()> onClose) {
  HideCloseButton = true;
  DialogModelBase::Open(std::move(onClose));
}

// Message, button texts, CloseOnConfirm and CloseOnReject keep their last values, so each setup
// must set the ones it relies on.
void ConfirmDialogModel::ResetForNextUse() {
  SendSimpleConfirmEvent = false;
  SendSimpleRejectEvent = false;
  HideConfirmButton = false;
  m_onConfirm = nullptr;
  m_onReject = nullptr;
  ConfirmCallback = nullptr;
  RejectCallback = nullptr;
  ConfirmEvent = SimpleEvents::Unknown;
  RejectEvent = SimpleEvents::Unknown;
  HideRejectButton = true;
  HideCloseButton = true;
  HideConfirmCoinImage = true;
  ConfirmCancels = false;
}

// ---- EventResultDialogModel ----

IconValueRow MakeIconValueRow(const std::string& icon, int value) {
  IconValueRow row;
  row.icon = icon;
  // Zero takes the red branch and has no sign: -5 gives a red "-5", 0 a red "0", 5 a green "+5".
  if (value <= 0) {
    row.text = std::to_string(value);
    row.color = Color32{255, 0, 0, 255};
  } else {
    row.text = "+" + std::to_string(value);
    row.color = Color32{0, 255, 0, 255};
  }
  return row;
}

void EventResultDialogModel::SetModeSimpleYesConfirm(const std::string& messageId) {
  ConfirmButtonTextId = "ID_YES";
  CloseOnConfirm = true;
  MessageID = messageId;
}

void EventResultDialogModel::AddIconValue(const std::string& image, int value) {
  rows.push_back(MakeIconValueRow(image, value));
}

void EventResultDialogModel::OnConfirmButtonClicked() {
  RunButton(*this, ConfirmCallback, SendSimpleConfirmEvent, ConfirmEvent, m_onConfirm, CloseOnConfirm);
}

// Drops only the button's actions; the rows, the message and CloseOnConfirm are left as they are.
void EventResultDialogModel::ResetForNextUse() {
  m_onConfirm = nullptr;
  ConfirmCallback = nullptr;
  SendSimpleConfirmEvent = false;
  ConfirmEvent = SimpleEvents::Unknown;
}

// ---- FailDialogModel ----

void FailDialogModel::Setup(int index, const std::string& id, const std::string& descId, const std::string& image) {
  causeIndex = index;
  causeId = id;
  causeDescId = descId;
  causeImage = image;
}

void FailDialogModel::OnConfirmButtonClicked() {
  RunButton(*this, ConfirmCallback, SendSimpleConfirmEvent, ConfirmEvent, m_onConfirm, CloseOnConfirm);
}

void FailDialogModel::Open(std::function<void()> onClose) {
  HideCloseButton = true;
  DialogModelBase::Open(std::move(onClose));
}

void FailDialogModel::ResetForNextUse() {
  ConfirmEvent = SimpleEvents::Unknown;
  SendSimpleConfirmEvent = false;
  m_onConfirm = nullptr;
  ConfirmCallback = nullptr;
  HideCloseButton = true;
}

// ---- CompleteDialogModel ----

void CompleteDialogModel::HideLoot() {
  foundLabelShown = false;
  for (auto& slot : minerals) slot = MineralSlot{};
  mineralsPanelWidth = 0;
}

void CompleteDialogModel::SetQty(int index, int value) {
  // An index outside the slots is ignored. A value of zero still shows its slot, with the text
  // "0".
  if (index < 0 || index >= kLootSlots) return;
  auto& slot = minerals[static_cast<size_t>(index)];
  slot.shown = true;
  slot.text = std::to_string(value);
  foundLabelShown = true;
}

void CompleteDialogModel::AdjustMineralPanel() {
  int shown = 0;
  for (const auto& slot : minerals)
    if (slot.shown) ++shown;
  // Counts shown slots wherever they sit: slots 0 and 2 alone give 300. Call this after the last
  // SetQty, which does not update the width.
  mineralsPanelWidth = 150.0f * static_cast<float>(shown);
}

void CompleteDialogModel::OnConfirmButtonClicked() {
  // The copy keeps the handler alive if it replaces m_onConfirm while running. Closing here is
  // unconditional.
  auto handler = m_onConfirm;
  if (handler) handler();
  Close();
}

// ---- LevelUpDialogModel ----

void LevelUpDialogModel::AddRewards(const std::vector<Reward>& list) {
  rewards.clear();
  for (const auto& r : list) AddReward(static_cast<InventoryItemId>(r.itemId), r.count);
  // Three rewards give 525, an empty list 0. AddReward alone leaves the width unchanged.
  contentMinWidth = 175.0f * static_cast<float>(list.size());
}

void LevelUpDialogModel::AddReward(InventoryItemId itemId, int count) {
  RewardIcon icon;
  icon.itemId = itemId;
  icon.count = count;
  icon.text = std::to_string(count);
  // Credits use this model's own icon and get no tip. Without an inventory, other rewards still
  // get a row with their count.
  if (itemId == InventoryItemId::Credits) {
    icon.icon = creditsIcon;
  } else if (Inventory* inv = Inventory::Instance()) {
    icon.icon = inv->GetItemAuxIcon(itemId);
    if (InventoryItemBase* item = inv->GetItem(itemId)) icon.tipId = item->DescriptionId();
  }
  rewards.push_back(std::move(icon));
}

void LevelUpDialogModel::OnConfirmButtonClicked() {
  auto handler = m_onConfirm;
  if (handler) handler();
  Close();
}

void LevelUpDialogModel::Open(std::function<void()> onClose) {
  // Checked before the base class does, so a repeated call leaves the level token untouched.
  if (IsOpen()) return;
  GamePlayer* gp = GamePlayer::Instance();
  // The token is set before the base Open presents the dialog; with no player the level reads 0.
  game_services::SetToken("%LEVEL_NUMBER%", std::to_string(gp ? gp->PlayerLevel() : 0));
  textId = "ID_LEVELUP_TEXT";
  DialogModelBase::Open(std::move(onClose));
}

// ---- the instances ----

namespace {
// The first six members own the built-in models; the raw pointers name the ones in use and may be
// redirected to models owned elsewhere. The owners must stay declared first, since the raw
// pointers are initialised from them.
struct Instances {
  std::unique_ptr<ConfirmDialogModel> confirmOwn = std::make_unique<ConfirmDialogModel>();
  std::unique_ptr<EventDialogModel> eventOwn = std::make_unique<EventDialogModel>();
  std::unique_ptr<EventResultDialogModel> resultOwn = std::make_unique<EventResultDialogModel>();
  std::unique_ptr<FailDialogModel> failOwn = std::make_unique<FailDialogModel>();
  std::unique_ptr<CompleteDialogModel> completeOwn = std::make_unique<CompleteDialogModel>();
  std::unique_ptr<LevelUpDialogModel> levelUpOwn = std::make_unique<LevelUpDialogModel>();
  ConfirmDialogModel* confirm = confirmOwn.get();
  EventDialogModel* event = eventOwn.get();
  EventResultDialogModel* result = resultOwn.get();
  FailDialogModel* fail = failOwn.get();
  CompleteDialogModel* complete = completeOwn.get();
  LevelUpDialogModel* levelUp = levelUpOwn.get();
};
// Never destroyed: an expedition that the program's exit destroys (a scene still
// standing when the statics go) closes its dialogs through these models.
std::unique_ptr<Instances>& Slot() {
  static auto* s = new std::unique_ptr<Instances>(std::make_unique<Instances>());
  return *s;
}
}  // namespace

// The pointer is looked up on each call, so fetch the model anew instead of keeping the reference
// across Install or a reset.
ConfirmDialogModel& ExpeditionDialogs::Confirm() { return *Slot()->confirm; }
EventDialogModel& ExpeditionDialogs::Event() { return *Slot()->event; }
EventResultDialogModel& ExpeditionDialogs::EventResult() { return *Slot()->result; }
FailDialogModel& ExpeditionDialogs::Fail() { return *Slot()->fail; }
CompleteDialogModel& ExpeditionDialogs::Complete() { return *Slot()->complete; }
LevelUpDialogModel& ExpeditionDialogs::LevelUp() { return *Slot()->levelUp; }

void ExpeditionDialogs::Install(ConfirmDialogModel* confirm, EventDialogModel* event, EventResultDialogModel* result,
                                FailDialogModel* fail, CompleteDialogModel* complete, LevelUpDialogModel* levelUp) {
  Instances& s = *Slot();
  // Null keeps the current model rather than restoring the built-in one. An installed model is not
  // owned here and must outlive its use. A replaced model is not closed.
  if (confirm) s.confirm = confirm;
  if (event) s.event = event;
  if (result) s.result = result;
  if (fail) s.fail = fail;
  if (complete) s.complete = complete;
  if (levelUp) s.levelUp = levelUp;
}

std::vector<const DialogModelBase*> ExpeditionDialogs::OpenDialogs() { return OpenList(); }

int ExpeditionDialogs::CloseOwnedBy(const void* owner) {
  // A dialog without an owner holds null, so a null argument would otherwise match every unowned
  // open dialog.
  if (!owner) return 0;
  Instances& s = *Slot();
  int closed = 0;
  // Walks the models in use instead of the open list, because Close erases from that list during
  // the loop.
  for (DialogModelBase* d : std::initializer_list<DialogModelBase*>{s.confirm, s.event, s.result, s.fail, s.complete,
                                                                   s.levelUp}) {
    if (!d || !d->IsOpen() || d->Owner() != owner) continue;
    d->Close();
    ++closed;
  }
  return closed;
}

void ExpeditionDialogs::ResetForTests() {
  // The list holds raw pointers to models that the next line destroys. No dialog is closed here,
  // so no close callback runs.
  OpenList().clear();
  Slot() = std::make_unique<Instances>();
}

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the open dialog models.
[[maybe_unused]] const int kResetListener =
    engine::Engine::AddResetListener([] { ExpeditionDialogs::ResetForTests(); });
}  // namespace
