// tree_file_bench.cpp — saving and loading a large tree through the framework's C interface.
//
// The tree holds 100,000 nodes: 1,000 dirs of 50 strings and 49 ints each under one top dir, so
// the file has nested member records throughout. Both benchmarks report nodes and bytes per
// second; the files live in a temporary folder that is removed at the end.
//
// A third benchmark reads the member names of an anonymous dir loaded from a tree file, one
// handle walking it from the first member to the last, at 25,000 to 200,000 members: its names
// per second stay level while the cost per name does not grow with the dir.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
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

// The top-level dir that holds one loaded anonymous dir per size, apart from "bench" so that the
// save and load above keep their tree.
constexpr const char* kAnonymousTop = "anonymous";

// anonymous/loaded<n>: an anonymous dir of n int members, saved to a tree file and loaded from
// it. Made once per size and kept for the later runs of that size; false when a step failed.
bool LoadedAnonymousDir(int64_t n, std::string* at) {
  static std::set<int64_t> made;
  *at = std::string(kAnonymousTop) + "/loaded" + std::to_string(n);
  if (made.count(n) != 0) return true;
  if (made.empty() && Moruna_MakeDir_tps(nullptr, nullptr, kAnonymousTop) != 1) return false;
  const std::string source = std::string(kAnonymousTop) + "/made" + std::to_string(n);
  MorunaIterator* dir = Moruna_AllocMakeAnonymous_tpsi(nullptr, nullptr, source.c_str(), 1);
  if (dir == nullptr) return false;
  bool ok = true;
  for (int64_t i = 0; i < n && ok; ++i) ok = Moruna_Make32Bit_tpsi(dir, nullptr, "m", static_cast<int32_t>(i)) == 1;
  Moruna_Free_t(dir);
  const std::string file = (Folder() / ("anonymous" + std::to_string(n) + ".tree")).string();
  ok = ok && Moruna_Save_tpsss(nullptr, nullptr, source.c_str(), file.c_str(), "bench") == 1 &&
       Moruna_Remove_tpsi(nullptr, nullptr, source.c_str(), 1) == 1 &&
       Moruna_Load_tpsss(nullptr, nullptr, at->c_str(), file.c_str(), "bench") == 1;
  if (ok) made.insert(n);
  return ok;
}

void BM_AnonymousNames(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::string at;
  if (!LoadedAnonymousDir(n, &at)) {
    state.SkipWithError("making the anonymous dir failed");
    return;
  }
  const std::string last = std::to_string(n - 1);
  for (auto _ : state) {
    MorunaIterator* it = Moruna_AllocIterator_tps(nullptr, nullptr, at.c_str());
    char name[16] = {0};
    int64_t read = 0;
    for (int32_t more = Moruna_Begin_t(it); more == 1; more = Moruna_Next_t(it)) {
      read += Moruna_ReadName_tpssi(it, nullptr, nullptr, name, sizeof name);
    }
    Moruna_Free_t(it);
    // Every member's name read, the last one its position.
    if (read != n || last != name) {
      state.SkipWithError("names not read as positions");
      break;
    }
  }
  state.counters["names/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SaveTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnonymousNames)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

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
  Moruna_Remove_tpsi(nullptr, nullptr, kAnonymousTop, 1);
  Moruna_Cleanup();
  return 0;
}
