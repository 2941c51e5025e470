#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/PrefsStore.h"

namespace {

// Every test starts from a fresh engine and leaves none of its state behind: the
// engine's reset destroys the scenes and calls every reset that a manager, registry
// or static registered (Engine::AddResetListener). Tests start with the same seed and
// an empty in-memory preference store.
class ResetAroundEveryTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    engine::Engine::Reset();
    engine::Random::Seed(1);
    engine::PrefsStore::Open(":memory:");
  }
  void OnTestEnd(const ::testing::TestInfo&) override { engine::Engine::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; keep the console quiet apart from errors.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAroundEveryTest);
  return RUN_ALL_TESTS();
}
