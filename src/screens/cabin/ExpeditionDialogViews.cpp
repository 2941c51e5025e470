/*
 * Puts the expedition's dialog models on screen and routes buttons and keys to the answers. Each
 * view registers its own model with ExpeditionDialogs in Awake and binds its buttons; Draw then
 * copies the model into the widgets and ends in Show, and Update takes keys only while the dialog
 * is frontmost and past a short delay. The yes/no question works differently: a static presenter
 * fills a DialogActionConfirm found through the dialog manager, and the installer's Update polls
 * its keys. Views and presenter share one map of opening times, which is what the key delay is
 * measured from. The installer also makes missing dialogs from templates.
 */
#include "screens/cabin/ExpeditionDialogViews.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "text/TextLocalization.h"
#include "text/TextTokenManager.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogKeys.h"
#include "ui/DialogManager.h"

using engine::Key;

namespace {

// Seconds after opening before a dialog takes keys: the key that opened it must
// not answer it in the same breath.
constexpr double kKeyDelay = 0.3;

// Accepts null, so callers can pass optional widgets straight in, and touches the object only when
// its state really changes.
void Shown(engine::GameObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}
// For components: shows or hides the whole object the component sits on. The inner call passes a
// GameObject*, for which the plain overload above is preferred to this template, so it does not
// recurse.
template <typename C>
void Shown(C* c, bool shown) {
  if (c) Shown(c->gameObject(), shown);
}

// A '+' anywhere in the id selects the composite setter, so "a+b" goes to SetCompositeTextID and
// "a" to SetTextID. A plain id must therefore not contain a '+'.
void SetId(TextUtils::TextLocalization* t, const std::string& id) {
  if (!t) return;
  if (id.find('+') != std::string::npos) t->SetCompositeTextID(id);
  else t->SetTextID(id);
}

engine::Color ToColor(Color32 c) { return engine::Color::FromRgba8(c.r, c.g, c.b, c.a); }

std::string ShownText(const TextUtils::TextLocalization* t) { return t ? t->stringValue() : std::string(); }

// Lets the presenters finish a dialog's close at once (to reopen it with new contents).
struct DialogAccess : DialogBase {
  // The member pointers are named through the derived struct because C++ grants access to a base's
  // protected members only that way; no DialogAccess object is ever made. Animations are cancelled
  // first, so that no close tween is still running when the close is completed.
  static void FinishNow(DialogBase& d) {
    (d.*(&DialogAccess::CancelAnimations))();
    (d.*(&DialogAccess::FinishClose))();
  }
};

// True if at least one of the keys went down in this frame; a key that is merely held does not
// count.
bool KeyDown(std::initializer_list<Key> keys) {
  for (Key k : keys)
    if (engine::Input::GetKeyDown(k)) return true;
  return false;
}

// Opening time of each dialog in unscaled seconds, keyed by its address. Show and Present write an
// entry, Hide, Dismiss and the views' OnDestroy remove it.
std::unordered_map<const DialogBase*, double>& OpenedAt() {
  // The engine's reset forgets the open times: the dialogs they key are destroyed with the scenes.
  [[maybe_unused]] static const int reset = engine::Engine::AddResetListener([] { OpenedAt().clear(); });
  static std::unordered_map<const DialogBase*, double> m;
  return m;
}

// A dialog without an entry takes no keys at all, so erasing the entry silences it at once, even
// while it is still closing. Opened at 10.0, it ignores a key at 10.2 and accepts one at 10.4.
// Unscaled time keeps the delay the same when the game's time scale changes.
bool TakesKeys(const DialogBase& d) {
  auto it = OpenedAt().find(&d);
  return it != OpenedAt().end() && engine::Time::unscaledTime() - it->second >= kKeyDelay;
}

// Puts a row made from `templateName` into `parent` at unit scale and depth 0.
engine::GameObject* MakeRow(const std::string& templateName, engine::GameObject* parent) {
  // A missing parent or an unset template name is a quiet no-op; only a named template that fails
  // to instantiate is logged. Callers must expect null in both cases.
  if (!parent || templateName.empty()) return nullptr;
  engine::GameObject* row = engine::Templates::Instantiate(templateName, parent);
  if (!row) {
    engine::Log::Error("Expedition dialogs: the row template \"" + templateName + "\" could not be made");
    return nullptr;
  }
  engine::Transform& t = row->transform();
  t.localScale = {1, 1, 1};
  t.localPosition.z = 0;
  return row;
}

// Destroys at once rather than at the end of the frame, so the old rows are gone before the caller
// adds new ones to the same panel.
void ClearChildren(engine::GameObject* parent) {
  if (!parent) return;
  for (engine::GameObject* c : parent->Children()) engine::DestroyImmediate(c);
}

// Takes a null row, so the result of MakeRow can be passed in unchecked. A row without an
// IconValue component is left as it is.
void SetIconValue(engine::GameObject* row, const std::string& icon, const std::string& text, engine::Color color) {
  auto* iv = row ? row->GetComponent<IconValue>() : nullptr;
  if (!iv) return;
  if (engine::Image* img = iv->Icon.Get()) {
    img->SetSprite(icon);
    // Must follow SetSprite: the size is taken from the picture just set.
    img->SetNativeSize();
  }
  if (engine::Text* value = iv->Value.Get()) {
    value->SetText(text);
    value->SetColor(color);
  }
}

}  // namespace

