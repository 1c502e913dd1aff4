// tandem_host.cpp — a small host of the registry that the installation tests run as a program.
//
// It stands in for the main program: started from an installation folder with some other folder as
// its current folder, it runs the commands of its command line in order against the registry and
// prints to stdout one "R <command> <result>" line per command, one "D <path> <value>" line per
// node of a dumped subtree, and every protocol line of the process as "P <line>" (collected through
// the trace library's callback, prefixed as the protocol file would show it).
//
// Commands: apptype=<n>, loadparts, saveparts, configure, autoconfigure, init, cleanup,
// open=<type>, engine=<type part>,<method>, suffix=<suffix>,<method>, dump=<root>.
// A library that is opened is asked for its base slot 18 (the test plug-ins' probe).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "tracekit.h"

namespace {

// Base slot 18 of the test plug-ins: a probe without arguments (use count, or which block).
using ProbeFn = int32_t (*)();
constexpr int32_t kProbeSlot = 18;

// Bounds the subtree walk of a dump; configuration trees are shallow.
constexpr int32_t kMaxDumpDepth = 16;

// The protocol text not yet printed: complete lines leave at once, an open line waits.
std::string g_protocol;

void FlushProtocolLines() {
  std::string::size_type end;
  while ((end = g_protocol.find('\n')) != std::string::npos) {
    std::printf("P %s\n", g_protocol.substr(0, end).c_str());
    g_protocol.erase(0, end + 1);
  }
}

// Rebuilds the protocol file's text: the "level<ID>: " prefix only when both are given.
void CollectProtocol(const char* level, const char* id, const char* text, int32_t length) {
  if (text == nullptr) {
    if (level != nullptr && id != nullptr) {
      g_protocol += level;
      g_protocol += '<';
      g_protocol += id;
      g_protocol += ">: ";
    }
    return;
  }
  g_protocol.append(text, static_cast<size_t>(length));
  FlushProtocolLines();
}

void PrintResult(const std::string& command, const std::string& result) {
  std::printf("R %s %s\n", command.c_str(), result.c_str());
  std::fflush(stdout);
}

std::string DescribeLibrary(MorunaLibrary* library) {
  if (library == nullptr) return "null";
  const LibraryBase* base = Moruna_LibraryBase_j(library);
  if (base == nullptr) return "nobase";
  ProbeFn probe = Library_SlotAs<ProbeFn>(base, kProbeSlot);
  return "ok slot18=" + std::to_string(probe());
}

// Splits "a,b" at its first comma; false without one.
bool SplitPair(const std::string& text, std::string* first, std::string* second) {
  std::string::size_type comma = text.find(',');
  if (comma == std::string::npos) return false;
  *first = text.substr(0, comma);
  *second = text.substr(comma + 1);
  return true;
}

// One line per member below the iterator's dir: its path and kind and value.
void DumpMembers(MorunaIterator* dir, const std::string& prefix, int32_t depth) {
  if (depth > kMaxDumpDepth) return;
  int32_t index = 0;
  for (bool more = Moruna_Begin_t(dir) != 0; more; more = Moruna_Next_t(dir) != 0, ++index) {
    char name[256];
    std::string path = prefix + "/";
    if (Moruna_ReadName_tpssi(dir, nullptr, nullptr, name, sizeof name) != 0 && name[0] != '\0') {
      path += name;
    } else {
      path += "#" + std::to_string(index);
    }
    char value[1024];
    int32_t number = 0;
    if (Moruna_IsLink_tps(dir, nullptr, nullptr) != 0) {
      if (Moruna_ReadLink_tpssi(dir, nullptr, nullptr, value, sizeof value) == 0) value[0] = '\0';
      std::printf("D %s link %s\n", path.c_str(), value);
    } else if (Moruna_IsDir_tps(dir, nullptr, nullptr) != 0) {
      std::printf("D %s dir\n", path.c_str());
      MorunaIterator* inner = Moruna_AllocIterator_tps(dir, nullptr, nullptr);
      if (inner != nullptr) {
        DumpMembers(inner, path, depth + 1);
        Moruna_Free_t(inner);
      }
    } else if (Moruna_ReadString_tpssi(dir, nullptr, nullptr, value, sizeof value) != 0) {
      std::printf("D %s string %s\n", path.c_str(), value);
    } else if (Moruna_Read32Bit_tpsi(dir, nullptr, nullptr, &number) != 0) {
      std::printf("D %s int %d\n", path.c_str(), static_cast<int>(number));
    } else {
      std::printf("D %s other\n", path.c_str());
    }
  }
}

std::string Dump(const std::string& root) {
  MorunaPath* path = Moruna_AllocPath_ps(nullptr, root.c_str());
  if (path == nullptr) return "nopath";
  MorunaIterator* it = Moruna_AllocIterator_tps(nullptr, path, nullptr);
  Moruna_Free_p(path);
  if (it == nullptr) return "missing";
  DumpMembers(it, root, 0);
  Moruna_Free_t(it);
  return "done";
}

std::string Run(const std::string& command) {
  std::string::size_type eq = command.find('=');
  std::string verb = command.substr(0, eq);
  std::string arg = eq == std::string::npos ? std::string() : command.substr(eq + 1);
  std::string a;
  std::string b;
  if (verb == "apptype") return std::to_string(Moruna_SetApplicationType(std::atoi(arg.c_str())));
  if (verb == "loadparts") return std::to_string(Moruna_LoadParts());
  if (verb == "saveparts") return std::to_string(Moruna_SaveParts());
  if (verb == "configure") return std::to_string(Moruna_Configure());
  if (verb == "autoconfigure") return std::to_string(Moruna_AutoConfigure());
  if (verb == "init") return std::to_string(Moruna_InitPlugins());
  if (verb == "cleanup") {
    Moruna_CleanupPlugins();
    return "done";
  }
  if (verb == "open") return DescribeLibrary(Moruna_OpenLibrary_ys(nullptr, arg.c_str()));
  if (verb == "engine" && SplitPair(arg, &a, &b)) {
    return DescribeLibrary(Moruna_OpenEngine_jysys(nullptr, nullptr, a.c_str(), nullptr, b.c_str()));
  }
  if (verb == "suffix" && SplitPair(arg, &a, &b)) {
    return DescribeLibrary(Moruna_OpenLibraryFromSuffix_ss(a.c_str(), b.c_str()));
  }
  if (verb == "dump") return Dump(arg);
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  // Everything passes, and only through the callback: no debug output, no protocol file.
  Observer_InitState_i(1);
  Observer_WarnState_i(1);
  Observer_ErrorState_i(1);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  Observer_Func_i(CollectProtocol);

  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    std::string result = Run(command);
    FlushProtocolLines();
    PrintResult(command, result);
  }

  Observer_Func_i(nullptr);
  if (!g_protocol.empty()) std::printf("P %s\n", g_protocol.c_str());
  std::fflush(stdout);
  return 0;
}
