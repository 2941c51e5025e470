/*
 * Runs the library scene: switching its tabs, filling pooled rows and acting on presses in them.
 * StatisticsUpdater publishes the counter tokens in Awake and from Start on keeps one page or the
 * sector panel visible. The two scroll lists give their old rows back to the pool, take new ones
 * and call Setup on each row's view. Rows then write results back: a death row marks its cause as
 * reviewed in GameData, an achievement row claims rewards through the manager. Library works apart
 * from the pages, flipping between two sector lists and launching an expedition from the selected
 * sector.
 */
#include "screens/library/LibraryScreens.h"

#include <fmt/format.h>

#include <cmath>

#include "achievements/AchievementsManager.h"
#include "audio/AudioManager.h"
#include "engine/audio/AudioFields.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeFields.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/scene2d/ObjectPool.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "expedition/Inventory.h"
#include "foundation/Constants.h"
#include "foundation/EventHub.h"
#include "progression/GamePlayer.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/globalmap/SectorViews.h"
#include "text/TextLocalization.h"
#include "text/TextTokenManager.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"
#include "ui/UiFieldReaders.h"

namespace {

// Accepts null for optional objects, and skips SetActive when the object is already in the wanted
// state.
void SetShown(engine::GameObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// Hooks a button's click to a row's handler once (a pooled row is set up many times).
template <typename T>
void HookClick(engine::Ref<engine::Button>& button, T* self, bool& hooked, void (T::*handler)()) {
  // A row's Start can run through Setup as well as on its own, and Setup runs again on each reuse;
  // without this flag one press would call the handler several times.
  if (hooked) return;
  // With no button assigned, the one on the row's own object is used and stored in the field.
  if (!button) button = engine::Ref<engine::Button>(self->gameObject()->template GetComponent<engine::Button>());
  if (engine::Button* b = button.Get()) {
    // The listener holds a Ref rather than the raw pointer, so a click arriving once the row is
    // gone does nothing.
    engine::Ref<T> ref(self);
    b->onClick.AddListener([ref, handler] {
      if (T* t = ref.Get()) (t->*handler)();
    });
    // Set only after a button was found, so a later Setup can try again.
    hooked = true;
  }
}

// Pooled rows take names of their own ("Row01", "Row02", ...), so a QA script and a
// designer can tell them apart.
std::string RowName(const char* prefix, int number) { return fmt::format("{}{:02}", prefix, number); }

// Returns only the children the pool owns; anything else placed under the content panel stays
// there.
void ReleaseRows(engine::ObjectPool* pool, engine::RectTransform* content) {
  if (!pool || !content) return;
  for (engine::GameObject* child : content->gameObject()->Children())
    if (pool->Owns(child)) pool->Release(child);
}

// Callers must have checked pool and content for null, and must skip the row when the result is
// null.
engine::GameObject* TakeRow(engine::ObjectPool* pool, engine::RectTransform* content) {
  engine::GameObject* row = pool->Get(content->gameObject());
  if (!row) return nullptr;
  engine::Transform& t = row->transform();
  // A reused row may still carry the scale and depth of its earlier place. Only scale and z are
  // reset; x and y are left alone.
  t.localScale = {1, 1, 1};
  t.localPosition.z = 0;
  return row;
}

}  // namespace

// ---------------------------------------------------------------- pages

void StatisticsUpdater::SetTokens() {
  GameData* gd = GameData::Instance();
  // Entry 0 is the placeholder, so a catalogue of 21 entries gives a total of 20. An empty
  // catalogue gives -1, which is turned into 0 when the token is written.
  const int total = gd ? static_cast<int>(gd->m_CauseOfDeathes.size()) - 1 : 0;
  TextUtils::TextTokenManager::SetGlobalToken("%COD_OPENED%",
                                              TextUtils::TokenValue(std::to_string(gd ? gd->OpenedCODs() : 0)));
  TextUtils::TextTokenManager::SetGlobalToken("%COD_TOTAL%",
                                              TextUtils::TokenValue(std::to_string(total < 0 ? 0 : total)));
  auto* am = Achievements::AchievementsManager::Instance();
  // Each achievement counts three times in the total: 10 achievements give 30.
  const int achTotal = am ? static_cast<int>(am->Achievements.size()) * 3 : 0;
  TextUtils::TextTokenManager::SetGlobalToken("%ACH_TOTAL%", TextUtils::TokenValue(std::to_string(achTotal)));
  SetAchievementsToken();
}

// Kept apart from SetTokens because this number changes while the scene is open, when rewards are
// claimed; being static, it needs no live page to run.
void StatisticsUpdater::SetAchievementsToken() {
  auto* am = Achievements::AchievementsManager::Instance();
  TextUtils::TextTokenManager::SetGlobalToken("%ACH_OPENED%",
                                              TextUtils::TokenValue(std::to_string(am ? am->AchievementsTaken() : 0)));
}

void StatisticsUpdater::Awake() {
  SetTokens();
  // The event, the owner and the key "library.tokens" must match those in OnDestroy, or the
  // listener is not the one removed there.
  EventHub::Connect(SimpleEvents::StatisticsAchTaken, this, "library.tokens", [] { SetAchievementsToken(); });
  m_connected = true;
}

// The flag keeps a component whose Awake never ran from disconnecting a listener it did not add.
void StatisticsUpdater::OnDestroy() {
  if (m_connected) EventHub::Disconnect(SimpleEvents::StatisticsAchTaken, this, "library.tokens");
  m_connected = false;
}

void StatisticsUpdater::Start() {
  // ShowTab ignores a request for the current tab, so m_tab is set to -1 to let the opening call
  // at the end through. The same -1 tells ShowTab to play no page sound for it.
  const int first = m_tab;
  m_tab = -1;
  for (int i = 0; i < static_cast<int>(m_Tabs.size()); ++i) {
    engine::Button* b = m_Tabs[static_cast<size_t>(i)].Get();
    if (!b) continue;
    engine::Ref<StatisticsUpdater> self(this);
    b->onClick.AddListener([self, i] {
      if (StatisticsUpdater* s = self.Get()) s->ShowTab(i);
    });
  }
  ShowTab(first);
}

// Keys are ignored while a dialog is open. At most one action runs per frame, with Back first.
// Paging wraps round: Right on tab 3 gives (3 + 1) % 4 = 0, Left on tab 0 gives (0 + 4 - 1) % 4 =
// 3.
void StatisticsUpdater::Update() {
  if (DialogManager::IsAnyDialogOpen()) return;
  if (engine::Input::GetKeyUp(engine::Key::Back)) CloseScene();
  else if (engine::Input::GetKeyUp(engine::Key::Right)) NextTab();
  else if (engine::Input::GetKeyUp(engine::Key::Left)) PrevTab();
}

void StatisticsUpdater::ArrangePages(int idx) {
  // Moves a page to the last place among its siblings, index ChildCount - 1, or 0 for a page with
  // no parent. A missing page is skipped.
  auto front = [this](int i) {
    if (engine::GameObject* p = pages.size() > static_cast<size_t>(i) ? pages[static_cast<size_t>(i)].Get() : nullptr)
      p->SetSiblingIndex(static_cast<int>(p->Parent() ? p->Parent()->ChildCount() : 1) - 1);
  };
  // The page moved last ends in front, so the order of the calls matters. With three pages as the
  // only children, case 0 leaves them ordered 2, 1, 0.
  switch (idx) {
    case 0:
      front(1);
      front(0);
      break;
    case 1:
      front(1);
      break;
    case 2:
      front(1);
      front(2);
      break;
    default:
      // Returns before the loop below, so an unknown index hides nothing.
      return;
  }
  // The pages are stacked; only the front one is drawn and answers presses.
  for (size_t i = 0; i < pages.size(); ++i) SetShown(pages[i].Get(), static_cast<int>(i) == idx);
}

void StatisticsUpdater::ShowTab(int tab) {
  if (tab < 0 || tab >= kTabCount) return;
  // This is what makes the active tab's button do nothing when pressed.
  if (tab == m_tab) return;
  const bool turning = m_tab >= 0;
  // Must be set before MarkTabs, which reads m_tab to pick the active button.
  m_tab = tab;
  if (tab == kSectorTab) {
    // The sector panel is not one of the pages, so all of them are hidden here and ArrangePages is
    // not called.
    for (auto& p : pages) SetShown(p.Get(), false);
  } else {
    ArrangePages(tab);
  }
  SetShown(m_SectorLibrary.Get(), tab == kSectorTab);
  MarkTabs();
  if (turning) AudioManager::PlaySfx(m_SoundPage);
}

void StatisticsUpdater::MarkTabs() {
  for (size_t i = 0; i < m_Tabs.size(); ++i) {
    engine::Button* b = m_Tabs[i].Get();
    if (!b) continue;
    const bool active = static_cast<int>(i) == m_tab;
    if (auto* img = b->gameObject()->GetComponent<engine::Image>()) {
      const std::string& sprite = active ? m_TabActiveSprite : m_TabSprite;
      // An empty sprite name leaves the button's picture as it is.
      if (!sprite.empty()) img->SetSprite(sprite);
    }
  }
}

void StatisticsUpdater::CloseScene() { engine::SceneManager::Load("LaunchExpedition"); }

void StatisticsViewButton::Start() { Refresh(); }

void StatisticsViewButton::Refresh() {
  if (auto* label = m_StatLabel.Get()) label->SetCompositeTextID(m_StatID);
  // Without a player the text stays empty and the value falls back to the dash as well.
  GamePlayer* gp = GamePlayer::Instance();
  if (auto* value = m_StatValue.Get()) {
    // A statistic with nothing to show yet (no favourite ship before the first flight) shows a dash.
    std::string text = gp ? gp->m_Statistics.GetStatValue(m_StatValueID) : std::string();
    value->SetText(text.empty() ? "\u2014" : text);
  }
}

// ---------------------------------------------------------------- causes of death

void DeathViewButton::Start() { HookClick(button, this, m_hooked, &DeathViewButton::HandleClick); }

void DeathViewButton::Setup(int index, DeathesScrollList* list) {
  // The list may set a row up before the row's own Start has run, so the click is hooked here too;
  // the flag in HookClick makes the second call harmless.
  Start();
  _scrollList = engine::Ref<DeathesScrollList>(list);
  m_index = index;
  GameData* gd = GameData::Instance();
  // The two arms of the conditional yield one temporary vector, a copy when there is game data,
  // and the reference keeps it alive to the end of the method. Writing to it would not reach
  // GameData, which is why HandleClick goes through the catalogue itself.
  const auto& causes = gd ? gd->m_CauseOfDeathes : std::vector<GameData::CauseOfDeath>{};
  const bool known =
      index > 0 && static_cast<size_t>(index) < causes.size() && causes[static_cast<size_t>(index)].Opened;
  // The row keeps its own copy, so a later change in the catalogue shows only after another Setup.
  // An undiscovered cause gets entry 0, and an empty catalogue a default-constructed one.
  if (known) _cod = causes[static_cast<size_t>(index)];
  else if (!causes.empty()) _cod = causes.front();
  else _cod = {};
  if (auto* t = CoDText.Get()) t->SetTextID(_cod.Id);
  if (auto* icon = CoDIcon.Get()) icon->SetSprite(_cod.Image);
  SetShown(NotificationIcon.Get(), known && !_cod.Reviewed);
}

void DeathViewButton::HandleClick() {
  if (DialogManager::IsAnyDialogShown()) return;
  GameData* gd = GameData::Instance();
  engine::GameObject* badge = NotificationIcon.Get();
  // A visible badge means the cause is discovered and not yet reviewed, so flags are changed and
  // saved only on the first look. The index is checked again before it is used on the catalogue.
  if (gd && badge && badge->activeSelf() && m_index > 0 && static_cast<size_t>(m_index) < gd->m_CauseOfDeathes.size()) {
    gd->m_CauseOfDeathes[static_cast<size_t>(m_index)].Reviewed = true;
    // The row's copy has to follow the catalogue, since Cause() returns the copy.
    _cod.Reviewed = true;
    gd->SaveCODFlags();
    SetShown(badge, false);
  }
  // One clip on the list serves its rows; it plays even if no confirm dialog is found.
  if (DeathesScrollList* list = _scrollList.Get()) AudioManager::PlaySfx(list->m_SoundOpen);
  if (auto* confirm = DialogManager::FindDialog<DialogActionConfirm>()) {
    // Reads the row's copy, so an undiscovered cause opens with the placeholder's description and
    // picture.
    confirm->SetNotice(_cod.DescId, Constants::TextIds::c_ID_OK);
    if (engine::Image* icon = confirm->Icon()) icon->SetSprite(_cod.Image);
    confirm->Open();
  }
}

void DeathesScrollList::Start() { RefreshDisplay(); }

void DeathesScrollList::RefreshDisplay() {
  engine::ObjectPool* pool = buttonObjectPool.Get();
  engine::RectTransform* content = m_contentPanel.Get();
  // Comes before the checks on game data, so with no data the list ends up without its old pooled
  // rows.
  ReleaseRows(pool, content);
  GameData* gd = GameData::Instance();
  if (!gd || !pool || !content) return;
  // Cause 0 is the placeholder of every undiscovered cause and has no row of its own.
  for (int i = 1; i < static_cast<int>(gd->m_CauseOfDeathes.size()); ++i) {
    engine::GameObject* row = TakeRow(pool, content);
    if (!row) continue;
    // The number is the catalogue index, so cause 3 is always named "Row03", even if an earlier
    // row could not be taken.
    row->SetName(RowName("Row", i));
    if (auto* view = row->GetComponent<DeathViewButton>()) view->Setup(i, this);
  }
}

// ---------------------------------------------------------------- achievements

const std::map<std::string, InventoryItemId>& AchievementsViewButton::rewardMapping() {
  // The five of the designer's reward icons, and the power-ups the ladders also give.
  static const std::map<std::string, InventoryItemId> mapping{
      {"Money", InventoryItemId::Credits},
      {"Mineral1", InventoryItemId::Mineral1},
      {"Mineral2", InventoryItemId::Mineral2},
      {"Mineral3", InventoryItemId::Mineral3},
      {"Mineral4", InventoryItemId::Mineral4},
      {"PowerUpEnergy", InventoryItemId::PowerUpEnergy},
      {"PowerUpHealth", InventoryItemId::PowerUpHealth},
      {"PowerUpStrength", InventoryItemId::PowerUpStrength},
  };
  return mapping;
}

// The search goes on after the inserted value, so inserted text is not scanned again. With goal
// 2.5, "{0} of {0}" becomes "2.5 of 2.5"; a format without "{0}" comes back unchanged.
std::string AchievementsViewButton::FormatDescription(const std::string& format, float goal) {
  std::string out = format;
  const std::string value = fmt::format("{}", goal);
  for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size()))
    out.replace(at, 3, value);
  return out;
}

