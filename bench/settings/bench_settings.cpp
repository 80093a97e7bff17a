// Loading the settings file at start-up, for files of 1, 4 and 16 MiB (the largest the store
// reads): the time, and the peak memory allocated per byte of the file, so that a load that
// parses the file once per key or keeps a record per line shows at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "settings/config.h"
#include "settings/program_path.h"
#include "state/settings.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// What a file of many short lines looks like: the few real settings, then the rest.
enum class Filler { kEmptyLines, kShortEntries };

// A settings file of about megabytes MiB in a folder of its own, with the program "running"
// from there. Removed again when the benchmark ends.
class SettingsFile {
 public:
  SettingsFile(int megabytes, Filler filler) {
    dir_ = fs::temp_directory_path() / ("qm_bench_settings_" + std::to_string(megabytes));
    fs::create_directories(dir_);
    std::string text = "[SPEED]\r\nPlaySpeed:=3\r\n[GAME]\r\nfasteranks=1\r\n";
    const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
    if (filler == Filler::kEmptyLines) {
      text.append(size - text.size(), '\n');
    } else {
      for (int i = 0; text.size() + 16 < size; ++i) text += "k" + std::to_string(i % 1000) + "=1\n";
    }
    bytes_ = text.size();
    std::ofstream(dir_ / kSettingsFileName, std::ios::binary) << text;
    OverrideProgramPath((dir_ / "Quillmere.exe").string());
  }
  ~SettingsFile() {
    ClearProgramPathOverride();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::size_t Bytes() const { return bytes_; }
  fs::path Path() const { return dir_ / kSettingsFileName; }

 private:
  fs::path dir_;
  std::size_t bytes_ = 0;
};

// One plain read pass over the file's bytes in memory, to give the figures a scale.
void BM_ReadPassBaseline(benchmark::State& state) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(state.range(0)) << 20, 1);
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(bytes.data(), 0, bytes.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadPassBaseline)->Arg(1)->Arg(4)->Arg(16);

void LoadBenchmark(benchmark::State& state, Filler filler) {
  const SettingsFile file(static_cast<int>(state.range(0)), filler);
  double peakPerByte = 0.0;
  for (auto _ : state) {
    bench::ResetPeakBytes();
    const std::int64_t before = bench::LiveBytes();
    LoadSettings();
    peakPerByte = static_cast<double>(bench::PeakBytes() - before) / file.Bytes();
  }
  if (playSpeed != 3 || !fasterRanks) state.SkipWithError("the settings were not read");
  ResetSettingsVariables();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes()));
  state.counters["peak_bytes_per_file_byte"] = peakPerByte;
}

void BM_LoadSettingsEmptyLines(benchmark::State& state) {
  LoadBenchmark(state, Filler::kEmptyLines);
}
BENCHMARK(BM_LoadSettingsEmptyLines)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_LoadSettingsShortEntries(benchmark::State& state) {
  LoadBenchmark(state, Filler::kShortEntries);
}
BENCHMARK(BM_LoadSettingsShortEntries)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
