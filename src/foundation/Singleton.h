#pragma once
// Process-wide managers. Singleton<T, CreateIfMissing> finds its instance in the
// loaded scenes or creates one; SingletonSimple<T> is the instance that came to
// life first, and later objects of the same type are refused.
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

struct CreateIfMissing {};

template <typename T, typename Policy = void>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    RegisterReset();
    if (applicationIsQuitting) {
      engine::Log::Warning("[Singleton] Instance '" + std::string(T::kTypeName) +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::mutex> guard(Lock());
    if (!_instance) {
      auto found = engine::FindObjectsOfType<T>();
      _instance = engine::Ref<T>(found.empty() ? nullptr : found.front());
      if (found.size() >= 2) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopenning the scene might fix it.");
        return _instance.Get();
      }
      if (!_instance) {
        if constexpr (std::is_same_v<Policy, CreateIfMissing>) {
          std::string name = "(singleton) " + std::string(T::kTypeName);
          engine::GameObject* obj = engine::CreateObject(name);
          T* created = obj->AddComponent<T>();
          _instance = engine::Ref<T>(created);
          engine::DontDestroyOnLoad(obj);
          engine::Log::Info("[Singleton] An instance of " + std::string(T::kTypeName) +
                            " is needed in the scene, so '" + name + "' was created with DontDestroyOnLoad.");
        }
      } else {
        engine::Log::Warning("[Singleton] Using instance already created: " + _instance->gameObject()->Name());
      }
    }
    return _instance.Get();
  }
  static bool isSingletonInitialized() { return static_cast<bool>(_instance); }
  static bool IsQuiting() { return applicationIsQuitting; }
  // Test isolation: forget the quitting state and the instance.
  static void ResetForTests() {
    applicationIsQuitting = false;
    _instance.Reset();
  }
  // Makes the engine's reset call ResetForTests (once per manager type, on first use).
  static void RegisterReset() {
    [[maybe_unused]] static const int listener = engine::Engine::AddResetListener([] { ResetForTests(); });
  }

 protected:
  // Derived managers that override OnDestroy must call this one.
  void OnDestroy() override {
    RegisterReset();
    if (_instance.Get() == static_cast<T*>(this) || !_instance) applicationIsQuitting = true;
  }

 private:
  static std::mutex& Lock() {
    // No reset: one lock for the whole program.
    static std::mutex m;
    return m;
  }
  // RegisterReset makes the engine's reset clear this and the flag below.
  static inline engine::Ref<T> _instance;
  static inline bool applicationIsQuitting = false;
};

// Makes `self` the instance held in `slot` unless a live one exists; then logs the
// duplicate and returns false. The instance's object survives scene loads.
template <typename T>
bool InitSimpleSingleton(T* self, engine::Ref<T>& slot) {
  if (slot && slot.Get() != self) {
    engine::Log::Error("Attempt to initialize singleton " + self->gameObject()->Name() + " second time.");
    return false;
  }
  slot = engine::Ref<T>(self);
  engine::GameObject* root = self->gameObject();
  while (root->Parent()) root = root->Parent();
  engine::DontDestroyOnLoad(root);
  return true;
}

template <typename T>
class SingletonSimple : public engine::Component {
 public:
  static T* Instance() { return s_instance.Get(); }
  void Awake() override { InitSimpleSingleton<T>(static_cast<T*>(this), s_instance); }

 protected:
  // Needs no reset: a Ref reads as empty once its object is destroyed, and the
  // engine's reset destroys every scene.
  static inline engine::Ref<T> s_instance;
};