std::string AchievementsViewButton::ProgressText(const Achievements::Achievement& a) {
  // The cast drops any fraction of the current value, while the goal is printed as it is.
  return fmt::format("{}/{}", static_cast<int64_t>(a.GetCurrentValue()), a.GetGoal());
}

int AchievementsViewButton::ProgressPercent(const Achievements::Achievement& a) {
  const float goal = a.GetGoal();
  // Guards the division below; a goal of zero or less counts as reached.
  if (goal <= 0) return 100;
  // In the default rounding mode halves go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8
  // is 37.5 and gives 38. The result is not capped, so 12 of 10 gives 120.
  return static_cast<int>(std::nearbyint(static_cast<double>(a.GetCurrentValue()) * 100.0 / static_cast<double>(goal)));
}

void AchievementsViewButton::Start() { HookClick(button, this, m_hooked, &AchievementsViewButton::Claim); }

void AchievementsViewButton::Setup(Achievements::Achievement* a, AchievementsScrollList* list) {
  Start();
  // Only the address is kept, and it points into the manager's Achievements, so those elements
  // must stay in place while the row uses them.
  achievement = a;
  scrollList = engine::Ref<AchievementsScrollList>(list);
  Refresh();
}

void AchievementsViewButton::ApplyDescription() {
  auto* loc = description.Get();
  if (!loc || !achievement) return;
  // Remembers the raw format this text was made from; LateUpdate compares against it to notice a
  // new one.
  m_lastFormat = loc->stringValue();
  if (auto* setter = loc->stringSetter()) setter->SetText(FormatDescription(m_lastFormat, achievement->GetGoal()));
}

