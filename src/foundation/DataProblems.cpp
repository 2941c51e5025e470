#include "foundation/DataProblems.h"

#include <set>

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
