#pragma once
// The player at the controls: what it does before each turn (expense levels, repairs,
// power-ups), which answer it gives to an event, and what it buys between flights.
// Every control it uses is the one the cabin's buttons call; each use is also written
// as the QA script line that presses that button.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "sim/Simulator.h"

class Expedition;
class GameEvent;
class GamePlayer;

namespace sim {

class Player {
 public:
  virtual ~Player() = default;
  // 0 for the first answer, 1 for the second.
  virtual int Answer(const Expedition& e, const GameEvent& event) = 0;
  virtual void BeforeTurn(Expedition& e) = 0;
  // Between flights (the hangar): improvements and ships; `expedition` is the index of
  // the flight about to start.
  virtual void Shop(GamePlayer& gp, int expedition, std::vector<Purchase>& bought) = 0;

  const ScriptSink* script = nullptr;

 protected:
  void Line(const std::string& l) const {
    if (script && *script) (*script)(l);
  }
};

std::unique_ptr<Player> MakePlayer(Policy policy, uint64_t seed);

// The expected worth of an answer to the flight in its present state (positive: good),
// from the outcome weights and the magnitudes of the player's level band; an outcome
// that would leave air, food, health or strength at 0 counts as a heavy loss.
double AnswerWorth(const Expedition& e, const GameEvent& event, int answer);

}  // namespace sim
