#pragma once
// Invalid designer data met at run time is logged once, with where it is, and the
// game carries on with a safe fallback. The data validator rejects such data
// before it ships; this keeps a slipped-through fault from flooding the log.
#include <string>

struct DataProblems {
  // Logs `message` as an error the first time `key` is reported; true when it logged.
  static bool ReportOnce(const std::string& key, const std::string& message);
  static void ResetForTests();
};
