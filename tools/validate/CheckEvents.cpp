// The events file: its records, the outcomes of every answer and their outcome strings, the
// text ids they show, and the event lists and quests that the level bands and galaxies name.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "expedition/GameEvent.h"
#include "progression/GameData.h"
#include "tools/validate/Context.h"

namespace starhive::validate {
namespace {

// Answer and outcome count from 1 and stand side by side without a separator: "result_", 1, 2 and
// "_probab" give "result_12_probab". The keys stay distinct only while both numbers have one
// digit.
std::string OutcomeKey(const char* prefix, int answer, int outcome, const char* suffix) {
  return std::string(prefix) + std::to_string(answer) + std::to_string(outcome) + suffix;
}

// Built once, on the first call. The numbered keys follow kAnswers and kOutcomes, so raising
// either constant widens the accepted members too; any other new member of a record must be added
// to the list by hand.
const std::set<std::string>& KnownEventKeys() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> k = {"number", "list", "image", "description", "answer1", "answer2"};
    for (int a = 1; a <= EventInfo::kAnswers; ++a)
      for (int o = 1; o <= EventInfo::kOutcomes; ++o) {
        k.insert(OutcomeKey("result_", a, o, "_probab"));
        k.insert(OutcomeKey("result_", a, o, "_outcome"));
        k.insert(OutcomeKey("result_text", a, o, ""));
      }
    return k;
  }();
  return keys;
}

// Empty parts are kept: "a++b" gives "a", "" and "b", and an empty string gives one empty part.
// CheckOutcome relies on this to see an empty action, and the result never has fewer than one
// part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// An outcome string, read by the game's parser; what the parser lets through but applies as
// nothing (a value of several letters or none) is a fault too.
void CheckOutcome(Context& ctx, const Loc& at, const std::string& outcome) {
  if (outcome.empty()) {
    ctx.Error(at, "empty outcome; write \"nothing\" for an outcome that changes nothing");
    return;
  }
  std::vector<std::string> actions;
  // ParseOutcome's steps are matched to these actions by index, which holds only if it gives one
  // step, in order, for each action other than "nothing". If the parser starts to skip or add
  // steps, this filter has to follow, or messages will quote the wrong action.
  for (auto& a : Split(outcome, '+'))
    if (a != "nothing") actions.push_back(a);
  std::vector<OutcomeStep> steps = ParseOutcome(outcome);
  for (size_t i = 0; i < steps.size() && i < actions.size(); ++i) {
    const std::string& action = actions[i];
    const std::string quoted = "\"" + action + "\"";
    auto parts = Split(action, '_');
    if (!steps[i].problem.empty()) {
      // The parser says only that something is wrong; these tests find out what. The number of
      // parts comes first because parts[1] and parts[2] exist only when there are three. Then
      // operation and value are tested, and what is left over must be the parameter: "hp_mul_x" is
      // blamed on the operation, "hp_min_q" on the value, "foo_min_x" on the parameter.
      if (parts.size() != 3) {
        ctx.Error(at, action.empty() ? "an empty action in \"" + outcome + "\""
                                     : quoted + " is not an action (parameter_operation_value, e.g. hp_min_x)");
      } else if (parts[1] != "min" && parts[1] != "plus") {
        ctx.Error(at, quoted + ": unknown operation \"" + parts[1] + "\" (min or plus)");
      } else if (std::string_view("xyzcd").find(parts[2]) == std::string_view::npos) {
        ctx.Error(at, quoted + ": unknown value \"" + parts[2] + "\" (x, y, z, c or d)");
      } else {
        ctx.Error(at, quoted + ": unknown parameter \"" + parts[0] +
                          "\" (fuel, food, ox, hp, str, dron, energy, mineral or crd)");
      }
      continue;
    }
    // A step without a problem is taken to hold an action, so this may be read only after the
    // branch above has moved on. EffectOf skips values that are not one letter long in the same
    // way.
    const std::string& value = steps[i].action->value;
    if (value.size() != 1)
      ctx.Error(at, quoted + ": the value \"" + value + "\" names no magnitude (x, y, z, c or d); it changes nothing");
  }
}

