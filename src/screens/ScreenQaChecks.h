#pragma once
// QA checks of the stored profile, for the script command
//   expect-pref KEY[/MEMBER/...] OP VALUE
// OP is one of = != > >= < <=. KEY names a preference; the members after it walk
// into a preference that holds JSON text ("Statistics/_Expeditions_Successfull",
// "KnownSectors/*/Result"; "*" matches any member). Numbers compare as numbers,
// anything else as text. Returns the reason when the check fails (without the
// command name: the caller puts it in front).
#include <optional>
#include <string>
#include <vector>

namespace screens_qa {

std::optional<std::string> CheckPref(const std::vector<std::string>& args);

// For the script command
//   launch-sector TYPE [LENGTH]
// Flies a sector of the named type ("Bonus", "Penalty_DarkSector", ...; LENGTH
// turns, default 7) from the current screen, as the galaxy map's launch does,
// returning to the main menu. Returns the reason when it cannot.
std::optional<std::string> LaunchSector(const std::vector<std::string>& args);

}  // namespace screens_qa
