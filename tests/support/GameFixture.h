#pragma once
// A game test. The test main resets the engine around every test, and with it the
// hub, the managers and every registry that registered its reset; each test starts
// on an empty in-memory preference store.
#include "engine/data/PrefsStore.h"
#include "foundation/EventHub.h"
#include "support/EngineFixture.h"

class GameTest : public EngineTest {};