// ---- common ----

void ExpeditionDialogView::SetAnimationTimes() {
  // Times are in seconds. The views call this after the base Awake, so these numbers replace any
  // that were in the fields before. Closing is quicker than opening for the buttons (0.25 against
  // 0.5) but equal for the panel (0.35 both ways).
  m_openTime = 0.35f;
  m_closeTime = 0.35f;
  m_openTween = engine::Ease::OutSine;
  m_closeTween = engine::Ease::InSine;
  m_overlayTime = 0.7f;
  m_overlayAlpha = 0.6f;
  m_buttonsTime = 0.5f;
  m_buttonsTween = engine::Ease::OutElastic;
  m_buttonsCloseTime = 0.25f;
  m_buttonsCloseTween = engine::Ease::InElastic;
  m_buttonsDelay = 0.1f;
}

// Handles three states. A closed dialog opens; one that is still closing has its close finished on
// the spot and then opens afresh; one that is fully open just stays, so a redraw changes its
// contents without replaying the animation or restarting the key delay.
void ExpeditionDialogView::Show() {
  if (IsOpen() && IsClosing()) DialogAccess::FinishNow(*this);
  if (IsOpen()) return;
  // The time is recorded before Open, so the entry already exists when the dialog first counts as
  // open.
  m_initialPosition = {0, 0, 0};
  OpenedAt()[this] = engine::Time::unscaledTime();
  DialogBase::Open();
}

// Forgets the opening time before closing, so no key can answer the dialog while it animates out.
void ExpeditionDialogView::Hide() {
  OpenedAt().erase(this);
  DialogBase::Close();
}

// Grows the panel from nothing at the centre, once the overlay's delay has passed. The scale is
// set to zero immediately, otherwise the panel would stand at its old size during that delay.
void ExpeditionDialogView::AnimTargetOpenAnimation() {
  engine::GameObject* panel = m_animTarget.Get();
  if (!panel) return;
  panel->transform().localPosition = {0, 0, 0};
  panel->transform().localScale = {0, 0, 0};
  Track(engine::Tween::Scale(panel, {1, 1, 1}, m_openTime).SetDelay(OverlayDelay()).SetEase(m_openTween));
}

// Shrinks the panel after the delay passed in, returns that tween through lastDesc and raises
// moveDelay by half the close time: from 0 it becomes 0.175. Whatever is started with the new
// delay thus overlaps the second half of the shrink. Without a panel both arguments stay
// untouched.
void ExpeditionDialogView::AnimTargetCloseAnimation(engine::TweenHandle& lastDesc, float& moveDelay) {
  engine::GameObject* panel = m_animTarget.Get();
  if (!panel) return;
  lastDesc = Track(engine::Tween::Scale(panel, {0, 0, 0}, m_closeTime).SetDelay(moveDelay).SetEase(m_closeTween));
  moveDelay += m_closeTime * 0.5f;
}

// Walks the manager's list from its end, which is taken as the front, and skips dialogs that are
// closing. A dialog beneath one that is on its way out therefore counts as frontmost already.
bool ExpeditionDialogView::IsFrontmost() const {
  if (!IsOpen() || IsClosing()) return false;
  DialogManager* m = DialogManager::Instance();
  if (!m) return false;
  std::vector<DialogBase*> open = m->OpenedDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if ((*it)->IsClosing()) continue;
    return *it == this;
  }
  return false;
}

// A dialog laid out without this button is allowed: null is skipped.
void ExpeditionDialogView::Bind(engine::Button* button, std::function<void()> fn) {
  if (button) button->onClick.AddListener(std::move(fn));
}

// ---- event ----

