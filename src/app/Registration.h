#pragma once
// Wiring of the game into the engine: component types, scene and template
// readers, script commands, dump providers.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class IBackend;
}

namespace starhive {

struct GameOptions;

inline constexpr const char* kFirstScene = "Splash";

// Registers every component type with the type registry (idempotent).
void RegisterGameTypes();
// Installs scene/template readers, script commands and dump providers for a run.
void InstallGame(engine::IBackend& backend, const std::string& screenshotDir);
// The game without a window or backend, for benches and screen captures: a screen of
// width x height, every type and per-frame system installed, the scene state reset.
// The asset root and the preference store are set up by the caller first.
void InstallOffscreenGame(int width, int height);
// Subcommands such as "validate"; nullopt when the word is not one.
std::optional<int> RunSubcommand(const std::vector<std::string>& args, const GameOptions& options);

}  // namespace starhive
