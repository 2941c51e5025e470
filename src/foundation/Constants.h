/*
 * Gives one spelling to the strings and numbers that code, stored data and text lookups must agree
 * on. The nested structs serve as namespaces: nothing here runs, and callers read a member such as
 * Constants::TextIds::c_OK directly. The members are static constexpr and so implicitly inline,
 * which lets any number of source files include the header without a separate definition. The
 * strings are plain char pointers, so == compares addresses; compare the text through std::string
 * or strcmp. Color32 stands ahead of the outer struct because the colour constants need its
 * complete type.
 */
#pragma once
// Constants shared by the whole game: preference keys, text ids, language codes,
// layer names, game constants and interface colours. The values are stored in
// saves and designer data: never change them.
#include <cstdint>

// An aggregate filled by position, so reordering the fields would silently recolour the constants
// below: {249, 106, 67, 255} means r 249, g 106, b 67, a 255. Each channel runs from 0 to 255; a
// constant outside that range in braces fails to compile as a narrowing conversion.
struct Color32 {
  uint8_t r, g, b, a;
};

struct Constants {
  // The text is the key, not the C++ name: a member can be renamed without touching saved data,
  // but two members with equal text would share one stored value. PlayerLevel is a prefix of
  // PlayerLevelExp, and COD of CODR, so match whole keys.
  struct PrefKeys {
    static constexpr const char* c_BaseSector = "BaseSector";
    static constexpr const char* c_PlayerLevel = "PlayerLevel";
    static constexpr const char* c_PlayerExp = "PlayerExp";
    static constexpr const char* c_PlayerLevelExp = "PlayerLevelExp";
    static constexpr const char* c_PlayerCredits = "PlayerCredits";
    static constexpr const char* c_ExpeditionsDone = "ExpeditionsDone";
    static constexpr const char* c_KnownSectors = "KnownSectors";
    static constexpr const char* c_CurrentShip = "CurrentShip";
    static constexpr const char* c_MainShip = "MainShip";
    // The stored key is Galaxy, without the Current of the member name. GMI and NOTCHS below
    // differ from their members too, so search saved data for the text.
    static constexpr const char* c_CurrentGalaxy = "Galaxy";
    static constexpr const char* c_GalaxyMapIndexes = "GMI";
    static constexpr const char* c_ComicsShown = "ComicsShown";
    static constexpr const char* c_Statistics = "Statistics";
    static constexpr const char* c_EpisodeDynamics = "EpisodeDynamics";
    static constexpr const char* c_ExtraShips = "ExtraShips";
    static constexpr const char* c_COD = "COD";
    static constexpr const char* c_CODR = "CODR";
    static constexpr const char* c_NotchSetting = "NOTCHS";
  };

  // Lower-case two-letter ISO 639-1 codes. An exact comparison is case-sensitive, so neither EN
  // nor en-US equals c_en.
  struct Languages {
    static constexpr const char* c_ru = "ru";
    static constexpr const char* c_en = "en";
  };

  struct HudLayer {
    static constexpr const char* c_hud = "HUD";
  };
  struct UiLayer {
    static constexpr const char* c_ui = "UI";
  };

  struct GameConstants {
    static constexpr int MAX_GALAXIES = 5;
  // Zero is also what a value-initialised int holds, so a code that was never set reads as
  // unknown.
  static constexpr int COD_UNKNOWN = 0;
  // Codes 1 to 15 cover each non-empty combination of food, air, health and strength exactly once:
  // four quantities give 2^4 - 1 = 15. The numbers are labels, not bit flags, so they cannot be
  // combined: air is 3 and strength is 11, yet 3 | 11 gives 11, strength alone, while the code for
  // the pair is 4. Turning a set of quantities into its code takes an explicit mapping.
  static constexpr int COD_FOOD_AIR_STRENGTH = 1;
  static constexpr int COD_FOOD_STRENGTH = 2;
  static constexpr int COD_AIR = 3;
  static constexpr int COD_AIR_STRENGTH = 4;
  static constexpr int COD_AIR_HEALTH_STRENGTH = 5;
  static constexpr int COD_FOOD_AIR = 6;
  static constexpr int COD_AIR_HEALTH = 7;
  static constexpr int COD_FOOD_AIR_HEALTH_STRENGTH = 8;
  static constexpr int COD_FOOD_AIR_HEALTH = 9;
  static constexpr int COD_FOOD_HEALTH = 10;
  static constexpr int COD_STRENGTH = 11;
  static constexpr int COD_HEALTH_STRENGTH = 12;
  static constexpr int COD_FOOD = 13;
  static constexpr int COD_HEALTH = 14;
  static constexpr int COD_FOOD_HEALTH_STRENGTH = 15;
  // The quest codes are consecutive but their names skip 2, so the digit is not a uniform offset:
  // QUEST1 is 16, while from QUEST3 on the code is the digit plus 14, as in 9 + 14 = 23.
  static constexpr int COD_QUEST1 = 16;
  static constexpr int COD_QUEST3 = 17;
  static constexpr int COD_QUEST4 = 18;
  static constexpr int COD_QUEST5 = 19;
  static constexpr int COD_QUEST6 = 20;
  static constexpr int COD_QUEST7 = 21;
  static constexpr int COD_QUEST8 = 22;
  static constexpr int COD_QUEST9 = 23;
    // One past the highest code, so an array of this size takes indexes 0 to 23. Appending a code
    // with the value 24 means raising this to 25.
    static constexpr int COD_COUNT = 24;
  };

