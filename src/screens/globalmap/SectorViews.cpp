/*
 * Fills and runs two pop-up dialogs, one describing a map sector and one offering options when no
 * lives are left, plus a pooled list of sector rows with a single selection. A dialog gets its
 * content and handlers first, is then opened with a scale animation, and its buttons run the
 * handlers and can close it. Closing wipes the handlers, so they have to be set again for each
 * showing. In the list, a row passes its click to the list that filled it, and that list keeps the
 * selected row and sector in step. The registration at the end exposes fields and click methods to
 * the engine by name.
 */
#include "screens/globalmap/SectorViews.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "engine/audio/AudioFields.h"
#include "engine/core/TypeFields.h"
#include "engine/scene2d/ObjectPool.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Constants.h"
#include "foundation/EventHub.h"
#include "progression/GamePlayer.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/globalmap/GlobalMapSurface.h"
#include "ships/Spaceship.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "text/TextTokenManager.h"
#include "ui/UiFieldReaders.h"

using engine::Tween;

namespace {

// Without a localization manager the id itself comes back, so a label shows its key instead of
// staying blank.
std::string Localized(const char* id) {
  auto* loc = TextUtils::LocalizationManager::Instance();
  if (!loc) return std::string(id);
  return std::string(loc->GetString(id)->stringValue());
}

// Every result other than Passed counts here, whatever the reason the sector has not been passed.
bool NotPassed(const Sector& s) { return s.Result() != Sector::ResultType::Passed; }

// Switches the component's whole game object, so everything else on that object appears or
// vanishes with it. A null component is ignored, which lets callers pass unassigned references.
void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// Adds the click listener once per button: bound remembers the button already served, so Bind can
// run again from Awake, OnEnable or Open without one click firing twice. If the field later refers
// to another button, that one gets its own listener.
template <typename F>
void Hook(engine::Button* button, engine::Ref<engine::Button>& bound, F fn) {
  if (!button || bound.Get() == button) return;
  bound = engine::Ref<engine::Button>(button);
  button->onClick.AddListener(std::move(fn));
}

// A null root, a path that is not found and an object without the component all give null, so
// callers need one check only.
TextUtils::TextLocalization* LocalizationAt(engine::GameObject* root, const char* path) {
  engine::GameObject* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<TextUtils::TextLocalization>() : nullptr;
}

// The panel pops in from nothing after the overlay has begun to darken.
void PopIn(DialogBase& d, engine::GameObject* panel, float time, engine::Ease ease, float delay,
           const std::function<engine::TweenHandle(engine::TweenHandle)>& track) {
  if (!panel) return;
  // The scale is zeroed at once, not by the tween, because the tween waits for its delay;
  // otherwise the panel would stand at its former size until then.
  panel->transform().localScale = {0, 0, 0};
  track(Tween::Scale(panel, {1, 1, 1}, time).SetDelay(delay).SetEase(ease));
  (void)d;
}

// Turns a pointer to a SimpleEvents member into a reader for Custom registration. The member
// pointer is captured by value, so the returned lambda can outlive this call.
template <typename C>
auto EventField(SimpleEvents C::*member) {
  return [member](C& c, const engine::Json& j, engine::FieldContext& ctx) {
    return engine::ReadSimpleEvent(c.*member, j, ctx);
  };
}

}  // namespace

// ---------------------------------------------------------------- sector information

std::string DialogGlobalMapSectorInfo::LengthToken(const Sector& sector) {
  // A dark sector keeps its length secret until it is passed. Otherwise the distance is multiplied
  // by 100 and cut to a whole number before formatting: 12.5 is formatted as 1250.
  if (NotPassed(sector) && sector.SectorType() == Sector::Type::Penalty_DarkSector) return "???";
  return GamePlayer::FormatValue(static_cast<int64_t>(sector.Distance() * 100.0f));
}

// Follows the same secrecy rule as LengthToken. The result is a bare number without a percent
// sign, so any sign has to come from the text that uses the token.
std::string DialogGlobalMapSectorInfo::ResearchedToken(const Sector& sector) {
  if (NotPassed(sector) && sector.SectorType() == Sector::Type::Penalty_DarkSector) return "???";
  return std::to_string(GlobalMapSector::ResearchedPercent(sector));
}