// What an answer does to each quantity an outcome names: the weighted mean change and the
// worst single change, in catalogue magnitudes (a level band scales a quantity alike for both
// answers, so it never turns one answer's advantage into the other's).
struct AnswerEffect {
  // Keyed by quantity; a quantity that no outcome names is absent, and Dominates reads it as 0.
  std::map<OutcomeParameter, double> mean;
  // The lowest total change over the outcomes that can happen. It can be above 0 when each of them
  // raises the quantity.
  std::map<OutcomeParameter, double> worst;
};

// Adds up the changes inside each outcome, weights them by probability for the mean, then takes
// the minimum across outcomes for the worst. With weight 3 for a change of -10 and weight 1 for
// +2, the mean is (-30 + 2) / 4 = -7 and the worst is -10.
AnswerEffect EffectOf(const GameData& gd, const std::vector<std::optional<GameEvent::Consequence>>& slots) {
  AnswerEffect e;
  double weights = 0;
  for (const auto& s : slots)
    if (s && s->probability > 0) weights += s->probability;
  // No outcome can be drawn, so the effect stays empty; this also keeps the division by weights
  // below from dividing by 0.
  if (weights <= 0) return e;
  std::vector<std::map<OutcomeParameter, double>> outcomes;
  for (const auto& s : slots) {
    if (!s || s->probability <= 0) continue;
    std::map<OutcomeParameter, double> change;
    for (const OutcomeStep& step : ParseOutcome(s->result)) {
      if (!step.action || step.action->value.size() != 1) continue;
      const OutcomeAction& a = *step.action;
      // The sum lets one outcome name a quantity twice, such as "hp_min_x+hp_min_y", and count
      // both. Reading value[0] depends on the length test above.
      change[a.parameter] +=
          gd.EventMagnitude(a.parameterName, a.value[0], a.operation == OutcomeOperation::Minus, nullptr);
    }
    for (const auto& [q, v] : change) e.mean[q] += v * s->probability / weights;
    outcomes.push_back(change);
  }
  std::set<OutcomeParameter> named;
  for (const auto& o : outcomes)
    for (const auto& [q, v] : o) named.insert(q);
  for (OutcomeParameter q : named) {
    double worst = 0;
    bool first = true;
    for (const auto& o : outcomes) {
      auto it = o.find(q);
      // An outcome that does not name the quantity leaves it unchanged, which counts as 0. A
      // quantity raised by 5 in one outcome and not named in another therefore has a worst of 0,
      // not 5.
      const double v = it == o.end() ? 0.0 : it->second;
      // The minimum starts from the first outcome, not from 0; changes of 5 and 3 give 3.
      worst = first ? v : std::min(worst, v);
      first = false;
    }
    e.worst[q] = worst;
    e.mean.try_emplace(q, 0.0);
  }
  return e;
}

// True when `b` is at least as good as `a` for every quantity, on average and at worst, and
// better on average for one: nobody would pick `a`.
bool Dominates(const AnswerEffect& b, const AnswerEffect& a) {
  // Quantities from both sides are needed: a cost named only by `b` compares with 0 for `a` and
  // must be able to stop the dominance.
  std::set<OutcomeParameter> qs;
  for (const auto& [q, v] : a.mean) qs.insert(q);
  for (const auto& [q, v] : b.mean) qs.insert(q);
  bool better = false;
  auto get = [](const std::map<OutcomeParameter, double>& m, OutcomeParameter q) {
    auto it = m.find(q);
    return it == m.end() ? 0.0 : it->second;
  };
  for (OutcomeParameter q : qs) {
    const double mb = get(b.mean, q), ma = get(a.mean, q);
    // One quantity where `b` is worse, in mean or at worst, ends the comparison. The margin of
    // 1e-9 keeps rounding in the weighted means from deciding. Equal answers return false both
    // ways, and so do answers that differ only at worst, because `better` is set by the mean
    // alone.
    if (mb < ma - 1e-9 || get(b.worst, q) < get(a.worst, q) - 1e-9) return false;
    if (mb > ma + 1e-9) better = true;
  }
  return better;
}

}  // namespace

