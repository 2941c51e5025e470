/*
 * Loads the events file into GameEvent objects and splits outcome strings into steps. Loading
 * reads each array element into a flat EventInfo, drops those that are not objects or fail Verify,
 * and converts the rest into outcome slots per answer. Gaps that Problems finds are logged, yet
 * the event is still returned. ParseOutcome is independent of loading and reports bad text inside
 * the steps it returns.
 */
#include "expedition/GameEvent.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "progression/GameData.h"

namespace {
// Indices count from 0 while the keys count from 1: answer 1, outcome 0 with "result_" and
// "_probab" gives "result_21_probab". Each index becomes a single character, so both must stay
// below 9 for the key to hold digits.
std::string Key(const char* prefix, int answer, int outcome, const char* suffix) {
  std::string k = prefix;
  k += static_cast<char>('1' + answer);
  k += static_cast<char>('1' + outcome);
  k += suffix;
  return k;
}
}  // namespace

void EventInfo::Visit(engine::RecordVisitor& v) {
  v.Field("number", number);
  v.Field("list", list);
  v.Field("image", image);
  v.Field("description", description);
  v.Field("answer1", answer1);
  v.Field("answer2", answer2);
  for (int a = 0; a < kAnswers; ++a) {
    for (int o = 0; o < kOutcomes; ++o) {
      auto ai = static_cast<size_t>(a), oi = static_cast<size_t>(o);
      v.Field(Key("result_", a, o, "_probab"), probab[ai][oi]);
      v.Field(Key("result_", a, o, "_outcome"), outcome[ai][oi]);
      v.Field(Key("result_text", a, o, ""), resultText[ai][oi]);
    }
  }
}

// Keeps each outcome at the position of its number, so slot 0 is outcome 1. With weights 0 and 20
// the highest is 2: the list has two slots, the first empty, and Problems reports outcome 1 as
// missing. Unweighted outcomes after the last weighted one are cut off and are no gap.
GameEvent EventInfo::ConvertData() const {
  GameEvent e;
  e.number = number;
  e.list = list;
  e.image = image;
  e.description = description;
  e.answer = {answer1, answer2};
  for (size_t a = 0; a < static_cast<size_t>(kAnswers); ++a) {
    size_t highest = 0;  // the highest outcome number with a weight above 0
    for (size_t o = 0; o < static_cast<size_t>(kOutcomes); ++o)
      if (probab[a][o] > 0) highest = o + 1;
    auto& slots = e.consequences[a];
    slots.resize(highest);
    for (size_t o = 0; o < highest; ++o)
      if (probab[a][o] > 0) slots[o] = GameEvent::Consequence{probab[a][o], outcome[a][o], resultText[a][o]};
  }
  return e;
}

// Only describes what it finds and changes nothing; an empty result means every answer has
// outcomes numbered without gaps.
std::vector<std::string> GameEvent::Problems() const {
  std::vector<std::string> out;
  for (size_t a = 0; a < consequences.size(); ++a) {
    const auto& slots = consequences[a];
    std::string answerName = "answer " + std::to_string(a + 1);
    if (slots.empty()) {
      out.push_back(answerName + " has no outcome (every weight is 0 or less)");
      continue;
    }
    for (size_t o = 0; o < slots.size(); ++o) {
      if (!slots[o])
        out.push_back(answerName + ": outcome " + std::to_string(o + 1) + " is missing before outcome " +
                      std::to_string(slots.size()) + " (outcomes are numbered from 1 without gaps)");
    }
  }
  return out;
}

namespace {
// One element of the events array. Visit is called only for an element that is
// a JSON object, so `isRecord` tells the records from the other values.
struct EventSlot {
  bool isRecord = false;
  EventInfo info;
  void Visit(engine::RecordVisitor& v) {
    isRecord = true;
    info.Visit(v);
  }
};
}  // namespace

