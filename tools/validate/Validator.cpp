/*
 * Runs the whole validation and offers it as a subcommand. RunValidate turns the arguments into a
 * folder and an optional simulation report, and ValidateData does the work. One Context passes
 * through the loaders and then the checks, gathering data and problems on the way. The problems
 * are then taken out, sorted and stripped of repeats before they are printed. The asset database
 * root is shared by the whole process, so it is changed only while that Context lives.
 */
#include "tools/validate/Validator.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "app/Registration.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "tools/validate/Context.h"

namespace starhive::validate {

namespace {

// Every component type the game registers, so scenes and templates read as in the game.
void RegisterTypes() { RegisterGameTypes(); }

// Points the asset database at the data folder for one run.
class DataRoot {
 public:
  // The old root is saved in the initializer list, before the body replaces it.
  explicit DataRoot(const std::string& dir) : previous_(engine::AssetDatabase::Root()) { engine::AssetDatabase::SetRoot(dir); }
  // Being a destructor, this also restores the root when a check throws.
  ~DataRoot() { engine::AssetDatabase::SetRoot(previous_); }
  DataRoot(const DataRoot&) = delete;
  DataRoot& operator=(const DataRoot&) = delete;

 private:
  std::string previous_;
};

void PrintUsage(std::ostream& out) {
  out << "usage: starhive validate [--data DIR] [--sim-report FILE]\n"
         "Checks the designer data of the assets folder DIR (default: the bundled assets).\n"
         "With FILE (report.json of starhive simulate --campaign), also the achievement goals a careful\n"
         "campaign does not reach.\n"
         "Prints one line per problem (file:line: path: problem) and a summary; exits with 1 on errors.\n";
}

}  // namespace

Report ValidateData(const std::string& dataDir, const std::string& simReport) {
  Report report;
  std::error_code ec;
  // The error_code overload does not throw; a path that is missing or cannot be examined gives
  // false.
  if (!std::filesystem::is_directory(dataDir, ec)) {
    report.problems.push_back({Severity::Error, dataDir, 1, "(folder)", "not a folder"});
    return report;
  }
  engine::LogCapture quiet;  // the readers' own log lines become problems; nothing goes to the console
  RegisterTypes();
  {
    // Declared before ctx, so it is destroyed after it: the root still points at dataDir while the
    // loaded objects go away.
    DataRoot root(dataDir);
    Context ctx(dataDir);
    ctx.simReport = simReport;
    // Must come before the checks, which work on what it puts into ctx.
    LoadManagers(ctx);
    CheckCatalogue(ctx);
    CheckLevelBands(ctx);
    CheckEvents(ctx);
    CheckMaps(ctx);
    CheckItemsAndLoot(ctx);
    CheckFleet(ctx);
    CheckAchievements(ctx);
    CheckScreensText(ctx);
    CheckLocalization(ctx);
    CheckSettings(ctx);
    ctx.summary.quests = static_cast<int>(ctx.data.quests.size());
    // Problems and summary are copied out here because ctx ends with this block.
    report.problems = ctx.TakeProblems();
    report.summary = ctx.summary;
  }
  // One line per problem, in file order; the same line twice (one fault met by two readers) once.
  std::stable_sort(report.problems.begin(), report.problems.end(), [](const Problem& a, const Problem& b) {
    // Files compare as plain strings. The stable sort keeps problems of the same line in the order
    // they were found.
    if (a.file != b.file) return a.file < b.file;
    return a.line < b.line;
  });
  // The formatted text is the key, so the same message on two lines stays twice. The first of
  // equal entries is kept and the sorted order holds.
  std::set<std::string> seen;
  std::vector<Problem> unique;
  for (auto& p : report.problems)
    if (seen.insert(p.Format()).second) unique.push_back(std::move(p));
  report.problems = std::move(unique);
  return report;
}

int RunValidate(const std::vector<std::string>& args, const std::string& dataDir) {
  std::string dir = dataDir;
  std::string simReport;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option given as the last word has no value and falls through to the unknown-argument
    // branch, which returns 2. When --data is repeated, the last one counts.
    if (args[i] == "--data" && i + 1 < args.size()) {
      dir = args[++i];
    } else if (args[i] == "--sim-report" && i + 1 < args.size()) {
      simReport = args[++i];
    } else if (args[i] == "--help" || args[i] == "-h") {
      PrintUsage(std::cout);
      return 0;
    } else {
      std::cerr << "validate: unknown argument '" << args[i] << "'\n";
      PrintUsage(std::cerr);
      return 2;
    }
  }
  Report report = ValidateData(dir, simReport);
  for (const Problem& p : report.problems) std::cout << p.Format() << "\n";
  std::cout << report.SummaryLine() << std::endl;
  // Warnings alone still give 0.
  return report.Errors() > 0 ? 1 : 0;
}

}  // namespace starhive::validate
