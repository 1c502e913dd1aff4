// held_files.cpp — the helper thread that lets go of the old files replacements hold.
//
// One helper per module (each library carries its own copy of this layer), started by the first
// replacement that holds an old file. It sleeps while nothing waits; woken by the first file, it
// lets files gather for a few milliseconds, or until a batch is full, and closes them together. A
// wake-up costs the writer a system call and the helper a trip through the scheduler, which on a
// virtual machine weighs as much as a small page's write: a writer producing a page every 100 us
// wakes it about once per batch, not every few pages.
#include "held_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform_state.h"
#include "syscalls.h"

struct platform_detail::HeldFiles {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<int> waiting;  // guarded by mutex
  bool sleeping = false;     // the helper waits for work: the next hand-over wakes it
  bool gathering = false;    // the helper lets files gather: a full batch wakes it
  bool stop = false;
  std::thread helper;
};

namespace {

using platform_detail::HeldFiles;

platform_detail::PlatformState& State() { return platform_detail::Platform_State(); }

// Enough to keep the helper busy while a writer runs ahead of it, far below the descriptor limit
// (1,024 by default) that the rest of the program shares.
constexpr size_t kMaxWaiting = 128;
// A batch is let go of when it is full or has gathered this long, whichever comes first. Half the
// limit above, so that the writer hands over the next batch while the helper closes this one.
constexpr size_t kBatch = kMaxWaiting / 2;
constexpr auto kGather = std::chrono::milliseconds(5);
// A free on the replacing thread that waited on the device takes 100 us or more on ext4 mounted
// with discard; one that waited on nothing, a few microseconds. A free slowed by something else
// (the thread put off the processor) only costs the holds of one run.
constexpr auto kSlowFree = std::chrono::microseconds(50);
// Replacements that hold their old files after a slow free, doubled each time the free on the
// replacing thread that ends a run is slow again: a stray slow free costs few holds, and on a
// device that keeps waiting the frees that test it again soon cost little beside the runs.
constexpr int32_t kFirstRun = 16;
constexpr int32_t kLongestRun = 1024;

void HelperLoop(HeldFiles* held) {
  std::unique_lock<std::mutex> lock(held->mutex);
  std::vector<int> batch;
  for (;;) {
    held->sleeping = true;
    held->wake.wait(lock, [held] { return held->stop || !held->waiting.empty(); });
    held->sleeping = false;
    if (held->waiting.empty()) return;  // stopped, nothing left
    if (!held->stop) {
      held->gathering = true;
      held->wake.wait_for(lock, kGather, [held] { return held->stop || held->waiting.size() >= kBatch; });
      held->gathering = false;
    }
    batch.swap(held->waiting);
    lock.unlock();
    for (int fd : batch) Sys_Release(fd);
    batch.clear();
    lock.lock();
  }
}

// A child made by fork has no helper thread: its replacements start one of their own.
void ForgetInChild() { State().heldFiles.store(nullptr); }

HeldFiles* Helper() {
  HeldFiles* held = State().heldFiles.load(std::memory_order_acquire);
  if (held != nullptr || State().heldFilesClosed.load()) return held;
  auto* made = new (std::nothrow) HeldFiles();
  if (made == nullptr) return nullptr;
  HeldFiles* expected = nullptr;
  if (!State().heldFiles.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    delete made;
    return expected;
  }
  static const bool forkHandled = pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
  (void)forkHandled;
  try {
    made->helper = std::thread(HelperLoop, made);
  } catch (...) {
    // No thread to be had: the helper stays without one and every file is let go of at once.
    made->stop = true;
  }
  return made;
}

// Stops the helper when the module unloads (or the program ends): what still waits is closed
// first, so nothing stays held by code that is about to go away.
struct HeldFilesRelease {
  ~HeldFilesRelease() {
    State().heldFilesClosed.store(true);
    HeldFiles* held = State().heldFiles.exchange(nullptr);
    if (held == nullptr) return;
    {
      std::lock_guard<std::mutex> lock(held->mutex);
      held->stop = true;
    }
    held->wake.notify_one();
    if (held->helper.joinable()) held->helper.join();
    for (int fd : held->waiting) Sys_Release(fd);
    delete held;
  }
} g_heldFilesRelease;

// The old files held by replacements in this process: descriptors that hold a file without
// opening it (only replacements make those here) of regular files that have lost every name.
// Housekeeping through the table's own entries, so no test's call counts or armed failures are
// disturbed; -1 when the table cannot be listed.
int CountHeld() {
  PlatSyscalls& sys = Plat_Syscalls();
  DIR* listing = sys.opendir("/proc/self/fd");
  if (listing == nullptr) return -1;
  const int own = dirfd(listing);
  int count = 0;
  while (const dirent* entry = sys.readdir(listing)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == own) continue;
    const int flags = sys.getfl(static_cast<int>(fd));
    if (flags < 0 || (flags & O_PATH) == 0) continue;
    struct stat st {};
    if (sys.fstat(static_cast<int>(fd), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0) ++count;
  }
  sys.closedir(listing);
  return count;
}

}  // namespace

void Plat_HoldUntilReleased(int fd) {
  HeldFiles* held = Helper();
  if (held != nullptr) {
    std::unique_lock<std::mutex> lock(held->mutex);
    if (!held->stop && held->waiting.size() < kMaxWaiting) {
      held->waiting.push_back(fd);
      const bool wake = held->sleeping || (held->gathering && held->waiting.size() == kBatch);
      lock.unlock();
      if (wake) held->wake.notify_one();
      return;
    }
  }
  Sys_Release(fd);
}

bool Plat_HoldWanted() {
  std::atomic<int32_t>& left = State().holdsWanted;
  if (left.load(std::memory_order_relaxed) <= 0) return false;
  left.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

void Plat_NoteFreeTime(std::chrono::steady_clock::duration took) {
  std::atomic<int32_t>& run = State().holdRun;
  if (took < kSlowFree) {
    run.store(0, std::memory_order_relaxed);
    return;
  }
  const int32_t last = run.load(std::memory_order_relaxed);
  const int32_t next = last <= 0 ? kFirstRun : std::min(last * 2, kLongestRun);
  run.store(next, std::memory_order_relaxed);
  State().holdsWanted.store(next, std::memory_order_relaxed);
}

void Plat_ForgetSlowFrees() {
  State().holdsWanted.store(0, std::memory_order_relaxed);
  State().holdRun.store(0, std::memory_order_relaxed);
}

void Plat_WaitForReleases() {
  constexpr auto kPatience = std::chrono::seconds(5);
  int last = CountHeld();
  auto progress = std::chrono::steady_clock::now();
  while (last > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const int now = CountHeld();
    const auto at = std::chrono::steady_clock::now();
    if (now < last) progress = at;
    else if (at - progress > kPatience) return;
    last = now;
  }
}
