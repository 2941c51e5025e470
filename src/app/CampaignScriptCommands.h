#pragma once
// QA script commands that play whole flights through the real screens (kill tests, soaks):
//   fly win|lose [N]   N flights (1 by default), each from the menu, the map or the cabin:
//                      "Fly", the first open cell and its launch question, the cabin's cheat
//                      control (needs the stored SettingCheats 1), every dialog after it,
//                      until the flight is counted and the game waits on the map or the menu.
//   soak N             N flights ("fly win" each), and after each the store on disk is checked
//                      (SQLite's quick_check, every counted flight with its sector, statistics
//                      and galaxy counter) and the resident memory read; a finished campaign
//                      starts over from the profile the soak began with. Prints the flights
//                      and the memory at the start and the end.
namespace starhive {

void RegisterCampaignScriptCommands();

}  // namespace starhive
