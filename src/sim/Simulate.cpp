// `starhive simulate`: the command line, the forked workers and the progress bar.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/Log.h"
#include "sim/Simulator.h"

namespace sim {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Packs a run into one JSON object on a single line. The dump is compact and escapes newlines
// inside strings, so PlayRuns can treat a raw newline as the end of a record. RunFromJson is the
// reverse and has to change together with it.
std::string RunToJson(const RunRecord& r) {
  json j;
  j["seed"] = r.seed;
  j["finished"] = r.finished;
  j["livesRestored"] = r.livesRestored;
  json e = json::array();
  // Each flight is a plain array without field names. RunFromJson reads it back by position, 0 to
  // 9, so a field added or moved here has to move there too.
  for (const auto& x : r.expeditions)
    e.push_back({x.galaxy, x.level, x.band, x.sectorType, x.result, x.turns, x.cause, x.credits, x.exp, x.ship});
  j["expeditions"] = e;
  json p = json::array();
  for (const auto& x : r.purchases) p.push_back({x.expedition, x.what});
  j["purchases"] = p;
  j["affordable"] = r.affordable;
  json a = json::object();
  // JSON object keys must be strings, so the integer key is written as text and goes through
  // std::stoi on the way back.
  for (const auto& [n, v] : r.answers) a[std::to_string(n)] = {v[0], v[1]};
  j["answers"] = a;
  j["galaxyLevels"] = r.galaxyLevels;
  j["achievementValues"] = r.achievementValues;
  // The replace handler puts a substitute character where a string holds invalid UTF-8. The
  // default handler would throw and end the worker.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Fills out from one line written by RunToJson. On false, out may already hold some of the fields,
// so the caller must not count it as a run.
bool RunFromJson(const std::string& line, RunRecord& out) {
  json j = json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  try {
    // These three fall back to a default when the key is absent. The fields read with at() are
    // required: a missing one throws and the function returns false.
    out.seed = j.value("seed", 0ULL);
    out.finished = j.value("finished", false);
    out.livesRestored = j.value("livesRestored", 0);
    for (const auto& x : j.at("expeditions")) {
      ExpeditionRecord r;
      r.galaxy = x.at(0);
      r.level = x.at(1);
      r.band = x.at(2);
      r.sectorType = x.at(3);
      r.result = x.at(4);
      r.turns = x.at(5);
      r.cause = x.at(6);
      r.credits = x.at(7);
      r.exp = x.at(8);
      r.ship = x.at(9);
      out.expeditions.push_back(r);
    }
    for (const auto& x : j.at("purchases")) out.purchases.push_back({x.at(0).get<int>(), x.at(1).get<std::string>()});
    for (const auto& [k, v] : j.at("affordable").items()) out.affordable[k] = v.get<int>();
    for (const auto& [k, v] : j.at("answers").items()) {
      const int n = std::stoi(k);
      out.answers[n] = {v.at(0).get<int>(), v.at(1).get<int>()};
      // draws is not sent, as it is the sum of the two counts in the answer: {3, 1} gives 4 draws.
      out.draws[n] = v.at(0).get<int>() + v.at(1).get<int>();
    }
    out.galaxyLevels = j.at("galaxyLevels").get<std::vector<int>>();
    for (const auto& [k, v] : j.at("achievementValues").items()) out.achievementValues[k] = v.get<long long>();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

namespace {

// A pipe may accept only part of a long record, so the loop goes on from the first unsent byte. A
// signal that interrupts the call is no failure and the write is repeated.
bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// One worker: its own world, the runs index % jobs == worker, one JSON line each.
[[noreturn]] void Worker(int fd, int worker, int jobs, const SimOptions& o, Policy policy,
                         const std::function<void()>& registerTypes) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  int code = 0;
  {
    // The world lives in its own block so that it is destroyed before _exit, which runs no
    // destructors.
    World world(o.dataDir, registerTypes);
    // With 10 runs and 4 jobs, worker 1 plays runs 1, 5 and 9. The seed depends on the run index
    // and not on the worker, so the number of jobs leaves each run's seed unchanged.
    for (int i = worker; i < o.runs; i += jobs) {
      RunRecord r = world.Play(policy, RunSeed(o.seed, i), o.campaign ? -1 : o.galaxy, o.maxExpeditions);
      // The index in front of the tab tells the parent which slot the record belongs to, since
      // records from different workers arrive in no fixed order.
      if (!WriteAll(fd, std::to_string(i) + "\t" + RunToJson(r) + "\n")) {
        code = 1;
        break;
      }
    }
  }
  ::close(fd);
  // _exit does not flush stdio, so buffered output would be lost without this.
  std::fflush(nullptr);
  ::_exit(code);
}

void DrawBar(const std::string& label, int done, int total) {
  const int width = 40;
  // 25 of 200 runs fill 25 * 40 / 200 = 5 cells. A total of zero draws a full bar instead of
  // dividing by zero.
  const int filled = total > 0 ? done * width / total : width;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(width, '.');
  // The carriage return redraws the same terminal line. With no newline to push the text out, the
  // flush is needed, and the caller ends the line once the bar is done.
  std::printf("\r%-15s [%s] %d/%d", label.c_str(), bar.c_str(), done, total);
  std::fflush(stdout);
}

}  // namespace

// Spreads the runs over forked workers, gathers their records through one pipe each and returns
// the complete ones in index order. The progress callback runs in the calling process, once per
// accepted run.
std::vector<RunRecord> PlayRuns(const SimOptions& o, Policy policy, const std::function<void()>& registerTypes,
                                const std::function<void(int done, int total)>& progress) {
  std::vector<RunRecord> out(static_cast<size_t>(std::max(0, o.runs)));
  if (o.runs <= 0) return out;
  // sysconf returns -1 when it cannot tell the core count, hence the minimum of one.
  int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  jobs = std::min(jobs, o.runs);
  // Text still buffered at the fork would be copied into each child and printed again when the
  // child flushes.
  std::cout.flush();
  std::fflush(nullptr);
  struct Child {
    pid_t pid;
    int fd;
    std::string buffer;
  };
  std::vector<Child> children;
  for (int w = 0; w < jobs; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) break;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // The child inherits the read ends of the workers started earlier. Left open, they would
      // keep those pipes alive after the parent has gone.
      for (const Child& c : children) ::close(c.fd);
      Worker(fds[1], w, jobs, o, policy, registerTypes);
    }
    ::close(fds[1]);
    // The parent has just dropped its copy of the write end, before the next fork can inherit it.
    // Only then does a worker's exit show up as end of file on its pipe.
    if (pid < 0) {
      ::close(fds[0]);
      break;
    }
    children.push_back({pid, fds[0], {}});
  }
  int done = 0;
  std::vector<bool> seen(out.size(), false);
  std::vector<pollfd> polls;
  for (;;) {
    polls.clear();
    for (const Child& c : children)
      if (c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
    if (polls.empty()) break;
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (Child& c : children) {
      if (c.fd < 0) continue;
      auto it = std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == c.fd; });
      // A worker that has closed its pipe with nothing left to read may raise only POLLHUP, and
      // the read below is what then sees the end of file.
      if (it == polls.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t n = ::read(c.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      c.buffer.append(buf, static_cast<size_t>(n));
      // A read can stop in the middle of a record or bring several. Whole lines are taken off the
      // front and the rest waits in the buffer for the next read.
      for (size_t nl; (nl = c.buffer.find('\n')) != std::string::npos;) {
        std::string line = c.buffer.substr(0, nl);
        c.buffer.erase(0, nl + 1);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const int index = std::atoi(line.substr(0, tab).c_str());
        // The index is checked before it is used as a subscript, and a run already accepted is not
        // overwritten or counted twice.
        if (index < 0 || index >= o.runs || seen[static_cast<size_t>(index)]) continue;
        if (RunFromJson(line.substr(tab + 1), out[static_cast<size_t>(index)])) {
          seen[static_cast<size_t>(index)] = true;
          ++done;
          if (progress) progress(done, o.runs);
        }
      }
    }
  }
  // Collects the exited children so they do not stay behind as zombies. The status is not looked
  // at; a shortfall shows in the count of runs below.
  for (const Child& c : children) {
    int status = 0;
    ::waitpid(c.pid, &status, 0);
  }
  if (done < o.runs) engine::Log::Errorf("simulate: {} of {} runs came back (a worker failed)", done, o.runs);
  // Runs that did not come back stay empty; the report counts only the full ones.
  std::vector<RunRecord> full;
  for (size_t i = 0; i < out.size(); ++i)
    if (seen[i]) full.push_back(std::move(out[i]));
  return full;
}

// Returns 0 on success, 1 when a report cannot be written, 2 for a bad assets folder or policy,
// and CLI11's own code when parsing stops.
int RunSimulate(const std::vector<std::string>& args, const std::string& defaultDataDir,
                const std::function<void()>& registerTypes) {
  CLI::App app{
      "Play expeditions or whole campaigns headless through the game's rules and write a report "
      "(report.html, report.json) of the figures a designer tunes by.",
      "starhive simulate"};
  SimOptions o;
  std::string policy = "careful";
  std::string data;
  int galaxy = 0;
  app.add_option("--data", data, "Assets folder (default: the bundled assets)");
  app.add_option("--policy", policy,
                 "Player policy: careful, careful-random, careless, or all (the three on the same seeds)")
      ->capture_default_str();
  app.add_option("--runs", o.runs, "Runs (campaigns, or galaxies with --galaxy)")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  app.add_option("--seed", o.seed, "Seed of the first run; run i plays seed (S, i)")->capture_default_str();
  auto* g =
      app.add_option("--galaxy", galaxy, "Play one galaxy (1 to 5) from its expected level")->check(CLI::Range(1, 5));
  bool campaignFlag = false;
  auto* c = app.add_flag("--campaign", campaignFlag, "Play the whole story from a new profile (the default)");
  g->excludes(c);
  app.add_option("--out", o.outDir, "Folder for report.html and report.json")->capture_default_str();
  app.add_option("--jobs", o.jobs, "Worker processes (default: every core)")->check(CLI::Range(1, 1024));
  app.add_option("--max-expeditions", o.maxExpeditions, "A campaign still running after this many flights stops")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  // The parser expects a program name in the first slot. The other pointers refer to the strings
  // in args, which outlive the call.
  std::vector<const char*> argv{"simulate"};
  for (const auto& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError; exit prints the text and returns 0 for it.
    return app.exit(e);
  }
  o.dataDir = data.empty() ? defaultDataDir : data;
  if (!fs::is_directory(fs::path(o.dataDir) / "data")) {
    std::cerr << "starhive simulate: '" << o.dataDir << "' is not an assets folder (no data/ inside)\n";
    return 2;
  }
  // Campaign mode follows from the absence of --galaxy. The --campaign flag only serves to reject
  // the two together.
  o.campaign = g->count() == 0;
  // The option counts from 1 and the simulator from 0, so --galaxy 3 becomes 2.
  o.galaxy = o.campaign ? -1 : galaxy - 1;
  std::vector<Policy> policies;
  if (policy == "all") {
    policies = {Policy::Careful, Policy::CarefulRandom, Policy::Careless};
    o.allPolicies = true;
  } else {
    Policy p;
    if (!PolicyFromName(policy, p)) {
      std::cerr << "starhive simulate: unknown policy '" << policy << "' (careful, careful-random, careless or all)\n";
      return 2;
    }
    policies = {p};
  }
  const bool tty = ::isatty(STDOUT_FILENO) != 0;
  std::map<std::string, std::vector<RunRecord>> byPolicy;
  const auto start = std::chrono::steady_clock::now();
  for (Policy p : policies) {
    std::function<void(int, int)> bar;
    // Without a terminal the callback stays empty and PlayRuns skips it, which keeps carriage
    // returns out of redirected output.
    if (tty) bar = [p](int done, int total) { DrawBar(PolicyName(p), done, total); };
    byPolicy[PolicyName(p)] = PlayRuns(o, p, registerTypes, bar);
    if (tty) std::printf("\n");
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  // The error code overload does not throw. If the folder cannot be made, opening the report below
  // fails and is reported there.
  fs::create_directories(o.outDir, ec);
  const std::string report = ReportJson(byPolicy, o, o.dataDir);
  const fs::path jsonPath = fs::path(o.outDir) / "report.json", htmlPath = fs::path(o.outDir) / "report.html";
  {
    std::ofstream f(jsonPath, std::ios::binary);
    f << report << "\n";
    if (!f) {
      std::cerr << "starhive simulate: cannot write " << jsonPath.string() << "\n";
      return 1;
    }
  }
  {
    std::ofstream f(htmlPath, std::ios::binary);
    f << ReportHtml(report);
    if (!f) {
      std::cerr << "starhive simulate: cannot write " << htmlPath.string() << "\n";
      return 1;
    }
  }
  size_t flights = 0;
  for (const auto& [name, runs] : byPolicy)
    for (const auto& r : runs) flights += r.expeditions.size();
  std::printf("%zu flights in %.1f s; report: %s\n", flights, seconds, htmlPath.string().c_str());
  return 0;
}

}  // namespace sim
