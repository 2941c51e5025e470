#pragma once
// The designer-data validator: `starhive validate [--data DIR]`.
//
// It reads the data the game reads (the manager templates and the data files they name, the
// events file, the galaxy maps, the fleet, the item catalogue, the loot tables, the
// achievements, the localization file, and the scenes and templates for the text ids they
// show) through the game's own readers, then checks what the rules of the game need of it.
// Every problem is one line
//
//   data/levels.json:45: m_ProbabilitiesByLevel[2].m_EventLists[1]: event list "events9" has no events
//
// (warnings carry "warning: " before the problem), followed by a summary line. The exit code
// is 1 when there is any error, 2 for a bad command line, 0 otherwise.
#include <string>
#include <utility>
#include <vector>

namespace starhive::validate {

enum class Severity { Error, Warning };

struct Problem {
  Severity severity = Severity::Error;
  std::string file;  // relative to the data folder ("data/events.json")
  int line = 1;      // 1-based
  std::string path;  // where in the file: "m_Galaxies[2].m_QuestsList[0]", "r3c4", "ID_YES", "(file)"
  std::string message;

  // "file:line: path: message", with "warning: " before the message of a warning.
  std::string Format() const;
};

struct Summary {
  int events = 0;      // event records read
  int eventLists = 0;  // distinct random-event lists among them
  int quests = 0;      // story quests given out by the galaxies
  std::vector<std::pair<std::string, int>> stringsPerLanguage;  // in file order
  int maps = 0;
  int ships = 0;
  int achievements = 0;
};

struct Report {
  std::vector<Problem> problems;  // sorted by file, then line
  Summary summary;

  int Errors() const;
  int Warnings() const;
  // "validate: 0 errors, 2 warnings; 128 events in 8 lists, 9 quests, 1432 strings (en 716, ru 716),
  //  10 maps, 10 ships, 18 achievements"
  std::string SummaryLine() const;
};

// Validates the assets folder `dataDir` (the folder holding data/, maps/, templates/ ...).
// The asset database's root is pointed at it for the run and restored afterwards.
// `simReport`: a report.json of `starhive simulate --campaign`; achievement goals beyond what
// its careful campaigns reach are warned of.
Report ValidateData(const std::string& dataDir, const std::string& simReport = "");

// The subcommand: `args` are the words after "validate" ("--data DIR" may be among them and
// overrides `dataDir`). Prints every problem and the summary line to standard output.
int RunValidate(const std::vector<std::string>& args, const std::string& dataDir);

}  // namespace starhive::validate
