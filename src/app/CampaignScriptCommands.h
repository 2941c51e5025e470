#pragma once
// QA script commands that play whole flights through the real screens (kill tests, soaks):
//   fly win|lose [N]   N flights (1 by default), each from the menu, the map or the cabin:
//                      "Fly", the first open cell and its launch question, the cabin's cheat
//                      control (needs the stored SettingCheats 1), every dialog after it,
//                      until the flight is counted and the game waits on the map or the menu.
namespace starhive {

void RegisterCampaignScriptCommands();

}  // namespace starhive