// Expects a sector on each call and rewrites the tokens, texts, stars and icons from it, so one
// dialog object can serve sector after sector.
void DialogGlobalMapSectorInfo::Setup(const Sector& sector) {
  using TextUtils::TextTokenManager;
  // The tokens are stored before the text ids are assigned, so a text that resolves its tokens on
  // assignment finds this sector's values. They are global: the next Setup overwrites them.
  TextTokenManager::SetGlobalToken("%SECTOR_NAME%", TextUtils::TokenValue(sector.SectorName()));
  TextTokenManager::SetGlobalToken("%EXP_LENGTH%", TextUtils::TokenValue(LengthToken(sector)));
  TextTokenManager::SetGlobalToken("%EXP_RESEARCHED%", TextUtils::TokenValue(ResearchedToken(sector)));
  if (auto* t = m_sectorName.Get()) t->SetTextID("ID_EXP_RESULT_SECTOR");
  if (auto* t = m_sectorSize.Get()) t->SetTextID("ID_EXP_RESULT_LENGTH");
  if (auto* t = m_sectorResearched.Get()) t->SetTextID("ID_EXP_RESULT_RESEARCHED");
  // The bar takes a percentage, not the raw difficulty: difficulty 2 with 5 ranges gives 2 x 100 /
  // 5 = 40.
  if (ProgressBar* stars = m_StarsProgressBar.Get()) stars->SetValue(GlobalMapSector::DifficultyPercent(sector));
  if (engine::GameObject* penalty = m_PenaltyDescription.Get()) {
    // A passed sector no longer shows its penalty. The flag is applied in both directions, so a
    // description left from an earlier sector is hidden again.
    const bool shown = NotPassed(sector) && Sector::IsPenalty(sector.SectorType());
    penalty->SetActive(shown);
    if (shown) {
      if (auto* sign = penalty->GetComponentInChildren<PenaltySign>(true)) sign->Setup(sector, false);
      if (auto* text = penalty->GetComponentInChildren<TextUtils::TextLocalization>(true))
        text->SetTextID(GamePlayer::GetPanaltyDescriptionID(static_cast<int>(sector.SectorType())));
    }
  }
  // As with the penalty, the icon goes once the sector is passed, and it is switched off
  // explicitly because the dialog may have shown a story sector before.
  if (engine::GameObject* story = m_StoryIcon.Get())
    story->SetActive(NotPassed(sector) && sector.SectorType() == Sector::Type::Story);
}

// The value is always stored but applied at once only while the dialog is active in the hierarchy;
// otherwise OnEnable or Open applies it later.
void DialogGlobalMapSectorInfo::SetHideRejectButton(bool value) {
  m_hideRejectButton = value;
  if (gameObject()->activeInHierarchy()) ApplyVisibility();
}

// An empty string means that no label is assigned; the matching setter then does nothing.
std::string DialogGlobalMapSectorInfo::ConfirmButtonTextId() const {
  return m_confirmTextLoc ? m_confirmTextLoc->TextID() : std::string();
}
void DialogGlobalMapSectorInfo::SetConfirmButtonTextId(std::string_view id) {
  if (m_confirmTextLoc) m_confirmTextLoc->SetTextID(id);
}
std::string DialogGlobalMapSectorInfo::RejectButtonTextId() const {
  return m_rejectTextLoc ? m_rejectTextLoc->TextID() : std::string();
}
void DialogGlobalMapSectorInfo::SetRejectButtonTextId(std::string_view id) {
  if (m_rejectTextLoc) m_rejectTextLoc->SetTextID(id);
}

// The order matters: the assigned callback, the hub event, the handler set from code, then Close,
// which erases all three. For the same reason, a callback that closes the dialog itself ends the
// chain, since Close resets the event flag and the handler before they are read here.
void DialogGlobalMapSectorInfo::OnConfirmButtonClicked() {
  if (ConfirmCallback.IsValid()) ConfirmCallback.Run();
  if (SendSimpleConfirmEvent) EventHub::SendSimpleEvent(ConfirmEvent);
  // Runs a copy, because the handler may call Close, which sets m_onConfirm to null while the
  // function is still executing.
  if (Callback handler = m_onConfirm) handler();
  if (CloseOnConfirm) Close();
}

