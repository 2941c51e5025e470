// Draws the library ("Statistics") on each of its pages at one screen size and language,
// writes every state as a PNG for people to look at, and checks what a player would
// see in it with the checks screen_capture uses (tests/capture/CaptureChecks.h):
// the dialog of the state is open, no raw token or text id shows, no text lies
// outside the screen or needs more room than its box, and texts side by side do not
// run into each other.
// Usage: library_capture WIDTH HEIGHT LANGUAGE OUT_DIR
// Exits 1 listing every problem found, 2 on a bad command line or when a state
// cannot be reached.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "CaptureChecks.h"
#include "achievements/AchievementsManager.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/scene2d/ObjectPool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "expedition/ExpeditionDialogs.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "screens/globalmap/SectorViews.h"
#include "screens/library/LibraryScreens.h"
#include "text/LocalizationManager.h"
#include "ui/DialogManager.h"

using namespace capture;

namespace {

template <typename T>
T& Find(const char* what) {
  auto found = engine::FindObjectsOfType<T>();
  if (found.empty()) Unreachable(std::string("the library has no ") + what);
  return *found.front();
}

// A profile with something on every page: causes discovered (some looked at),
// achievements under way, reached, taken and completed, statistics, and sectors of
// both kinds.
void FillProfile(GamePlayer& gp) {
  // Statistics first: their setters feed the achievements, which are set after them.
  Statistics& st = gp.m_Statistics;
  st.SetExpeditions_Successfull(14);
  st.SetExpeditions_Failed(5);
  st.SetExpeditions_Total_Moves(412);
  st.SetCredits_Earned(12840);
  st.SetExpeditions_Distance_Total(23.5f);
  st.Expeditions_Ticks = 45'296LL * 10'000'000LL;
  if (GameData* gd = GameData::Instance()) {
    for (size_t i = 1; i < gd->m_CauseOfDeathes.size(); i += 3) gd->m_CauseOfDeathes[i].Opened = true;
    for (size_t i = 1; i < gd->m_CauseOfDeathes.size(); i += 6) gd->m_CauseOfDeathes[i].Reviewed = true;
  }
  if (auto* am = Achievements::AchievementsManager::Instance()) {
    int n = 0;
    for (auto& a : am->Achievements) {
      const float goal = a.GetGoal();
      switch (n++ % 4) {
        case 0:
          a.UpdateCurrentValue(static_cast<int>(goal * 0.7f), true);
          break;
        case 1:
          a.UpdateCurrentValue(static_cast<int>(goal), true);
          break;
        case 2:
          a.UpdateCurrentValue(static_cast<int>(goal), true);
          a.ActivateNextLevel();
          break;
        default:
          a.UpdateCurrentValue(static_cast<int>(a.Levels.empty() ? 0 : a.Levels.back().Goal), true);
          while (!a.Completed()) a.ActivateNextLevel();
      }
    }
  }
  using R = Sector::ResultType;
  const R results[] = {R::Failed, R::Passed, R::Skipped, R::Passed, R::Failed, R::Passed, R::Passed};
  for (int i = 0; i < 7; ++i) {
    auto s = std::make_shared<Sector>();
    s->SetSectorName("KLM" + std::to_string(4100 + i) + "-QX");
    s->SetResult(results[i]);
    s->SetDistance(1.4f + 0.1f * static_cast<float>(i));
    s->SetDistanceDone(results[i] == R::Passed ? s->Distance() : s->Distance() * 0.45f);
    s->SetAttempts(1 + i % 3);
    s->SetSpaceshipName("Kestrel");
    gp.Sectors().Set(s->SectorName(), s);
  }
}

void OpenLibrary() {
  if (!engine::SceneManager::LoadNow("Statistics")) Unreachable("the library did not load");
  Frames(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (!ReadCommandLine(argc, argv, "library_capture")) return 2;
  SDL_Init(0);

  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::PrefsStore::Open(":memory:");
  engine::Random::Seed(1);
  engine::Prefs::SetString("currentLangugeId", lang);
  starhive::InstallOffscreenGame(W, H);

  if (!engine::SceneManager::LoadNow("LaunchExpedition")) Unreachable("the main menu did not load");
  Frames(2);
  if (auto* lm = TextUtils::LocalizationManager::Instance()) lm->SetLanguage(lang);
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) Unreachable("no GamePlayer");

  // A new profile: nothing discovered yet.
  OpenLibrary();
  Shot("stats_new");
  Find<StatisticsUpdater>("page controller").ShowDeaths();
  Shot("deaths_new");
  Find<StatisticsUpdater>("page controller").ShowSectorLibrary();
  Shot("sectors_empty");

  FillProfile(*gp);
  if (!engine::SceneManager::LoadNow("LaunchExpedition")) Unreachable("the main menu did not load again");
  Frames(2);
  Shot("menu_badge");
  OpenLibrary();
  auto& pages = Find<StatisticsUpdater>("page controller");
  Shot("stats");
  pages.ShowDeaths();
  Shot("deaths");
  auto& deaths = Find<DeathesScrollList>("deaths list");
  auto rows = deaths.buttonObjectPool->ActiveObjects();
  if (rows.empty()) Unreachable("the deaths list has no rows");
  rows.front()->GetComponent<DeathViewButton>()->HandleClick();
  Shot("death_description", "DialogActionConfirm");
  DialogManager::Instance()->CloseDialogs();
  Frames(90);
  Find<StatisticsUpdater>("page controller").ShowAchievements();
  Shot("achievements");
  Find<StatisticsUpdater>("page controller").ShowSectorLibrary();
  Frames(2);
  auto& sectors = Find<SectorScrollList>("sector list");
  auto sectorRows = sectors.buttonObjectPool->ActiveObjects();
  if (sectorRows.empty()) Unreachable("the sector library shows no sector not passed");
  sectorRows.front()->GetComponent<SectorViewButton>()->HandleClick();
  Shot("sectors_failed_picked");
  Find<Library>("sector library").ChooseSectorsToShow();
  Shot("sectors_passed");

  engine::Engine::Reset();
  for (const std::string& p : problems) std::fprintf(stderr, "%s %dx%d: %s\n", lang.c_str(), W, H, p.c_str());
  std::printf("library_capture: %d pictures in %s, %zu problems\n", shotNumber, outDir.c_str(), problems.size());
  return problems.empty() ? 0 : 1;
}