void DialogExpeditionEvent::Awake() {
  ExpeditionDialogView::Awake();
  SetAnimationTimes();
  // Gives the model a way back to this component; OnDestroy clears it again so that the model is
  // not left pointing at a destroyed view.
  m_model.view = this;
  // Each view passes only its own model, and the position decides its role: confirmation, event,
  // result, failure, completion, level-up.
  ExpeditionDialogs::Install(nullptr, &m_model, nullptr, nullptr, nullptr, nullptr);
  Bind(m_confirmButton.Get(), [this] { OnConfirmButtonClicked(); });
  Bind(m_rejectButton.Get(), [this] { OnRejectButtonClicked(); });
}

void DialogExpeditionEvent::OnDestroy() {
  if (&ExpeditionDialogs::Event() == &m_model) ExpeditionDialogs::Install(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  m_model.view = nullptr;
  // The map is keyed by address, so a leftover entry could be mistaken for that of a later dialog
  // created at the same place.
  OpenedAt().erase(this);
  ExpeditionDialogView::OnDestroy();
}

// Fills every widget from the model before Show, so the dialog never opens with the previous
// event's contents. An empty Icon means no picture: icon and frame are hidden and the message is
// widened over their place.
void DialogExpeditionEvent::Draw() {
  SetId(m_messageField.Get(), m_model.MessageID);
  SetId(m_confirmTextLoc.Get(), m_model.ConfirmButtonTextId);
  SetId(m_rejectTextLoc.Get(), m_model.RejectButtonTextId);
  if (engine::Text* t = m_confirmText.Get()) t->SetText(m_model.ConfirmText);
  Shown(m_confirmButton.Get(), !m_model.HideConfirmButton);
  Shown(m_rejectButton.Get(), !m_model.HideRejectButton);
  const bool picture = !m_model.Icon.empty();
  if (engine::Image* icon = m_icon.Get()) {
    icon->SetSprite(m_model.Icon);
    Shown(icon, picture);
  }
  Shown(m_iconFrame.Get(), picture);
  PlaceMessage(picture);
  Show();
}

// Lays the message beside the picture, or across the picture's place as well when there is none.
// Needs the message's rect and text and the frame's rect; if one is missing the layout is left
// alone.
void DialogExpeditionEvent::PlaceMessage(bool picture) {
  engine::GameObject* message = m_messageField ? m_messageField->gameObject() : nullptr;
  engine::GameObject* frame = m_iconFrame.Get();
  auto* rt = message ? message->GetComponent<engine::RectTransform>() : nullptr;
  auto* text = message ? message->GetComponent<engine::Text>() : nullptr;
  auto* frameRt = frame ? frame->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt || !text || !frameRt) return;
  // Remembers the authored place on the first call only. Later calls may find the message already
  // widened, and storing that would lose the place it must return to beside a picture.
  if (!m_besidePicture.kept) m_besidePicture = {true, rt->anchoredPosition(), rt->m_sizeDelta, text->m_alignment};
  const MessagePlace& p = m_besidePicture;
  if (picture) {
    rt->SetAnchoredPosition(p.position);
    rt->m_sizeDelta = p.size;
    text->m_alignment = p.alignment;
    return;
  }
  // From the picture's outer edge to the message's outer edge.
  const engine::Vec2 f = frameRt->anchoredPosition(), fs = frameRt->m_sizeDelta;
  // Positions are treated as centres measured from the same origin. With a frame at x -200, 100
  // wide, and a message at 50, 300 wide, the edges are -250 and 200, giving a centre of -25 and a
  // width of 450. Taking min and max makes it work with the picture on either side.
  const float left = std::min(f.x - fs.x * 0.5f, p.position.x - p.size.x * 0.5f);
  const float right = std::max(f.x + fs.x * 0.5f, p.position.x + p.size.x * 0.5f);
  rt->SetAnchoredPosition({(left + right) * 0.5f, p.position.y});
  rt->m_sizeDelta = {right - left, p.size.y};
  // Alignments are numbered in rows of three, so dividing by 3 gives the row and adding 1 picks
  // its middle column: 3 becomes 4, and 8 becomes 7.
  const int row = static_cast<int>(p.alignment) / 3;  // keep the vertical part
  text->m_alignment = static_cast<engine::TextAnchor>(row * 3 + 1);
}

// Enter or 1 confirms and 2 rejects, each only while its button is visible. The back key is not
// handled here, so an event has to be answered by one of its choices.
void DialogExpeditionEvent::Update() {
  if (!IsFrontmost() || !TakesKeys(*this)) return;
  if (!m_model.HideConfirmButton && KeyDown({Key::Num1, Key::Enter})) return OnConfirmButtonClicked();
  if (!m_model.HideRejectButton && KeyDown({Key::Num2})) return OnRejectButtonClicked();
}

