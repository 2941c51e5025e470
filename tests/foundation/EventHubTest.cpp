/*
 * Pins down the delivery rules of EventHub for simple events, which carry no value, and for typed
 * messages, which are told apart by their C++ type. Listeners append their names to a log owned by
 * the fixture, and comparing the whole log checks who was called and in which order. The later hub
 * tests change things from inside a handler: they disconnect, destroy a receiver, connect or send
 * again while a send is running. The final test needs no hub and checks how event names and
 * numbers convert to enum values.
 */
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "foundation/EventHub.h"
#include "support/GameFixture.h"

namespace {
// Holds a pointer to the log, not a log of its own, so that calls to several listeners end up in
// one sequence.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnEvent() { log->push_back(name); }
  void OnOther() { log->push_back(name + "-other"); }
  void OnTyped(int v) { log->push_back(name + ":" + std::to_string(v)); }
};

class Hub : public GameTest {
 protected:
  // Cleared between sends, so that each expectation covers the deliveries of one send alone.
  std::vector<std::string> log;
};
constexpr SimpleEvents kE = SimpleEvents::InventoryChanged;
}  // namespace

TEST_F(Hub, SameListenerTwiceDeliversTwiceAndOneDisconnectRemovesTheNewest) {
  // a, b, a: removing the newest a leaves "a, b"; removing the oldest would give "b, a".
  Listener a{&log, "a"}, b{&log, "b"};
  EventHub::Connect(kE, &a, &Listener::OnEvent);
  EventHub::Connect(kE, &b, &Listener::OnEvent);
  EventHub::Connect(kE, &a, &Listener::OnEvent);
  EventHub::SendSimpleEvent(kE);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  log.clear();
  EventHub::Disconnect(kE, &a, &Listener::OnEvent);
  EventHub::SendSimpleEvent(kE);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  // Keyed lambdas: two connections under one (owner, key) are equal; the newer one goes.
  log.clear();
  // Only the address of this int counts: it is the owner half of the (owner, key) pair, and its
  // value is never read.
  int owner = 0;
  EventHub::Connect(SimpleEvents::LeaveSector, &owner, "k", [&] { log.push_back("old"); });
  EventHub::Connect(SimpleEvents::LeaveSector, &owner, "k", [&] { log.push_back("new"); });
  EventHub::Disconnect(SimpleEvents::LeaveSector, &owner, "k");
  EventHub::SendSimpleEvent(SimpleEvents::LeaveSector);
  EXPECT_EQ(log, (std::vector<std::string>{"old"}));
}

// Both parts must match for a removal. Matching the receiver alone could take a.OnOther, and
// matching the handler alone could take b.OnEvent, the newer of the two OnEvent entries; either
// would change the log.
TEST_F(Hub, ListenersAreIdentifiedByReceiverAndHandler) {
  Listener a{&log, "a"}, b{&log, "b"};
  EventHub::Connect(kE, &a, &Listener::OnEvent);
  EventHub::Connect(kE, &b, &Listener::OnEvent);
  EventHub::Connect(kE, &a, &Listener::OnOther);
  EventHub::Disconnect(kE, &a, &Listener::OnEvent);  // leaves b.OnEvent and a.OnOther
  EventHub::Disconnect(SimpleEvents::LeaveSector, &b, &Listener::OnEvent);  // no entry: nothing
  EventHub::SendSimpleEvent(kE);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a-other"}));
}

TEST_F(Hub, DisconnectingEverythingSilencesSimpleAndTypedMessages) {
  Listener a{&log, "a"};
  EventHub::Connect(kE, &a, &Listener::OnEvent);
  EventHub::Connect<int>(&a, &Listener::OnTyped);
  EventHub::Disconnect(kE, &a, &Listener::OnEvent);
  EventHub::Disconnect<int>(&a, &Listener::OnTyped);
  EventHub::SendSimpleEvent(kE);
  EventHub::SendEvent<int>(5);
  EventHub::SendSimpleEvent(SimpleEvents::PlayDead);  // never connected
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(EventHub::ListenerCount(kE), 0u);
}