void AchievementsViewButton::LateUpdate() {
  // The label writes its raw format again when the language changes; put the goal back in.
  auto* loc = description.Get();
  if (loc && achievement && loc->stringValue() != m_lastFormat) ApplyDescription();
  else if (loc && achievement) {
    // Covers the label writing the same format again, which the comparison above cannot see. Once
    // the goal is filled in no "{0}" remains, so the text is not rebuilt every frame.
    if (auto* setter = loc->stringSetter(); setter && setter->GetText().find("{0}") != std::string::npos)
      ApplyDescription();
  }
}

void AchievementsViewButton::Refresh() {
  // The stage icons' own pictures are recorded once, before the loop at the end can replace them;
  // recording them later could store shipIcon as a default. An unset icon adds an empty string to
  // keep the indexes aligned.
  if (m_stageDefaults.size() != stageIcons.size()) {
    m_stageDefaults.clear();
    for (auto& icon : stageIcons) m_stageDefaults.push_back(icon ? icon->sprite() : std::string());
  }
  if (!achievement) return;
  const Achievements::Achievement& a = *achievement;
  if (auto* loc = description.Get()) {
    // The id has to be set first, because ApplyDescription reads the label's text.
    loc->SetTextID(a.DescriptionId);
    ApplyDescription();
  }
  // These two flags choose what the row shows: the label follows completed, the claim button
  // follows achieved, and the bar with its text appears only when neither holds.
  const bool completed = a.Completed();
  const bool achieved = a.LevelAchieved();
  if (ProgressBar* bar = progressBar.Get()) {
    SetShown(bar->gameObject(), !completed && !achieved);
    bar->SetValue(ProgressPercent(a));
  }
  if (engine::Text* t = progressText.Get()) {
    SetShown(t->gameObject(), !completed && !achieved);
    t->SetText(ProgressText(a));
  }
  if (engine::Text* t = progressPercent.Get()) t->SetText(std::to_string(ProgressPercent(a)) + "%");
  if (engine::Button* b = button.Get()) SetShown(b->gameObject(), achieved);
  SetShown(labelCompleted.Get(), completed);
  const auto& rewards = a.Rewards();
  for (auto& ref : rewardsIV) {
    engine::GameObject* icon = ref.Get();
    if (!icon) continue;
    // The icon object's name decides its item: an icon called "Mineral2" shows the count of
    // InventoryItemId::Mineral2. It is hidden when the name is not in the mapping or the current
    // rewards lack that item. If an item is listed twice, the first count is shown.
    const auto it = rewardMapping().find(icon->Name());
    const Achievements::AchievementReward* found = nullptr;
    if (it != rewardMapping().end())
      for (const auto& r : rewards)
        if (r.ItemId == it->second) {
          found = &r;
          break;
        }
    SetShown(icon, found != nullptr);
    if (!found) continue;
    if (engine::GameObject* v = icon->Find("Value"))
      if (auto* t = v->GetComponent<engine::Text>()) t->SetText(std::to_string(found->Count));
  }
  // At level 2 icons 0 and 1 show shipIcon and icon 2 its own picture. The check at the top of the
  // method keeps m_stageDefaults as long as stageIcons, so index i exists in both.
  for (size_t i = 0; i < stageIcons.size(); ++i)
    if (engine::Image* img = stageIcons[i].Get())
      img->SetSprite(static_cast<int>(i) < a.GetLevel() ? shipIcon : m_stageDefaults[i]);
}

