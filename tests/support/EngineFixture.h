#pragma once
// Fresh engine state for each test: empty scenes, no routines, time at zero.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::ClearQueues();
    engine::Random::Seed(1);
  }
  void TearDown() override { engine::Engine::Reset(); }
};
