// platform_state.h — everything the kernel part keeps between calls, in one place.
//
// The kernel part is compiled into every deliverable, so each has its own PlatformState. It has no
// start-up call of its own: it is used by other libraries' attach steps (constructors that run
// before main, in an order nobody chooses) and by their detach steps, which run after the static
// destructors of a program. So the state is constant-initialised and trivially destructible, and
// lives from the load of its module to the unload. What needs the heap (the registry's open keys,
// the command line) is reached through a pointer, made on first use and given back by a release
// object of its file when the module unloads; the per-thread values keep a pthread key, made and
// removed the same way (see thread_value.h).
#ifndef PLATFORM_SRC_PLATFORM_STATE_H
#define PLATFORM_SRC_PLATFORM_STATE_H

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/fault.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "syscalls.h"
#include "thread_value.h"

struct PlatFileObject {
  int fd;
  bool standard;  // one of the process's standard descriptors: never closed by us
  // What the open learnt of the file, so that the questions asked right after it cost no second
  // look: the kind (which no open descriptor ever changes), the permission bits (as at the open,
  // or as last set through this handle) and the size at the open. The standard handles keep none:
  // another part of the process may point their descriptors elsewhere.
  PlatFileKind kind = PlatFileKind::Unknown;
  uint32_t mode = 0;
  int64_t openSize = 0;
};

// A descriptor of Sys_OpenPath, from a look at a replacement's target to its replacement.
struct PlatHoldObject {
  int fd;
};

namespace platform_detail {

/// What the fault injection knows of one kind of system call (syscalls.cpp).
struct FaultSlot {
  std::atomic<int32_t> count{0};
  std::atomic<int32_t> failAt{0};  // the count at which the armed failure falls; 0 = none
  std::atomic<int> error{0};
};

/// The registry's open keys by handle (defined in registry.cpp).
struct RegistryOpenKeys;
/// The process command line in Windows form (defined in cmdline.cpp).
struct CommandLineText;
/// Old files held by replacements and the helper thread that lets go of them (held_files.cpp).
struct HeldFiles;

struct PlatformState {
  // The system-call table: starts with the real calls; only tests replace entries
  // (Plat_Syscalls) and put them back (Plat_RestoreSyscalls).
  PlatSyscalls syscalls;
  // Calls counted and failures armed per kind: Plat_FailNth arms, every Sys_* call counts and
  // fires, Plat_FaultReset clears.
  FaultSlot faults[PLAT_CALL_KINDS] = {};

  // The handles of the standard descriptors that Plat_StdHandle gives out; never change.
  PlatFileObject standard[3] = {{0, true}, {1, true}, {2, true}};

  // The last-error code per thread (lasterror.cpp) and the loader's last failure text per thread
  // (module.cpp): each file's key object makes the key when the module loads and removes it when
  // the module unloads; before and after, one shared value stands in.
  ThreadValue lastError{};
  ThreadValue loadErrorText{};

  // The registry's open keys (registry.cpp): the mutex guards them and the store files of this
  // process; Plat_RegOpenKey/CreateKey add a handle, Plat_RegCloseKey removes it. The counter
  // names the temporary files of saves.
  std::mutex registryMutex{};
  RegistryOpenKeys* registryKeys = nullptr;
  PlatRegKey registryNextHandle = 1;
  unsigned registrySaveCounter = 0;

  // The command line (cmdline.cpp): built from the process's arguments on first use, or set by
  // a test.
  CommandLineText* commandLine = nullptr;

  // The held old files (held_files.cpp): made with their helper thread by the first replacement
  // that holds one; stopped, drained and given back when the module unloads, after which
  // replacements let go of their old files at once (closed).
  std::atomic<HeldFiles*> heldFiles{nullptr};
  std::atomic<bool> heldFilesClosed{false};
  // Replacements that still hold their old files since a free on the replacing thread waited on
  // the device (held_files.cpp); 0 or less: none, old files are freed at once.
  std::atomic<int32_t> holdsWanted{0};
  // The length of the last run of holds, while the frees that end the runs keep waiting; else 0.
  std::atomic<int32_t> holdRun{0};

  // Whether the C library has read the system's time zone (clock.cpp): 0 not yet or TZ was set
  // since, 1 read.
  std::atomic<int> systemZoneRead{0};
};

/// This module's platform state, constant-initialised (defined in syscalls.cpp, beside the real
/// system-call table it starts with).
extern constinit PlatformState g_platformState;

/// The one way to the kernel part's state.
inline PlatformState& Platform_State() { return g_platformState; }

}  // namespace platform_detail

#endif  // PLATFORM_SRC_PLATFORM_STATE_H
