// pool_bench.cpp — many small allocations and frees in mixed order: pool, small-object allocator, malloc;
// and frees spread over many puddles of one pool.
//
// Every run replays the same pseudo-random script of allocations and frees with a bounded number of
// live blocks, so the three allocators see identical work and the numbers compare directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "base/pool.h"
#include "base/smallalloc.h"

namespace {

struct Step {
  bool alloc;
  uint32_t slot;
  uint32_t size;
};

constexpr uint32_t kSlots = 4096;
constexpr int kSteps = 100000;

// Sizes of 1 to 128 bytes, mostly small, as strings, list nodes and map entries are.
const std::vector<Step>& Script() {
  static const std::vector<Step> script = [] {
    std::vector<Step> s;
    std::vector<bool> used(kSlots, false);
    std::mt19937 rng(4242);
    s.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
      uint32_t slot = rng() % kSlots;
      uint32_t size = rng() % 4 == 0 ? 1 + rng() % 128 : 1 + rng() % 32;
      s.push_back({!used[slot], slot, size});
      used[slot] = !used[slot];
    }
    return s;
  }();
  return script;
}

template <class AllocFn, class FreeFn>
void Replay(benchmark::State& state, AllocFn alloc, FreeFn free) {
  const std::vector<Step>& script = Script();
  std::vector<void*> ptr(kSlots, nullptr);
  std::vector<uint32_t> size(kSlots, 0);
  for (auto _ : state) {
    for (const Step& s : script) {
      if (s.alloc) {
        ptr[s.slot] = alloc(s.size);
        size[s.slot] = s.size;
        benchmark::DoNotOptimize(ptr[s.slot]);
      } else {
        free(ptr[s.slot], size[s.slot]);
        ptr[s.slot] = nullptr;
      }
    }
    for (uint32_t i = 0; i < kSlots; ++i) {
      if (ptr[i] != nullptr) free(ptr[i], size[i]);
      ptr[i] = nullptr;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(script.size()));
}

void BM_PoolAlloc(benchmark::State& state) {
  Pool* pool = Pool_Create(nullptr, POOL_GLOBAL_PUDDLE_SIZE, POOL_GLOBAL_FLAGS);
  Replay(state, [&](size_t n) { return Pool_Alloc(pool, n, 0); },
         [&](void* p, size_t n) { Pool_Free(pool, p, n); });
  Pool_Delete(pool);
}

void BM_PoolAllocSized(benchmark::State& state) {
  Pool* pool = Pool_Create(nullptr, POOL_GLOBAL_PUDDLE_SIZE, POOL_GLOBAL_FLAGS);
  Replay(state, [&](size_t n) { return Pool_AllocSized(pool, n, 0); },
         [&](void* p, size_t) { Pool_FreeSized(pool, p); });
  Pool_Delete(pool);
}

// Frees one block in each of n puddles and then the other one, oldest puddle first, so that every
// free goes to the least recently used puddle; the time per free should not grow with n.
void BM_PoolFreeAcrossPuddles(benchmark::State& state) {
  const auto puddles = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(2 * puddles);
  for (auto _ : state) {
    state.PauseTiming();
    Pool* pool = Pool_Create(nullptr, 1024, 0);
    // Two blocks of 400 bytes fill a puddle of 1024 so far that a third takes a new one.
    for (void*& b : blocks) b = Pool_Alloc(pool, 400, 0);
    state.ResumeTiming();
    for (size_t half = 0; half < 2; ++half)
      for (size_t i = 0; i < puddles; ++i) Pool_Free(pool, blocks[2 * i + half], 400);
    state.PauseTiming();
    Pool_Delete(pool);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}

void BM_SmallAlloc(benchmark::State& state) {
  SmallAlloc* sa = SmallAlloc_Create(SMALLALLOC_GLOBAL_BLOCK_BYTES);
  Replay(state, [&](size_t n) { return SmallAlloc_Alloc(sa, n, 0); },
         [&](void* p, size_t) { SmallAlloc_Free(sa, p); });
  SmallAlloc_Delete(sa);
}

void BM_Malloc(benchmark::State& state) {
  Replay(state, [](size_t n) { return std::malloc(n); }, [](void* p, size_t) { std::free(p); });
}

}  // namespace

BENCHMARK(BM_PoolAlloc);
BENCHMARK(BM_PoolAllocSized);
BENCHMARK(BM_PoolFreeAcrossPuddles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallAlloc);
BENCHMARK(BM_Malloc);

BENCHMARK_MAIN();
