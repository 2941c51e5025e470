/*
 * Checks that a ToggleGroup keeps at most one of its toggles on, whether they are tapped, set from
 * code or start in conflicting states. Build makes a row of toggles with given starting states,
 * joins them to the group and records every reported change in one shared list, so its order
 * across toggles can be checked. A test that builds more than once has to reset the engine and
 * clear the lists first, because Build only appends to them.
 */
#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/Toggle.h"

namespace {
using engine::GameObject;

class ToggleGroupTest : public uitest::UiFixture {
 protected:
  void Build(bool allowSwitchOff, std::vector<bool> initial) {
    GameObject* canvas = MakeCanvas();
    GameObject* g = MakeRect(canvas, "Group", {0, 0}, {900, 100});
    group = g->AddComponent<engine::ToggleGroup>();
    // Set before any toggle joins, so the group knows its rule when the starting states meet.
    group->m_allowSwitchOff = allowSwitchOff;
    for (size_t i = 0; i < initial.size(); ++i) {
      // Centres at -300, 0 and 300 leave gaps of 100 between the 200 wide toggles, so a tap on a
      // centre meets just one. The 900 wide group has room for three.
      GameObject* o = MakeRect(g, "T" + std::to_string(i), {-300.0f + 300.0f * i, 0}, {200, 80});
      AddImage(o);
      auto* t = o->AddComponent<engine::Toggle>();
      t->m_isOn = initial[i];
      t->SetGroup(group);
      // i is captured by value, so each listener keeps the index of its own toggle.
      t->onValueChanged.AddListener([this, i](bool on) { changes.push_back({static_cast<int>(i), on}); });
      toggles.push_back(t);
    }
    engine::Engine::RunFrames(1);
  }
  std::vector<bool> States() const {
    std::vector<bool> s;
    for (auto* t : toggles) s.push_back(t->isOn());
    return s;
  }
  void TapToggle(int i) { Tap(Centre(toggles[i]->gameObject())); }

  engine::ToggleGroup* group = nullptr;
  std::vector<engine::Toggle*> toggles;
  std::vector<std::pair<int, bool>> changes;
};

TEST_F(ToggleGroupTest, StaysExclusiveWhenTapped) {
  Build(false, {true, false, false});
  TapToggle(2);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  TapToggle(1);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  // Every change was reported once, the old one switching off and the new one on.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}, {2, false}, {1, true}}));
}

TEST_F(ToggleGroupTest, TheLastToggleOnStaysOnUnlessSwitchOffIsAllowed) {
  Build(false, {false, true, false});
  TapToggle(1);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(changes.empty()) << "nothing changed, so nothing is reported";

  engine::Engine::Reset();
  // Without this States() would return six entries, the first three read from toggles of the
  // discarded scene.
  toggles.clear();
  Build(true, {false, true, false});
  TapToggle(1);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
}

TEST_F(ToggleGroupTest, StartsInAValidState) {
  struct Case {
    bool allowOff;
    std::vector<bool> initial, expected;
  };
  // None on: the first comes on (unless all may be off); several on: the one that joined last wins.
  for (const Case& c : std::vector<Case>{{false, {false, false, false}, {true, false, false}},
                                         {false, {false, true, true}, {false, false, true}},
                                         {true, {false, false, false}, {false, false, false}},
                                         {true, {true, false, true}, {false, false, true}}}) {
    engine::Engine::Reset();
    toggles.clear();
    changes.clear();
    Build(c.allowOff, c.initial);
    EXPECT_EQ(States(), c.expected);
    // Allowing all toggles to be off doesn't allow two to be on: {true, false, true} still ends
    // with only the last one on.
    EXPECT_LE(group->ActiveToggles().size(), 1u);
  }
}

TEST_F(ToggleGroupTest, SettingFromCodeKeepsTheGroupExclusive) {
  Build(false, {true, false, false});
  // Leaves out the listeners but not the group: toggle 0 goes off as well, and that isn't reported
  // either.
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(changes.empty());
  // Refused, since toggle 2 is the only one on and the group doesn't allow all to be off.
  toggles[2]->SetIsOn(false);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
}

}  // namespace
