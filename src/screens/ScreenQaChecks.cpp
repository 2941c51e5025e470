/*
 * Gives QA scripts two commands: one compares a stored preference, or a member of the JSON text
 * inside it, with an expected value, and the other builds a sector and launches an expedition to
 * it. Both take their arguments as text and return nothing on success or a message saying what
 * went wrong. The helpers before them split the member path, gather the values it reaches and
 * compare each one.
 */
#include "screens/ScreenQaChecks.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "galaxy/Sector.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"

namespace screens_qa {
namespace {

using Json = nlohmann::ordered_json;

// The result has at least one part, even for an empty path, so CheckPref may call front() on it.
// "a//b" yields an empty middle part, and a key containing a slash cannot be addressed.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::optional<double> AsNumber(const std::string& s) {
  // Needed because strtod consumes nothing from an empty string, which would pass the end test
  // below as the number 0.
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole text must be consumed, so "12abc" is not a number.
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// Strings are shown without quotes so they can match a plain argument. The replace handler keeps
// dump from throwing on invalid UTF-8.
std::string Show(const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Compares as numbers if both sides can be read as such, so the stored string "007" equals 7 and
// 10 > 9 holds. Otherwise the texts are compared, where only = and != can succeed; true matches
// the argument "true".
bool Compare(const Json& actual, const std::string& op, const std::string& expected) {
  std::optional<double> want = AsNumber(expected);
  std::optional<double> have;
  if (actual.is_number()) have = actual.get<double>();
  else if (actual.is_string()) have = AsNumber(actual.get<std::string>());
  if (want && have) {
    double a = *have, b = *want;
    if (op == "=") return a == b;
    if (op == "!=") return a != b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    return false;
  }
  std::string text = Show(actual);
  if (op == "=") return text == expected;
  if (op == "!=") return text != expected;
  return false;
}

// Every value the member path reaches ("*" fans out over all members).
void Collect(const Json& node, const std::vector<std::string>& path, size_t i, std::vector<const Json*>& out) {
  // The path is used up, so this node is a result. The pointer leads into the caller's document,
  // which must outlive the list and stay unchanged.
  if (i == path.size()) {
    out.push_back(&node);
    return;
  }
  const std::string& part = path[i];
  if (node.is_object()) {
    if (part == "*") {
      for (auto it = node.begin(); it != node.end(); ++it) Collect(*it, path, i + 1, out);
    } else if (auto it = node.find(part); it != node.end()) {
      Collect(*it, path, i + 1, out);
    }
  } else if (node.is_array()) {
    if (part == "*") {
      for (const auto& e : node) Collect(e, path, i + 1, out);
    } else if (std::optional<double> index = AsNumber(part); index && *index >= 0 && *index < node.size()) {
      Collect(node.at(static_cast<size_t>(*index)), path, i + 1, out);
    }
  }
}

}  // namespace

// Passes as soon as one reached value satisfies the comparison. With "*" in the path, != therefore
// succeeds if a single member differs, not only if all do.
std::optional<std::string> CheckPref(const std::vector<std::string>& args) {
  if (args.size() != 3) return std::string("expected KEY[/MEMBER...] OP VALUE");
  const std::string& op = args[1];
  // Checked here because Compare answers false for an unknown operator, which would look like a
  // wrong value.
  if (op != "=" && op != "!=" && op != ">" && op != ">=" && op != "<" && op != "<=")
    return "unknown comparison '" + op + "'";
  std::vector<std::string> path = Split(args[0]);
  std::string error;
  std::optional<Json> prefs = engine::ParseJson(engine::PrefsStore::Current().ToJsonObject(), &error);
  if (!prefs || !prefs->is_object()) return "the preferences cannot be read (" + error + ")";
  auto it = prefs->find(path.front());
  if (it == prefs->end()) return "no preference '" + path.front() + "'";
  Json root = *it;
  // A member path needs a preference that holds JSON text, which is parsed a second time; without
  // one the stored value itself is compared.
  if (path.size() > 1) {
    if (!root.is_string()) return "'" + path.front() + "' does not hold JSON text";
    std::optional<Json> inner = engine::ParseJson(root.get<std::string>(), &error);
    if (!inner) return "'" + path.front() + "' is not valid JSON (" + error + ")";
    root = std::move(*inner);
  }
  std::vector<const Json*> found;
  Collect(root, std::vector<std::string>(path.begin() + 1, path.end()), 0, found);
  // Reaching nothing is a failure for each operator, including !=.
  if (found.empty()) return "nothing at '" + args[0] + "'";
  std::string seen;
  for (const Json* v : found) {
    if (Compare(*v, op, args[2])) return std::nullopt;
    seen += (seen.empty() ? "" : ", ") + Show(*v);
  }
  return args[0] + " is " + seen + ", expected " + op + " " + args[2];
}

std::optional<std::string> LaunchSector(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return std::string("expected TYPE [LENGTH]");
  std::optional<Sector::Type> type;
  // Walks the enum by value and matches the names; the two group markers lie in this range but are
  // not types that can be launched.
  for (int v = static_cast<int>(Sector::Type::Normal); v <= static_cast<int>(Sector::Type::XSector); ++v) {
    auto t = static_cast<Sector::Type>(v);
    if (t == Sector::Type::Penalty_Group_Start || t == Sector::Type::Penalty_Group_End) continue;
    if (args[0] == Sector::TypeName(t)) type = t;
  }
  if (!type) return "unknown sector type '" + args[0] + "'";
  int length = 7;
  if (args.size() == 2) {
    std::optional<double> n = AsNumber(args[1]);
    // The range is tested before the cast, so 1e12 is turned away without being converted to int.
    // The last test rejects fractions: 2.5 differs from 2.
    if (!n || *n < 1 || *n > 1000 || *n != static_cast<int>(*n)) return "'" + args[1] + "' is not a length of 1..1000 turns";
    length = static_cast<int>(*n);
  }
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) return std::string("no player profile");
  GameData* gd = GameData::Instance();
  // Used as a divisor, so a missing catalogue or a value that is not positive falls back to 1.
  // Length 7 with a penalty of 2 gives a distance of 3.5.
  const float fuelD = gd && gd->m_FuelDPenalty > 0 ? gd->m_FuelDPenalty : 1.0f;
  auto sector = std::make_shared<Sector>();
  sector->SetSectorType(*type);
  sector->SetSectorName(std::string("QA-") + Sector::TypeName(*type));
  sector->SetLength(length);
  sector->SetDistance(static_cast<float>(length) / fuelD);
  sector->SetGalaxy(gp->CurrentGalaxy());
  gp->LaunchExpedition("LaunchExpedition", sector);
  return std::nullopt;
}

}  // namespace screens_qa
