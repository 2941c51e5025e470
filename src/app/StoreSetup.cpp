/*
 * Turns a preference store that cannot be opened, read in full or written into a question for the
 * player, and acts on the answer. Opening loops over the prompt until the store opens or the
 * player gives up on saving or on the game. A newer backup is then offered, which needs the store
 * already open and writable. During play a failure handler asks the same kind of prompt, and one
 * shared flag silences it once the player has chosen to go on. The final save reports what is
 * still unsaved when the program ends.
 */
#include "app/StoreSetup.h"

#include <SDL.h>

#include <iostream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace starhive {

using engine::PrefsStore;
using engine::StoreProblem;

// The store's own message comes first and the choices follow after a blank line. Only the last
// case looks at atStart, because going on there means a new profile at the start but the running
// one later.
std::string StoreProblemText(const StoreProblem& problem, bool atStart) {
  std::string text = problem.message;
  switch (problem.kind) {
    case StoreProblem::Kind::InUse:
      text += "\n\nClose the other game and retry, or play without saving: your profile is shown as it was "
              "last saved, and nothing you do now is kept.";
      break;
    case StoreProblem::Kind::ReadOnly:
      text += "\n\nMake the file writable and retry, or play without saving.";
      break;
    case StoreProblem::Kind::WriteFailed:
      text += "\n\nFree some space (or fix the file) and retry, or play on without saving.";
      break;
    case StoreProblem::Kind::CannotOpen:
    case StoreProblem::Kind::None:
      text += atStart ? "\n\nRetry, play without saving (a new profile that is not kept), or quit."
                      : "\n\nRetry, play on without saving, or quit.";
      break;
  }
  return text;
}

