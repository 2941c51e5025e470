#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; keep the console quiet apart from errors.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
