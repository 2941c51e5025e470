// Loading the localization file against a bare pugixml parse of the same text, and the cost
// of one look-up.
//
// The file is made here: 1,500 strings in "en" and "ru" spread over 10 sheets, short event
// texts (Russian in Cyrillic), some with tokens and escapes: about 400 KB, the size of the
// finished game's file.
//
//   BM_BarePugixmlParse    pugi::xml_document::load_buffer of the text (and freeing it)
//   BM_LoadLocalization    ParseLocalizationText: the parse plus every map and entry (and
//                          freeing them)
//   BM_ManagerCreate       a LocalizationManager coming to life: asset read from the cache,
//                          load, start language (its destruction is not timed)
//   BM_GetString/current   one look-up of an existing id in the current language
//   BM_GetString/other     one look-up in a language named by the caller ("RU")
//
// After the benchmarks the program measures parse and load interleaved, 400 rounds, and
// prints the ratio of the medians (budget: at most 2x). On a busy machine compare instruction
// counts instead: valgrind --tool=callgrind on a loop of each.
//
// Run: bench_localization --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "text/LocalizationFile.h"
#include "text/LocalizationManager.h"

namespace {

constexpr int kStrings = 1500;
constexpr int kSheets = 10;

std::string MakeFile() {
  static const char* kEn[] = {
      "A derelict freighter drifts across your course.",
      "A faint signal from %SECTOR_NAME%: nobody charted it.",
      "Drifters offer %EVENT_VALUE% fuel for your star charts.",
      "Something knocks on the hull. Twice. Then it stops.",
  };
  static const char* kRu[] = {
      "Поперёк курса дрейфует брошенный грузовик.",
      "Слабый сигнал из сектора %SECTOR_NAME%.",
      "Бродяги дают %EVENT_VALUE% топлива за карты.",
      "Что-то стучит в корпус. Дважды. И всё.",
  };
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<localizations>\n";
  for (int s = 0; s < kSheets; ++s) {
    out += "  <sheet name=\"events_" + std::to_string(s) + "\" languages=\"en,ru\">\n";
    for (int i = s * kStrings / kSheets; i < (s + 1) * kStrings / kSheets; ++i) {
      out += "    <string id=\"ID_EVENT_" + std::to_string(i) + "_DESC\" description=\"event " + std::to_string(i) +
             ", first answer\">\n";
      out += "      <translation language=\"en\">" + std::string(kEn[i % 4]) + (i % 7 == 0 ? " 100%25" : "") +
             "</translation>\n";
      out += "      <translation language=\"ru\">" + std::string(kRu[i % 4]) + "</translation>\n";
      out += "    </string>\n";
    }
    out += "  </sheet>\n";
  }
  out += "</localizations>\n";
  return out;
}

const std::string& FileText() {
  static const std::string text = MakeFile();
  return text;
}

void BM_BarePugixmlParse(benchmark::State& state) {
  const std::string& text = FileText();
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.first_child().internal_object());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetLabel(std::to_string(text.size() / 1024) + " KB");
}
BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMicrosecond);

void BM_LoadLocalization(benchmark::State& state) {
  const std::string& text = FileText();
  for (auto _ : state) {
    TextUtils::LocalizationTable table;
    if (!TextUtils::ParseLocalizationText(text, {}, table)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(table.StringsAt(0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadLocalization)->Unit(benchmark::kMicrosecond);

// Writes the file into a temporary assets folder for the manager benchmarks.
struct AssetsFolder {
  std::filesystem::path dir;
  AssetsFolder() {
    dir = std::filesystem::temp_directory_path() / ("starhive_bench_loc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "localization");
    std::ofstream(dir / "localization" / "strings.xml", std::ios::binary) << FileText();
    engine::AssetDatabase::SetRoot(dir.string());
    engine::PrefsStore::Open(":memory:");
  }
  ~AssetsFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TextUtils::LocalizationManager* CreateManager() {
  auto tree = engine::GameObject::MakeDetached("Localization");
  auto* m = tree->AddComponent<TextUtils::LocalizationManager>();
  engine::SceneManager::Active().AddRoot(std::move(tree));
  return m;
}

void BM_ManagerCreate(benchmark::State& state) {
  AssetsFolder assets;
  engine::Log::SetConsoleEnabled(false);
  for (auto _ : state) {
    TextUtils::LocalizationManager* m = CreateManager();
    if (!m->Initialized()) state.SkipWithError("load failed");
    state.PauseTiming();
    engine::DestroyImmediate(m->gameObject());
    state.ResumeTiming();
  }
  engine::Engine::Reset();
  TextUtils::LocalizationManager::ResetForTests();
}
BENCHMARK(BM_ManagerCreate)->Unit(benchmark::kMicrosecond);

void BM_GetString(benchmark::State& state, const char* language) {
  AssetsFolder assets;
  engine::Log::SetConsoleEnabled(false);
  TextUtils::LocalizationManager* m = CreateManager();
  std::vector<std::string> ids;
  for (int i = 0; i < kStrings; i += 7) ids.push_back("ID_EVENT_" + std::to_string(i) + "_DESC");
  size_t next = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    TextUtils::LocalizationEntryPtr e = m->GetString(ids[next], language);
    bytes += e->stringValue().size();
    if (++next == ids.size()) next = 0;
  }
  benchmark::DoNotOptimize(bytes);
  engine::Engine::Reset();
  TextUtils::LocalizationManager::ResetForTests();
}
BENCHMARK_CAPTURE(BM_GetString, current, "");
BENCHMARK_CAPTURE(BM_GetString, other, "RU");

// Runs `run` once and records how long it took, in microseconds.
template <typename F>
void TimeOnce(std::vector<double>& samples, F&& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
}

void PrintRatio() {
  const std::string& text = FileText();
  std::vector<double> bare, load;
  for (int round = 0; round < 400; ++round) {
    TimeOnce(bare, [&] {
      pugi::xml_document doc;
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
      benchmark::DoNotOptimize(doc.first_child().internal_object());
    });
    TimeOnce(load, [&] {
      TextUtils::LocalizationTable table;
      TextUtils::ParseLocalizationText(text, {}, table);
      benchmark::DoNotOptimize(table.StringsAt(0));
    });
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  double b = median(bare), l = median(load);
  std::printf("\nlocalization file %zu KB, %d strings x 2 languages\n", text.size() / 1024, kStrings);
  std::printf("interleaved medians: bare pugixml parse %.1f us, load %.1f us, ratio %.2fx (budget 2.00x)\n", b, l,
              l / b);
}

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process, so neither side is timed zeroing fresh pages from
  // the system: the figures compare the work of parsing and loading.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio();
  return 0;
}
