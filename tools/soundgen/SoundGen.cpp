/*
 * Turns JSON recipes into WAV bytes and writes them or compares them with the files on disk.
 * Render checks the whole recipe first and makes samples only if nothing was wrong; it then adds
 * the layers into one buffer of doubles, folds the end of a loop over its start and converts to 16
 * bits. EncodeWav puts a header before those samples, and RunSoundGen runs both for each recipe of
 * a folder. Because --check compares bytes, a change to the arithmetic or to the order of the
 * noise draws can make existing WAVs differ until they are written again.
 */
#include "tools/soundgen/SoundGen.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <sstream>

#include "engine/data/Json.h"

namespace starhive::soundgen {
namespace {
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

enum class Wave { Sine, Square, Triangle, Saw, Noise, Pulse };

// Times are in seconds. Render takes its defaults for the envelope and the gain from here but
// passes its own for the other numbers, so changing freq or duty here has no effect on recipes.
struct Layer {
  Wave wave = Wave::Sine;
  double freq = 440, freqEnd = -1;
  bool expSweep = true;
  double start = 0, length = -1;
  double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.05;
  double gain = 0.5;
  double vibratoRate = 0, vibratoDepth = 0, tremoloRate = 0, tremoloDepth = 0;
  double lowpass = 0;  // Hz; 0 = off
  double duty = 0.5;
  int repeat = 1;
  double repeatGap = 0;
  std::vector<double> notes;  // a sequence of frequencies, each noteLength long
  double noteLength = 0.1;
};

struct Reader {
  const std::string& name;
  std::vector<std::string>& problems;

  // Reports a bad value and still returns a usable one, the default or the nearest limit, so one
  // pass can collect several problems. The default itself is not range-checked: a missing duration
  // gives 0 although the minimum is 0.01. A report reads like "hit.json: layers[2].freq: expected
  // a number".
  double Num(const Json& j, const char* key, double def, double lo, double hi, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_number()) {
      problems.push_back(name + ": " + where + key + ": expected a number");
      return def;
    }
    double v = it->get<double>();
    if (!(v >= lo && v <= hi)) {
      problems.push_back(name + ": " + where + key + ": " + std::to_string(v) + " is outside " + std::to_string(lo) +
                         ".." + std::to_string(hi));
      return std::clamp(v, lo, hi);
    }
    return v;
  }
};

// Deterministic white noise: a 32-bit LCG.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits give 0 to 16777215, which the division maps to 0..2 and the subtraction to
    // -1..1. The low bits are dropped because they repeat soonest in such a generator.
    return static_cast<double>(state >> 8) / 8388607.5 - 1.0;
  }
};

double Envelope(const Layer& l, double t, double len) {
  double a = l.attack, d = l.decay, r = std::min(l.release, len);
  double level;
  if (t < a) level = a > 0 ? t / a : 1.0;
  else if (t < a + d) level = 1.0 - (1.0 - l.sustain) * ((t - a) / d);
  else level = l.sustain;
  double untilEnd = len - t;
  if (untilEnd < r && r > 0) level *= std::max(0.0, untilEnd / r);
  return level;
}
}  // namespace

