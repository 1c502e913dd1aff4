// module.cpp — the Windows loader calls over the host's dynamic loader.
//
// A module handle is the host loader's own handle, so loading a file twice gives the same module
// and the loader does the counting. Every name is turned into an absolute host path before the
// loader sees it: the loader would otherwise search its own library path, or the current folder
// for a relative path, and run whatever it found there. The loader reports failures only as text,
// so the Windows code is worked out from the file itself (missing, a folder, unreadable) and only
// then from the loader's wording (a missing dependency, an unresolved symbol, else no library).
#include "platform/module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/charset.h"
#include "platform/hostpath.h"
#include "platform/lasterror.h"
#include "platform_state.h"
#include "posix_error.h"
#include "syscalls.h"
#include "thread_value.h"

namespace {

// The loader's last failure text per thread (a std::string of the heap, made on first need), in
// the platform state.
platform_detail::ThreadValue& LoadErrorTextValue() { return platform_detail::Platform_State().loadErrorText; }

void DeleteText(void* text) { delete static_cast<std::string*>(text); }

struct LoadErrorTextKey {
  LoadErrorTextKey() { platform_detail::ThreadValue_Open(LoadErrorTextValue(), DeleteText); }
  ~LoadErrorTextKey() {
    platform_detail::ThreadValue_Close(LoadErrorTextValue());
    DeleteText(LoadErrorTextValue().fallback);
    LoadErrorTextValue().fallback = nullptr;
  }
} g_loadErrorTextKey;

// The calling thread's text, made empty on first use.
std::string& LoadErrorText() {
  auto* text = static_cast<std::string*>(platform_detail::ThreadValue_Get(LoadErrorTextValue()));
  if (text == nullptr) {
    text = new std::string();
    platform_detail::ThreadValue_Set(LoadErrorTextValue(), text);
  }
  return *text;
}

void* Handle(PlatModule module) { return static_cast<void*>(module); }
PlatModule Wrap(void* handle) { return static_cast<PlatModule>(handle); }

void* ProgramHandle() {
  static void* const handle = dlopen(nullptr, RTLD_LAZY);
  return handle;
}

link_map* LinkMapOf(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

// The loader object whose image holds the address, or null.
link_map* LinkMapAt(const void* address) {
  Dl_info info;
  link_map* map = nullptr;
  if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
    return nullptr;
  }
  return map;
}

template <typename T>
T Fail(uint32_t code, T result) {
  Plat_SetLastError(code);
  return result;
}

// The program's file as the host names it.
bool ProgramHostPath(std::string& out) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      Plat_SetLastErrorFromErrno(errno);
      return false;
    }
    if (static_cast<size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<size_t>(length));
      out = buffer;
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool ProgramFolderHostPath(std::string& out) {
  if (!ProgramHostPath(out)) return false;
  size_t slash = out.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    out.assign(1, '/');
  } else {
    out.resize(slash);
  }
  return true;
}

// The absolute host path a library name stands for: the suffix rule first (on the system's name),
// then the host-path conversion, then relative results anchored in the installation folder.
bool LibraryHostPath(const char* name, std::string& host) {
  std::string systemName(name);
  size_t start = systemName.find_last_of("\\/");
  start = start == std::string::npos ? 0 : start + 1;
  if (start == 0 && systemName.size() >= 2 && systemName[1] == ':') start = 2;
  std::string_view last = std::string_view(systemName).substr(start);
  if (!last.empty() && last.back() == '.') {
    systemName.pop_back();
  } else if (!last.empty() && last.find('.') == std::string_view::npos) {
    systemName += PLAT_LIBRARY_SUFFIX;
  }
  if (!Plat_ToHostPath(systemName.c_str(), host)) return false;
  if (host.empty() || host[0] != '/') {
    std::string folder;
    if (!ProgramFolderHostPath(folder)) return false;
    if (folder.back() != '/') folder.push_back('/');
    host.insert(0, folder);
  }
  return true;
}

// The loader's text in the system's code page; it names host paths, which may hold characters the
// code page lacks.
void KeepLoadErrorText(const char* text) {
  std::string& kept = LoadErrorText();
  kept.clear();
  if (text == nullptr) return;
  std::string_view rest(text);
  while (!rest.empty()) {
    uint32_t codePoint = 0;
    size_t length = Plat_DecodeUtf8(rest.data(), rest.size(), &codePoint);
    int32_t byte = length == 0 ? -1 : Plat_UnicodeToCp1252(codePoint);
    kept.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    rest.remove_prefix(length == 0 ? 1 : length);
  }
}

