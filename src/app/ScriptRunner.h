#pragma once
// QA scripts: one command a line, '#' starts a comment line. The runner checks the
// whole script first (a malformed line is reported with its number), then runs it
// by stepping the game one frame at a time.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace starhive {

struct ScriptLine {
  int number = 0;
  std::string command;
  std::vector<std::string> args;  // split at blanks
  std::string rest;               // everything after the command, trimmed
};

class ScriptRunner;

struct ScriptCommand {
  int minArgs = 0;
  int maxArgs = 0;  // -1: any number
  std::string usage;
  // Checks the arguments when the script is read, so a malformed line is reported
  // before anything runs; returns the problem.
  std::function<std::optional<std::string>(const ScriptLine&)> check;
  // Runs the command; returns an error text when it failed (an expectation, a missing object).
  std::function<std::optional<std::string>(ScriptRunner&, const ScriptLine&)> run;
};

class ScriptRunner {
 public:
  using StepFn = std::function<void()>;

  explicit ScriptRunner(StepFn step);

  // Commands of the presentation layers register here; built-in ones are always present.
  static void RegisterCommand(const std::string& name, ScriptCommand command);
  // Adds a member to the dump object (e.g. "dialogs", "texts").
  static void SetDumpProvider(const std::string& member, std::function<nlohmann::ordered_json()> provider);

  // Parses the script; returns false and fills `errors` (one "file:line: problem" per entry).
  bool Parse(const std::string& text, const std::string& fileName, std::vector<std::string>& errors);
  bool LoadFile(const std::string& path, std::vector<std::string>& errors);
  // Runs every line; returns the exit code (0 when all passed, 1 on a failed command).
  int Run();
  bool QuitRequested() const { return quit_; }

  // For commands.
  void Step() { step_(); }
  void StepFrames(int n);
  void StepSeconds(double seconds);
  const std::string& FileName() const { return file_; }
  static nlohmann::ordered_json BuildDump();

 private:
  StepFn step_;
  std::string file_;
  std::vector<ScriptLine> lines_;
  bool quit_ = false;
};

// Files a script writes (dump, screenshot) stay inside its output folder: a relative name
// without "..". Returns the problem, naming the command, or nothing.
std::optional<std::string> CheckOutputPath(const std::string& command, const std::string& file);

// Splits a line into a command and its arguments; quoted arguments keep their blanks.
std::optional<ScriptLine> ParseScriptLine(const std::string& text, int number, std::string* error);

}  // namespace starhive