// Mirrors the confirm path with the reject settings, including the copied handler and closing
// last.
void DialogGlobalMapSectorInfo::OnRejectButtonClicked() {
  if (RejectCallback.IsValid()) RejectCallback.Run();
  if (SendSimpleRejectEvent) EventHub::SendSimpleEvent(RejectEvent);
  if (Callback handler = m_onReject) handler();
  if (CloseOnReject) Close();
}

// The listeners hold a Ref and test it instead of capturing a raw this, so a click that arrives
// after the dialog is gone does nothing.
void DialogGlobalMapSectorInfo::Bind() {
  engine::Ref<DialogGlobalMapSectorInfo> self(this);
  Hook(m_confirmButton.Get(), m_boundConfirm, [self] {
    if (self) self->OnConfirmButtonClicked();
  });
  Hook(m_rejectButton.Get(), m_boundReject, [self] {
    if (self) self->OnRejectButtonClicked();
  });
}

// HideConfirmButton is a plain field, so changing it has no visible effect until this runs again,
// from OnEnable, Open or SetHideRejectButton.
void DialogGlobalMapSectorInfo::ApplyVisibility() {
  SetShown(m_confirmButton.Get(), !HideConfirmButton);
  SetShown(m_rejectButton.Get(), !m_hideRejectButton);
}

void DialogGlobalMapSectorInfo::Awake() {
  DialogBase::Awake();
  Bind();
}

// Binding again picks up a button assigned after Awake; Hook makes the repeat harmless for one
// already bound.
void DialogGlobalMapSectorInfo::OnEnable() {
  Bind();
  ApplyVisibility();
}

// A call while the dialog is open returns at once and drops the new onClose. Visibility flags and
// handlers set beforehand are kept and take effect here.
void DialogGlobalMapSectorInfo::Open(Callback onClose) {
  if (m_isOpen) return;
  m_initialPosition = {0, 0, 0};
  DialogBase::Open(std::move(onClose));
  ApplyVisibility();
  PopIn(*this, m_animTarget.Get(), m_openTime, m_openTween, OverlayDelay(),
        [this](engine::TweenHandle h) { return Track(h); });
}

// The settings of one showing are reset before the open check, so even closing a dialog that is
// not open discards them. Configure it after any Close, not before. CloseOnConfirm and
// CloseOnReject survive, and the reject button goes back to hidden. ApplyVisibility is not called,
// so the buttons do not change while the panel shrinks.
void DialogGlobalMapSectorInfo::Close() {
  SendSimpleConfirmEvent = false;
  SendSimpleRejectEvent = false;
  m_onConfirm = nullptr;
  m_onReject = nullptr;
  ConfirmCallback.Clear();
  RejectCallback.Clear();
  HideConfirmButton = false;
  ConfirmEvent = SimpleEvents::Unknown;
  RejectEvent = SimpleEvents::Unknown;
  m_hideRejectButton = true;
  // Stops a second Close from starting the closing sequence and its tween again.
  if (!m_isOpen || m_isClosing) return;
  DialogBase::Close();
  engine::GameObject* panel = m_animTarget.Get();
  // m_isClosing is read again after the base call, so the panel shrinks only if DialogBase has
  // really entered its closing phase.
  if (panel && m_isClosing) Track(Tween::Scale(panel, {0, 0, 0}, m_closeTime).SetEase(m_closeTween));
}

// The sector name stands for the dialog's message; the base text is used when no name label is
// assigned.
std::string DialogGlobalMapSectorInfo::MessageText() const {
  if (const auto* t = m_sectorName.Get()) return t->stringValue();
  return DialogBase::MessageText();
}

// ---------------------------------------------------------------- no lives left

void DialogGalaxyNoLives::SetupOpt3Texts() {
  // The paths are relative to the option's root object, so renaming or moving those children
  // leaves the affected text unchanged without any error.
  engine::GameObject* part = m_Opt3Part.Get();
  if (auto* t = LocalizationAt(part, "Header")) t->SetTextID("ID_NOLIVES_DLG_OPT3_HEADER2");
  if (auto* t = LocalizationAt(part, "Text")) t->SetTextID("ID_NOLIVES_DLG_OPT3_TEXT2");
  if (auto* t = LocalizationAt(part, "ConfirmButton/ButtonText")) t->SetTextID("ID_NOLIVES_DLG_OPT3_BTN2");
}

