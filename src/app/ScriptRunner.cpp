/*
 * Reads QA scripts and runs them against the game, one command per line. Parse splits each line,
 * looks its command up in a program-wide table and checks the arguments, so mistakes are collected
 * before anything runs. Run then executes the kept lines in order and stops at the first failure,
 * at a quit command or when the application is asked to quit. Commands advance the game through
 * StepFrames and StepSeconds, which call the step function given to the constructor. BuildDump
 * gathers the game's state from registered providers for the dump command.
 */
#include "app/ScriptRunner.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace starhive {
namespace {
using Json = nlohmann::ordered_json;

// The table is built on first use, so a command can be registered at any point of the start-up. It
// is shared by every runner.
std::map<std::string, ScriptCommand>& Commands() {
  // Set once per program: the table of script commands.
  static std::map<std::string, ScriptCommand> c;
  return c;
}
// A vector rather than a map: providers run in the order in which they were first registered.
std::vector<std::pair<std::string, std::function<Json()>>>& DumpProviders() {
  // Set once per program: the sections of the state dump.
  static std::vector<std::pair<std::string, std::function<Json()>>> p;
  return p;
}

// The carriage return is in the set because LoadFile reads in binary, where a line ended by CR LF
// keeps its CR after getline. Text made only of blanks gives an empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The whole text has to be used up, so "1.5s" and an empty string fail. from_chars also reads
// "inf" and "nan", which the last test rejects.
bool ParseNumber(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Negative numbers pass here and are refused by the caller; a number too large for an int fails.
bool ParseCount(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// The seconds a "wait" may ask for, the frames a "frames" may ask for: an hour of game time.
// More is a typo (1e300) that would hang the run, or overflow a frame count.
constexpr double kMaxWaitSeconds = 3600.0;
constexpr int kMaxFrames = 3600 * 60;

// Used both when the script is read and when the line runs. l.args[0] exists because the command
// is registered with at least one argument and Parse tests the count first. "1e300" is a finite
// number, so it is the limit that stops it.
std::optional<std::string> CheckWait(const ScriptLine& l, double& s) {
  if (!ParseNumber(l.args[0], s) || s < 0) return "wait: expected a number of seconds, got '" + l.args[0] + "'";
  if (s > kMaxWaitSeconds)
    return "wait: " + l.args[0] + " seconds is more than the " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
           " a script may wait at once";
  return std::nullopt;
}

std::optional<std::string> CheckFrames(const ScriptLine& l, int& n) {
  if (!ParseCount(l.args[0], n) || n < 0) return "frames: expected a whole number, got '" + l.args[0] + "'";
  if (n > kMaxFrames)
    return "frames: " + l.args[0] + " is more than the " + std::to_string(kMaxFrames) +
           " frames a script may step at once";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckOutputPath(const std::string& command, const std::string& file) {
  std::filesystem::path p(file);
  if (file.empty()) return command + ": expected a file name";
  // On Windows a path can have a root name without a root directory, as in "C:x", so both are
  // tested.
  if (p.has_root_name() || p.has_root_directory())
    return command + ": '" + file + "' is not a name inside the output folder (no absolute paths)";
  // Compares whole path components: "a/../b" is refused, while "a..b" is an ordinary name.
  for (const auto& part : p)
    if (part == "..") return command + ": '" + file + "' leaves the output folder ('..')";
  return std::nullopt;
}

namespace {

void RegisterBuiltins() {
  auto& c = Commands();
  // "wait" stands for the whole set: once it is in the table, the built-in commands are not
  // entered again.
  if (c.count("wait")) return;
  // The members are the least and greatest number of arguments, the usage text, the check made
  // while reading and the action. A null check means that only the number of arguments is tested.
  c["wait"] = {1, 1, "wait SECONDS",
               [](const ScriptLine& l) -> std::optional<std::string> {
                 double s = 0;
                 return CheckWait(l, s);
               },
               [](ScriptRunner& r, const ScriptLine& l) -> std::optional<std::string> {
                 double s = 0;
                 // The check made while reading keeps no result, so the number is parsed again
                 // here.
                 if (auto err = CheckWait(l, s)) return err;
                 r.StepSeconds(s);
                 return std::nullopt;
               }};
  c["frames"] = {1, 1, "frames N",
                 [](const ScriptLine& l) -> std::optional<std::string> {
                   int n = 0;
                   return CheckFrames(l, n);
                 },
                 [](ScriptRunner& r, const ScriptLine& l) -> std::optional<std::string> {
                   int n = 0;
                   if (auto err = CheckFrames(l, n)) return err;
                   r.StepFrames(n);
                   return std::nullopt;
                 }};
  c["expect-scene"] = {1, 1, "expect-scene NAME", nullptr,
                       [](ScriptRunner&, const ScriptLine& l) -> std::optional<std::string> {
                         const std::string& cur = engine::SceneManager::ActiveName();
                         if (cur != l.args[0]) return "expect-scene: expected '" + l.args[0] + "', the scene is '" + cur + "'";
                         return std::nullopt;
                       }};
  c["dump"] = {1, 1, "dump FILE",
               [](const ScriptLine& l) -> std::optional<std::string> { return CheckOutputPath("dump", l.args[0]); },
               [](ScriptRunner&, const ScriptLine& l) -> std::optional<std::string> {
                 if (auto err = CheckOutputPath("dump", l.args[0])) return err;
                 std::ofstream out(l.args[0], std::ios::binary | std::ios::trunc);
                 if (!out) return "dump: cannot write '" + l.args[0] + "'";
                 // With the replace handler, text that is not valid UTF-8 gets replacement
                 // characters; the default handler would throw and end the run.
                 out << ScriptRunner::BuildDump().dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
                 if (!out) return "dump: writing '" + l.args[0] + "' failed";
                 return std::nullopt;
               }};
  c["quit"] = {0, 0, "quit", nullptr, [](ScriptRunner&, const ScriptLine&) -> std::optional<std::string> {
                 engine::Application::Quit(0);
                 return std::nullopt;
               }};
}
}  // namespace

// For example, tap "Play now" 2 gives the command tap and the arguments Play now and 2. Quotes may
// also sit inside a word: a"b c"d is the single argument ab cd.
std::optional<ScriptLine> ParseScriptLine(const std::string& text, int number, std::string* error) {
  ScriptLine line;
  line.number = number;
  std::string t = Trim(text);
  size_t sp = t.find_first_of(" \t");
  line.command = t.substr(0, sp);
  line.rest = sp == std::string::npos ? std::string() : Trim(t.substr(sp));
  // Arguments split at blanks; "double quotes" keep blanks inside one argument.
  std::string cur;
  bool inQuotes = false, have = false;
  for (char ch : line.rest) {
    if (ch == '"') {
      inQuotes = !inQuotes;
      // A quote alone starts an argument, so "" yields an empty one instead of vanishing.
      have = true;
    } else if ((ch == ' ' || ch == '\t') && !inQuotes) {
      if (have) line.args.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += ch;
      have = true;
    }
  }
  if (inQuotes) {
    if (error) *error = "unclosed quote";
    return std::nullopt;
  }
  if (have) line.args.push_back(cur);
  return line;
}

ScriptRunner::ScriptRunner(StepFn step) : step_(std::move(step)) { RegisterBuiltins(); }

void ScriptRunner::RegisterCommand(const std::string& name, ScriptCommand command) {
  // The built-ins go in first, so a command registered under one of their names replaces it and is
  // not overwritten when a runner is constructed later.
  RegisterBuiltins();
  Commands()[name] = std::move(command);
}

void ScriptRunner::SetDumpProvider(const std::string& member, std::function<Json()> provider) {
  for (auto& [m, p] : DumpProviders())
    if (m == member) {
      // Replacing in place keeps the section's position and avoids running two providers for one
      // member.
      p = std::move(provider);
      return;
    }
  DumpProviders().emplace_back(member, std::move(provider));
}

Json ScriptRunner::BuildDump() {
  Json dump = Json::object();
  dump["scene"] = engine::SceneManager::ActiveName();
  // These members exist even when no provider fills them, so a reader of the dump can rely on
  // them. Assigning to one later keeps its place in the ordered object.
  dump["dialogs"] = Json::array();
  dump["texts"] = Json::array();
  dump["prefs"] = Json::object();
  for (auto& [member, provider] : DumpProviders()) dump[member] = provider();
  return dump;
}

bool ScriptRunner::Parse(const std::string& text, const std::string& fileName, std::vector<std::string>& errors) {
  file_ = fileName;
  lines_.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  // The caller's list may already hold errors from elsewhere; only those added by this call decide
  // the result.
  size_t before = errors.size();
  while (std::getline(in, raw)) {
    ++number;
    std::string t = Trim(raw);
    // A # starts a comment only as the first character after blanks; later in a line it belongs to
    // an argument.
    if (t.empty() || t[0] == '#') continue;
    std::string err;
    auto line = ParseScriptLine(t, number, &err);
    auto where = fileName + ":" + std::to_string(number) + ": ";
    if (!line) {
      errors.push_back(where + err);
      continue;
    }
    auto it = Commands().find(line->command);
    if (it == Commands().end()) {
      errors.push_back(where + "unknown command '" + line->command + "'");
      continue;
    }
    const ScriptCommand& cmd = it->second;
    int n = static_cast<int>(line->args.size());
    // A negative maxArgs means that there is no upper limit.
    if (n < cmd.minArgs || (cmd.maxArgs >= 0 && n > cmd.maxArgs)) {
      errors.push_back(where + "wrong arguments, usage: " + cmd.usage);
      continue;
    }
    if (cmd.check) {
      if (auto problem = cmd.check(*line)) {
        errors.push_back(where + *problem);
        continue;
      }
    }
    // Lines that pass are kept even if others fail, so the caller must look at the result before
    // calling Run.
    lines_.push_back(std::move(*line));
  }
  return errors.size() == before;
}

bool ScriptRunner::LoadFile(const std::string& path, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": cannot read the script");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path, errors);
}

void ScriptRunner::StepFrames(int n) {
  for (int i = 0; i < n && !engine::Application::IsQuitRequested(); ++i) step_();
}

void ScriptRunner::StepSeconds(double seconds) {
  // The small allowance keeps rounding in the summed frame times from costing an extra frame when
  // the clock lands just short of the end. A wait of 0 takes no step at all.
  double end = engine::Time::time() + seconds - 1e-9;
  while (engine::Time::time() < end && !engine::Application::IsQuitRequested()) {
    double before = engine::Time::time();
    step_();
    if (engine::Time::time() == before) {
      // Game time is stopped (time scale 0): count the wait in real frames instead.
      int frames = static_cast<int>(std::ceil(seconds / engine::Time::kFixedStep));
      // One frame has already been stepped above, hence the - 1: a wait that comes to 30 frames
      // steps 29 more.
      StepFrames(frames - 1);
      return;
    }
  }
}

int ScriptRunner::Run() {
  for (const ScriptLine& line : lines_) {
    if (engine::Application::IsQuitRequested()) break;
    engine::Log::Info("script " + file_ + ":" + std::to_string(line.number) + ": " + line.command +
                      (line.rest.empty() ? "" : " " + line.rest));
    // The lookup with at() relies on Parse, which keeps only lines whose command is in the table.
    auto err = Commands().at(line.command).run(*this, line);
    if (err) {
      std::cerr << file_ << ":" << line.number << ": " << *err << "\n";
      return 1;
    }
    // Only a quit line of the script sets quit_. A quit request from elsewhere ends the loop at
    // the test above and also returns 0.
    if (line.command == "quit") {
      quit_ = true;
      break;
    }
  }
  return 0;
}

}  // namespace starhive
