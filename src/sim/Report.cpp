// The figures of a simulation (report.json) and their page (report.html): SVG charts
// drawn here, no scripts, nothing fetched.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>

#include "galaxy/Sector.h"
#include "sim/Simulator.h"

namespace sim {
using json = nlohmann::ordered_json;

namespace {

// Parses without exceptions. A file that is missing, empty or malformed gives a null value, so
// callers test the type before they look inside.
json ReadJsonFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  json j = json::parse(ss.str(), nullptr, false);
  return j.is_discarded() ? json() : j;
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}
// Interpolates between the two nearest sorted values: for 10, 20, 40 and q 0.9 the position is
// 1.8, giving 20 + 20 * 0.8 = 36. q of 0 and 1 give the smallest and the largest value, and an
// empty list gives 0. The vector is taken by value because it is sorted here.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at)), hi = static_cast<size_t>(std::ceil(at));
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}
// Keeps the figures in the report short: 0.66667 becomes 0.667 with the default three digits.
double Round(double v, int digits = 3) {
  const double m = std::pow(10.0, digits);
  return std::round(v * m) / m;
}

const char* KindName(int type) {
  const auto t = static_cast<Sector::Type>(type);
  // Tested before the switch, so the penalty types need no cases of their own there.
  if (Sector::IsPenalty(t)) return "penalty";
  switch (t) {
    case Sector::Type::Normal:
      return "normal";
    case Sector::Type::Bonus:
      return "bonus";
    case Sector::Type::Story:
      return "story";
    case Sector::Type::XSector:
      return "x-sector";
    default:
      return "other";
  }
}