std::string DialogExpeditionEvent::MessageText() const { return ShownText(m_messageField.Get()); }

// ---- event result ----

void DialogExpeditionEventResult::Awake() {
  ExpeditionDialogView::Awake();
  SetAnimationTimes();
  m_model.view = this;
  ExpeditionDialogs::Install(nullptr, nullptr, &m_model, nullptr, nullptr, nullptr);
  Bind(m_confirmButton.Get(), [this] { OnConfirmButtonClicked(); });
}

void DialogExpeditionEventResult::OnDestroy() {
  if (&ExpeditionDialogs::EventResult() == &m_model) ExpeditionDialogs::ResetForTests();
  m_model.view = nullptr;
  OpenedAt().erase(this);
  ExpeditionDialogView::OnDestroy();
}

// Rebuilds all rows from the model on each draw instead of reusing the old ones, and hides the
// panel when there are none so that it leaves no empty box.
void DialogExpeditionEventResult::DrawRows() {
  engine::GameObject* panel = m_contentPanel.Get();
  ClearChildren(panel);
  for (const IconValueRow& r : m_model.rows)
    SetIconValue(MakeRow(m_rowTemplate, panel), r.icon, r.text, ToColor(r.color));
  Shown(panel, !m_model.rows.empty());
}

void DialogExpeditionEventResult::Draw() {
  SetId(m_messageField.Get(), m_model.MessageID);
  SetId(m_confirmTextLoc.Get(), m_model.ConfirmButtonTextId);
  DrawRows();
  Show();
}

void DialogExpeditionEventResult::Update() {
  if (!IsFrontmost() || !TakesKeys(*this)) return;
  // One button: Enter presses it, and the back key (there is nothing to cancel) too.
  if (KeyDown({Key::Enter, Key::Space, Key::Num1, Key::Back})) OnConfirmButtonClicked();
}

std::string DialogExpeditionEventResult::MessageText() const { return ShownText(m_messageField.Get()); }

// ---- failure ----

void DialogExpeditionFail::Awake() {
  // Same wiring as the event dialog, but with a single button: there is no reject path to bind.
  ExpeditionDialogView::Awake();
  SetAnimationTimes();
  m_model.view = this;
  ExpeditionDialogs::Install(nullptr, nullptr, nullptr, &m_model, nullptr, nullptr);
  Bind(m_confirmButton.Get(), [this] { OnConfirmButtonClicked(); });
}

void DialogExpeditionFail::OnDestroy() {
  if (&ExpeditionDialogs::Fail() == &m_model) ExpeditionDialogs::ResetForTests();
  m_model.view = nullptr;
  OpenedAt().erase(this);
  ExpeditionDialogView::OnDestroy();
}

void DialogExpeditionFail::Draw() {
  SetId(m_messageField.Get(), m_model.MessageID);
  SetId(m_confirmTextLoc.Get(), m_model.ConfirmButtonTextId);
  if (engine::GameObject* v = m_DeathViewButton.Get()) {
    // A negative causeIndex means no cause of failure to show, and the whole block is hidden. Its
    // parts are still filled below, which does no harm while they cannot be seen.
    Shown(v, m_model.causeIndex >= 0);
    // The parts are looked up by object name, so "Icon", "Name" and "Description" must match the
    // names in the dialog's layout; a part that is not found is skipped.
    if (engine::GameObject* icon = v->Find("Icon"))
      if (auto* img = icon->GetComponent<engine::Image>()) img->SetSprite(m_model.causeImage);
    if (engine::GameObject* name = v->Find("Name")) SetId(name->GetComponent<TextUtils::TextLocalization>(), m_model.causeId);
    if (engine::GameObject* d = v->Find("Description"))
      SetId(d->GetComponent<TextUtils::TextLocalization>(), m_model.causeDescId);
  }
  Show();
}

void DialogExpeditionFail::Update() {
  if (!IsFrontmost() || !TakesKeys(*this)) return;
  if (KeyDown({Key::Enter, Key::Space, Key::Back})) OnConfirmButtonClicked();
}

std::string DialogExpeditionFail::MessageText() const { return ShownText(m_messageField.Get()); }

// ---- completion ----

void DialogExpeditionComplete::Awake() {
  ExpeditionDialogView::Awake();
  SetAnimationTimes();
  m_model.view = this;
  ExpeditionDialogs::Install(nullptr, nullptr, nullptr, nullptr, &m_model, nullptr);
  Bind(m_confirmButton.Get(), [this] { OnConfirmButtonClicked(); });
}

