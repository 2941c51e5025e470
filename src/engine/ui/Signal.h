#pragma once
// Callbacks of UI controls (a button's click, a toggle's change): designer calls
// set in scene files, then listeners added in code, in that order.
//
// A designer call is a bindable method of a component on an object
// ({"object": "Panel/Ok", "component": "Expedition", "method": "makeStep"}) or a
// hub message ({"message": 2001}) delivered through the sender the game installs
// with SetUiMessageSender.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

struct PersistentCall {
  Ref<GameObject> target;
  std::string targetPath;  // for reports
  std::string component;
  std::string method;
  bool isMessage = false;
  int message = 0;
};

// Runs one designer call; a destroyed target or an unknown method is logged and skipped.
void InvokePersistentCall(const PersistentCall& call);
void SetUiMessageSender(std::function<void(int)> sender);

template <typename... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  int AddListener(Fn fn) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return;
      }
  }
  // Removes the listeners added in code; designer calls stay.
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    auto calls = persistent;
    for (const PersistentCall& c : calls) InvokePersistentCall(c);
    // A listener may add or remove listeners: run a snapshot, skipping removed ones.
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot) {
      bool present = false;
      for (auto& l : listeners_) present = present || l.first == id;
      if (present && fn) fn(args...);
    }
  }

  std::vector<PersistentCall> persistent;

 private:
  std::vector<std::pair<int, Fn>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