// Works in two stages: one pass over the runs gathers raw values into maps, then each map is
// written out as a JSON array. The maps keep their keys sorted, which gives the rows their order.
// Galaxies count from 0 in the records and from 1 in the output.
json PolicyFigures(const std::vector<RunRecord>& runs, const json& causeNames) {
  json f;
  f["runs"] = runs.size();
  // Pass rate by galaxy and level band; the first flight of a profile (it cannot be
  // lost) and bonus sectors (passed on arrival) are left out.
  std::map<std::pair<int, int>, std::array<int, 2>> byBand;  // (galaxy, band) -> passed, flown
  std::map<int, std::array<int, 2>> byGalaxy;
  std::map<int, std::vector<double>> turns, credits, exp;
  std::vector<double> firstTurns;
  std::map<int, int> causes;
  std::map<int, std::map<std::string, int>> kinds;
  std::map<int, std::vector<double>> flightsPerGalaxy;
  std::vector<double> flightsTotal;
  std::map<int, std::vector<double>> levelAtGalaxy;
  std::map<int, std::vector<double>> levelByFlight;
  std::map<std::string, std::vector<double>> affordable;
  std::map<int, std::array<long long, 2>> answers;
  std::map<std::string, int> results;
  int finished = 0;
  double restored = 0;
  for (const RunRecord& r : runs) {
    if (r.finished) ++finished;
    restored += r.livesRestored;
    // Flights of this run alone; they join the figures of all runs after the inner loop, when it
    // is known how far the run came.
    std::map<int, int> perGalaxy;
    for (size_t i = 0; i < r.expeditions.size(); ++i) {
      const ExpeditionRecord& x = r.expeditions[i];
      ++perGalaxy[x.galaxy];
      // Levels, sector kinds and results are counted before the two skips below, so they include
      // first flights and bonus sectors.
      levelByFlight[static_cast<int>(i)].push_back(x.level);
      ++kinds[x.galaxy][KindName(x.sectorType)];
      const auto result = static_cast<Sector::ResultType>(x.result);
      results[result == Sector::ResultType::Passed   ? "passed"
              : result == Sector::ResultType::Failed ? "lost"
                                                     : "left"]++;
      // The first flight goes into its own turn figure and then leaves the loop body, so it
      // touches neither pass rates nor rewards nor causes of death.
      if (i == 0) {
        firstTurns.push_back(x.turns);
        continue;
      }
      if (static_cast<Sector::Type>(x.sectorType) == Sector::Type::Bonus) continue;
      const bool passed = result == Sector::ResultType::Passed;
      // A new map entry starts with both counters at 0. The bool adds 1 for a pass, while the
      // second counter grows for every flight, so a sector that was left lowers the pass rate as a
      // lost one does.
      auto& b = byBand[{x.galaxy, x.band}];
      b[0] += passed;
      b[1] += 1;
      byGalaxy[x.galaxy][0] += passed;
      byGalaxy[x.galaxy][1] += 1;
      turns[x.galaxy].push_back(x.turns);
      credits[x.galaxy].push_back(static_cast<double>(x.credits));
      exp[x.galaxy].push_back(static_cast<double>(x.exp));
      if (result == Sector::ResultType::Failed) ++causes[x.cause];
    }
    // A galaxy the run was still in when it stopped would give too low a count, so it is used only
    // if the run finished or went on to a later galaxy. With three entries in galaxyLevels, an
    // unfinished run adds galaxies 0 and 1 but not 2.
    for (const auto& [g, n] : perGalaxy)
      if (r.finished || g + 1 < static_cast<int>(r.galaxyLevels.size())) flightsPerGalaxy[g].push_back(n);
    // A run that stopped early has no length for the whole story, so it is left out instead of
    // shortening the mean.
    if (r.finished) flightsTotal.push_back(static_cast<double>(r.expeditions.size()));
    for (size_t g = 0; g < r.galaxyLevels.size(); ++g) levelAtGalaxy[static_cast<int>(g)].push_back(r.galaxyLevels[g]);
    // Each run adds at most one value per key, so the number of values is also the number of runs
    // that could afford the thing.
    for (const auto& [k, n] : r.affordable) affordable[k].push_back(n);
    for (const auto& [n, a] : r.answers) {
      answers[n][0] += a[0];
      answers[n][1] += a[1];
    }
  }
  f["finished"] = finished;
  // The mean is over every run of the policy, finished or not.
  f["livesRestoredPerRun"] = Round(runs.empty() ? 0 : restored / static_cast<double>(runs.size()));
  f["results"] = results;
  json pass = json::array();
  for (const auto& [key, v] : byBand)
    pass.push_back({{"galaxy", key.first + 1},
                    {"band", key.second},
                    {"flights", v[1]},
                    {"passRate", Round(v[1] ? static_cast<double>(v[0]) / v[1] : 0)}});
  f["passRateByGalaxyAndBand"] = pass;
  json pg = json::array();
  for (const auto& [g, v] : byGalaxy)
    pg.push_back(
        {{"galaxy", g + 1}, {"flights", v[1]}, {"passRate", Round(v[1] ? static_cast<double>(v[0]) / v[1] : 0)}});
  f["passRateByGalaxy"] = pg;
  // Writes a row for each galaxy that has values. Galaxies without any are absent, so a reader has
  // to look at the galaxy field and not at the position in the array.
  auto perGalaxyStats = [](const std::map<int, std::vector<double>>& m) {
    json a = json::array();
    for (const auto& [g, v] : m)
      a.push_back({{"galaxy", g + 1},
                   {"mean", Round(Mean(v), 1)},
                   {"p10", Round(Quantile(v, 0.1), 1)},
                   {"median", Round(Quantile(v, 0.5), 1)},
                   {"p90", Round(Quantile(v, 0.9), 1)}});
    return a;
  };
  f["turnsPerFlight"] = perGalaxyStats(turns);
  // Quantiles 0 and 1 serve as the minimum and the maximum.
  f["firstFlightTurns"] = {{"mean", Round(Mean(firstTurns), 1)},
                           {"min", Round(Quantile(firstTurns, 0), 1)},
                           {"max", Round(Quantile(firstTurns, 1), 1)}};
  f["creditsPerFlight"] = perGalaxyStats(credits);
  f["expPerFlight"] = perGalaxyStats(exp);
  f["flightsPerGalaxy"] = perGalaxyStats(flightsPerGalaxy);
  // The number of runs belongs here because these figures rest on finished runs alone; with none,
  // they are all 0.
  f["flightsWholeStory"] = {{"runs", flightsTotal.size()},
                            {"mean", Round(Mean(flightsTotal), 1)},
                            {"p10", Round(Quantile(flightsTotal, 0.1), 1)},
                            {"median", Round(Quantile(flightsTotal, 0.5), 1)},
                            {"p90", Round(Quantile(flightsTotal, 0.9), 1)}};
  json lg = json::array();
  for (const auto& [g, v] : levelAtGalaxy)
    lg.push_back({{"galaxy", g + 1},
                  {"meanLevel", Round(Mean(v), 1)},
                  {"p10", Round(Quantile(v, 0.1), 1)},
                  {"p90", Round(Quantile(v, 0.9), 1)}});
  f["levelOnReachingGalaxy"] = lg;
  json lf = json::array();
  // A flight number is kept only if at least half the runs got that far: with 100 runs it needs 50
  // values. Otherwise the end of the curve would show just the few longest runs. Each entry is a
  // pair of flight number, from 1, and mean level.
  for (const auto& [i, v] : levelByFlight)
    if (v.size() * 2 >= runs.size()) lf.push_back({i + 1, Round(Mean(v), 2)});
  f["levelByFlight"] = lf;
  json cod = json::array();
  int deaths = 0;
  // Summed first, since each share below needs the total. Losses on a first flight or in a bonus
  // sector are not part of it.
  for (const auto& [c, n] : causes) deaths += n;
  for (const auto& [c, n] : causes) {
    std::string name = "cause " + std::to_string(c);
    // The code is an index into the catalogue's list. A code outside the list, or an entry without
    // an Id, keeps the plain form such as "cause 7".
    if (causeNames.is_array() && c >= 0 && static_cast<size_t>(c) < causeNames.size())
      name = causeNames[static_cast<size_t>(c)].value("Id", name);
    cod.push_back(
        {{"code", c}, {"name", name}, {"count", n}, {"share", Round(deaths ? static_cast<double>(n) / deaths : 0)}});
  }
  f["causesOfDeath"] = cod;
  json kd = json::array();
  for (const auto& [g, m] : kinds) {
    // The total takes in every kind, also "other", which has no column below; the shares in a row
    // can therefore add up to less than 1.
    int total = 0;
    for (const auto& [k, n] : m) total += n;
    json row = {{"galaxy", g + 1}, {"flights", total}};
    // A fixed list of kinds gives every row the same fields, with 0 for a kind that did not occur.
    for (const char* k : {"normal", "penalty", "bonus", "story", "x-sector"}) {
      auto it = m.find(k);
      row[k] = Round(total && it != m.end() ? static_cast<double>(it->second) / total : 0);
    }
    kd.push_back(row);
  }
  f["sectorKinds"] = kd;
  json af = json::array();
  for (const auto& [k, v] : affordable)
    af.push_back({{"what", k},
                  {"runs", v.size()},
                  {"medianFlight", Round(Quantile(v, 0.5), 1)},
                  {"p10", Round(Quantile(v, 0.1), 1)},
                  {"p90", Round(Quantile(v, 0.9), 1)}});
  // Earliest first; the page prints the rows in this order without sorting them again.
  std::sort(af.begin(), af.end(), [](const json& a, const json& b) { return a["medianFlight"] < b["medianFlight"]; });
  f["firstAffordable"] = af;
  json ev = json::array();
  long long draws = 0;
  // The total has to be complete before the first row, because each share is a part of all draws.
  for (const auto& [n, a] : answers) draws += a[0] + a[1];
  // The share has four digits because one event among many is rare: 12 of 10000 draws would shrink
  // from 0.0012 to 0.001 with three.
  for (const auto& [n, a] : answers)
    ev.push_back({{"event", n},
                  {"draws", a[0] + a[1]},
                  {"answer1", a[0]},
                  {"answer2", a[1]},
                  {"share", Round(draws ? static_cast<double>(a[0] + a[1]) / static_cast<double>(draws) : 0, 4)}});
  f["eventDraws"] = ev;
  return f;
}

}  // namespace

