#pragma once
// The event catalogue: the events file record (EventInfo), the runtime event
// (GameEvent) with its weighted outcomes, and the outcome-string language
// ("hp_min_y+crd_plus_x") parsed by a pure function.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RecordVisitor;
}

class GameEvent;

// One element of the events file; its keys are the field names.
struct EventInfo {
  static constexpr int kAnswers = 2;
  static constexpr int kOutcomes = 5;

  int32_t number = 0;
  std::string list;
  int32_t image = 0;
  std::string description;
  std::string answer1;
  std::string answer2;
  // [answer][outcome]: result_<a><o>_probab, result_<a><o>_outcome, result_text<a><o>.
  std::array<std::array<int32_t, kOutcomes>, kAnswers> probab{};
  std::array<std::array<std::string, kOutcomes>, kAnswers> outcome{};
  std::array<std::array<std::string, kOutcomes>, kAnswers> resultText{};

  // Accepts every record.
  bool Verify() const { return true; }
  GameEvent ConvertData() const;
  void Visit(engine::RecordVisitor& v);
};

class GameEvent {
 public:
  struct Consequence {
    int32_t probability = 0;  // weight
    std::string result;       // outcome string
    std::string resultText;   // text id of the result message
  };

  int32_t number = 0;
  std::string list;
  int32_t image = 0;
  std::string description;
  std::array<std::string, 2> answer;
  // Index 0: first answer. An answer has as many slots as its highest outcome with
  // a weight above 0; a slot without an outcome (a gap in the numbering) is empty.
  std::array<std::vector<std::optional<Consequence>>, 2> consequences;

  // Data faults of this event, one line each ("answer 1: outcome 1 is missing ...").
  std::vector<std::string> Problems() const;
};

// Reads the events file: a JSON array of EventInfo records, converted in file
// order. Text that is not a JSON array gives no events; an element that is not an
// object is skipped; each data fault (a gap among an answer's outcomes, an answer
// without outcomes) is logged once with the file, the element and the event number.
std::vector<std::shared_ptr<GameEvent>> LoadGameEvents(std::string_view text, std::string_view fileName);

// Installs LoadGameEvents as the catalogue's events loader.
void InstallGameEventsLoader();

// ---- the outcome-string language ----

enum class OutcomeParameter { Fuel, Food, Air, Health, Strength, Drones, Energy, Mineral, Credits };
enum class OutcomeOperation { Minus, Plus };

struct OutcomeAction {
  OutcomeParameter parameter = OutcomeParameter::Fuel;
  OutcomeOperation operation = OutcomeOperation::Plus;
  std::string parameterName;  // as written: "hp", "crd", ...
  // As written; a part of "xyzcd". Only a single letter names a magnitude, anything
  // else (an empty value, "xy") yields 0.
  std::string value;
};

// One action of an outcome, in order: a change to apply, or the log line of an
// action that cannot be read (exactly one of the two is set).
struct OutcomeStep {
  std::optional<OutcomeAction> action;
  std::string problem;
};

// Splits an outcome at every "+" and each action at every "_". "nothing" yields no
// step. A malformed action yields its log line: "Не могу распарсить строку действия"
// + action; "Строка действия" + action + ", неизвестная операция " + operation;
// ... ", неизвестное значение " + value; ... ", неизвестный идентификатор параметра " + parameter.
std::vector<OutcomeStep> ParseOutcome(std::string_view outcome);

// "fuel", "food", "ox", "hp", "str", "dron", "energy", "mineral", "crd".
bool OutcomeParameterFromName(std::string_view name, OutcomeParameter& out);
const char* OutcomeParameterName(OutcomeParameter p);
