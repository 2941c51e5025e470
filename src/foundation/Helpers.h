#pragma once
// Small helpers shared by many screens.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

// a + b clamped to the int32 range: counters and quantities saturate instead of wrapping.
inline int32_t SaturatingAdd(int32_t a, long long b) {
  return static_cast<int32_t>(std::clamp<long long>(static_cast<long long>(a) + b, INT32_MIN, INT32_MAX));
}

template <typename K, typename V>
class KeyValuePairClass {
 public:
  K m_key{};
  V m_value{};
  KeyValuePairClass() = default;
  KeyValuePairClass(K key, V value) : m_key(std::move(key)), m_value(std::move(value)) {}
  const K& Key() const { return m_key; }
  void SetKey(K k) { m_key = std::move(k); }
  const V& Value() const { return m_value; }
  void SetValue(V v) { m_value = std::move(v); }
};

// Random indexes into a list that can avoid repeating the previous pick. Every user
// picks a sound or a look (dialog open clips, sound variations), so the picks come
// from the presentation's stream and never move the game's.
template <typename T>
class RandomizeListChoice {
 public:
  std::vector<T> List;
  int m_lastIndex = -1;

  RandomizeListChoice() = default;
  explicit RandomizeListChoice(std::vector<T> list) : List(std::move(list)) {}

  int GetRandomIndex(bool canRepeate) {
    int count = static_cast<int>(List.size());
    int result;
    if (count == 0) {
      result = -1;
    } else if (count == 1) {
      result = 0;
    } else {
      result = engine::CosmeticRandom::Range(0, count);
      while (!canRepeate && result == m_lastIndex) result = engine::CosmeticRandom::Range(0, count);
    }
    m_lastIndex = result;
    return result;
  }
};

struct ObjectTreeUtils {
  // Destroys every direct child, last first; `immediate` destroys now instead of at the end of the frame.
  static void DestroyChildren(engine::GameObject* root, bool immediate);
  static std::vector<engine::GameObject*> GetChildren(engine::GameObject* root);
};

struct SceneObjectUtils {
  // World corners: the layout rectangle's (bottom-left, top-left, top-right,
  // bottom-right), else the renderer's or the 2D collider's bounds at their
  // maximum z; four zero points when the object has none of these.
  static std::vector<engine::Vec3> GetWorldCorners(engine::GameObject* object);
};

struct BuildInfo {
#ifdef NDEBUG
  static constexpr bool IsEditorOrDebug = false;
#else
  static constexpr bool IsEditorOrDebug = true;
#endif
};

struct EnumerableExtensions {
  template <typename Seq, typename F>
  static void ForEach(Seq&& sequence, F&& action) {
    for (auto&& e : sequence) action(e);
  }
};
