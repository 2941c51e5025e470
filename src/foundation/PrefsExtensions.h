#pragma once
// Booleans in the preference store are the integers 1 and 0; only 1 reads as true.
#include <string>

#include "engine/data/PrefsStore.h"

struct PrefsExtensions {
  static bool GetBool(const std::string& key, bool defaultValue) {
    return engine::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
  }
  static void SetBool(const std::string& key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }
};