// Unlike the sector dialog, this one closes after each option, with no flag to prevent it. The
// handler is copied first because Close clears m_onOpt1.
void DialogGalaxyNoLives::OnOpt1ButtonClicked() {
  if (Callback handler = m_onOpt1) handler();
  Close();
}

void DialogGalaxyNoLives::OnOpt3ButtonClicked() {
  if (Callback handler = m_onOpt3) handler();
  Close();
}

void DialogGalaxyNoLives::Bind() {
  engine::Ref<DialogGalaxyNoLives> self(this);
  Hook(m_opt1Button.Get(), m_bound1, [self] {
    if (self) self->OnOpt1ButtonClicked();
  });
  Hook(m_opt3Button.Get(), m_bound3, [self] {
    if (self) self->OnOpt3ButtonClicked();
  });
}

void DialogGalaxyNoLives::Awake() {
  DialogBase::Awake();
  Bind();
}

// Binds here as well as in Awake, so buttons assigned in between still respond. As in the sector
// dialog, opening twice ignores the second onClose.
void DialogGalaxyNoLives::Open(Callback onClose) {
  if (m_isOpen) return;
  Bind();
  m_initialPosition = {0, 0, 0};
  DialogBase::Open(std::move(onClose));
  PopIn(*this, m_animTarget.Get(), m_openTime, m_openTween, OverlayDelay(),
        [this](engine::TweenHandle h) { return Track(h); });
}

// The handlers are dropped even when the dialog is not open, so set them after any Close and
// before the player can press a button.
void DialogGalaxyNoLives::Close() {
  m_onOpt1 = nullptr;
  m_onOpt3 = nullptr;
  if (!m_isOpen || m_isClosing) return;
  DialogBase::Close();
  engine::GameObject* panel = m_animTarget.Get();
  if (panel && m_isClosing) Track(Tween::Scale(panel, {0, 0, 0}, m_closeTime).SetEase(m_closeTween));
}

// ---------------------------------------------------------------- the sector list

int SectorViewButton::Losses(const Sector& sector) {
  // For a passed sector the last attempt was the win and is not a loss: 4 attempts give 3 losses
  // if passed, 4 if not.
  return NotPassed(sector) ? sector.Attempts() : sector.Attempts() - 1;
}

// Runs both from the engine and from Setup, whichever comes first; m_hooked keeps the listener
// single. If no button is found the flag stays false, so a later call tries again.
void SectorViewButton::Start() {
  if (m_hooked) return;
  if (!button) button = engine::Ref<engine::Button>(gameObject()->GetComponent<engine::Button>());
  if (engine::Button* b = button.Get()) {
    engine::Ref<SectorViewButton> self(this);
    b->onClick.AddListener([self] {
      if (self) self->HandleClick();
    });
    m_hooked = true;
  }
}

// Rows come from a pool, so this may run many times on the same object. Calling Start first makes
// the row clickable even if the engine has not started it yet.
void SectorViewButton::Setup(std::shared_ptr<Sector> currentSector, SectorScrollList* currentList) {
  Start();
  m_Sector = std::move(currentSector);
  m_ScrollList = engine::Ref<SectorScrollList>(currentList);
  const Sector* s = m_Sector.get();
  if (!s) return;
  if (auto* t = m_SectorName.Get()) t->SetText(s->SectorName());
  // The covered distance is scaled like the dialog's length, by 100 with the fraction cut: 7.25 is
  // formatted as 725, followed by a space and the unit.
  if (auto* t = m_Distance.Get())
    t->SetText(GamePlayer::FormatValue(static_cast<int64_t>(s->DistanceDone() * 100.0f)) + " " +
               Localized(Constants::TextIds::c_DISTANCE_UNITS));
  if (auto* t = m_Loses.Get()) t->SetText(Localized("ID_TOTAL_LOSES") + " " + std::to_string(Losses(*s)));
  // The icon has two states only, so a sector without a pass shows the lose icon whatever its
  // result.
  if (auto* icon = m_WinLoseIcon.Get()) icon->SetSprite(NotPassed(*s) ? m_LoseIcon : m_WinIcon);
  GamePlayer* gp = GamePlayer::Instance();
  if (Spaceship* ship = gp ? gp->GetSpaceShip(s->SpaceshipName()) : nullptr) {
    if (auto* img = m_ShipImage.Get()) img->SetSprite(ship->m_Picture);
    if (auto* t = m_ShipClass.Get()) t->SetText(Localized("ID_SHIPCLASS_LABEL") + " " + ship->m_UserDefinedName);
    if (auto* t = m_ShipName.Get())
      t->SetText(Localized("ID_SHIPNAME_LABEL") + " " + Localized(ship->GetSpaceshipTypeID()));
  }
}

