#include "foundation/DataProblems.h"

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}
}  // namespace

bool DataProblems::ReportOnce(const std::string& key, const std::string& message) {
  if (!Reported().insert(key).second) return false;
  engine::Log::Error(message);
  return true;
}

void DataProblems::ResetForTests() { Reported().clear(); }

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the problems already reported.
[[maybe_unused]] const int kResetListener = engine::Engine::AddResetListener([] { DataProblems::ResetForTests(); });
}  // namespace
