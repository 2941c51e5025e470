#include "foundation/EventHub.h"

#include <set>

#include "engine/core/Engine.h"

namespace {
using ListPtr = std::shared_ptr<const std::vector<std::pair<EventHub::ListenerId, std::function<void()>>>>;
std::map<SimpleEvents, ListPtr>& Map() {
  static std::map<SimpleEvents, ListPtr> m;
  return m;
}
std::set<void (*)()>& Resets() {
  // Set once per program: the typed lists' resets (EventHub::ResetForTests runs them).
  static std::set<void (*)()> r;
  return r;
}
}  // namespace

void EventHub::ConnectListener(SimpleEvents e, ListenerId id, std::function<void()> fn) {
  auto& slot = Map()[e];  // an entry, once created, stays
  using Vec = std::vector<std::pair<ListenerId, std::function<void()>>>;
  auto next = slot ? std::make_shared<Vec>(*slot) : std::make_shared<Vec>();
  next->emplace_back(std::move(id), std::move(fn));
  slot = std::move(next);
}

void EventHub::DisconnectListener(SimpleEvents e, const ListenerId& id) {
  auto it = Map().find(e);
  if (it == Map().end() || !it->second) return;
  const auto& cur = *it->second;
  for (size_t i = cur.size(); i-- > 0;) {
    if (cur[i].first == id) {
      using Vec = std::vector<std::pair<ListenerId, std::function<void()>>>;
      auto next = std::make_shared<Vec>(cur);
      next->erase(next->begin() + static_cast<long>(i));
      it->second = std::move(next);
      return;
    }
  }
}

void EventHub::SendSimpleEvent(SimpleEvents e) {
  auto it = Map().find(e);
  if (it == Map().end() || !it->second || it->second->empty()) return;
  ListPtr snapshot = it->second;  // keeps this send's list alive whatever listeners do
  for (auto& [id, fn] : *snapshot) fn();
}

size_t EventHub::ListenerCount(SimpleEvents e) {
  auto it = Map().find(e);
  return (it == Map().end() || !it->second) ? 0 : it->second->size();
}

void EventHub::RegisterReset(void (*reset)()) { Resets().insert(reset); }

void EventHub::ResetForTests() {
  Map().clear();
  for (auto r : Resets()) r();
}

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the hub's listeners.
[[maybe_unused]] const int kResetListener = engine::Engine::AddResetListener([] { EventHub::ResetForTests(); });
}  // namespace
