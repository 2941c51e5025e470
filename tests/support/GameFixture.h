#pragma once
// Fresh engine, hub and preference store for each game test.
#include "engine/data/PrefsStore.h"
#include "foundation/EventHub.h"
#include "support/EngineFixture.h"

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EventHub::ResetForTests();
    engine::PrefsStore::Open(":memory:");
    engine::Prefs::DeleteAll();
  }
  void TearDown() override {
    EngineTest::TearDown();
    EventHub::ResetForTests();
  }
};
