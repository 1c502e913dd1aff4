// tree_file_bench.cpp — saving and loading a large tree through the framework's C interface.
//
// The tree holds 100,000 nodes: 1,000 dirs of 50 strings and 49 ints each under one top dir, so
// the file has nested member records throughout. Both benchmarks report nodes and bytes per
// second; the files live in a temporary folder that is removed at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "moruna.h"
#include "testsupport/scratch_folder.h"

namespace {

constexpr int kDirs = 1000;
constexpr int kPerDir = 99;  // 1,000 dirs + 99,000 values = 100,000 nodes
constexpr int64_t kNodes = kDirs + static_cast<int64_t>(kDirs) * kPerDir;

// A private folder, so two runs on one machine never write the same files.
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

void BuildTree() {
  Moruna_MakeDir_tps(nullptr, nullptr, "bench");
  char name[64];
  for (int d = 0; d < kDirs; ++d) {
    std::snprintf(name, sizeof name, "bench/d%d", d);
    MorunaIterator* dir = Moruna_AllocMakeDir_tpsi(nullptr, nullptr, name, 1);
    for (int i = 0; i < kPerDir; ++i) {
      std::snprintf(name, sizeof name, "m%d", i);
      if (i % 2 == 0) {
        Moruna_MakeString_tpss(dir, nullptr, name, "a value of moderate length");
      } else {
        Moruna_Make32Bit_tpsi(dir, nullptr, name, d * kPerDir + i);
      }
    }
    Moruna_Free_t(dir);
  }
}

int64_t FileSize(const std::string& name) {
  std::error_code ec;
  auto size = std::filesystem::file_size(name, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

void BM_SaveTree(benchmark::State& state) {
  const std::string file = (Folder() / "save.tree").string();
  for (auto _ : state) {
    if (Moruna_Save_tpsss(nullptr, nullptr, "bench", file.c_str(), "bench") != 1) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(kNodes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/s"] =
      benchmark::Counter(static_cast<double>(FileSize(file)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadTree(benchmark::State& state) {
  const std::string file = (Folder() / "load.tree").string();
  if (Moruna_Save_tpsss(nullptr, nullptr, "bench", file.c_str(), "bench") != 1) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    if (Moruna_Load_tpsss(nullptr, nullptr, "loaded", file.c_str(), "bench") != 1) {
      state.SkipWithError("load failed");
      break;
    }
    state.PauseTiming();
    Moruna_Remove_tpsi(nullptr, nullptr, "loaded", 1);
    state.ResumeTiming();
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(kNodes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/s"] =
      benchmark::Counter(static_cast<double>(FileSize(file)), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SaveTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (Moruna_Init() != 1) return 1;
  vexa_testing::ScratchFolder scratch("vexa_tree_file_bench");
  Folder() = scratch.Path();
  BuildTree();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Moruna_Remove_tpsi(nullptr, nullptr, "bench", 1);
  Moruna_Cleanup();
  return 0;
}
