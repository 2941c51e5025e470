// The engine's reset forgets the game's state: every manager, registry and static
// registered its reset once, so no fixture needs a list of them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "foundation/DataProblems.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "foundation/SingletonManager.h"
#include "support/GameFixture.h"

namespace {

class EngineReset : public GameTest {};

// Changes one thing in each part that holds state, resets once, then reads every one of them back
// through the same calls that changed or used it.
TEST_F(EngineReset, ForgetsTheHubTheServicesTheReportsAndTheManagersFlag) {
  engine::LogCapture log;
  int heard = 0;
  EventHub::Connect(SimpleEvents::InventoryChanged, this, "count", [&] { ++heard; });
  int reports = 0;
  // Replacing this function makes its counter the witness: a count still at 0 after the later call
  // shows that the lambda is no longer installed.
  GameServices::Get().reportStatistic = [&](SimpleEvents, int, bool) { ++reports; };
  game_services::SetToken("%TURN_NUMBER%", "4");
  // The true, false pair proves that the report was remembered, which gives the third call after
  // the reset its meaning.
  EXPECT_TRUE(DataProblems::ReportOnce("reset-test", "bad data"));
  EXPECT_FALSE(DataProblems::ReportOnce("reset-test", "bad data"));
  SingletonManager::s_isInstantiated = true;
  // Nothing in the test draws these two values, so a queue of 0 at the end comes from the reset.
  engine::Random::QueueInts({3, 4});

  engine::Engine::Reset();

  EventHub::SendSimpleEvent(SimpleEvents::InventoryChanged);
  EXPECT_EQ(heard, 0) << "the hub forgot its listeners";
  GameServices::Get().reportStatistic(SimpleEvents::StatisticsDronesUsed, 1, false);
  EXPECT_EQ(reports, 0) << "the services are the real ones again";
  EXPECT_EQ(game_services::GetToken("%TURN_NUMBER%"), "");
  EXPECT_TRUE(DataProblems::ReportOnce("reset-test", "bad data")) << "a new run reports again";
  EXPECT_FALSE(SingletonManager::s_isInstantiated);
  EXPECT_EQ(engine::Random::QueuedInts(), 0u);
}

}  // namespace