void DialogExpeditionComplete::OnDestroy() {
  if (&ExpeditionDialogs::Complete() == &m_model) ExpeditionDialogs::ResetForTests();
  m_model.view = nullptr;
  OpenedAt().erase(this);
  ExpeditionDialogView::OnDestroy();
}

// Copies ready-made texts, ids and flags from the model; the only thing worked out here is how
// many mineral slots are visible.
void DialogExpeditionComplete::Draw() {
  if (engine::GameObject* title = m_Title.Get()) {
    SetId(title->GetComponent<TextUtils::TextLocalization>(), m_model.titleId);
    if (auto* t = title->GetComponent<engine::Text>()) t->SetColor(ToColor(m_model.titleColor));
  }
  SetId(m_Sector.Get(), m_model.sectorTextId);
  SetId(m_Length.Get(), m_model.lengthTextId);
  SetId(m_Steps.Get(), m_model.stepsTextId);
  if (m_Exp) m_Exp->SetText(m_model.expText);
  if (m_Money) m_Money->SetText(m_model.moneyText);
  Shown(m_LevelUP.Get(), m_model.levelUpShown);
  Shown(m_FoundLabel.Get(), m_model.foundLabelShown);
  int shown = 0;
  // Runs over the slots of the layout, not over the minerals, so slots without a mineral get
  // switched off. With 4 slots and 2 minerals marked shown, slots 0 and 1 are filled, 2 and 3 are
  // hidden, and the count ends at 2.
  for (size_t i = 0; i < m_Minerals.size(); ++i) {
    engine::GameObject* slot = m_Minerals[i].Get();
    if (!slot) continue;
    const bool on = i < m_model.minerals.size() && m_model.minerals[i].shown;
    Shown(slot, on);
    if (!on) continue;
    ++shown;
    if (auto* t = slot->GetComponentInChildren<engine::Text>(true)) t->SetText(m_model.minerals[i].text);
  }
  if (engine::GameObject* panel = m_MineralsPanel.Get()) {
    // Goes by the slots really shown, so a model whose minerals are all marked hidden also hides
    // the panel.
    Shown(panel, shown > 0);
    // The same width goes to the layout element and to the rect, so the panel gets it whether or
    // not a layout group controls its size.
    if (auto* le = panel->GetComponent<engine::LayoutElement>()) le->m_preferredWidth = m_model.mineralsPanelWidth;
    if (auto* rt = panel->GetComponent<engine::RectTransform>()) rt->m_sizeDelta.x = m_model.mineralsPanelWidth;
  }
  Show();
}

void DialogExpeditionComplete::Update() {
  if (!IsFrontmost() || !TakesKeys(*this)) return;
  if (KeyDown({Key::Enter, Key::Space, Key::Back})) OnConfirmButtonClicked();
}

// This dialog has no message field; its title stands in for the message.
std::string DialogExpeditionComplete::MessageText() const {
  engine::GameObject* title = m_Title.Get();
  return title ? ShownText(title->GetComponent<TextUtils::TextLocalization>()) : std::string();
}

// ---- level up ----

void DialogLevelUp::Awake() {
  ExpeditionDialogView::Awake();
  SetAnimationTimes();
  m_model.view = this;
  ExpeditionDialogs::Install(nullptr, nullptr, nullptr, nullptr, nullptr, &m_model);
  Bind(m_confirmButton.Get(), [this] { OnConfirmButtonClicked(); });
}

void DialogLevelUp::OnDestroy() {
  if (&ExpeditionDialogs::LevelUp() == &m_model) ExpeditionDialogs::ResetForTests();
  m_model.view = nullptr;
  OpenedAt().erase(this);
  ExpeditionDialogView::OnDestroy();
}

// Rewards are rebuilt like the result dialog's rows, but always in white, since no colour is taken
// from the reward. The minimum width comes from the model and is applied only if the panel has a
// layout element.
void DialogLevelUp::Draw() {
  SetId(m_text.Get(), m_model.textId);
  engine::GameObject* panel = m_contentPanel.Get();
  ClearChildren(panel);
  for (const auto& r : m_model.rewards) SetIconValue(MakeRow(m_IconValueTemplate, panel), r.icon, r.text, {1, 1, 1, 1});
  if (panel)
    if (auto* le = panel->GetComponent<engine::LayoutElement>()) le->m_minWidth = m_model.contentMinWidth;
  Show();
}

void DialogLevelUp::Update() {
  if (!IsFrontmost() || !TakesKeys(*this)) return;
  if (KeyDown({Key::Enter, Key::Space, Key::Back})) OnConfirmButtonClicked();
}

std::string DialogLevelUp::MessageText() const { return ShownText(m_text.Get()); }