// Puts the run settings, the figures of each policy and two sections about the careful player into
// one JSON text. ReportHtml works from this text alone, so a field renamed here has to be renamed
// there too.
std::string ReportJson(const std::map<std::string, std::vector<RunRecord>>& byPolicy, const SimOptions& o,
                       const std::string& dataDir) {
  json catalogue = ReadJsonFile(dataDir + "/data/catalogue.json");
  // Without a readable catalogue the list is empty, and the causes of death appear under their
  // numbers.
  json causes = catalogue.is_object() ? catalogue.value("m_CauseOfDeathes", json::array()) : json::array();
  json r;
  r["mode"] = o.campaign ? "campaign" : "galaxy " + std::to_string(o.galaxy + 1);
  r["runs"] = o.runs;
  r["seed"] = o.seed;
  r["data"] = dataDir;
  json p = json::object();
  for (const auto& [name, runs] : byPolicy) p[name] = PolicyFigures(runs, causes);
  r["policies"] = p;
  // How far each achievement gets in a careful campaign that reaches the end of the story.
  json achievements = ReadJsonFile(dataDir + "/data/achievements.json");
  auto careful = byPolicy.find("careful");
  // Needs the careful policy, a campaign and a readable achievements file; otherwise the key is
  // absent and the page leaves out its section.
  if (careful != byPolicy.end() && o.campaign && achievements.is_object()) {
    json reach = json::array();
    for (const auto& a : achievements.value("achievements", json::array())) {
      const std::string name = a.value("name", "");
      std::vector<double> values;
      // Only finished runs count, as the question is what a statistic reaches by the end of the
      // story. A run without a value for this name is skipped, not counted as 0.
      for (const auto& run : careful->second)
        if (run.finished)
          if (auto it = run.achievementValues.find(name); it != run.achievementValues.end())
            values.push_back(static_cast<double>(it->second));
      json goals = json::array();
      int reachable = 0;
      const double median = Quantile(values, 0.5);
      for (const auto& l : a.value("Levels", json::array())) {
        goals.push_back(l.value("Goal", 0));
        // With goals 10, 50 and 200 and a median of 60, two levels are reached. The check for
        // values is needed because the median of an empty list is 0, which would meet a goal of 0.
        if (!values.empty() && l.value("Goal", 0.0) <= median) ++reachable;
      }
      reach.push_back({{"achievement", name},
                       {"statistic", a.value("StatisticEvent", "")},
                       {"goals", goals},
                       {"p10", Round(Quantile(values, 0.1), 0)},
                       {"median", Round(median, 0)},
                       {"p90", Round(Quantile(values, 0.9), 0)},
                       {"levelsReachedByMedian", reachable}});
    }
    r["achievementsInACampaign"] = reach;
  }
  // Answers the careful player never takes although the event came up often: their
  // worth is below the other answer's in every state the flights met.
  auto it = byPolicy.find("careful");
  if (it != byPolicy.end()) {
    // Answers are pooled over all careful runs, so one run that chose an answer is enough to keep
    // it off the list.
    std::map<int, std::array<long long, 2>> a;
    for (const auto& run : it->second)
      for (const auto& [n, v] : run.answers) {
        a[n][0] += v[0];
        a[n][1] += v[1];
      }
    json never = json::array();
    // An event answered 0 and 25 times is listed with answer 1; at 0 and 19 the sample is taken as
    // too small. An event that never came up fails the second test for both answers.
    for (const auto& [n, v] : a)
      for (int k = 0; k < 2; ++k)
        if (v[static_cast<size_t>(k)] == 0 && v[static_cast<size_t>(1 - k)] >= 20)
          never.push_back({{"event", n}, {"answer", k + 1}, {"draws", v[0] + v[1]}});
    r["answersNeverTaken"] = never;
  }
  // Indented by one space. Bytes that are not valid UTF-8, which could come from names in the
  // data, are replaced; the default handler would throw.
  return r.dump(1, ' ', false, json::error_handler_t::replace);
}

