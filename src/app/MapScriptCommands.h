#pragma once
// QA script commands of the galaxy map and of native alerts:
//   tap-cell ROW COLUMN                      taps the map cell at that place
//   expect-cell ROW COLUMN passed|failed|open|closed [ALPHA]
//                                            what the cell shows (and a closed cell's fade)
//   expect-cells passed|failed|open|closed N the number of shown cells of that kind
//   expect-lives ALIVE LOST                  the icons of the lives panel (none when hidden)
//   expect-hidden PATH                       the object is not shown (or does not exist)
//   drag-map DX DY                           drags the map; fails unless it follows and glides on
//   wheel-map STEPS                          turns the mouse wheel over the map; fails unless it moves
//   alert-answer negative|neutral|positive   how a headless run answers the next alerts
//   expect-alert TEXT                        the last alert's title or message shows TEXT
//   expect-alerts N                          the number of alerts shown so far
//   set-pref-json KEY JSON                   stores JSON text as it stands
//   reload-profile                           reads the stored profile again (after set-pref)
#include <string>

namespace starhive {

void RegisterMapScriptCommands();
// What reload-profile does: reads the stored profile into the GamePlayer again. False without one.
bool ReloadStoredProfile();

}  // namespace starhive