// The row decides nothing itself: it passes its sector and itself to the list, which needs both to
// track the selection.
void SectorViewButton::HandleClick() {
  if (SectorScrollList* list = m_ScrollList.Get()) list->ProcessButtonClick(m_Sector, this);
}

// Stretches only the height over 0.1 seconds; x and z keep their current scale. The button's
// object is scaled when there is one, otherwise the row itself.
void SectorViewButton::scale(float scaleValue) {
  engine::GameObject* target = button ? button->gameObject() : gameObject();
  const engine::Vec3 s = target->transform().localScale;
  Tween::Scale(target, {s.x, scaleValue, s.z}, 0.1f).SetOwner(this);
}

// State 0 lists passed sectors, 1 those not passed, and any other value lists both. Rows are only
// added here, so RemoveButtons has to run first or the earlier rows stay alongside the new ones.
void SectorScrollList::AddButtons(int sectorState) {
  GamePlayer* gp = GamePlayer::Instance();
  engine::ObjectPool* pool = buttonObjectPool.Get();
  engine::RectTransform* content = m_contentPanel.Get();
  if (!gp || !pool || !content) return;
  for (const auto& [name, sector] : gp->Sectors()) {
    if (!sector) continue;
    const bool passed = sector->Result() == Sector::ResultType::Passed;
    if ((sectorState == 0 && !passed) || (sectorState == 1 && passed)) continue;
    engine::GameObject* row = pool->Get(content->gameObject());
    if (!row) continue;
    engine::Transform& t = row->transform();
    // A reused row can still carry the height that scale gave it while selected, so x and y go
    // back to 1.
    t.localScale = {1, 1, t.localScale.z};
    t.localPosition.z = 0;
    if (auto* view = row->GetComponent<SectorViewButton>()) view->Setup(sector, this);
  }
}

// Returns only children that belong to the pool; anything else placed under the content panel
// stays. The selection is cleared too, because its row may be handed out again for a different
// sector.
void SectorScrollList::RemoveButtons() {
  if (engine::ObjectPool* pool = buttonObjectPool.Get())
    if (engine::RectTransform* content = m_contentPanel.Get())
      for (engine::GameObject* child : content->gameObject()->Children())
        if (pool->Owns(child)) pool->Release(child);
  m_SectorViewButton.Reset();
  m_SelectedSector.reset();
}

// Keeps at most one row selected, and pressing it again deselects it. Pressing A enlarges A, then
// B shrinks A and enlarges B, and B once more leaves nothing selected.
void SectorScrollList::ProcessButtonClick(const std::shared_ptr<Sector>& sectorToExplore, SectorViewButton* svb) {
  // The null test is needed: with nothing selected, a null svb would equal the empty reference and
  // then be dereferenced.
  if (svb && m_SectorViewButton.Get() == svb) {
    svb->ScaleDown();
    m_SectorViewButton.Reset();
    m_SelectedSector.reset();
  } else {
    if (SectorViewButton* previous = m_SectorViewButton.Get()) previous->ScaleDown();
    m_SectorViewButton = engine::Ref<SectorViewButton>(svb);
    if (svb) svb->ScaleUp();
    m_SelectedSector = sectorToExplore;
  }
  // Played for selecting and deselecting alike.
  AudioManager::PlaySfx(m_SoundSector);
}

// ---------------------------------------------------------------- registration