// ---------------------------------------------------------------- the page

namespace {

// Makes plain text fit between tags. A single quote passes unchanged, so the result does not
// belong in the single-quoted attributes that the charts write.
std::string Esc(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '&':
        o += "&amp;";
        break;
      case '"':
        o += "&quot;";
        break;
      default:
        o += c;
    }
  }
  return o;
}

// Whole numbers are printed without decimals and others with two: 3 stays "3" and 2.5 becomes
// "2.50". The small tolerance lets a value such as 2.9999999999 count as whole.
std::string Num(double v) {
  char b[32];
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e12) std::snprintf(b, sizeof b, "%.0f", v);
  else std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// The smallest of 1, 2, 2.5, 5 times a power of ten at or above v: round axis ticks.
double NiceMax(double v) {
  // The logarithm below needs a positive value, and callers divide by the result, so an empty
  // chart gets an axis that ends at 1.
  if (v <= 0) return 1;
  // The power of ten at or below v: for 37 it is 10, the candidates are 10, 20, 25, 50 and 100,
  // and the answer is 50.
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  // The tolerance keeps a value that is 20 except for a rounding error on an axis of 20 instead of
  // 25.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (v <= m * p + 1e-9) return m * p;
  return 10 * p;
}

// Tick divisions of an axis whose end NiceMax chose: steps of 1, 2 or 5 times a power of ten.
int Divisions(double niceMax) {
  // Brings the end of the axis down to its leading figure. An axis to 200 gives 2 and four steps
  // of 50, one to 25 gives 2.5 and five steps of 5. The argument must be above 0.
  const double m = niceMax / std::pow(10.0, std::floor(std::log10(niceMax)));
  return std::fabs(m - 2.0) < 1e-6 ? 4 : 5;
}

// Series beyond the sixth start again with the first colour; the charts take the index modulo 6,
// so that number must change with the list.
const char* kColours[] = {"#e0a030", "#40b8a8", "#8070d0", "#d05060", "#60a0e0", "#a0c050"};

// The values are matched with the chart's labels by position.
struct Series {
  std::string name;
  std::vector<double> values;
};

