/*
 * Checks the sound generator against the WAV files kept with the assets and pins its error texts,
 * sample counts and header bytes. Each test hands recipe text and a label to Render; the label
 * opens the problem messages. The samples of a successful render go with their rate to EncodeWav,
 * which returns the whole file as bytes. The stored sounds are compared byte for byte, so a change
 * to a recipe or to the rendering means generating them again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/soundgen/SoundGen.h"

using namespace starhive::soundgen;
namespace fs = std::filesystem;

TEST(SoundGen, CommittedSoundsMatchTheirRecipes) {
  fs::path dir = fs::path(STARHIVE_ASSETS_DIR) / "sounds";
  int checked = 0;
  for (auto& e : fs::directory_iterator(dir / "recipes")) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    RenderResult r = Render(ss.str(), e.path().filename().string());
    ASSERT_TRUE(r.ok) << e.path() << ": " << (r.problems.empty() ? "" : r.problems.front());
    std::ifstream wav(dir / (e.path().stem().string() + ".wav"), std::ios::binary);
    ASSERT_TRUE(wav.good()) << "no WAV for " << e.path() << " (run: starhive soundgen)";
    std::vector<uint8_t> have((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    EXPECT_EQ(have, EncodeWav(r.samples, r.sampleRate)) << e.path() << " changed: run starhive soundgen";
    ++checked;
  }
  // An empty recipes folder would otherwise pass without comparing anything.
  EXPECT_GT(checked, 0);
}

TEST(SoundGen, RecipeProblemsAreReportedWithTheirPlace) {
  struct Case {
    const char* recipe;
    const char* problem;
  };
  const Case cases[] = {
      {"[1, 2]", "t.json: not a JSON object"},
      {R"({"layers": [{"wave": "sine"}]})", "t.json: duration: missing"},
      {R"({"duration": 0.1, "layers": [{"wave": "chirp"}]})", "t.json: layers[0].wave: unknown wave \"chirp\""},
      {R"({"duration": 0.1, "layers": [{"freq": "high"}]})", "t.json: layers[0].freq: expected a number"},
      {R"({"duration": 0.1, "layers": [{"gain": 3}]})", "t.json: layers[0].gain: 3.000000 is outside"},
      {R"({"duration": 0.1, "layers": []})", "t.json: layers: expected a list of layers"},
  };
  for (const Case& c : cases) {
    RenderResult r = Render(c.recipe, "t.json");
    EXPECT_FALSE(r.ok) << c.recipe;
    ASSERT_FALSE(r.problems.empty()) << c.recipe;
    // Compares only the beginning, so the rest of a message, such as the allowed range after "is
    // outside", may change freely.
    EXPECT_EQ(r.problems.front().rfind(c.problem, 0), 0u) << r.problems.front();
  }
}

TEST(SoundGen, RendersTheAskedLengthAndAValidWavHeader) {
  RenderResult r = Render(R"({"duration": 0.5, "sampleRate": 8000, "layers": [{"wave": "square", "freq": 200}]})", "t");
  ASSERT_TRUE(r.ok);
  // 0.5 s at 8000 samples a second gives 4000 samples; at 2 bytes each that is the 8000 data bytes
  // expected after the 44-byte header.
  EXPECT_EQ(r.samples.size(), 4000u);
  int16_t peak = 0;
  for (int16_t s : r.samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  EXPECT_GT(peak, 1000) << "a square wave at gain 0.5 is clearly audible";
  auto wav = EncodeWav(r.samples, r.sampleRate);
  ASSERT_EQ(wav.size(), 44u + 8000u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
  // The header stores numbers with the lowest byte first. The top byte is widened to unsigned
  // before the shift, since shifting an int by 24 could reach its sign bit.
  uint32_t rate = wav[24] | (wav[25] << 8) | (wav[26] << 16) | (static_cast<uint32_t>(wav[27]) << 24);
  EXPECT_EQ(rate, 8000u);
  uint32_t data = wav[40] | (wav[41] << 8) | (wav[42] << 16) | (static_cast<uint32_t>(wav[43]) << 24);
  EXPECT_EQ(data, 8000u);
}

TEST(SoundGen, LoopsDropTheirFoldedTail) {
  RenderResult r = Render(R"({"duration": 1.0, "sampleRate": 10000, "loop": true,
                              "layers": [{"wave": "noise", "attack": 0, "release": 0}]})", "t");
  ASSERT_TRUE(r.ok);
  // 1.0 s at 10000 samples a second would be 10000 samples; the loop keeps 9000, so a tenth of the
  // length is folded away.
  EXPECT_EQ(r.samples.size(), 9000u);
}
