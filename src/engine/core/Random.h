#pragma once
// The game's random numbers. Integer Range(a, b) draws from [a, b) and returns a
// when b <= a; float Range(a, b) and Value() may return both ends. Seedable, and
// tests can queue scripted draws that are returned before any random one.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();  // [0, 1]

  // Scripted draws: each queued value is returned by the next draw of that kind
  // (clamped into the asked range so a script cannot produce an impossible value).
  static void QueueInts(const std::vector<int>& values);
  static void QueueFloats(const std::vector<float>& values);
  static void ClearQueues();
  static size_t QueuedInts();
  static size_t QueuedFloats();

 private:
  static uint64_t Next();
};

// Presentation's own random numbers (a drifting ship, a sparkle, a sound's pitch),
// the same kinds of draw as Random but from a separate stream: the game's stream
// is left alone, so how long the player watches never changes what the game draws
// next (the model is OpenTTD's _interactive_random beside _random). Seeding the
// game's stream does not touch this one.
class CosmeticRandom {
 public:
  static void Seed(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();  // [0, 1]
};

}  // namespace engine