void AchievementsViewButton::Claim() {
  if (!achievement || DialogManager::IsAnyDialogShown()) return;
  auto* am = Achievements::AchievementsManager::Instance();
  // The state is checked again here because Claim is also registered as a method and can be called
  // without the button being visible.
  if (!am || !achievement->LevelAchieved()) return;
  AudioManager::PlaySfx(m_claimSound);
  GamePlayer* gp = GamePlayer::Instance();
  // Noted in the callback and acted on after it, so the profile is saved once however many credit
  // rewards there are, and not at all for items alone.
  bool credits = false;
  // The callback captures locals by reference, so it must run before TakeLevelRewards returns and
  // must not be stored.
  am->TakeLevelRewards(*achievement, [&](const Achievements::AchievementReward& r) {
    if (r.ItemId == InventoryItemId::Credits) {
      if (gp) gp->SetPlayerCredits(gp->PlayerCredits() + r.Count);
      credits = true;
    } else if (Inventory* inv = Inventory::Instance()) {
      inv->AddItem(r.ItemId, r.Count);
    }
  });
  // Credits live in the profile: write it at once, so quitting now keeps them.
  if (credits && gp) gp->SaveData();
  Refresh();
}

void AchievementsScrollList::Start() { RefreshDisplay(); }

void AchievementsScrollList::RefreshDisplay() {
  engine::ObjectPool* pool = buttonObjectPool.Get();
  engine::RectTransform* content = m_contentPanel.Get();
  ReleaseRows(pool, content);
  auto* am = Achievements::AchievementsManager::Instance();
  if (!am || !pool || !content) return;
  int n = 0;
  // Must stay a reference: Setup keeps the address, and that of a loop copy would be dead after
  // the pass.
  for (auto& a : am->Achievements) {
    engine::GameObject* row = TakeRow(pool, content);
    if (!row) continue;
    // Counts only rows that were really taken, so the names run without gaps, unlike those of the
    // death rows.
    row->SetName(RowName("Ach", ++n));
    if (auto* view = row->GetComponent<AchievementsViewButton>()) view->Setup(&a, this);
  }
}