// The first loop checks each event and also fills descriptions, firstOfList and usedPictures. The
// parts after it read those maps for unused pictures, unnamed lists and the event total, so they
// must stay behind the loop.
void CheckEvents(Context& ctx) {
  LoadedData& data = ctx.data;
  GameData* catalogue = data.catalogue;
  if (!data.eventsRead) return;
  const SourceFile* file = ctx.Find(data.eventsLoc.file);
  if (!file || !file->json) return;
  const Json& elements = *file->json;
  const size_t sprites = catalogue ? catalogue->m_EventSprites.size() : 0;

  // Holds the first event for each message, so its size is the number of different messages; that
  // is compared with m_TotalEvents at the end.
  std::map<std::string, size_t> descriptions;
  std::map<int, size_t> numbers;
  std::map<std::string, size_t> firstOfList;
  std::set<int> usedPictures;
  for (size_t i = 0; i < data.events.size(); ++i) {
    Loc at = data.eventsLoc.At(i);
    // The entry is skipped but keeps its index: events, eventRecords, eventIsRecord and the
    // written elements are all read with the same i.
    if (!data.eventIsRecord[i]) {
      ctx.Error(at, "expected an event record (an object); the game skips it");
      continue;
    }
    const Json& element = elements.at(i);
    // Member names come from the written JSON because the parsed record has no place for an
    // unknown one.
    for (auto it = element.begin(); it != element.end(); ++it)
      if (!KnownEventKeys().count(it.key())) ctx.Error(at.At(it.key()), "unknown member of an event record; the game ignores it");
    const EventInfo& record = data.eventRecords[i];
    const GameEvent& event = data.events[i];

    if (record.list.empty()) ctx.Error(at.At("list"), "the event belongs to no event list");
    else firstOfList.try_emplace(record.list, i);
    if (record.description.empty()) {
      ctx.Error(at.At("description"), "no text id for the event's message");
    } else {
      ctx.UseText(record.description, at.At("description"));
      auto [d, added] = descriptions.try_emplace(record.description, i);
      if (!added)
        ctx.Warning(at.At("description"), "event [" + std::to_string(d->second) +
                                              "] has the same message; the statistics count the two as one event");
    }
    if (auto [n, added] = numbers.try_emplace(record.number, i); !added)
      ctx.Warning(at.At("number"), "event [" + std::to_string(n->second) + "] has the number " + std::to_string(record.number) + " too");
    const std::string answers[] = {record.answer1, record.answer2};
    for (int a = 0; a < EventInfo::kAnswers; ++a) {
      std::string key = "answer" + std::to_string(a + 1);
      if (answers[a].empty()) ctx.Error(at.At(key), "no text id for answer " + std::to_string(a + 1));
      else ctx.UseText(answers[a], at.At(key));
    }
    // Pictures are numbered from 1, so picture 1 is m_EventSprites[0]. A value of 0 or less uses
    // no picture and is not held against the list.
    if (record.image > 0) usedPictures.insert(record.image);
    // An answer without outcomes has an empty effect and would be compared as if it changed
    // nothing. It is reported as an error further down instead.
    if (catalogue && event.consequences[0].size() && event.consequences[1].size()) {
      const AnswerEffect first = EffectOf(*catalogue, event.consequences[0]);
      const AnswerEffect second = EffectOf(*catalogue, event.consequences[1]);
      for (int a = 0; a < 2; ++a) {
        // For a = 0 this asks whether the second answer dominates the first, and for a = 1 the
        // reverse. The message names the other answer as 2 - a, which gives 2 and 1. Both cannot
        // hold for the same event, as each would need a better mean that the other forbids.
        if (!Dominates(a == 0 ? second : first, a == 0 ? first : second)) continue;
        ctx.Warning(at.At("answer" + std::to_string(a + 1)),
                    "answer " + std::to_string(a + 1) + " is dominated: answer " + std::to_string(2 - a) +
                        " is as good for every quantity on average and at worst, and better for one; nobody "
                        "would choose it");
      }
    }
    if (record.image > 0 && static_cast<size_t>(record.image) > sprites)
      ctx.Error(at.At("image"), "picture " + std::to_string(record.image) + ", but there are " + std::to_string(sprites) +
                                    " event pictures (m_EventSprites)");

    for (int a = 0; a < EventInfo::kAnswers; ++a) {
      const auto& slots = event.consequences[static_cast<size_t>(a)];
      const int answer = a + 1;
      if (slots.empty()) {
        ctx.Error(at.At("answer" + std::to_string(answer)),
                  "answer " + std::to_string(answer) + " has no outcome (no result_" + std::to_string(answer) +
                      "N_probab is above 0)");
        continue;
      }
      for (size_t o = 0; o < slots.size(); ++o) {
        const int outcome = static_cast<int>(o) + 1;
        std::string probab = OutcomeKey("result_", answer, outcome, "_probab");
        // An empty slot is a gap in the numbering: with three slots and the second one empty,
        // outcome 2 is reported missing while outcome 3 follows. There is nothing to dereference,
        // so the loop must move on.
        if (!slots[o]) {
          ctx.Error(at.At(probab), "outcome " + std::to_string(outcome) + " of answer " + std::to_string(answer) +
                                       " is missing, but outcome " + std::to_string(slots.size()) +
                                       " follows (outcomes are numbered from 1 without gaps)");
          continue;
        }
        CheckOutcome(ctx, at.At(OutcomeKey("result_", answer, outcome, "_outcome")), slots[o]->result);
        std::string text = OutcomeKey("result_text", answer, outcome, "");
        if (slots[o]->resultText.empty()) ctx.Error(at.At(text), "no text id for the result of outcome " + std::to_string(outcome));
        else ctx.UseText(slots[o]->resultText, at.At(text));
      }
    }
  }

  // Event pictures no event shows.
  if (catalogue) {
    Loc spritesLoc = data.catalogueSources.Of("m_EventSprites");
    for (size_t k = 0; k < sprites; ++k)
      if (!usedPictures.count(static_cast<int>(k) + 1))
        ctx.Warning(spritesLoc.At(k), "event picture " + std::to_string(k + 1) + " (" + catalogue->m_EventSprites[k] +
                                          ") is shown by no event");
  }

  // Lists and quests.
  int randomLists = 0;
  // Each list is handled once and reported at the first event that belongs to it. Quests are kept
  // out of randomLists, which goes into the summary.
  for (const auto& [list, first] : firstOfList) {
    bool quest = data.quests.count(list) > 0, band = data.bandLists.count(list) > 0;
    if (!quest) ++randomLists;
    Loc at = data.eventsLoc.At(first).At("list");
    // The level bands come from the player's data. Without it a list cannot be said to be unnamed,
    // so the warning is held back.
    if (!quest && !band && data.player)
      ctx.Warning(at, "event list \"" + list + "\" is named by no level band and no galaxy: its events never appear");
    if (quest && band)
      ctx.Warning(at, "\"" + list + "\" is a quest and a random-event list of a level band: its story events also come at random");
  }
  if (catalogue) {
    Loc galaxiesLoc = data.catalogueSources.Of("m_Galaxies");
    for (size_t g = 0; g < catalogue->m_Galaxies.size(); ++g) {
      const auto& quests = catalogue->m_Galaxies[g].m_QuestsList;
      for (size_t q = 0; q < quests.size(); ++q) {
        // An empty name stands for no quest and is passed over, while q keeps counting so that
        // locations stay right.
        if (quests[q].empty()) continue;
        auto it = data.eventsPerList.find(quests[q]);
        Loc at = galaxiesLoc.At(g).At("m_QuestsList").At(q);
        if (it == data.eventsPerList.end()) ctx.Error(at, "quest \"" + quests[q] + "\" has no events");
        else if (it->second < 3 || it->second > 6)
          ctx.Warning(at, "quest \"" + quests[q] + "\" has " + std::to_string(it->second) + " events; a quest is told in 3 to 6");
      }
    }
    Loc groupsLoc = data.catalogueSources.Of("m_EventGroupsDifficulties");
    for (size_t i = 0; i < catalogue->m_EventGroupsDifficulties.size(); ++i) {
      const auto& g = catalogue->m_EventGroupsDifficulties[i];
      if (!data.eventsPerList.count(g.groupName))
        ctx.Warning(groupsLoc.At(i).At("groupName"), "event list \"" + g.groupName + "\" has no events");
    }
    // Two events with the same message count as one, so the total is compared with the number of
    // messages and not of records: 100 records of which two share a message make 99. A record
    // without a message adds nothing.
    if (catalogue->m_TotalEvents != static_cast<int>(descriptions.size()))
      ctx.Warning(data.catalogueSources.Of("m_TotalEvents"),
                  std::to_string(catalogue->m_TotalEvents) + ", but the events file has " +
                      std::to_string(descriptions.size()) + " events to meet");
  }
  // Counts each entry of the events list, including those skipped because they are not records.
  ctx.summary.events = static_cast<int>(data.events.size());
  ctx.summary.eventLists = randomLists;
}

}  // namespace starhive::validate