// Grouped bars: one group per label, one bar per series, values under the bars.
std::string Bars(const std::string& title, const std::vector<std::string>& labels, const std::vector<Series>& series,
                 double yMax = 0, bool percent = false, const std::string& note = "") {
  // The yMax passed in is a lower limit for the axis: larger values still extend it.
  for (const auto& s : series)
    for (double v : s.values) yMax = std::max(yMax, v);
  // A percent chart that reaches 0.5 shows the full 100 percent, so charts compare at a glance.
  // Smaller shares get a closer scale: a largest value of 0.18 gives an axis to 0.2.
  yMax = percent && yMax >= 0.5 ? 1.0 : NiceMax(yMax);
  if (yMax <= 0) yMax = 1;
  const int div = Divisions(yMax);
  const int groups = static_cast<int>(labels.size());
  const int perGroup = static_cast<int>(series.size());
  // About 560 pixels are shared among all bars, within 6 to 34 each. Five groups of three would
  // get 37 and are held at 34; 40 groups of one get 14. The inner limits avoid a division by zero
  // when there are no labels or series.
  const int barW = std::max(6, std::min(34, 560 / std::max(1, groups * std::max(1, perGroup))));
  const int groupW = barW * perGroup + 14;
  const int left = 54, top = 34, h = 200;
  // The drawing grows with the number of groups, so many labels make it wider and not more
  // crowded: 40 groups of 28 pixels give 1194.
  const int width = std::max(420, left + groups * groupW + 20);
  const int height = top + h + 60;
  std::ostringstream s;
  s << "<figure><svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height << "' viewBox='0 0 "
    << width << " " << height << "' role='img'><title>" << Esc(title) << "</title>";
  s << "<text x='8' y='20' class='t'>" << Esc(title) << "</text>";
  for (int i = 0; i <= div; ++i) {
    const double v = yMax * i / div;
    // SVG counts y downwards, so the zero line lies at top + h and the end of the axis at top.
    const int y = top + h - static_cast<int>(h * i / div);
    s << "<line x1='" << left << "' y1='" << y << "' x2='" << width - 10 << "' y2='" << y << "' class='g'/>";
    s << "<text x='" << left - 6 << "' y='" << y + 4 << "' class='a' text-anchor='end'>"
      << (percent ? Num(std::round(v * 1000) / 10) + "%" : Num(v)) << "</text>";
  }
  for (int gi = 0; gi < groups; ++gi) {
    const int x0 = left + 8 + gi * groupW;
    for (int si = 0; si < perGroup; ++si) {
      // A series shorter than the labels is filled up with 0.
      const double v = static_cast<size_t>(gi) < series[static_cast<size_t>(si)].values.size()
                           ? series[static_cast<size_t>(si)].values[static_cast<size_t>(gi)]
                           : 0;
      // The clamp keeps a bar inside the plot, and a negative value gets no height. As a rectangle
      // grows downwards, its y below is the base line less this height.
      const int bh = static_cast<int>(h * std::clamp(v / yMax, 0.0, 1.0));
      const int x = x0 + si * barW;
      s << "<rect x='" << x << "' y='" << top + h - bh << "' width='" << barW - 2 << "' height='" << bh << "' fill='"
        << kColours[si % 6] << "'><title>" << Esc(series[static_cast<size_t>(si)].name) << " "
        << Esc(labels[static_cast<size_t>(gi)]) << ": " << (percent ? Num(std::round(v * 1000) / 10) + "%" : Num(v))
        << "</title></rect>";
      // Figures would overlap on narrow bars, so below 18 pixels the value is found only in the
      // tooltip. The figure over a bar is rounded more coarsely than the one in the tooltip.
      if (barW >= 18)
        s << "<text x='" << x + (barW - 2) / 2 << "' y='" << top + h - bh - 4 << "' class='v' text-anchor='middle'>"
          << (percent ? Num(std::round(v * 100)) : Num(std::round(v * 10) / 10)) << "</text>";
    }
    s << "<text x='" << x0 + (perGroup * barW) / 2 << "' y='" << top + h + 16 << "' class='a' text-anchor='middle'>"
      << Esc(labels[static_cast<size_t>(gi)]) << "</text>";
  }
  int lx = left;
  // The legend appears only with more than one series; a single one is expected to be named by the
  // chart's title.
  for (int si = 0; si < perGroup && perGroup > 1; ++si) {
    s << "<rect x='" << lx << "' y='" << top + h + 30 << "' width='12' height='12' fill='" << kColours[si % 6]
      << "'/><text x='" << lx + 16 << "' y='" << top + h + 40 << "' class='a'>"
      << Esc(series[static_cast<size_t>(si)].name) << "</text>";
    // The text width is not known here, so it is estimated at 7 pixels a character: a name of 8
    // characters moves the next entry on by 86.
    lx += 30 + static_cast<int>(series[static_cast<size_t>(si)].name.size()) * 7;
  }
  s << "</svg>";
  if (!note.empty()) s << "<figcaption>" << Esc(note) << "</figcaption>";
  s << "</figure>\n";
  return s.str();
}

// One bar a row, the label on the left: for long labels (causes of death).
std::string HBars(const std::string& title, const std::vector<std::string>& labels, const std::vector<double>& values) {
  // The largest value sets the scale. NiceMax turns 0 into 1, so the divisions below hold even
  // when every value is 0.
  double vMax = 0;
  for (double v : values) vMax = std::max(vMax, v);
  vMax = NiceMax(vMax);
  // The 250 pixels on the left are room for the labels, which end just before the bars; a longer
  // label would run out of the drawing.
  const int left = 250, top = 34, row = 20, w = 420;
  const int height = top + row * static_cast<int>(labels.size()) + 30;
  std::ostringstream s;
  s << "<figure><svg xmlns='http://www.w3.org/2000/svg' width='" << left + w + 80 << "' height='" << height
    << "' role='img'><title>" << Esc(title) << "</title><text x='8' y='20' class='t'>" << Esc(title) << "</text>";
  const int div = Divisions(vMax);
  for (int i = 0; i <= div; ++i) {
    const int x = left + w * i / div;
    s << "<line x1='" << x << "' y1='" << top << "' x2='" << x << "' y2='" << height - 24 << "' class='g'/><text x='"
      << x << "' y='" << height - 8 << "' class='a' text-anchor='middle'>" << Num(vMax * i / div) << "</text>";
  }
  for (size_t i = 0; i < labels.size(); ++i) {
    const int y = top + row * static_cast<int>(i);
    // Indexed by label, so there must be at least as many values as labels.
    const int bw = static_cast<int>(w * std::clamp(values[i] / vMax, 0.0, 1.0));
    s << "<text x='" << left - 8 << "' y='" << y + 14 << "' class='a' text-anchor='end'>" << Esc(labels[i])
      << "</text>";
    // A bar is drawn at least one pixel wide, so that a row with a tiny or zero value still shows
    // where it starts.
    s << "<rect x='" << left << "' y='" << y + 3 << "' width='" << std::max(1, bw) << "' height='" << row - 6
      << "' fill='" << kColours[0] << "'/><text x='" << left + bw + 6 << "' y='" << y + 14 << "' class='v'>"
      << Num(values[i]) << "</text>";
  }
  s << "</svg></figure>\n";
  return s.str();
}

