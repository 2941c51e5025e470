/*
 * Sends each message through one shared state: Write turns line breaks into visible escapes,
 * prints to stderr if the console settings allow it, then passes the same entry to the registered
 * sinks. The console level limits only the printing, so sinks also receive lines that were not
 * printed. LogCapture is built on this: it registers a sink that stores entries and mutes the
 * console, and its destructor undoes both.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};
LogState& State() {
  // No reset: the program sets the console; sinks remove themselves (LogCapture).
  static LogState s;
  return s;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// Each replaced break adds one character, so three characters with a line feed in the middle come
// out as four. Backslashes already in the text are left alone.
std::string Log::Neutralize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  LogEntry entry{level, Neutralize(message)};
  // Relies on LogLevel being declared from least to most severe.
  if (s.consoleEnabled && level >= s.consoleLevel) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
  }
  if (s.sinks.empty()) return;
  // A sink removed during this loop still gets the current entry, and one added gets its first
  // entry with the next message.
  auto sinks = s.sinks;  // a sink may add or remove sinks
  for (auto& [id, sink] : sinks) sink(entry);
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

// Ids count up from 1 and are not reused, so a stale id cannot remove a newer sink.
int Log::AddSink(Sink sink) {
  LogState& s = State();
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture() {
  prevConsole_ = State().consoleEnabled;
  Log::SetConsoleEnabled(false);
  // The sink holds this object's address, so the destructor has to remove it.
  id_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
  Log::SetConsoleEnabled(prevConsole_);
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

// Counts entries, not occurrences: a message holding the text twice adds one. Empty text matches
// every entry.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.message.find(text) != std::string::npos) ++n;
  return n;
}

int LogCapture::CountLevel(LogLevel level) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.level == level) ++n;
  return n;
}

}  // namespace engine