// ---- confirmation ----

ConfirmDialogPresenter& ConfirmDialogPresenter::Instance() {
  // Outlives the scenes: a question still open at the engine's reset would keep the next run's first one from opening.
  [[maybe_unused]] static const int reset = engine::Engine::AddResetListener([] { Instance().ForgetOnReset(); });
  static ConfirmDialogPresenter presenter;
  return presenter;
}

// Looked up afresh on each call and not kept, because the presenter outlives the scenes and a
// stored pointer could refer to a dialog that is gone.
DialogActionConfirm* ConfirmDialogPresenter::Target() const { return DialogManager::FindDialog<DialogActionConfirm>(); }

// Loads the question into the shared confirmation dialog and opens it. If no such dialog exists,
// the question is logged and dropped, and no answer handler runs from here.
void ConfirmDialogPresenter::Present() {
  DialogActionConfirm* d = Target();
  if (!d) {
    engine::Log::Warning("Expedition dialogs: no DialogActionConfirm to show \"" + MessageID + "\"");
    return;
  }
  // The dialog may still show an earlier question. It is brought to the fully closed state at
  // once, without waiting for the animation, so that the new question starts from a clean opening.
  if (d->IsOpen()) {
    if (d->IsClosing()) DialogAccess::FinishNow(*d);
    else d->Close(), DialogAccess::FinishNow(*d);
  }
  d->SetMessageID(MessageID);
  // Without an id of its own, the confirm button says yes.
  d->SetConfirmButtonTextId(ConfirmButtonTextId.empty() ? std::string(IdTextYes) : ConfirmButtonTextId);
  if (!RejectButtonTextId.empty()) d->SetRejectButtonTextId(RejectButtonTextId);
  d->HideConfirmButton = HideConfirmButton;
  d->SetHideRejectButton(HideRejectButton);
  d->SetHideConfirmCoinImage(HideConfirmCoinImage);
  d->CloseOnConfirm = false;  // this model closes it
  d->CloseOnReject = false;
  if (d->m_confirmText) d->m_confirmText->SetText(ConfirmText);
  if (engine::Image* icon = d->Icon()) icon->SetSprite(Icon);
  // The handlers capture the static presenter, which lives as long as the program, so they stay
  // valid when scenes change.
  d->SetConfirmHandler([this] { OnConfirmButtonClicked(); });
  d->SetRejectHandler([this] { OnRejectButtonClicked(); });
  // Must come before the key hints, because GoOnKeyLabel reads this key to name the button's
  // shortcut.
  m_raisedBy = RaisedByKey::Current();
  d->KeysHandledElsewhere = true;  // this presenter answers the keys (see KeyHint)
  d->SetKeyHints(KeyHint(true), KeyHint(false));
  OpenedAt()[d] = engine::Time::unscaledTime();
  d->Open();
  d->ApplyVisibility();
}

// Tells which button means "go on". A lone visible button is always the one; with both visible it
// is confirm, unless ConfirmCancels says that confirming is the cancelling answer.
bool ConfirmDialogPresenter::GoOnIsConfirm() const {
  if (HideRejectButton) return true;
  if (HideConfirmButton) return false;
  return !ConfirmCancels;
}

// The key that raised the question also goes on with it, so pressing the same key twice is enough.
// That key is shown in the hint; Enter is named when there is no such key, or when it was Back or
// Enter itself.
std::string ConfirmDialogPresenter::GoOnKeyLabel() const {
  // The back key never goes on: it cancels.
  if (m_raisedBy != Key::Unknown && m_raisedBy != Key::Back && m_raisedBy != Key::Enter) return KeyLabel(m_raisedBy);
  return KeyLabel(Key::Enter);
}

// Label of the key that presses the given button, empty for a hidden one. It has to agree with
// HandleKeys: if the question was raised with 2 and both buttons show, the go-on button is
// labelled with 2 and the other with the back key.
std::string ConfirmDialogPresenter::KeyHint(bool confirmButton) const {
  if (confirmButton ? HideConfirmButton : HideRejectButton) return {};
  const bool single = HideConfirmButton || HideRejectButton;
  if (single || confirmButton == GoOnIsConfirm()) return GoOnKeyLabel();
  return KeyLabel(Key::Back);
}