void RegisterSectorViewTypes() {
  {
    // The names are strings separate from the member pointers, so renaming a C++ member does not
    // change the name the engine knows, and data that uses the name depends on the string. The two
    // event fields go through Custom because they need EventField's reader.
    auto r = engine::Register<DialogGlobalMapSectorInfo>();
    r.Base<DialogBase>()
        .Field("m_sectorName", &DialogGlobalMapSectorInfo::m_sectorName)
        .Field("m_sectorSize", &DialogGlobalMapSectorInfo::m_sectorSize)
        .Field("m_sectorResearched", &DialogGlobalMapSectorInfo::m_sectorResearched)
        .Field("m_PenaltyDescription", &DialogGlobalMapSectorInfo::m_PenaltyDescription)
        .Field("m_StoryIcon", &DialogGlobalMapSectorInfo::m_StoryIcon)
        .Field("m_StarsProgressBar", &DialogGlobalMapSectorInfo::m_StarsProgressBar)
        .Field("m_confirmButton", &DialogGlobalMapSectorInfo::m_confirmButton)
        .Field("m_rejectButton", &DialogGlobalMapSectorInfo::m_rejectButton)
        .Field("m_confirmTextLoc", &DialogGlobalMapSectorInfo::m_confirmTextLoc)
        .Field("m_rejectTextLoc", &DialogGlobalMapSectorInfo::m_rejectTextLoc)
        .Field("ConfirmCallback", &DialogGlobalMapSectorInfo::ConfirmCallback)
        .Field("RejectCallback", &DialogGlobalMapSectorInfo::RejectCallback)
        .Field("SendSimpleConfirmEvent", &DialogGlobalMapSectorInfo::SendSimpleConfirmEvent)
        .Field("SendSimpleRejectEvent", &DialogGlobalMapSectorInfo::SendSimpleRejectEvent)
        .Custom("ConfirmEvent", "hub message", EventField(&DialogGlobalMapSectorInfo::ConfirmEvent))
        .Custom("RejectEvent", "hub message", EventField(&DialogGlobalMapSectorInfo::RejectEvent))
        .Field("HideConfirmButton", &DialogGlobalMapSectorInfo::HideConfirmButton)
        .Field("m_hideRejectButton", &DialogGlobalMapSectorInfo::m_hideRejectButton)
        .Field("CloseOnConfirm", &DialogGlobalMapSectorInfo::CloseOnConfirm)
        .Field("CloseOnReject", &DialogGlobalMapSectorInfo::CloseOnReject)
        .Method("OnConfirmButtonClicked", &DialogGlobalMapSectorInfo::OnConfirmButtonClicked)
        .Method("OnRejectButtonClicked", &DialogGlobalMapSectorInfo::OnRejectButtonClicked);
  }
  {
    // The base is declared here as well, so that the DialogBase registration applies to this
    // dialog too.
    auto r = engine::Register<DialogGalaxyNoLives>();
    r.Base<DialogBase>()
        .Field("m_opt1Button", &DialogGalaxyNoLives::m_opt1Button)
        .Field("m_opt3Button", &DialogGalaxyNoLives::m_opt3Button)
        .Field("m_opt1ButtonText", &DialogGalaxyNoLives::m_opt1ButtonText)
        .Field("m_Opt3Part", &DialogGalaxyNoLives::m_Opt3Part)
        .Method("OnOpt1ButtonClicked", &DialogGalaxyNoLives::OnOpt1ButtonClicked)
        .Method("OnOpt3ButtonClicked", &DialogGalaxyNoLives::OnOpt3ButtonClicked);
  }
  // HandleClick is registered by name in addition to the listener that Start adds in code.
  engine::Register<SectorViewButton>()
      .Field("button", &SectorViewButton::button)
      .Field("m_SectorName", &SectorViewButton::m_SectorName)
      .Field("m_Distance", &SectorViewButton::m_Distance)
      .Field("m_Loses", &SectorViewButton::m_Loses)
      .Field("m_ShipClass", &SectorViewButton::m_ShipClass)
      .Field("m_ShipName", &SectorViewButton::m_ShipName)
      .Field("m_WinIcon", &SectorViewButton::m_WinIcon)
      .Field("m_LoseIcon", &SectorViewButton::m_LoseIcon)
      .Field("m_WinLoseIcon", &SectorViewButton::m_WinLoseIcon)
      .Field("m_ShipImage", &SectorViewButton::m_ShipImage)
      .Method("HandleClick", &SectorViewButton::HandleClick)
      .Method("ScaleUp", &SectorViewButton::ScaleUp)
      .Method("ScaleDown", &SectorViewButton::ScaleDown);
  engine::Register<SectorScrollList>()
      .Field("m_contentPanel", &SectorScrollList::m_contentPanel)
      .Field("buttonObjectPool", &SectorScrollList::buttonObjectPool)
      .Field("m_SoundSector", &SectorScrollList::m_SoundSector);
}