// ---------------------------------------------------------------- sector library

GamePlayer* Library::Player() const { return m_GamePlayer ? m_GamePlayer.Get() : GamePlayer::Instance(); }

void Library::Start() {
  // A second Start would add another click listener and flip the list.
  if (m_started) return;
  m_started = true;
  m_GamePlayer = engine::Ref<GamePlayer>(GamePlayer::Instance());
  if (engine::Button* b = m_ButtonStart.Get()) {
    engine::Ref<Library> self(this);
    b->onClick.AddListener([self] {
      if (Library* l = self.Get()) l->StartExpedition();
    });
  }
  // ChooseSectorsToShow flips this flag before using it, so starting from true opens the list of
  // sectors not passed.
  m_showCompleted = true;
  // The first list shown is that of the sectors not passed; no page sound for it.
  const engine::AudioClipRef sound = m_SoundPage;
  // The clip is taken out for the one call below, which ends by playing m_SoundPage, and is then
  // put back for later switches.
  m_SoundPage = {};
  ChooseSectorsToShow();
  m_SoundPage = sound;
}

void Library::Update() {
  // The Library panel is the fourth tab of the scene; Up/Down switch its two lists.
  if (DialogManager::IsAnyDialogOpen()) return;
  // With just two lists, Up and Down do the same thing.
  if (engine::Input::GetKeyUp(engine::Key::Up) || engine::Input::GetKeyUp(engine::Key::Down)) ChooseSectorsToShow();
  else if (engine::Input::GetKeyUp(engine::Key::Enter)) StartExpedition();
}