  struct UiColors {
    static constexpr Color32 ExpSuccess{137, 249, 76, 255};
    static constexpr Color32 ExpFail{249, 106, 67, 255};
    static constexpr Color32 ButtonTextEnabled{77, 45, 0, 255};
    static constexpr Color32 ButtonTextDisabled{38, 38, 38, 255};
    static constexpr Color32 PenaltySector{255, 0, 0, 255};
    static constexpr Color32 SectorInfoDelta{77, 255, 255, 255};
  };

  // The array at the end repeats the literals instead of referring to the members, so a new or
  // changed id has to be entered in both places; otherwise a loop over kAll misses it or still
  // yields the old text.
  struct TextIds {
  static constexpr const char* c_NO_EVENT = "ID_NO_EVENT";
  static constexpr const char* c_NO_EVENT_CONFIRM = "ID_NO_EVENT_CONFIRM";
  static constexpr const char* c_NO_EVENT_REJECT = "ID_NO_EVENT_REJECT";
  static constexpr const char* c_RESUME = "ID_RESUME";
  static constexpr const char* c_NOT_ENOUGH_ENERGY = "ID_NOT_ENOUGH_ENERGY";
  static constexpr const char* c_CANCEL = "ID_CANCEL";
  static constexpr const char* c_CONFIRM_CANCEL = "ID_CONFIRM_CANCEL";
  static constexpr const char* c_EXPEDITION_FAILED = "ID_EXPEDITION_FAILED";
  static constexpr const char* c_EXPEDITION_FINISHED = "ID_EXPEDITION_FINISHED";
  static constexpr const char* c_BONUS_SECTOR_DLG = "ID_BONUS_SECTOR_DLG";
  static constexpr const char* c_INEVITABLE_FAIL = "ID_INEVITABLE_FAIL";
  static constexpr const char* c_END_TURN = "ID_END_TURN";
  static constexpr const char* c_CASUAL_ENERGY_TIP = "ID_CASUAL_ENERGY_TIP";
  static constexpr const char* c_CASUAL_FUEL_TIP = "ID_CASUAL_FUEL_TIP";
  static constexpr const char* c_CASUAL_AIR_TIP = "ID_CASUAL_AIR_TIP";
  static constexpr const char* c_CASUAL_FOOD_TIP = "ID_CASUAL_FOOD_TIP";
  static constexpr const char* c_CASUAL_HEALTH_TIP = "ID_CASUAL_HEALTH_TIP";
  static constexpr const char* c_CASUAL_STRENGTH_TIP = "ID_CASUAL_STRENGTH_TIP";
  static constexpr const char* c_DEATH_IN_FIRST_FLIGHT = "ID_DEATH_IN_FIRST_FLIGHT";
  static constexpr const char* c_NOESCAPE_1ST_FLIGHT = "ID_NOESCAPE_1ST_FLIGHT";
  static constexpr const char* c_YES = "ID_YES";
  static constexpr const char* c_NO = "ID_NO";
  static constexpr const char* c_OK = "ID_OK";
  static constexpr const char* c_EXP_RESULT_SUCCESSFUL = "ID_EXP_RESULT_SUCCESSFUL";
  static constexpr const char* c_EXP_RESULT_FAILED = "ID_EXP_RESULT_FAILED";
  static constexpr const char* c_EXP_RESULT_SECTOR = "ID_EXP_RESULT_SECTOR";
  static constexpr const char* c_EXP_RESULT_LENGTH = "ID_EXP_RESULT_LENGTH";
  static constexpr const char* c_EXP_RESULT_STEPS = "ID_EXP_RESULT_STEPS";
  // The tips here and the descriptions after them share four suffixes in the same order. The word
  // order before the suffix differs, TIPS_PENALTY against PENALTY_DESC, so one id cannot be made
  // from the other by adding an ending.
  static constexpr const char* c_TIPS_PENALTY_HARDJUMP = "ID_TIPS_PENALTY_HARDJUMP";
  static constexpr const char* c_TIPS_PENALTY_DANGRADIATION = "ID_TIPS_PENALTY_DANGRADIATION";
  static constexpr const char* c_TIPS_PENALTY_UNKNOWNRADIATION = "ID_TIPS_PENALTY_UNKNOWNRADIATION";
  static constexpr const char* c_TIPS_PENALTY_DARKSECTOR = "ID_TIPS_PENALTY_DARKSECTOR";
  static constexpr const char* c_PENALTY_DESC_HARDJUMP = "ID_PENALTY_DESC_HARDJUMP";
  static constexpr const char* c_PENALTY_DESC_DANGRADIATION = "ID_PENALTY_DESC_DANGRADIATION";
  static constexpr const char* c_PENALTY_DESC_UNKNOWNRADIATION = "ID_PENALTY_DESC_UNKNOWNRADIATION";
  static constexpr const char* c_PENALTY_DESC_DARKSECTOR = "ID_PENALTY_DESC_DARKSECTOR";
  static constexpr const char* c_LEVEL_SHORT = "ID_LEVEL_SHORT";
  static constexpr const char* c_SHIP_MAIN = "ID_SHIP_MAIN";
  static constexpr const char* c_SHIP_SET_MAIN = "ID_SHIP_SET_MAIN";
  static constexpr const char* c_SHIP_AVAILABLE_AT = "ID_SHIP_AVAILABLE_AT";
  static constexpr const char* c_SHIP_NOT_ENOUGH_MONEY = "ID_SHIP_NOT_ENOUGH_MONEY";
  static constexpr const char* c_SHIP_BOUGHT = "ID_SHIP_BOUGHT";
  static constexpr const char* c_LEVELUP_TEXT = "ID_LEVELUP_TEXT";
  static constexpr const char* c_TOTAL_LOSES = "ID_TOTAL_LOSES";
  static constexpr const char* c_DISTANCE_UNITS = "ID_DISTANCE_UNITS";
  static constexpr const char* c_SHIPCLASS_LABEL = "ID_SHIPCLASS_LABEL";
  static constexpr const char* c_SHIPNAME_LABEL = "ID_SHIPNAME_LABEL";
  static constexpr const char* c_GLOBALMAP_CANNOT_LAUNCH = "ID_GLOBALMAP_CANNOT_LAUNCH";
  static constexpr const char* c_CONFIRM_LAUNCH = "ID_CONFIRM_LAUNCH";
  static constexpr const char* c_GLOBALMAP_VERYFIRST_FAIL = "ID_GLOBALMAP_VERYFIRST_FAIL";
  static constexpr const char* c_GLOBALMAP_FAIL = "ID_GLOBALMAP_FAIL";
  static constexpr const char* c_LAUNCH_ON_FINISHED_MAP = "ID_LAUNCH_ON_FINISHED_MAP";
  static constexpr const char* c_LAUNCH_ON_FINISHED_GAME = "ID_LAUNCH_ON_FINISHED_GAME";
  static constexpr const char* c_GALAXY_RESET = "ID_GALAXY_RESET";
  static constexpr const char* c_NOLIVES_DLG_OPT3_HEADER2 = "ID_NOLIVES_DLG_OPT3_HEADER2";
  static constexpr const char* c_NOLIVES_DLG_OPT3_TEXT2 = "ID_NOLIVES_DLG_OPT3_TEXT2";
  static constexpr const char* c_NOLIVES_DLG_OPT3_BTN2 = "ID_NOLIVES_DLG_OPT3_BTN2";
  static constexpr const char* c_NOLIVES_DLG_OPT1_CONFIRMED = "ID_NOLIVES_DLG_OPT1_CONFIRMED";
  static constexpr const char* c_NOLIVES_DLG_OPT3_CONFIRMED2 = "ID_NOLIVES_DLG_OPT3_CONFIRMED2";
  static constexpr const char* c_CABIN_NOPOWERUP = "ID_CABIN_NOPOWERUP";
  static constexpr const char* c_RESET_PROGRESS = "ID_RESET_PROGRESS";
  static constexpr const char* c_CASUAL_TOGGLE_HELP = "ID_CASUAL_TOGGLE_HELP";
  static constexpr const char* c_TAP_TOCONTINUE = "ID_TAP_TOCONTINUE";
  // These four repeat texts declared above under shorter names: c_CANCEL and c_ID_CANCEL both give
  // ID_CANCEL. Change both members of a pair together, along with their single entry in kAll,
  // which holds each text once: 63 entries for 67 members.
  static constexpr const char* c_ID_CANCEL = "ID_CANCEL";
  static constexpr const char* c_ID_YES = "ID_YES";
  static constexpr const char* c_ID_NO = "ID_NO";
  static constexpr const char* c_ID_OK = "ID_OK";
  // Every identifier above, for the data validator.
  static constexpr const char* kAll[] = {"ID_NO_EVENT", "ID_NO_EVENT_CONFIRM", "ID_NO_EVENT_REJECT", "ID_RESUME", "ID_NOT_ENOUGH_ENERGY", "ID_CANCEL", "ID_CONFIRM_CANCEL", "ID_EXPEDITION_FAILED", "ID_EXPEDITION_FINISHED", "ID_BONUS_SECTOR_DLG", "ID_INEVITABLE_FAIL", "ID_END_TURN", "ID_CASUAL_ENERGY_TIP", "ID_CASUAL_FUEL_TIP", "ID_CASUAL_AIR_TIP", "ID_CASUAL_FOOD_TIP", "ID_CASUAL_HEALTH_TIP", "ID_CASUAL_STRENGTH_TIP", "ID_DEATH_IN_FIRST_FLIGHT", "ID_NOESCAPE_1ST_FLIGHT", "ID_YES", "ID_NO", "ID_OK", "ID_EXP_RESULT_SUCCESSFUL", "ID_EXP_RESULT_FAILED", "ID_EXP_RESULT_SECTOR", "ID_EXP_RESULT_LENGTH", "ID_EXP_RESULT_STEPS", "ID_TIPS_PENALTY_HARDJUMP", "ID_TIPS_PENALTY_DANGRADIATION", "ID_TIPS_PENALTY_UNKNOWNRADIATION", "ID_TIPS_PENALTY_DARKSECTOR", "ID_PENALTY_DESC_HARDJUMP", "ID_PENALTY_DESC_DANGRADIATION", "ID_PENALTY_DESC_UNKNOWNRADIATION", "ID_PENALTY_DESC_DARKSECTOR", "ID_LEVEL_SHORT", "ID_SHIP_MAIN", "ID_SHIP_SET_MAIN", "ID_SHIP_AVAILABLE_AT", "ID_SHIP_NOT_ENOUGH_MONEY", "ID_SHIP_BOUGHT", "ID_LEVELUP_TEXT", "ID_TOTAL_LOSES", "ID_DISTANCE_UNITS", "ID_SHIPCLASS_LABEL", "ID_SHIPNAME_LABEL", "ID_GLOBALMAP_CANNOT_LAUNCH", "ID_CONFIRM_LAUNCH", "ID_GLOBALMAP_VERYFIRST_FAIL", "ID_GLOBALMAP_FAIL", "ID_LAUNCH_ON_FINISHED_MAP", "ID_LAUNCH_ON_FINISHED_GAME", "ID_GALAXY_RESET", "ID_NOLIVES_DLG_OPT3_HEADER2", "ID_NOLIVES_DLG_OPT3_TEXT2", "ID_NOLIVES_DLG_OPT3_BTN2", "ID_NOLIVES_DLG_OPT1_CONFIRMED", "ID_NOLIVES_DLG_OPT3_CONFIRMED2", "ID_CABIN_NOPOWERUP", "ID_RESET_PROGRESS", "ID_CASUAL_TOGGLE_HELP", "ID_TAP_TOCONTINUE"};
  };
};