RenderResult Render(const std::string& recipeJson, const std::string& name) {
  RenderResult res;
  std::string err;
  auto doc = engine::ParseJson(recipeJson, &err, 16);
  if (!doc || !doc->is_object()) {
    res.problems.push_back(name + ": not a JSON object" + (err.empty() ? "" : ": " + err));
    return res;
  }
  Reader rd{name, res.problems};
  const Json& j = *doc;
  res.sampleRate = static_cast<int>(rd.Num(j, "sampleRate", 22050, 8000, 48000, ""));
  double duration = rd.Num(j, "duration", 0, 0.01, 60, "");
  // Num returns the default silently for a missing key, so a required one needs its own check.
  if (!j.contains("duration")) res.problems.push_back(name + ": duration: missing");
  double master = rd.Num(j, "gain", 0.8, 0, 1, "");
  bool loop = j.contains("loop") && j.at("loop").is_boolean() && j.at("loop").get<bool>();
  uint32_t seed = static_cast<uint32_t>(rd.Num(j, "seed", 1, 0, 4294967295.0, ""));

  std::vector<Layer> layers;
  if (!j.contains("layers") || !j.at("layers").is_array() || j.at("layers").empty()) {
    res.problems.push_back(name + ": layers: expected a list of layers");
  } else {
    const Json& arr = j.at("layers");
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string where = "layers[" + std::to_string(i) + "].";
      const Json& lj = arr[i];
      if (!lj.is_object()) {
        res.problems.push_back(name + ": " + where.substr(0, where.size() - 1) + ": expected an object");
        continue;
      }
      Layer l;
      std::string wave = lj.contains("wave") && lj.at("wave").is_string() ? lj.at("wave").get<std::string>() : "sine";
      static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},   {"square", Wave::Square},
                                                            {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
                                                            {"noise", Wave::Noise}, {"pulse", Wave::Pulse}};
      bool known = false;
      for (auto& [n, w] : kWaves)
        if (wave == n) {
          l.wave = w;
          known = true;
        }
      if (!known) res.problems.push_back(name + ": " + where + "wave: unknown wave \"" + wave + "\"");
      l.freq = rd.Num(lj, "freq", 440, 1, 20000, where);
      l.freqEnd = rd.Num(lj, "freqEnd", -1, -1, 20000, where);
      l.expSweep = !(lj.contains("sweep") && lj.at("sweep") == "lin");
      l.start = rd.Num(lj, "start", 0, 0, duration, where);
      l.length = rd.Num(lj, "length", duration - l.start, 0.001, 60, where);
      l.attack = rd.Num(lj, "attack", l.attack, 0, 60, where);
      l.decay = rd.Num(lj, "decay", l.decay, 0, 60, where);
      l.sustain = rd.Num(lj, "sustain", l.sustain, 0, 1, where);
      l.release = rd.Num(lj, "release", l.release, 0, 60, where);
      l.gain = rd.Num(lj, "gain", l.gain, 0, 1, where);
      l.vibratoRate = rd.Num(lj, "vibratoRate", 0, 0, 100, where);
      l.vibratoDepth = rd.Num(lj, "vibratoDepth", 0, 0, 1, where);
      l.tremoloRate = rd.Num(lj, "tremoloRate", 0, 0, 100, where);
      l.tremoloDepth = rd.Num(lj, "tremoloDepth", 0, 0, 1, where);
      l.lowpass = rd.Num(lj, "lowpass", 0, 0, 20000, where);
      l.duty = rd.Num(lj, "duty", 0.5, 0.01, 0.99, where);
      l.repeat = static_cast<int>(rd.Num(lj, "repeat", 1, 1, 64, where));
      l.repeatGap = rd.Num(lj, "repeatGap", 0, 0, 10, where);
      l.noteLength = rd.Num(lj, "noteLength", 0.1, 0.005, 10, where);
      if (lj.contains("notes")) {
        if (!lj.at("notes").is_array()) res.problems.push_back(name + ": " + where + "notes: expected a list");
        else
          for (auto& n : lj.at("notes")) {
            if (n.is_number() && n.get<double>() > 0 && n.get<double>() < 20000) l.notes.push_back(n.get<double>());
            else res.problems.push_back(name + ": " + where + "notes: expected frequencies in Hz");
          }
      }
      layers.push_back(l);
    }
  }
  // The rendering below relies on checked values, for instance a noteLength above 0 to divide by.
  // ok is still false on this return.
  if (!res.problems.empty()) return res;

  const int sr = res.sampleRate;
  const size_t total = static_cast<size_t>(std::llround(duration * sr));
  std::vector<double> mix(total, 0.0);
  // One generator serves all layers and repeats, so moving a noise layer changes what later noise
  // layers draw. Seeds 0 and 1 give the same noise.
  Noise noise{seed ? seed : 1u};
  const double twoPi = 2.0 * std::numbers::pi;
  for (const Layer& l : layers) {
    for (int r = 0; r < l.repeat; ++r) {
      // With start 0.1, length 0.2 and gap 0.05 the third pass (r = 2) begins at 0.1 + 2 * 0.25 =
      // 0.6 s. What runs past the end of the sound is cut off by the loop below.
      double offset = l.start + r * (l.length + l.repeatGap);
      size_t first = static_cast<size_t>(std::llround(offset * sr));
      size_t count = static_cast<size_t>(std::llround(l.length * sr));
      double phase = 0, lp = 0;
      // One-pole low-pass: each sample moves lp towards the input by the share alpha, which
      // shrinks with the cutoff. Without a cutoff alpha is 1 and lp equals the input.
      double alpha = l.lowpass > 0 ? 1.0 - std::exp(-twoPi * l.lowpass / sr) : 1.0;
      for (size_t i = 0; i < count && first + i < total; ++i) {
        double t = static_cast<double>(i) / sr;
        double f = l.freq;
        // The last note is held when the list runs out: three notes of 0.1 s at t = 0.45 give
        // index 4, cut to 2.
        if (!l.notes.empty()) f = l.notes[std::min(l.notes.size() - 1, static_cast<size_t>(t / l.noteLength))];
        if (l.freqEnd > 0) {
          double k = t / l.length;
          // Halfway from 400 to 100 Hz the exponential sweep is at 200 and the linear one at 250.
          // With notes, f is the current note here, so the sweep bends each note towards freqEnd.
          f = l.expSweep ? f * std::pow(l.freqEnd / f, k) : f + (l.freqEnd - f) * k;
        }
        if (l.vibratoRate > 0) f *= 1.0 + l.vibratoDepth * std::sin(twoPi * l.vibratoRate * t);
        // The phase is summed step by step rather than computed from t, so the wave does not jump
        // when the frequency changes. 441 Hz at 22050 adds 0.02 a sample, or 50 samples a cycle.
        phase += f / sr;
        phase -= std::floor(phase);
        double s = 0;
        switch (l.wave) {
          case Wave::Sine: s = std::sin(twoPi * phase); break;
          case Wave::Square: s = phase < 0.5 ? 1 : -1; break;
          case Wave::Pulse: s = phase < l.duty ? 1 : -1; break;
          case Wave::Triangle: s = 4.0 * std::abs(phase - 0.5) - 1.0; break;
          case Wave::Saw: s = 2.0 * phase - 1.0; break;
          case Wave::Noise: s = noise.Next(); break;
        }
        lp += alpha * (s - lp);
        double v = lp * Envelope(l, t, l.length) * l.gain;
        // Tremolo only lowers the level: with depth 0.4 the factor swings between 0.6 and 1.
        if (l.tremoloRate > 0) v *= 1.0 - l.tremoloDepth * 0.5 * (1.0 + std::sin(twoPi * l.tremoloRate * t));
        mix[first + i] += v;
      }
    }
  }
  if (loop && total > 4) {
    // Fold the last tenth over the start so the loop point is seamless.
    size_t fade = total / 10;
    for (size_t i = 0; i < fade; ++i) {
      double k = static_cast<double>(i) / fade;
      // At i = 0 this is the sample that used to follow the new last one, so playback runs on
      // across the loop point. A 2 s loop at 22050 has 44100 samples, folds 4410 and keeps 39690,
      // or 1.8 s.
      mix[i] = mix[i] * k + mix[total - fade + i] * (1.0 - k);
    }
    mix.resize(total - fade);
  }
  res.samples.reserve(mix.size());
  for (double v : mix) {
    // Loud sums bend towards 1 instead of being cut: v = 0.5 with gain 0.8 gives tanh(0.48), about
    // 0.446.
    double y = std::tanh(v * master * 1.2);  // soft clip
    res.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(y, -1.0, 1.0) * 32767.0)));
  }
  res.ok = true;
  return res;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  std::vector<uint8_t> out;
  out.reserve(44 + samples.size() * 2);
  // Shifting writes the low byte first whatever the byte order of the machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  // The size counts what follows it: 36 more header bytes plus the data. One second at 22050 gives
  // 44100 data bytes, 44136 here and a file of 44144.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate * 2));
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

