// A small mutation driver for LLVMFuzzerTestOneInput targets: feeds the seed
// corpus, then random inputs and mutations of corpus entries (bit flips, byte
// changes, insertions, deletions, splices, repeated chunks), for a number of runs
// or seconds. Any crash or sanitizer report ends the process with an error.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"

// Runs one linked target over many inputs in a single process. The options and seed files are read
// first, and each seed goes to the target unchanged; after that come fresh random bytes and
// results of Mutate. Some mutants join the corpus so that later ones can build on them, chosen by
// chance and not by any feedback from the target. One generator makes all random choices, so
// repeating a run needs the same seed and the same corpus in the same order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
using Bytes = std::vector<uint8_t>;

// Applies one to six random edits to a copy of the input. Edits that need existing bytes do
// nothing on an empty buffer, so the result can equal the input.
Bytes Mutate(const Bytes& in, const std::vector<Bytes>& corpus, std::mt19937_64& rng) {
  Bytes b = in;
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  int steps = 1 + static_cast<int>(rng() % 6);
  // Pieces of XML, JSON and percent escapes, which single-byte changes would rarely put together.
  static const char* kTokens[] = {"<", ">", "</", "/>", "\"", "'", "=", "%", "%25", "%253D", "{", "}", "[", "]",
                                  ":", ",", "&amp;", "<![CDATA[", "]]>", "<!--", "-->", "\\u0000", "null",
                                  "true", "-1", "1e309", "+", "|", "\n", "\xd0\x96", "\xff"};
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 8) {
      case 0:
        if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
        break;
      // The position is drawn from size + 1 values, so appending at the end is possible and an
      // empty buffer works too.
      case 2: b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), static_cast<uint8_t>(rng())); break;
      case 3:
        if (!b.empty()) {
          size_t at = pick(b.size());
          // The length stays inside the buffer: with 10 bytes and at = 8 it is 1 or 2.
          size_t len = 1 + pick(std::min<size_t>(16, b.size() - at));
          b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(std::min(b.size(), at + len)));
        }
        break;
      case 4: {
        const char* t = kTokens[pick(std::size(kTokens))];
        b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), t, t + std::strlen(t));
        break;
      }
      case 5:
        if (!corpus.empty()) {
          const Bytes& other = corpus[pick(corpus.size())];
          if (!other.empty()) {
            size_t from = pick(other.size());
            size_t len = 1 + pick(other.size() - from);
            b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), other.begin() + static_cast<long>(from),
                     other.begin() + static_cast<long>(from + len));
          }
        }
        break;
      case 6:
        // The size limit and the 8-byte chunk bound the growth: 50 copies at most add 400 bytes in
        // one step.
        if (!b.empty() && b.size() < 4096) {
          size_t at = pick(b.size());
          size_t len = 1 + pick(std::min<size_t>(8, b.size() - at));
          // Copied out first, since a vector cannot insert a range of its own elements.
          Bytes chunk(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + len));
          for (int r = 0; r < 1 + static_cast<int>(rng() % 50); ++r)
            b.insert(b.begin() + static_cast<long>(at), chunk.begin(), chunk.end());
        }
        break;
      case 7:
        // The new size is below the old one, so this always shortens and may leave nothing.
        if (b.size() > 1) b.resize(pick(b.size()));
        break;
    }
  }
  // Mutants can return as corpus entries, so without this cap they could keep growing from one
  // generation to the next.
  if (b.size() > 65536) b.resize(65536);
  return b;
}
}  // namespace

int main(int argc, char** argv) {
  long runs = 100000;
  double maxSeconds = 60;
  uint64_t seed = 1;
  std::string corpusDir;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument and moves i past it. A missing value becomes an empty string,
    // which the number options read as 0; a trailing --runs thus feeds the seeds only.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--runs") runs = std::atol(next().c_str());
    else if (a == "--max-seconds") maxSeconds = std::atof(next().c_str());
    else if (a == "--seed") seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (a == "--corpus") corpusDir = next();
    else files.push_back(a);
  }
  engine::Log::SetConsoleEnabled(false);  // the targets log every rejected input

  std::vector<Bytes> corpus;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!corpusDir.empty() && fs::is_directory(corpusDir, ec)) {
    for (auto& e : fs::directory_iterator(corpusDir, ec))
      if (e.is_regular_file()) files.push_back(e.path().string());
  }
  for (auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    corpus.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The loop below takes a remainder by corpus.size(), so there must be at least one entry, even
  // an empty one.
  if (corpus.empty()) corpus.push_back({});

  std::mt19937_64 rng(seed);
  auto start = std::chrono::steady_clock::now();
  long done = 0;
  for (auto& c : corpus) {
    LLVMFuzzerTestOneInput(c.data(), c.size());
    ++done;
  }
  // Seeds already count towards runs: 30 seeds with --runs 100 leave 70 generated inputs, and more
  // seeds than runs leave none.
  for (; done < runs; ++done) {
    Bytes input;
    if (rng() % 8 == 0) {
      input.resize(rng() % 512);
      for (auto& x : input) x = static_cast<uint8_t>(rng());
    } else {
      input = Mutate(corpus[rng() % corpus.size()], corpus, rng);
      // The copy is added after Mutate has returned, because growing the corpus may move the
      // entries it reads by reference.
      if (rng() % 16 == 0 && corpus.size() < 4096) corpus.push_back(input);
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
    // The clock is read only when done is a multiple of 256, so a run can pass the time limit by
    // up to 256 inputs.
    if ((done & 255) == 0) {
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (secs > maxSeconds) break;
    }
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz: %ld inputs in %.1f s, no crash\n", done, secs);
  return 0;
}