// Lines over a numeric x axis.
std::string Lines(const std::string& title,
                  const std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>>& lines,
                  const std::string& xName, const std::string& note = "") {
  // Starting from 1 gives both axes a length even when there are no points or every value is
  // smaller.
  double xMax = 1, yMax = 1;
  // All lines share one scale, so their heights can be compared.
  for (const auto& [n, pts] : lines)
    for (auto [x, y] : pts) {
      xMax = std::max(xMax, x);
      yMax = std::max(yMax, y);
    }
  xMax = NiceMax(xMax);
  yMax = NiceMax(yMax);
  const int left = 54, top = 34, w = 620, h = 220;
  std::ostringstream s;
  s << "<figure><svg xmlns='http://www.w3.org/2000/svg' width='" << left + w + 20 << "' height='" << top + h + 64
    << "' role='img'><title>" << Esc(title) << "</title><text x='8' y='20' class='t'>" << Esc(title) << "</text>";
  const int yDiv = Divisions(yMax), xDiv = Divisions(xMax);
  for (int i = 0; i <= yDiv; ++i) {
    const int y = top + h - h * i / yDiv;
    s << "<line x1='" << left << "' y1='" << y << "' x2='" << left + w << "' y2='" << y << "' class='g'/><text x='"
      << left - 6 << "' y='" << y + 4 << "' class='a' text-anchor='end'>" << Num(yMax * i / yDiv) << "</text>";
  }
  for (int i = 0; i <= xDiv; ++i) {
    const int x = left + w * i / xDiv;
    s << "<text x='" << x << "' y='" << top + h + 16 << "' class='a' text-anchor='middle'>" << Num(xMax * i / xDiv)
      << "</text>";
  }
  s << "<text x='" << left + w / 2 << "' y='" << top + h + 32 << "' class='a' text-anchor='middle'>" << Esc(xName)
    << "</text>";
  int li = 0, lx = left;
  for (const auto& [name, pts] : lines) {
    s << "<polyline fill='none' stroke='" << kColours[li % 6] << "' stroke-width='2' points='";
    // Maps data to pixels: with xMax 200 an x of 50 lands at 54 + 620 * 50 / 200 = 209, and with
    // yMax 50 a y of 10 lands at 254 - 44 = 210. Points are joined in the order given, so they
    // should come sorted by x.
    for (auto [x, y] : pts) s << Num(left + w * x / xMax) << "," << Num(top + h - h * y / yMax) << " ";
    s << "'/>";
    s << "<rect x='" << lx << "' y='" << top + h + 42 << "' width='12' height='12' fill='" << kColours[li % 6]
      << "'/><text x='" << lx + 16 << "' y='" << top + h + 52 << "' class='a'>" << Esc(name) << "</text>";
    lx += 30 + static_cast<int>(name.size()) * 7;
    ++li;
  }
  s << "</svg>";
  if (!note.empty()) s << "<figcaption>" << Esc(note) << "</figcaption>";
  s << "</figure>\n";
  return s.str();
}

// Every cell is escaped here, so callers pass plain text; markup in a cell would show up as text.
std::string Table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream s;
  s << "<table><tr>";
  for (const auto& h : head) s << "<th>" << Esc(h) << "</th>";
  s << "</tr>";
  for (const auto& r : rows) {
    s << "<tr>";
    for (const auto& c : r) s << "<td>" << Esc(c) << "</td>";
    s << "</tr>";
  }
  s << "</table>\n";
  return s.str();
}

// A string is returned without the quotes that dump would add, numbers go through Num, and
// anything else, such as null, appears as its JSON text.
std::string Str(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return Num(v.get<double>());
  return v.dump();
}

}  // namespace