// Returns true if a key answered the question. With no visible button there is nothing to answer,
// so keys are ignored.
bool ConfirmDialogPresenter::HandleKeys() {
  if (HideConfirmButton && HideRejectButton) return false;
  const bool goOnKey = KeyDown({Key::Enter}) ||
                       (m_raisedBy != Key::Unknown && m_raisedBy != Key::Back && engine::Input::GetKeyDown(m_raisedBy));
  const bool backKey = KeyDown({Key::Back});
  if (!goOnKey && !backKey) return false;
  const bool single = HideConfirmButton || HideRejectButton;
  // With both buttons and ConfirmCancels unset, Enter confirms and Back rejects; with it set, the
  // two swap. With one button either key presses that button. If both keys go down in the same
  // frame, going on wins.
  const bool confirm = goOnKey || single ? GoOnIsConfirm() : !GoOnIsConfirm();
  if (confirm) AnswerConfirm();
  else AnswerReject();
  return true;
}

// Drops the opening time first, so that keys are refused from this moment and not only once the
// close has finished.
void ConfirmDialogPresenter::Dismiss() {
  DialogActionConfirm* d = Target();
  if (!d) return;
  OpenedAt().erase(d);
  d->Close();
}

// ---- installer ----

int ExpeditionDialogsInstaller::EnsureDialogs(const std::vector<std::string>& templates) {
  // Done before the manager check, so the presenter is in place even if no dialogs can be made.
  ExpeditionDialogs::Install(&ConfirmDialogPresenter::Instance(), nullptr, nullptr, nullptr, nullptr, nullptr);
  DialogManager* m = DialogManager::Instance();
  if (!m) return 0;
  // Counts only the dialogs created by this call: with six templates of which two are already
  // present, the result is four. A template that fails is logged and skipped, and the others are
  // still made.
  int made = 0;
  for (const std::string& name : templates) {
    // A dialog the manager already holds (from its own list) is not made twice.
    bool present = false;
    for (engine::GameObject* c : m->gameObject()->Children())
      present = present || c->Name() == name;
    if (present) continue;
    engine::GameObject* dialog = engine::Templates::Instantiate(name, m->gameObject());
    if (!dialog) {
      engine::Log::Error("Expedition dialogs: the dialog template \"" + name + "\" could not be made");
      continue;
    }
    // The check above compares children by name, so the new dialog must carry exactly the
    // template's name, or a second call would make it again.
    dialog->SetName(name);
    engine::Transform& t = dialog->transform();
    t.localPosition = {0, 0, 0};
    t.localScale = {1, 1, 1};
    if (auto* rect = dialog->GetComponent<engine::RectTransform>()) {
      rect->m_sizeDelta = {0, 0};
      rect->SetAnchoredPosition({0, 0});
    }
    // New dialogs start out hidden and wait for their first opening.
    dialog->SetActive(false);
    ++made;
  }
  return made;
}

// Does nothing if a global token manager already exists, so it can be called for every scene.
void ExpeditionDialogsInstaller::EnsureGlobalTokens(engine::Scene& scene) {
  if (TextUtils::TextTokenManager::GlobalInstance()) return;
  // Built outside the scene so that globalInstance is already set when the object joins it.
  auto root = engine::GameObject::MakeDetached("TextTokens");
  root->AddComponent<TextUtils::TextTokenManager>()->globalInstance = true;
  scene.AddRoot(std::move(root));
}

void ExpeditionDialogsInstaller::Awake() {
  // Tokens come first, so that the dialogs made in the next step find a global token manager.
  // Without a scene only this step is skipped.
  if (engine::Scene* scene = gameObject()->GetScene()) EnsureGlobalTokens(*scene);
  EnsureDialogs(m_dialogTemplates);
}

// The presenter is not a component and gets no Update of its own, so its keys are polled here. The
// first test stands back when another confirmation model has been installed in its place.
void ExpeditionDialogsInstaller::Update() {
  ConfirmDialogPresenter& p = ConfirmDialogPresenter::Instance();
  if (&ExpeditionDialogs::Confirm() != &p || !p.IsOpen()) return;
  DialogActionConfirm* d = p.Target();
  if (!d || !d->IsOpen() || d->IsClosing() || !TakesKeys(*d)) return;
  std::vector<DialogBase*> open = DialogManager::Instance()->OpenedDialogs();
  DialogBase* front = nullptr;
  // Finds the frontmost dialog that is not closing. The question gets the keys only if it is that
  // one, so a dialog opened above it is not bypassed.
  for (auto it = open.rbegin(); it != open.rend() && !front; ++it)
    if (!(*it)->IsClosing()) front = *it;
  if (front != d) return;
  p.HandleKeys();
}

// ---- registration ----

namespace {
// Every view names DialogBase as its registered base. The word "template" is required because the
// registrar's type depends on C; without it the "<" would be parsed as less-than.
template <typename C>
void ViewBase(engine::Registrar<C>& r) {
  r.template Base<DialogBase>();
}
}  // namespace

