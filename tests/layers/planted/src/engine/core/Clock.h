#pragma once
// Planted for the include check's own test: an engine header that includes a game
// header, which the table forbids.
#include "foundation/Hub.h"