namespace {
void PrintUsage(std::ostream& out) {
  out << "usage: starhive soundgen [--check] [--recipes DIR] [--out DIR]\n"
         "Writes one WAV per recipe of DIR (default: the assets' sounds/recipes) into the output folder\n"
         "(default: the assets' sounds). --check writes nothing and exits with 1 when a committed WAV\n"
         "differs from its recipe.\n";
}
}  // namespace

// Returns 0 when all went well, 1 when a recipe, comparison or write failed, and 2 for bad
// arguments or a missing recipe folder. A failed recipe is counted and the rest still run.
int RunSoundGen(const std::vector<std::string>& args, const std::string& dataDir) {
  std::string recipes = dataDir + "/sounds/recipes", out = dataDir + "/sounds";
  bool check = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--check") check = true;
    else if (args[i] == "--recipes" && i + 1 < args.size()) recipes = args[++i];
    else if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
    else if (args[i] == "--help" || args[i] == "-h") {
      PrintUsage(std::cout);
      return 0;
    } else {
      std::cerr << "soundgen: unknown argument '" << args[i] << "'\n";
      PrintUsage(std::cerr);
      return 2;
    }
  }
  std::error_code ec;
  if (!fs::is_directory(recipes, ec)) {
    std::cerr << "soundgen: no recipe folder " << recipes << "\n";
    return 2;
  }
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(recipes, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting gives the reports a fixed order.
  std::sort(files.begin(), files.end());
  int bad = 0, written = 0;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    RenderResult r = Render(ss.str(), f.filename().string());
    if (!r.ok) {
      for (auto& p : r.problems) std::cerr << p << "\n";
      ++bad;
      continue;
    }
    std::vector<uint8_t> wav = EncodeWav(r.samples, r.sampleRate);
    fs::path target = fs::path(out) / (f.stem().string() + ".wav");
    if (check) {
      std::ifstream cur(target, std::ios::binary);
      // A missing WAV reads as empty and so counts as different.
      std::vector<uint8_t> have((std::istreambuf_iterator<char>(cur)), std::istreambuf_iterator<char>());
      if (have != wav) {
        std::cerr << target.string() << ": differs from its recipe (run starhive soundgen)\n";
        ++bad;
      }
      continue;
    }
    std::ofstream o(target, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!o) {
      std::cerr << "soundgen: cannot write " << target.string() << "\n";
      ++bad;
      continue;
    }
    ++written;
  }
  if (!check) std::cout << "soundgen: " << written << " sounds written to " << out << "\n";
  else if (bad == 0) std::cout << "soundgen: " << files.size() << " sounds match their recipes\n";
  return bad ? 1 : 0;
}

}  // namespace starhive::soundgen