// The strings are the names under which the fields and click methods are registered. They repeat
// the member names letter by letter, including "m_LevelUP", and must be kept in step with any data
// that refers to them. The braces let each block reuse the name r for its own registrar type.
void RegisterExpeditionDialogTypes() {
  engine::Register<IconValue>().Field("Icon", &IconValue::Icon).Field("Value", &IconValue::Value);
  {
    auto r = engine::Register<DialogExpeditionEvent>();
    ViewBase(r);
    r.Field("m_messageField", &DialogExpeditionEvent::m_messageField)
        .Field("m_confirmButton", &DialogExpeditionEvent::m_confirmButton)
        .Field("m_confirmText", &DialogExpeditionEvent::m_confirmText)
        .Field("m_confirmTextLoc", &DialogExpeditionEvent::m_confirmTextLoc)
        .Field("m_rejectButton", &DialogExpeditionEvent::m_rejectButton)
        .Field("m_rejectTextLoc", &DialogExpeditionEvent::m_rejectTextLoc)
        .Field("m_icon", &DialogExpeditionEvent::m_icon)
        .Field("m_iconFrame", &DialogExpeditionEvent::m_iconFrame)
        .Method("OnConfirmButtonClicked", &DialogExpeditionEvent::OnConfirmButtonClicked)
        .Method("OnRejectButtonClicked", &DialogExpeditionEvent::OnRejectButtonClicked);
  }
  {
    auto r = engine::Register<DialogExpeditionEventResult>();
    ViewBase(r);
    r.Field("m_messageField", &DialogExpeditionEventResult::m_messageField)
        .Field("m_confirmButton", &DialogExpeditionEventResult::m_confirmButton)
        .Field("m_confirmText", &DialogExpeditionEventResult::m_confirmText)
        .Field("m_confirmTextLoc", &DialogExpeditionEventResult::m_confirmTextLoc)
        .Field("m_contentPanel", &DialogExpeditionEventResult::m_contentPanel)
        .Field("m_rowTemplate", &DialogExpeditionEventResult::m_rowTemplate)
        .Method("OnConfirmButtonClicked", &DialogExpeditionEventResult::OnConfirmButtonClicked);
  }
  {
    auto r = engine::Register<DialogExpeditionFail>();
    ViewBase(r);
    r.Field("m_messageField", &DialogExpeditionFail::m_messageField)
        .Field("m_confirmButton", &DialogExpeditionFail::m_confirmButton)
        .Field("m_confirmTextLoc", &DialogExpeditionFail::m_confirmTextLoc)
        .Field("m_DeathViewButton", &DialogExpeditionFail::m_DeathViewButton)
        .Method("OnConfirmButtonClicked", &DialogExpeditionFail::OnConfirmButtonClicked);
  }
  {
    auto r = engine::Register<DialogExpeditionComplete>();
    ViewBase(r);
    r.Field("m_Title", &DialogExpeditionComplete::m_Title)
        .Field("m_Sector", &DialogExpeditionComplete::m_Sector)
        .Field("m_Length", &DialogExpeditionComplete::m_Length)
        .Field("m_Steps", &DialogExpeditionComplete::m_Steps)
        .Field("m_Exp", &DialogExpeditionComplete::m_Exp)
        .Field("m_Money", &DialogExpeditionComplete::m_Money)
        .Field("m_LevelUP", &DialogExpeditionComplete::m_LevelUP)
        .Field("m_FoundLabel", &DialogExpeditionComplete::m_FoundLabel)
        .Field("m_MineralsPanel", &DialogExpeditionComplete::m_MineralsPanel)
        .Field("m_Minerals", &DialogExpeditionComplete::m_Minerals)
        .Field("m_confirmButton", &DialogExpeditionComplete::m_confirmButton)
        .Method("OnConfirmButtonClicked", &DialogExpeditionComplete::OnConfirmButtonClicked);
  }
  {
    auto r = engine::Register<DialogLevelUp>();
    ViewBase(r);
    r.Field("m_contentPanel", &DialogLevelUp::m_contentPanel)
        .Field("m_IconValueTemplate", &DialogLevelUp::m_IconValueTemplate)
        .Field("m_text", &DialogLevelUp::m_text)
        .Field("m_confirmButton", &DialogLevelUp::m_confirmButton)
        .Method("OnConfirmButtonClicked", &DialogLevelUp::OnConfirmButtonClicked);
  }
  engine::Register<ExpeditionDialogsInstaller>().Field("m_dialogTemplates", &ExpeditionDialogsInstaller::m_dialogTemplates);
}