std::vector<std::shared_ptr<GameEvent>> LoadGameEvents(std::string_view text, std::string_view fileName) {
  std::vector<std::shared_ptr<GameEvent>> events;
  const std::string file(fileName);
  // One read of the text: the reader logs malformed JSON, a top level that is not
  // an array, and mistyped members (with their paths) itself.
  std::vector<EventSlot> slots;
  if (!engine::FromJson(text, slots, file)) {
    engine::Log::Error(file + ": the events file is not a JSON array of event records; no events are loaded.");
    return events;
  }
  events.reserve(slots.size());
  // Slots match the elements of the JSON array one to one, so `i` in the messages is the position
  // in the file even after earlier elements were skipped.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].isRecord) {
      engine::Log::Error(file + "[" + std::to_string(i) + "]: expected an event record (an object); skipped.");
      continue;
    }
    if (!slots[i].info.Verify()) continue;
    auto e = std::make_shared<GameEvent>(slots[i].info.ConvertData());
    // Problems are logged for the designer but do not keep the event out of the list, so users of
    // an event must expect empty slots.
    for (const auto& problem : e->Problems())
      engine::Log::Error(file + "[" + std::to_string(i) + "] event " + std::to_string(e->number) + " (\"" +
                         engine::Log::Neutralize(e->description) + "\"): " + problem);
    events.push_back(std::move(e));
  }
  return events;
}

void InstallGameEventsLoader() {
  GameData::SetEventsLoader([](std::string_view text, std::string_view fileName) {
    return LoadGameEvents(text, fileName);
  });
}

// ---- outcome strings ----

namespace {
struct ParameterName {
  std::string_view name;
  OutcomeParameter parameter;
};
// The names must be string literals: OutcomeParameterName returns data() as a C string, which
// relies on the terminating zero.
constexpr ParameterName kParameters[] = {
    {"fuel", OutcomeParameter::Fuel},     {"food", OutcomeParameter::Food},     {"ox", OutcomeParameter::Air},
    {"hp", OutcomeParameter::Health},     {"str", OutcomeParameter::Strength}, {"dron", OutcomeParameter::Drones},
    {"energy", OutcomeParameter::Energy}, {"mineral", OutcomeParameter::Mineral}, {"crd", OutcomeParameter::Credits},
};

// Empty parts are kept, so "a++b" split at '+' gives "a", "" and "b", and an empty text gives one
// empty part. The parts are views into `s` and must not outlive its text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}
}  // namespace

// When no name matches, `out` is left unwritten, so callers must check the result before using it.
bool OutcomeParameterFromName(std::string_view name, OutcomeParameter& out) {
  for (const auto& p : kParameters) {
    if (p.name == name) {
      out = p.parameter;
      return true;
    }
  }
  return false;
}

const char* OutcomeParameterName(OutcomeParameter parameter) {
  for (const auto& p : kParameters)
    if (p.parameter == parameter) return p.name.data();
  return "";
}

// "fuel_min_x+nothing+crd_plus_y" gives two steps: Fuel minus x, then Credits plus y. "nothing"
// adds no step. An action that cannot be read becomes a step with `problem` set in its place in
// the order, and parsing goes on with the next.
std::vector<OutcomeStep> ParseOutcome(std::string_view outcome) {
  std::vector<OutcomeStep> steps;
  for (std::string_view action : Split(outcome, '+')) {
    if (action == "nothing") continue;
    const std::string actionText(action);
    auto parts = Split(action, '_');
    OutcomeStep step;
    if (parts.size() != 3) {
      step.problem = "Не могу распарсить строку действия" + actionText;
      steps.push_back(std::move(step));
      continue;
    }
    std::string_view parameter = parts[0], operation = parts[1], value = parts[2];
    if (operation != "min" && operation != "plus") {
      step.problem = "Строка действия" + actionText + ", неизвестная операция " + std::string(operation);
    } else if (std::string_view("xyzcd").find(value) == std::string_view::npos) {
      step.problem = "Строка действия" + actionText + ", неизвестное значение " + std::string(value);
    } else {
      OutcomeParameter p;
      if (!OutcomeParameterFromName(parameter, p)) {
        step.problem = "Строка действия" + actionText + ", неизвестный идентификатор параметра " + std::string(parameter);
      } else {
        // Parameter and value are copied into strings, so the steps stay valid after the outcome
        // text is gone.
        step.action = OutcomeAction{p, operation == "min" ? OutcomeOperation::Minus : OutcomeOperation::Plus,
                                    std::string(parameter), std::string(value)};
      }
    }
    steps.push_back(std::move(step));
  }
  return steps;
}