void Library::ChooseSectorsToShow() {
  // Flipped first: the title, the start button and the list below all depend on the new value.
  m_showCompleted = !m_showCompleted;
  if (auto* title = m_Title.Get()) title->SetTextID(m_showCompleted ? "ID_SECTORS_COMPLETED" : "ID_SECTORS_FAILED");
  if (engine::Button* b = m_ButtonStart.Get()) SetShown(b->gameObject(), !m_showCompleted);
  if (SectorScrollList* list = m_ScrollList.Get()) {
    // 0 asks the list for the passed sectors, 1 for those not passed.
    list->RefreshDisplay(m_showCompleted ? 0 : 1);
    int rows = 0;
    if (engine::RectTransform* content = list->m_contentPanel.Get())
      for (engine::GameObject* child : content->gameObject()->Children()) {
        // Inactive children are neither named nor counted, so the empty note depends on the
        // visible rows alone. The list must be refreshed before this count.
        if (!child->activeSelf()) continue;
        child->SetName(RowName("Sector", ++rows));
      }
    SetShown(m_EmptyNote.Get(), rows == 0);
  }
  AudioManager::PlaySfx(m_SoundPage);
}

void Library::StartExpedition() {
  if (DialogManager::IsAnyDialogShown()) return;
  SectorScrollList* list = m_ScrollList.Get();
  GamePlayer* gp = Player();
  // Hiding the start button is not enough, since Enter also leads here; the flag blocks a launch
  // from the list of passed sectors.
  if (!list || !gp || m_showCompleted) return;
  std::shared_ptr<Sector> sector = list->SelectedSector();
  // Nothing happens while no sector is selected, for example when the list is empty.
  if (!sector) return;
  gp->LaunchExpedition("LaunchExpedition", sector);
}