// Trace of the first send: "first" logs and removes both entries, then "second" logs from the list
// taken when the send began, and its own Disconnect finds nothing left to remove. The second send
// finds an empty list, so the log stays at two names.
TEST_F(Hub, DisconnectDuringASendStillCallsThatSendsListeners) {
  // "first" disconnects itself and "second"; both are still called by this send, by no later one.
  struct Self {
    std::vector<std::string>* log;
    Self* other = nullptr;
    std::string name;
    void Handle() {
      log->push_back(name);
      EventHub::Disconnect(kE, this, &Self::Handle);
      if (other) EventHub::Disconnect(kE, other, &Self::Handle);
    }
  };
  Self second{&log, nullptr, "second"};
  Self first{&log, &second, "first"};
  EventHub::Connect(kE, &first, &Self::Handle);
  EventHub::Connect(kE, &second, &Self::Handle);
  EventHub::SendSimpleEvent(kE);
  EventHub::SendSimpleEvent(kE);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

namespace {
// A component listener that disconnects when destroyed, as the game's components do.
struct HubReceiver : engine::Component {
  ENGINE_COMPONENT(HubReceiver)
  std::vector<std::string>* log = nullptr;
  std::string name;
  HubReceiver* victim = nullptr;  // destroyed by this listener when it is called
  // Runs inside AddComponent, before the test has set log and name. That is why the lambda
  // captures this and reads both members only when it is called.
  void Awake() override {
    EventHub::Connect(kE, this, &HubReceiver::Handle);
    EventHub::Connect<int>(this, &HubReceiver::Typed);
    EventHub::Connect(kE, this, "lambda", [this] { log->push_back(name + "-lambda"); });
  }
  // Takes back each of the three connections made in Awake; one left behind would keep pointing at
  // a destroyed receiver.
  void OnDestroy() override {
    EventHub::Disconnect(kE, this, &HubReceiver::Handle);
    EventHub::Disconnect<int>(this, &HubReceiver::Typed);
    EventHub::Disconnect(kE, this, "lambda");
  }
  // DestroyImmediate runs the victim's OnDestroy before this handler returns, so the victim's
  // connections are gone while the send is still under way. The victim pointer is not cleared, so
  // it needs a new object before this receiver is called again.
  void Handle() {
    log->push_back(name);
    if (victim) engine::DestroyImmediate(victim->gameObject());
  }
  void Typed(int) {
    log->push_back(name + "-typed");
    if (victim) engine::DestroyImmediate(victim->gameObject());
  }
};
}  // namespace

// At the first send the list holds handler and lambda of killer, victim and after, in that order.
// The killer's handler destroys the victim, so the third and fourth of the six entries are passed
// over and the other four are delivered.
TEST_F(Hub, AReceiverDestroyedByAnEarlierListenerOfTheSameSendIsSkipped) {
  auto make = [&](const std::string& name) {
    auto* r = engine::CreateObject(name)->AddComponent<HubReceiver>();
    r->log = &log;
    r->name = name;
    return r;
  };
  HubReceiver* killer = make("killer");
  HubReceiver* victim = make("victim");
  HubReceiver* after = make("after");
  killer->victim = victim;
  EventHub::SendSimpleEvent(kE);  // the victim's handler and lambda are in the snapshot but gone
  EXPECT_EQ(log, (std::vector<std::string>{"killer", "killer-lambda", "after", "after-lambda"}));

  log.clear();
  // The first victim no longer exists, so a new one takes its place. It connects last, which makes
  // the typed list killer, after, victim2: an entry at the end is skipped just as one in the
  // middle was.
  victim = make("victim2");
  killer->victim = victim;
  EventHub::SendEvent<int>(1);
  EXPECT_EQ(log, (std::vector<std::string>{"killer-typed", "after-typed"}));
  (void)after;
}

TEST_F(Hub, ListenerConnectedDuringASendIsFirstCalledByTheNextSend) {
  Listener late{&log, "late"};
  int owner = 0;
  EventHub::Connect(kE, &owner, "adder", [&] {
    log.push_back("adder");
    EventHub::Connect(kE, &late, &Listener::OnEvent);
  });
  EventHub::SendSimpleEvent(kE);
  EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
  log.clear();
  // If "adder" stayed connected, the second send would log it again and connect the late listener
  // a second time.
  EventHub::Disconnect(kE, &owner, "adder");
  EventHub::SendSimpleEvent(kE);
  EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

// Delivery is depth first. If a nested send were put in a queue until the outer one ended, the log
// would read outer1, outer2, inner1, inner2.
TEST_F(Hub, NestedSendIsDeliveredCompletelyBeforeTheOuterContinues) {
  int owner = 0;
  EventHub::Connect(kE, &owner, "outer1", [&] {
    log.push_back("outer1");
    EventHub::SendSimpleEvent(SimpleEvents::LeaveSector);
  });
  EventHub::Connect(kE, &owner, "outer2", [&] { log.push_back("outer2"); });
  EventHub::Connect(SimpleEvents::LeaveSector, &owner, "inner1", [&] { log.push_back("inner1"); });
  EventHub::Connect(SimpleEvents::LeaveSector, &owner, "inner2", [&] { log.push_back("inner2"); });
  EventHub::SendSimpleEvent(kE);
  EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner1", "inner2", "outer2"}));
}

TEST_F(Hub, TypedMessagesCarryTheirValueAndKeepConnectionOrder) {
  Listener a{&log, "a"}, b{&log, "b"};
  EventHub::Connect<int>(&a, &Listener::OnTyped);
  EventHub::Connect<int>(&b, &Listener::OnTyped);
  EventHub::Connect<int>(&a, &Listener::OnTyped);
  EventHub::SendEvent<int>(7);
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "a:7"}));
  log.clear();
  EventHub::Disconnect<int>(&a, &Listener::OnTyped);  // the most recent of a's two
  EventHub::SendEvent<int>(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
  // Another message type has its own list.
  EventHub::SendEvent<std::string>("x");
  // Still the two entries of the int send before it, since the string message reached no listener.
  EXPECT_EQ(log.size(), 2u);
}

// A text may hold either the name or the decimal number of an event. A number that belongs to no
// event is refused, and so is a name with extra letters at its end, so the whole text has to
// match.
TEST(SimpleEventsNames, NamesAndNumbersRoundTrip) {
  SimpleEvents e{};
  ASSERT_TRUE(SimpleEventsFromString("StatisticsAchLevelAchieved", e));
  EXPECT_EQ(static_cast<int>(e), 8029);
  ASSERT_TRUE(SimpleEventsFromString("2005", e));
  EXPECT_EQ(e, SimpleEvents::LeaveSector);
  EXPECT_EQ(SimpleEventsName(SimpleEvents::Tutorial_GM_FirstInfo), "Tutorial_GM_FirstInfo");
  EXPECT_FALSE(SimpleEventsFromString("1234", e));
  EXPECT_FALSE(SimpleEventsFromString("LeaveSectorX", e));
}
