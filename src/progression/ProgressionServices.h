#pragma once
// The few managers outside this room that the profile, the catalogue and the
// statistics talk to, gathered in one table so each call is one line. The defaults
// call the real managers; tests replace single entries to watch the calls.
#include <functional>
#include <string>

#include "foundation/SimpleEvents.h"

struct ProgressionServices {
  // Achievements: a statistic changed (replace = set the value, otherwise add it).
  std::function<void(SimpleEvents id, int value, bool replace)> reportStatistic;
  // Achievements: write every achievement state from memory (after a reset).
  std::function<void()> saveAchievements;

  // Localization: the text of an id in the current language; the language id and its change.
  std::function<std::string(const std::string& id)> localizedText;
  std::function<std::string()> currentLanguage;
  std::function<void(const std::string& language)> setLanguage;

  // Audio: the close-scene effect.
  std::function<void()> playCloseSceneSound;

  // Ending the application (after a progress reset).
  std::function<void()> quitApplication;

  // The process-wide table.
  static ProgressionServices& Get();
  // Every entry back to its default (test isolation).
  static void Reset();
};