// Builds the page from the report text alone. Text that does not parse is treated as an empty
// object, and since the lookups carry defaults, the page still comes out with its headings and
// empty charts.
std::string ReportHtml(const std::string& reportJson) {
  json r = json::parse(reportJson, nullptr, false);
  if (r.is_discarded()) r = json::object();
  const json policies = r.value("policies", json::object());
  std::vector<std::string> names;
  // The names keep the order of the report, which ReportJson fills from a sorted map. Sections
  // that stop after one policy therefore show the first suitable name in the alphabet.
  for (const auto& [k, v] : policies.items()) names.push_back(k);
  std::ostringstream h;
  // The chart functions rely on the classes in this style: t for titles, a for axis labels, v for
  // values and g for grid lines. Without them the text would be drawn in black on the dark page.
  h << "<!DOCTYPE html><html lang='en'><head><meta charset='utf-8'><title>Starhive balance report</title><style>"
       "body{background:#10142a;color:#e6e8f0;font:15px/1.45 'DejaVu Sans',sans-serif;margin:24px;max-width:1500px}"
       "h1{color:#f0b040}h2{color:#f0b040;border-bottom:1px solid #334;margin-top:36px}"
       "figure{display:inline-block;background:#181d3a;border-radius:8px;padding:8px;margin:8px}"
       "figcaption{font-size:13px;color:#aab;max-width:640px}"
       "svg .t{fill:#f0d090;font-size:15px;font-weight:bold}svg .a{fill:#c8cce0;font-size:12px}"
       "svg .v{fill:#ffffff;font-size:11px}svg .g{stroke:#2c3358;stroke-width:1}"
       "table{border-collapse:collapse;margin:8px}td,th{border:1px solid #334;padding:3px 8px;text-align:right}"
       "th{background:#222a50;color:#f0d090}td:first-child{text-align:left}"
       "</style></head><body>";
  h << "<h1>Starhive balance report</h1><p>Mode: " << Esc(Str(r.value("mode", json("?")))) << "; "
    << Esc(Str(r.value("runs", json(0)))) << " runs per policy from seed " << Esc(Str(r.value("seed", json(0))))
    << "; data: " << Esc(Str(r.value("data", json("")))) << ". The same figures are in report.json.</p>";

  auto galaxies = std::vector<std::string>{"G1", "G2", "G3", "G4", "G5"};
  // Turns one field of a per-galaxy table into a series for each policy. Rows are placed by their
  // galaxy number, so a galaxy without a row stays at 0 and a number outside 1 to 5 is ignored.
  auto perGalaxy = [&](const std::string& key, const std::string& field) {
    std::vector<Series> out;
    for (const auto& n : names) {
      Series s{n, std::vector<double>(5, 0.0)};
      for (const auto& row : policies[n].value(key, json::array())) {
        const int g = row.value("galaxy", 0) - 1;
        if (g >= 0 && g < 5) s.values[static_cast<size_t>(g)] = row.value(field, 0.0);
      }
      out.push_back(s);
    }
    return out;
  };

  h << "<h2>Passing sectors</h2>";
  h << Bars("Pass rate per galaxy", galaxies, perGalaxy("passRateByGalaxy", "passRate"), 1.0, true,
            "Share of flights that reach the sector's end, first flight and bonus sectors left out. Target: careful "
            "about 80%, careful-random noticeably lower, careless fails most beyond galaxy 1.");
  // Each policy gets its own chart, because the galaxy and band pairs that were flown can differ
  // between policies and then share no common labels.
  for (const auto& n : names) {
    std::vector<std::string> labels;
    Series s{n, {}};
    for (const auto& row : policies[n].value("passRateByGalaxyAndBand", json::array())) {
      labels.push_back("G" + Str(row["galaxy"]) + "/b" + Str(row["band"]));
      s.values.push_back(row.value("passRate", 0.0));
    }
    h << Bars("Pass rate by galaxy and level band: " + n, labels, {s}, 1.0, true);
  }
  h << "<h2>Flights</h2>";
  h << Bars("Turns per flight (mean)", galaxies, perGalaxy("turnsPerFlight", "mean"));
  h << Bars("Flights per galaxy (mean)", galaxies, perGalaxy("flightsPerGalaxy", "mean"), 0, false,
            "Every flight counts, lost and left ones too. Target: 10 to 20 per galaxy.");
  {
    std::vector<std::vector<std::string>> rows;
    // One row per policy; a figure missing from the report is shown as 0.
    for (const auto& n : names) {
      const json& p = policies[n];
      const json w = p.value("flightsWholeStory", json::object());
      const json f = p.value("firstFlightTurns", json::object());
      rows.push_back({n, Str(p.value("finished", json(0))) + "/" + Str(p.value("runs", json(0))),
                      Str(w.value("mean", json(0))), Str(w.value("p10", json(0))) + "–" + Str(w.value("p90", json(0))),
                      Str(f.value("mean", json(0))) + " (" + Str(f.value("min", json(0))) + "–" +
                          Str(f.value("max", json(0))) + ")",
                      Str(p.value("livesRestoredPerRun", json(0)))});
    }
    h << Table(
        {"policy", "story finished", "flights, whole story", "p10–p90", "first flight turns", "lives restored / run"},
        rows);
  }
  h << "<h2>Rewards</h2>";
  h << Bars("Credits per flight (mean)", galaxies, perGalaxy("creditsPerFlight", "mean"));
  h << Bars("Experience per flight (mean)", galaxies, perGalaxy("expPerFlight", "mean"));
  {
    std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> lines;
    for (const auto& n : names) {
      std::vector<std::pair<double, double>> pts;
      // A campaign that never ends (careless) would squeeze the others into a corner.
      for (const auto& p : policies[n].value("levelByFlight", json::array()))
        if (p[0].get<double>() <= 200) pts.push_back({p[0], p[1]});
      lines.push_back({n, pts});
    }
    h << Lines("Player level by flight (mean over runs)", lines, "flight", "The first 200 flights.");
    // The lower limit of 31 makes the axis end at 50 at least, so the target level of 30 is on the
    // chart even when the means are far below it.
    h << Bars("Level on reaching each galaxy (mean)", galaxies, perGalaxy("levelOnReachingGalaxy", "meanLevel"), 31,
              false, "Target: galaxy 5 near level 30.");
  }
  h << "<h2>Shopping (careful player)</h2>";
  for (const auto& n : names) {
    // The careless player buys nothing, so the table would say little about it; the break at the
    // end keeps the first other policy.
    if (n == "careless") continue;
    std::vector<std::vector<std::string>> rows;
    // A search limited to position 0 is a test for the prefix. The other test wants ":1" at the
    // very end, so a key that ends in ":11" does not pass.
    for (const auto& a : policies[n].value("firstAffordable", json::array()))
      // Ships, and the first improvement of each parameter of the ship flown (the rest follow
      // in report.json).
      if (const std::string what = Str(a["what"]);
          what.rfind("ship:", 0) == 0 || (what.size() > 2 && what.compare(what.size() - 2, 2, ":1") == 0))
        rows.push_back({Str(a["what"]), Str(a["medianFlight"]), Str(a["p10"]) + "–" + Str(a["p90"]), Str(a["runs"])});
    h << "<p>" << Esc(n)
      << ": the flight at which each ship and each improvement of the ship flown can first be paid.</p>"
      << Table({"ship / improvement", "median flight", "p10–p90", "runs"}, rows);
    break;
  }
  h << "<h2>Causes of death</h2>";
  for (const auto& n : names) {
    std::vector<std::string> labels;
    Series s{n, {}};
    for (const auto& c : policies[n].value("causesOfDeath", json::array())) {
      std::string name = Str(c["name"]);
      // Drops the common prefix to leave more room for the part that tells the causes apart.
      if (name.rfind("COD_", 0) == 0) name = name.substr(4);
      labels.push_back(name);
      s.values.push_back(c.value("count", 0.0));
    }
    if (!labels.empty()) h << HBars("Causes of death: " + n, labels, s.values);
  }
  h << "<h2>Sector kinds</h2>";
  for (const auto& n : names) {
    std::vector<Series> series;
    // Normal sectors are left out: their share would stretch the axis and flatten the special
    // kinds this chart is about.
    for (const char* k : {"penalty", "bonus", "story", "x-sector"}) {
      Series s{k, std::vector<double>(5, 0.0)};
      for (const auto& row : policies[n].value("sectorKinds", json::array())) {
        const int g = row.value("galaxy", 0) - 1;
        if (g >= 0 && g < 5) s.values[static_cast<size_t>(g)] = row.value(k, 0.0);
      }
      series.push_back(s);
    }
    h << Bars("Share of special sectors: " + n, galaxies, series, 0, true,
              "Target: roughly one sector in five or six special (penalty, bonus, story).");
    // One policy is enough here, so the loop stops after the first.
    break;
  }
  h << "<h2>Events</h2>";
  for (const auto& n : names) {
    std::vector<std::string> labels;
    Series s{"draws", {}};
    for (const auto& e : policies[n].value("eventDraws", json::array())) {
      labels.push_back(Str(e["event"]));
      s.values.push_back(e.value("draws", 0.0));
    }
    // A policy without draws passes the turn to the next one; the break below is reached only
    // after charts were written.
    if (labels.empty()) continue;
    // Long lists are split in rows of 40 events so the labels stay readable.
    for (size_t at = 0; at < labels.size(); at += 40) {
      const size_t end = std::min(labels.size(), at + 40);
      h << Bars(
          "Event draws (" + n + "), events " + labels[at] + "–" + labels[end - 1],
          std::vector<std::string>(labels.begin() + static_cast<long>(at), labels.begin() + static_cast<long>(end)),
          {Series{"draws", std::vector<double>(s.values.begin() + static_cast<long>(at),
                                               s.values.begin() + static_cast<long>(end))}});
    }
    break;
  }
  {
    std::vector<std::vector<std::string>> rows;
    // Read from the top level of the report, not from a policy, since this list exists for the
    // careful player alone.
    for (const auto& a : r.value("answersNeverTaken", json::array()))
      rows.push_back({Str(a["event"]), Str(a["answer"]), Str(a["draws"])});
    h << "<p>Answers the careful player never took although the event came up at least 20 times:</p>"
      << (rows.empty() ? std::string("<p>none</p>") : Table({"event", "answer", "draws"}, rows));
  }
  {
    std::vector<std::vector<std::string>> rows;
    for (const auto& a : r.value("achievementsInACampaign", json::array())) {
      std::string goals;
      // The separator is put before each goal except the first, giving a cell such as "10 / 50 /
      // 200".
      for (const auto& g : a["goals"]) goals += (goals.empty() ? "" : " / ") + Str(g);
      rows.push_back({Str(a["achievement"]), Str(a["statistic"]), goals, Str(a["p10"]), Str(a["median"]), Str(a["p90"]),
                      Str(a["levelsReachedByMedian"]) + " of 3"});
    }
    // The heading goes with the table, so a report without achievement figures, such as one of a
    // single galaxy, has no empty section.
    if (!rows.empty())
      h << "<h2>Achievements over a careful campaign</h2><p>The value each achievement's statistic reaches by the end "
           "of "
           "the story, against its three goals.</p>"
        << Table({"achievement", "statistic", "goals", "p10", "median", "p90", "levels reached (median)"}, rows);
  }
  h << "</body></html>\n";
  return h.str();
}

}  // namespace sim