void Library::CloseScene() { engine::SceneManager::Load("LaunchExpedition"); }

// ---------------------------------------------------------------- registration

void RegisterLibraryTypes() {
  // Members are registered under quoted names, so a name and its users must change together. The
  // tabs are registered as four methods without arguments instead of ShowTab, which needs a tab
  // number.
  engine::Register<StatisticsUpdater>()
      .Field("pages", &StatisticsUpdater::pages)
      .Field("m_SectorLibrary", &StatisticsUpdater::m_SectorLibrary)
      .Field("m_Tabs", &StatisticsUpdater::m_Tabs)
      .Field("m_TabSprite", &StatisticsUpdater::m_TabSprite)
      .Field("m_TabActiveSprite", &StatisticsUpdater::m_TabActiveSprite)
      .Field("m_SoundPage", &StatisticsUpdater::m_SoundPage)
      .Method("ShowStatistics", &StatisticsUpdater::ShowStatistics)
      .Method("ShowDeaths", &StatisticsUpdater::ShowDeaths)
      .Method("ShowAchievements", &StatisticsUpdater::ShowAchievements)
      .Method("ShowSectorLibrary", &StatisticsUpdater::ShowSectorLibrary)
      .Method("NextTab", &StatisticsUpdater::NextTab)
      .Method("PrevTab", &StatisticsUpdater::PrevTab)
      .Method("CloseScene", &StatisticsUpdater::CloseScene);
  engine::Register<StatisticsViewButton>()
      .Field("m_StatLabel", &StatisticsViewButton::m_StatLabel)
      .Field("m_StatValue", &StatisticsViewButton::m_StatValue)
      .Field("m_StatID", &StatisticsViewButton::m_StatID)
      .Field("m_StatValueID", &StatisticsViewButton::m_StatValueID);
  // The cause and its index are not registered; they are filled by Setup each time the row is
  // used.
  engine::Register<DeathViewButton>()
      .Field("button", &DeathViewButton::button)
      .Field("CoDText", &DeathViewButton::CoDText)
      .Field("CoDIcon", &DeathViewButton::CoDIcon)
      .Field("NotificationIcon", &DeathViewButton::NotificationIcon)
      .Method("HandleClick", &DeathViewButton::HandleClick);
  engine::Register<DeathesScrollList>()
      .Field("m_contentPanel", &DeathesScrollList::m_contentPanel)
      .Field("buttonObjectPool", &DeathesScrollList::buttonObjectPool)
      .Field("m_SoundOpen", &DeathesScrollList::m_SoundOpen);
  engine::Register<AchievementsViewButton>()
      .Field("button", &AchievementsViewButton::button)
      .Field("description", &AchievementsViewButton::description)
      .Field("stageIcons", &AchievementsViewButton::stageIcons)
      .Field("progressBar", &AchievementsViewButton::progressBar)
      .Field("progressText", &AchievementsViewButton::progressText)
      .Field("progressPercent", &AchievementsViewButton::progressPercent)
      .Field("labelCompleted", &AchievementsViewButton::labelCompleted)
      .Field("shipIcon", &AchievementsViewButton::shipIcon)
      .Field("rewardsIV", &AchievementsViewButton::rewardsIV)
      .Field("m_claimSound", &AchievementsViewButton::m_claimSound)
      .Method("Claim", &AchievementsViewButton::Claim);
  engine::Register<AchievementsScrollList>()
      .Field("m_contentPanel", &AchievementsScrollList::m_contentPanel)
      .Field("buttonObjectPool", &AchievementsScrollList::buttonObjectPool);
  // m_GamePlayer is left out because Start fills it from the running player.
  engine::Register<Library>()
      .Field("m_ScrollList", &Library::m_ScrollList)
      .Field("m_ButtonStart", &Library::m_ButtonStart)
      .Field("m_Title", &Library::m_Title)
      .Field("m_EmptyNote", &Library::m_EmptyNote)
      .Field("m_SoundPage", &Library::m_SoundPage)
      .Method("ChooseSectorsToShow", &Library::ChooseSectorsToShow)
      .Method("StartExpedition", &Library::StartExpedition)
      .Method("CloseScene", &Library::CloseScene);
}
