/*
 * Runs two independent generators, one for game draws and one for cosmetic draws, each giving a
 * repeatable sequence for a given seed. Game draws look first in a queue of scripted values, one
 * queue for integers and one shared by both float draws, and use the generator only when that
 * queue is empty. Cosmetic draws have no queue. The engine's reset empties the queues but reseeds
 * neither generator.
 */
#include "engine/core/Random.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: small, fast, the same on every platform.
struct Generator {
  uint64_t s[4]{};
  explicit Generator(uint64_t seed) { Reseed(seed); }
  // Overwrites the whole state, so earlier draws leave no trace. The mixing gives four different
  // words for any seed, so the state cannot be all zero, from which Next would return zero
  // forever.
  void Reseed(uint64_t seed) {
    for (auto& v : s) {
      seed += 0x9e3779b97f4a7c15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      v = z ^ (z >> 31);
    }
  }
  // k must be 1 to 63, since a shift by 64 is undefined.
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    // The result and t both use s[1] as it was before the update below; the order of the steps
    // defines the sequence.
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the distance between two ints can exceed the int range.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw uniform.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    // limit is a multiple of span, so each remainder is equally likely below it. In miniature,
    // with draws 0 to 9 and span 3 the limit is 9: 9 is redrawn, and 0 to 8 give each remainder
    // three times.
    do r = Next();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
  }
  // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
  float Value() { return static_cast<float>(Next() >> 40) / 16777215.0f; }
};

struct State {
  Generator game{0x5eed5eedULL};
  std::deque<int> ints;
  std::deque<float> floats;
};
State& St() {
  static State st;
  return st;
}
Generator& Cosmetic() {
  // No reset: presentation's stream; no game result depends on it, and a caller that needs a known sequence seeds it.
  static Generator g{0xc05e71cULL};
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { St().game.Reseed(seed); }

uint64_t Random::Next() { return St().game.Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns before the queue is read, so a scripted value stays for the next draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  auto& q = St().ints;
  if (!q.empty()) {
    int v = q.front();
    q.pop_front();
    // The top is exclusive: a queued 9 in Range(0, 5) comes out as 4.
    return std::clamp(v, minInclusive, maxExclusive - 1);
  }
  return St().game.Range(minInclusive, maxExclusive);
}

float Random::Value() {
  auto& q = St().floats;
  if (!q.empty()) {
    float v = q.front();
    q.pop_front();
    return std::clamp(v, 0.0f, 1.0f);
  }
  return St().game.Value();
}

float Random::Range(float minInclusive, float maxInclusive) {
  auto& q = St().floats;
  if (!q.empty()) {
    float v = q.front();
    q.pop_front();
    // A queued value is the result itself, not a fraction: 0.5 queued for Range(10, 20) gives 10,
    // not 15. The bounds are sorted because std::clamp needs low before high, while callers may
    // pass them reversed.
    float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
    return std::clamp(v, lo, hi);
  }
  float u = Value();
  return minInclusive + (maxInclusive - minInclusive) * u;
}

void CosmeticRandom::Seed(uint64_t seed) { Cosmetic().Reseed(seed); }
int CosmeticRandom::Range(int minInclusive, int maxExclusive) { return Cosmetic().Range(minInclusive, maxExclusive); }
float CosmeticRandom::Value() { return Cosmetic().Value(); }
float CosmeticRandom::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Cosmetic().Value();
}

// Appends, so values from several calls are drawn in the order they were queued.
void Random::QueueInts(const std::vector<int>& values) {
  St().ints.insert(St().ints.end(), values.begin(), values.end());
}
void Random::QueueFloats(const std::vector<float>& values) {
  St().floats.insert(St().floats.end(), values.begin(), values.end());
}
void Random::ClearQueues() {
  St().ints.clear();
  St().floats.clear();
}
size_t Random::QueuedInts() { return St().ints.size(); }
size_t Random::QueuedFloats() { return St().floats.size(); }

}  // namespace engine

namespace engine {
namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the scripted draws.
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] { Random::ClearQueues(); });
}  // namespace
}  // namespace engine
