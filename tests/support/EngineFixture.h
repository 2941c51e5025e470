#pragma once
// An engine test. The test main (support/TestMain.cpp) resets the engine before and
// after every test: empty scenes, no routines, time at zero, no scripted draws, seed 1.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

class EngineTest : public ::testing::Test {};