// Why a load of an absolute host path failed, as a Windows code.
uint32_t LoadFailure(const std::string& host, const char* text) {
  struct stat st;
  if (Sys_Stat(host.c_str(), &st) != 0) {
    int cause = errno;
    return cause == ENOENT || cause == ENOTDIR ? PLAT_ERROR_MOD_NOT_FOUND : Plat_ErrorFromErrno(cause);
  }
  if (S_ISDIR(st.st_mode)) return PLAT_ERROR_ACCESS_DENIED;
  int fd = Sys_Open(host.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return Plat_ErrorFromErrno(errno);
  Sys_Close(fd);
  // The file itself can be read, so the loader's complaint is about its content or what it needs.
  std::string_view reason(text == nullptr ? "" : text);
  if (reason.find("undefined symbol") != std::string_view::npos) return PLAT_ERROR_PROC_NOT_FOUND;
  if (reason.find("cannot open shared object file") != std::string_view::npos) return PLAT_ERROR_MOD_NOT_FOUND;
  return PLAT_ERROR_BAD_EXE_FORMAT;
}

bool ModuleHostPath(PlatModule module, std::string& out) {
  void* handle = module == nullptr ? ProgramHandle() : Handle(module);
  if (handle == ProgramHandle()) return ProgramHostPath(out);
  link_map* map = LinkMapOf(handle);
  if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0') {
    return Fail(PLAT_ERROR_INVALID_HANDLE, false);
  }
  out = map->l_name;
  return true;
}

// Copies a name out with the Windows truncation rule.
uint32_t CopyOut(std::string_view text, char* buffer, uint32_t size) {
  if (text.size() < size) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<uint32_t>(text.size());
  }
  if (size > 0) {
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
  }
  Plat_SetLastError(PLAT_ERROR_INSUFFICIENT_BUFFER);
  return size;
}

}  // namespace

PlatModule Plat_LoadLibrary(const char* name) {
  if (name == nullptr) return Fail(PLAT_ERROR_INVALID_PARAMETER, PlatModule{nullptr});
  if (name[0] == '\0') {
    KeepLoadErrorText(nullptr);
    return Fail(PLAT_ERROR_MOD_NOT_FOUND, PlatModule{nullptr});
  }
  std::string host;
  if (!LibraryHostPath(name, host)) {
    KeepLoadErrorText(nullptr);
    return nullptr;
  }
  dlerror();
  void* handle = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return Wrap(handle);
  const char* text = dlerror();
  KeepLoadErrorText(text);
  return Fail(LoadFailure(host, text), PlatModule{nullptr});
}

const char* Plat_LoadErrorText() { return LoadErrorText().c_str(); }

void* Plat_GetProcAddress(PlatModule module, const char* symbol) {
  if (module == nullptr) return Fail(PLAT_ERROR_INVALID_HANDLE, static_cast<void*>(nullptr));
  if (symbol == nullptr) return Fail(PLAT_ERROR_INVALID_PARAMETER, static_cast<void*>(nullptr));
  void* address = dlsym(Handle(module), symbol);
  // The loader also searches the module's dependencies; their symbols are not this module's.
  link_map* own = LinkMapOf(Handle(module));
  if (address == nullptr || own == nullptr || LinkMapAt(address) != own) {
    return Fail(PLAT_ERROR_PROC_NOT_FOUND, static_cast<void*>(nullptr));
  }
  return address;
}

bool Plat_FreeLibrary(PlatModule module) {
  if (module == nullptr) return Fail(PLAT_ERROR_INVALID_HANDLE, false);
  if (Handle(module) == ProgramHandle()) return true;
  if (dlclose(Handle(module)) != 0) return Fail(PLAT_ERROR_INVALID_HANDLE, false);
  return true;
}

uint32_t Plat_GetModuleFileName(PlatModule module, char* buffer, uint32_t size) {
  if (buffer == nullptr && size > 0) return Fail(PLAT_ERROR_INVALID_PARAMETER, 0u);
  std::string host;
  std::string name;
  if (!ModuleHostPath(module, host) || !Plat_FromHostPath(host, name)) return 0;
  return CopyOut(name, buffer, size);
}

uint32_t Plat_InstallationFolder(char* buffer, uint32_t size) {
  if (buffer == nullptr && size > 0) return Fail(PLAT_ERROR_INVALID_PARAMETER, 0u);
  std::string host;
  std::string name;
  if (!ProgramFolderHostPath(host) || !Plat_FromHostPath(host, name)) return 0;
  return CopyOut(name, buffer, size);
}

PlatModule Plat_ProgramModule() { return Wrap(ProgramHandle()); }

PlatModule Plat_ModuleOfAddress(const void* address) {
  link_map* map = LinkMapAt(address);
  if (map == nullptr) return Fail(PLAT_ERROR_MOD_NOT_FOUND, PlatModule{nullptr});
  void* program = ProgramHandle();
  if (map == LinkMapOf(program)) return Wrap(program);
  // Asking for an object already loaded hands out its handle; the reference that costs is given
  // back at once, since the caller did not load anything.
  void* handle = map->l_name == nullptr ? nullptr : dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return Fail(PLAT_ERROR_MOD_NOT_FOUND, PlatModule{nullptr});
  dlclose(handle);
  return Wrap(handle);
}
