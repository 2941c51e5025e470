#pragma once
// The sound generator: synthesizes the game's effects and ambient loops from
// recipes (assets/sounds/recipes/NAME.json) into 16-bit mono WAV files. The
// same recipe always gives the same bytes, so the committed WAVs are checked
// against their recipes by a test.
#include <cstdint>
#include <string>
#include <vector>

namespace starhive::soundgen {

struct RenderResult {
  bool ok = false;
  std::vector<std::string> problems;  // "recipe.json: layers[2].wave: unknown wave \"x\""
  int sampleRate = 22050;
  std::vector<int16_t> samples;
};

// Renders a recipe given as JSON text; `name` is used in problem reports.
RenderResult Render(const std::string& recipeJson, const std::string& name);
// A complete WAV file (RIFF, PCM 16-bit mono) of the samples.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

// `starhive soundgen [--recipes DIR] [--out DIR] [--check]`: writes every recipe's WAV,
// or with --check reports the WAVs that differ from their recipes. Returns the exit code.
int RunSoundGen(const std::vector<std::string>& args, const std::string& dataDir);

}  // namespace starhive::soundgen
