#pragma once
// Text ids the game's code names outside Constants::TextIds::kAll. The validator asks the
// localization file for these and for every id of kAll. Keep the table complete: a test
// (tests/tools/ValidateTest.cpp) fails when a string literal under src/ names an "ID_..."
// that is in neither list.
namespace starhive::validate {

inline constexpr const char* kCodeTextIds[] = {
    // ships/Spaceship.h: the ship type names of the hangar and the statistics page.
    "ID_SHIPTYPE_SCOUT",
    "ID_SHIPTYPE_ROGUE",
    "ID_SHIPTYPE_STALKER",
    "ID_SHIPTYPE_RAIDER",
    "ID_SHIPTYPE_OVERLORD",
    // screens/cabin/CabinWidgets.cpp: the question under a power-up's description.
    "ID_POWERUP_APPLY_Q",
    // screens/menu/LaunchExpeditionUpdater.cpp: the back key on the main menu.
    "ID_EXIT_GAME_CONFIRMATION",
    // screens/globalmap: the research line of the sector information, the map's title
    // and the galaxy names.
    "ID_EXP_RESULT_RESEARCHED",
    "ID_MAP_GALAXY",
    "ID_GALAXY1_NAME",
    "ID_GALAXY2_NAME",
    "ID_GALAXY3_NAME",
    "ID_GALAXY4_NAME",
    "ID_GALAXY5_NAME",
    // screens/library/LibraryScreens.cpp: the titles of the sector library's two lists.
    "ID_SECTORS_COMPLETED",
    "ID_SECTORS_FAILED",
    // screens/settings: the notice after the fleet was unlocked and the about text.
    "ID_HELLO",
    "ID_ABOUT_TEXT",
    // screens/cabin/CabinPauseMenu.cpp: the pause menu's sound switch.
    "ID_PAUSE_SOUND_ON",
    "ID_PAUSE_SOUND_OFF",
};

}  // namespace starhive::validate
