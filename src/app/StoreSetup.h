#pragma once
// Opening the preference store for the program, and what happens when it cannot be used: the
// player is told in words that name the file and chooses to retry, to go on without saving or
// to quit (a message box in a window; headless runs print the message and go on).
#include <functional>
#include <string>

#include "engine/data/PrefsStore.h"

namespace starhive {

enum class StoreChoice { Retry, GoOnWithoutSaving, Quit };

// Asked when the store cannot be used; `atStart` is true before the game has begun.
using StorePrompt = std::function<StoreChoice(const engine::StoreProblem& problem, bool atStart)>;

// The words shown for a problem (title line excluded).
std::string StoreProblemText(const engine::StoreProblem& problem, bool atStart);

// The program's prompt: a native message box in a window, stderr (once per problem kind) and
// "go on without saving" headless or when no message box can be shown.
StorePrompt SystemStorePrompt(bool headless);

// Opens the process-wide store at `path`, asking `prompt` as long as it cannot be written.
// Going on without saving keeps what could be read (a store in use by another game is then
// read, read-only). Returns false when the player chose to quit.
bool OpenPreferenceStore(const std::string& path, const StorePrompt& prompt);

// Asked whether to restore a backup; `message` names both files. True: restore.
using BackupPrompt = std::function<bool(const std::string& message)>;
BackupPrompt SystemBackupPrompt(bool headless);

// When the store (just opened, writable) records fewer finished flights ("ExpeditionsDone")
// than its newest backup, it was rolled back (a damaged or lost write-ahead log, a copied
// file): the player is offered the backup. Returns true when the backup was restored.
bool OfferNewerBackup(const std::string& path, const BackupPrompt& prompt);

// For the time of play: saves are coalesced per frame, and a commit that fails at the end of a
// frame asks `prompt` (retry commits again; going on stops asking; quit ends the program with
// kExitNotSaved). Remove undoes it and commits what was asked for.
void InstallStoreFailureHandling(StorePrompt prompt);
void RemoveStoreFailureHandling();

// The exit code of a run whose progress could not be saved.
constexpr int kExitNotSaved = 4;

// Makes everything durable at the end of the program. False (with one line on stderr naming the
// file) when changes could not be saved.
bool FinalSave();

}  // namespace starhive
