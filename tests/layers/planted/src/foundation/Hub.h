#pragma once
// A game header that the planted engine header below must not include.
#include "engine/core/Clock.h"