// The returned function holds its own copy of headless, so it can be kept and called long after
// this call has returned.
StorePrompt SystemStorePrompt(bool headless) {
  return [headless](const StoreProblem& problem, bool atStart) {
    const std::string text = StoreProblemText(problem, atStart);
    if (!headless) {
      const SDL_MessageBoxButtonData buttons[] = {
          {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Retry"},
          {0, 1, "Play without saving"},
          {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Quit"},
      };
      SDL_MessageBoxData box{};
      box.flags = SDL_MESSAGEBOX_WARNING;
      box.title = "Starhive cannot save your progress";
      // box keeps a bare pointer into text, so text has to live until the message box has
      // returned.
      box.message = text.c_str();
      box.numbuttons = 3;
      box.buttons = buttons;
      // Starts as a value that is no button's id, so anything but 0 or 1 ends up as Quit below.
      int pressed = -1;
      // SDL returns 0 when the box was shown; otherwise control falls through to the console
      // answer used by headless runs.
      if (SDL_ShowMessageBox(&box, &pressed) == 0) {
        if (pressed == 0) return StoreChoice::Retry;
        if (pressed == 1) return StoreChoice::GoOnWithoutSaving;
        return StoreChoice::Quit;  // closed or Escape
      }
      engine::Log::Warningf("cannot show a message box ({}); the problem goes to the console", SDL_GetError());
    }
    std::cerr << "starhive: " << problem.message << " The game goes on without saving.\n";
    return StoreChoice::GoOnWithoutSaving;
  };
}

bool OpenPreferenceStore(const std::string& path, const StorePrompt& prompt) {
  for (;;) {
    if (PrefsStore::Open(path)) return true;
    const StoreProblem problem = PrefsStore::Current().Problem();
    switch (prompt(problem, true)) {
      // The continue belongs to the for loop, not the switch: the store is opened again and a
      // fresh problem is read if that fails.
      case StoreChoice::Retry: continue;
      case StoreChoice::Quit: return false;
      case StoreChoice::GoOnWithoutSaving:
        // Another game holds the store: read it anyway, so the real profile is shown.
        if (problem.kind == StoreProblem::Kind::InUse) PrefsStore::OpenReadOnly(path);
        engine::Log::Warningf("the game goes on without saving to \"{}\"", engine::Log::Neutralize(path));
        return true;
    }
  }
}

BackupPrompt SystemBackupPrompt(bool headless) {
  return [headless](const std::string& message) {
    if (!headless) {
      const SDL_MessageBoxButtonData buttons[] = {
          {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Restore the backup"},
          {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep the current save"},
      };
      SDL_MessageBoxData box{};
      box.flags = SDL_MESSAGEBOX_WARNING;
      box.title = "Starhive found a newer backup";
      box.message = message.c_str();
      box.numbuttons = 2;
      box.buttons = buttons;
      int pressed = -1;
      if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed == 1;
    }
    std::cerr << "starhive: " << message << " The current save is kept.\n";
    return false;
  };
}

// Each early return leaves the open store untouched. Only after the player has agreed is it closed
// and its file replaced.
bool OfferNewerBackup(const std::string& path, const BackupPrompt& prompt) {
  PrefsStore& store = PrefsStore::Current();
  if (store.Status() != engine::StoreStatus::Writable) return false;
  auto backups = PrefsStore::BackupPaths(path);
  if (backups.empty()) return false;
  PrefsStore backup;
  // The backup is opened in a separate PrefsStore object, so the current store stays open while
  // the two counts are compared.
  if (!backup.OpenFileReadOnly(backups.front())) return false;
  const int inBackup = backup.GetInt("ExpeditionsDone", 0);
  const int inStore = store.GetInt("ExpeditionsDone", 0);
  backup.Close();
  // Equal counts are no reason to ask: with 7 in the store, a backup with 7 is ignored and one
  // with 9 is offered.
  if (inBackup <= inStore) return false;
  const std::string message = "The save file " + path + " holds " + std::to_string(inStore) +
                              " finished flights, but its backup " + backups.front() + " holds " +
                              std::to_string(inBackup) + ": the save file seems to have lost its latest changes.";
  engine::Log::Warning(message);
  if (!prompt(message)) return false;
  // The store is closed before its file is replaced and opened again whether or not the restore
  // worked, so that play goes on with the file at path. The result speaks for the restore alone.
  PrefsStore::CloseCurrent();
  const bool restored = PrefsStore::RestoreBackup(path, backups.front());
  PrefsStore::Open(path);
  return restored;
}

namespace {
bool& GaveUpSaving() {
  // No reset: InstallStoreFailureHandling clears it at the start of every run.
  static bool v = false;
  return v;
}
}  // namespace

void InstallStoreFailureHandling(StorePrompt prompt) {
  GaveUpSaving() = false;
  PrefsStore::SetFailureHandler([prompt](const StoreProblem& first) {
    if (GaveUpSaving()) return;  // the player chose to play on: the log has the failures
    StoreProblem problem = first;
    for (;;) {
      switch (prompt(problem, false)) {
        case StoreChoice::Retry:
          if (PrefsStore::Current().Flush()) return;
          // A failed retry may have another cause than the first failure, so the next question
          // shows the current problem.
          problem = PrefsStore::Current().Problem();
          continue;
        case StoreChoice::GoOnWithoutSaving: GaveUpSaving() = true; return;
        case StoreChoice::Quit: engine::Application::Quit(kExitNotSaved); return;
      }
    }
  });
  PrefsStore::SetCoalesceSaves(true);
}

void RemoveStoreFailureHandling() {
  // Coalescing ends while the failure handler is still set, so a commit that fails in this step
  // can still reach the player.
  PrefsStore::SetCoalesceSaves(false);
  PrefsStore::SetFailureHandler({});
  GaveUpSaving() = false;
}

bool FinalSave() {
  PrefsStore& store = PrefsStore::Current();
  // Counted before the flush, which can change the number that the message below reports.
  const size_t pending = store.PendingCount();
  if (store.Flush()) return true;
  if (pending == 0 && store.Status() != engine::StoreStatus::Writable) return true;  // nothing was lost
  std::cerr << "starhive: " << pending << (pending == 1 ? " change was" : " changes were")
            << " not saved to " << (store.Problem().path.empty() ? store.Path() : store.Problem().path) << ": "
            << store.Problem().message << "\n";
  return false;
}

}  // namespace starhive
