#pragma once
// The message hub. Logic announces a change with SendSimpleEvent; screens and
// tutorial steps that connected to the message redraw or advance. Delivery is
// synchronous, in connection order, over a snapshot of the listener list taken
// when the send starts, so connects and disconnects during a send affect only
// later sends. Sends may nest.
//
// A listener is identified by (receiver, handler): connecting the same member
// function of the same object twice delivers twice, and one Disconnect removes
// the most recent of the two. Lambdas are connected with an explicit owner and
// a key chosen by the caller, which together identify them.
//
// A receiver (or lambda owner) that is an engine object is watched: once it is
// destroyed, even by an earlier listener of the same send, it is no longer
// called, though its connection stays in the snapshot that send took.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "foundation/SimpleEvents.h"

class EventHub {
 public:
  struct ListenerId {
    const void* receiver = nullptr;
    std::string handler;  // bytes of the member pointer, or the caller's key
    bool operator==(const ListenerId&) const = default;
  };

  template <typename R>
  static void Connect(SimpleEvents e, R* receiver, void (R::*method)()) {
    ConnectListener(e, {receiver, Key(method)}, Guarded(receiver, std::function<void()>([receiver, method] { (receiver->*method)(); })));
  }
  template <typename R>
  static void Disconnect(SimpleEvents e, R* receiver, void (R::*method)()) {
    DisconnectListener(e, {receiver, Key(method)});
  }
  template <typename O>
  static void Connect(SimpleEvents e, const O* owner, const std::string& key, std::function<void()> fn) {
    ConnectListener(e, {owner, "key:" + key}, Guarded(owner, std::move(fn)));
  }
  static void Disconnect(SimpleEvents e, const void* owner, const std::string& key) {
    DisconnectListener(e, {owner, "key:" + key});
  }
  static void SendSimpleEvent(SimpleEvents e);
  // Number of listeners connected to a message now.
  static size_t ListenerCount(SimpleEvents e);

  // Typed messages: the same three operations on a map per message type.
  template <typename T, typename R>
  static void Connect(R* receiver, void (R::*method)(T)) {
    Holder<T>::Add({receiver, Key(method)}, Guarded(receiver, std::function<void(T)>([receiver, method](T v) {
                     (receiver->*method)(v);
                   })));
  }
  template <typename T, typename R>
  static void Disconnect(R* receiver, void (R::*method)(T)) {
    Holder<T>::Remove({receiver, Key(method)});
  }
  template <typename T, typename O>
  static void Connect(const O* owner, const std::string& key, std::function<void(T)> fn) {
    Holder<T>::Add({owner, "key:" + key}, Guarded(owner, std::move(fn)));
  }
  template <typename T>
  static void Disconnect(const void* owner, const std::string& key) {
    Holder<T>::Remove({owner, "key:" + key});
  }
  template <typename T>
  static void SendEvent(T eventData) {
    auto snapshot = Holder<T>::list;
    if (!snapshot) return;
    for (auto& l : *snapshot) l.fn(eventData);
  }

  // Removes every connection (test isolation only; the game never calls it).
  static void ResetForTests();

 private:
  // Wraps a listener so that it does nothing once its engine object is gone;
  // listeners of other receivers are passed through unchanged.
  template <typename O, typename... A>
  static std::function<void(A...)> Guarded(const O* owner, std::function<void(A...)> fn) {
    if constexpr (std::is_base_of_v<engine::Object, O>) {
      if (!owner) return fn;
      std::weak_ptr<char> alive = static_cast<const engine::Object*>(owner)->Token();
      return [alive = std::move(alive), fn = std::move(fn)](A... args) {
        if (!alive.expired()) fn(std::forward<A>(args)...);
      };
    } else {
      return fn;
    }
  }

  template <typename T>
  struct Holder {
    struct Typed {
      ListenerId id;
      std::function<void(T)> fn;
    };
    // Lists are replaced, never edited in place: a send keeps its snapshot alive.
    static inline std::shared_ptr<const std::vector<Typed>> list;
    static void Add(ListenerId id, std::function<void(T)> fn) {
      auto next = list ? std::make_shared<std::vector<Typed>>(*list) : std::make_shared<std::vector<Typed>>();
      next->push_back({std::move(id), std::move(fn)});
      list = std::move(next);
      RegisterReset([] { list.reset(); });
    }
    static void Remove(const ListenerId& id) {
      if (!list) return;
      for (size_t i = list->size(); i-- > 0;) {
        if ((*list)[i].id == id) {
          auto next = std::make_shared<std::vector<Typed>>(*list);
          next->erase(next->begin() + static_cast<long>(i));
          list = std::move(next);
          return;
        }
      }
    }
  };

  template <typename M>
  static std::string Key(M method) {
    std::string k(sizeof(M), '\0');
    std::memcpy(k.data(), &method, sizeof(M));
    return std::string(typeid(M).name()) + ":" + k;
  }
  static void ConnectListener(SimpleEvents e, ListenerId id, std::function<void()> fn);
  static void DisconnectListener(SimpleEvents e, const ListenerId& id);
  static void RegisterReset(void (*reset)());
};
