// registry.cpp — the file-backed registry store: parsing, writing and the key handles.
//
// A root's file is a list of sections. A line "[path]" starts a key (the root itself is "[]"), and
// each line "name=type:data" below it is a value: the name and data escaped, the type in decimal.
// Escaping turns '\' into "\\" and every control byte, '=', '[', ']' and ';' into "\xHH", so names
// and data of any bytes round-trip and no raw line break, '=' or section bracket ever comes from
// data. Bytes 0x80-0xFF stay as they are: the file is Windows-1252 text. Lines starting with ';'
// are comments; lines that do not parse are skipped (and dropped when the file is next written),
// so a damaged line never costs the good values around it.
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lasterror.h"
#include "syscalls.h"

namespace {

constexpr PlatRegKey kFirstRoot = PLAT_HKEY_CLASSES_ROOT;
constexpr PlatRegKey kLastRoot = PLAT_HKEY_CURRENT_CONFIG;
// A store file beyond this is not one the system wrote; it is refused rather than loaded.
constexpr int64_t kMaxStoreBytes = 16 * 1024 * 1024;

const char* const kRootFileNames[] = {
    "HKEY_CLASSES_ROOT.txt", "HKEY_CURRENT_USER.txt",      "HKEY_LOCAL_MACHINE.txt",
    "HKEY_USERS.txt",        "HKEY_PERFORMANCE_DATA.txt", "HKEY_CURRENT_CONFIG.txt",
};

constexpr const char* kFileHeader =
    "; Vexa registry store: \"[key path]\" lines, then \"name=type:data\" values; "
    "\"\\\\\" and \"\\xHH\" escape bytes.\n";

// Upper-case folding of ASCII and Latin-1 letters (0xE0-0xFE but 0xF7), the same fold the base
// library compares names with; the platform cannot use the base library's table.
unsigned char FoldUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
  return out;
}

// ---- store model ----------------------------------------------------------------------------

struct Value {
  std::string name;
  uint32_t type = PLAT_REG_NONE;
  std::string data;
};

struct Key {
  std::string path;  // as first created; elements joined by '\'
  std::vector<Value> values;

  Value* Find(std::string_view name) {
    const std::string folded = Fold(name);
    for (Value& v : values) {
      if (Fold(v.name) == folded) return &v;
    }
    return nullptr;
  }
};

// Keys by folded path; the root is the empty path and always present.
struct Store {
  std::map<std::string, Key> keys;
  Store() { keys.emplace(std::string(), Key{}); }

  Key* Find(const std::string& path) {
    auto it = keys.find(Fold(path));
    return it == keys.end() ? nullptr : &it->second;
  }
  // Adds the key and every missing key above it; true when any key was added.
  bool Add(const std::string& path) {
    bool added = false;
    size_t end = 0;
    while (end != std::string::npos) {
      end = path.find('\\', end == 0 ? 0 : end + 1);
      const std::string prefix = path.substr(0, end);
      if (keys.emplace(Fold(prefix), Key{prefix, {}}).second) added = true;
    }
    return added;
  }
};

// Joins the non-empty '\'-separated elements of base and sub.
std::string JoinPath(std::string_view base, const char* sub) {
  std::string out;
  auto append = [&out](std::string_view s) {
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find('\\', start);
      if (end == std::string_view::npos) end = s.size();
      if (end > start) {
        if (!out.empty()) out += '\\';
        out.append(s.substr(start, end - start));
      }
      start = end + 1;
    }
  };
  append(base);
  if (sub != nullptr) append(sub);
  return out;
}

// ---- escaping -------------------------------------------------------------------------------

bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']' || c == ';';
}

void Escape(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (NeedsEscape(c)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// False when the text holds a broken escape.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      i += 1;
      continue;
    }
    if (i + 3 >= s.size() || s[i + 1] != 'x') return false;
    const int hi = HexDigit(s[i + 2]);
    const int lo = HexDigit(s[i + 3]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 3;
  }
  return true;
}

// ---- parsing and writing --------------------------------------------------------------------

bool ParseType(std::string_view digits, uint32_t& type) {
  if (digits.empty() || digits.size() > 10) return false;
  uint64_t v = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + static_cast<uint64_t>(ch - '0');
  }
  if (v > UINT32_MAX) return false;
  type = static_cast<uint32_t>(v);
  return true;
}

void Parse(std::string_view text, Store& store) {
  Key* current = store.Find(std::string());  // values before any section belong to the root
  std::string name, data;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on Windows
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A broken section line hides the values under it: they belong to no key we can name.
      current = nullptr;
      if (line.size() < 2 || line.back() != ']') continue;
      if (!Unescape(line.substr(1, line.size() - 2), name)) continue;
      const std::string path = JoinPath(name, nullptr);
      store.Add(path);
      current = store.Find(path);
      continue;
    }
    if (current == nullptr) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view rest = line.substr(eq + 1);
    const size_t colon = rest.find(':');
    uint32_t type = 0;
    if (colon == std::string_view::npos || !ParseType(rest.substr(0, colon), type)) continue;
    if (!Unescape(line.substr(0, eq), name) || !Unescape(rest.substr(colon + 1), data)) continue;
    if (Value* v = current->Find(name)) {
      v->type = type;  // a repeated name: the later line wins
      v->data = data;
    } else {
      current->values.push_back(Value{name, type, data});
    }
  }
}

std::string Serialise(const Store& store) {
  std::string out = kFileHeader;
  for (const auto& [folded, key] : store.keys) {
    out += '[';
    Escape(out, key.path);
    out += "]\n";
    for (const Value& v : key.values) {
      Escape(out, v.name);
      out += '=';
      out += std::to_string(v.type);
      out += ':';
      Escape(out, v.data);
      out += '\n';
    }
  }
  return out;
}

// ---- the store's files ----------------------------------------------------------------------

// The code a failed write of the store reports: the caller only learns that the key cannot be
// written (access denied), unless the cause is one it can act on.
uint32_t WriteError(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return PLAT_ERROR_DISK_FULL;
    case ENOMEM: return PLAT_ERROR_NOT_ENOUGH_MEMORY;
    case EIO: return PLAT_ERROR_IO_DEVICE;
    default: return PLAT_ERROR_ACCESS_DENIED;
  }
}

std::string StoreFolder() {
  const char* dir = getenv("VEXA_REGISTRY_DIR");
  if (dir != nullptr && *dir != '\0') return dir;
  std::string home;
  if (const char* h = getenv("HOME"); h != nullptr && *h != '\0') {
    home = h;
  } else {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr) home = pw.pw_dir;
  }
  if (home.empty()) home.assign(1, '.');
  return home + "/.config/vexa";
}

std::string StoreFile(PlatRegKey root) {
  return StoreFolder() + "/" + kRootFileNames[root - kFirstRoot];
}

uint32_t Load(PlatRegKey root, Store& store) {
  const std::string file = StoreFile(root);
  const int fd = Sys_Open(file.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    // No file, or no folder for it: the store is still empty.
    if (errno == ENOENT || errno == ENOTDIR) return PLAT_ERROR_SUCCESS;
    return WriteError(errno);
  }
  uint32_t rc = PLAT_ERROR_SUCCESS;
  std::string text;
  struct stat st {};
  if (Sys_Fstat(fd, &st) != 0) {
    rc = WriteError(errno);
  } else if (!S_ISREG(st.st_mode)) {
    rc = PLAT_ERROR_ACCESS_DENIED;
  } else if (st.st_size > kMaxStoreBytes) {
    rc = PLAT_ERROR_REGISTRY_CORRUPT;
  } else {
    char chunk[8192];
    for (;;) {
      const ssize_t n = Sys_Read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        rc = WriteError(errno);
        break;
      }
      if (n == 0) break;
      text.append(chunk, static_cast<size_t>(n));
      if (static_cast<int64_t>(text.size()) > kMaxStoreBytes) {
        rc = PLAT_ERROR_REGISTRY_CORRUPT;
        break;
      }
    }
  }
  Sys_Close(fd);
  if (rc == PLAT_ERROR_SUCCESS) Parse(text, store);
  return rc;
}

// Makes the folder and every missing folder above it.
uint32_t MakeFolder(const std::string& folder) {
  struct stat st {};
  if (Sys_Stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return PLAT_ERROR_SUCCESS;
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (Sys_Mkdir(part.c_str(), 0700) == 0) continue;
    if (errno != EEXIST) return WriteError(errno);
    if (Sys_Stat(part.c_str(), &st) != 0) return WriteError(errno);
    if (!S_ISDIR(st.st_mode)) return PLAT_ERROR_ACCESS_DENIED;  // a file stands in the way
  }
  return PLAT_ERROR_SUCCESS;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = Sys_Write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Replaces the root's file by the store: a temporary file beside it, written, flushed and closed,
// then renamed over the old one. On any failure the temporary file goes and the old one stays.
uint32_t Save(PlatRegKey root, const Store& store) {
  const std::string folder = StoreFolder();
  if (uint32_t rc = MakeFolder(folder); rc != PLAT_ERROR_SUCCESS) return rc;
  const std::string file = StoreFile(root);
  static unsigned counter = 0;

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = file + ".tmp" + std::to_string(getpid()) + "." + std::to_string(++counter);
    fd = Sys_Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return WriteError(errno);
  }
  if (fd < 0) return PLAT_ERROR_ACCESS_DENIED;

  int err = 0;
  struct stat old {};
  if (Sys_Stat(file.c_str(), &old) == 0 && Sys_Chmod(temp.c_str(), old.st_mode & 07777) != 0) err = errno;
  if (err == 0 && !WriteAll(fd, Serialise(store))) err = errno;
  if (err == 0 && Sys_Fsync(fd) != 0) err = errno;
  if (Sys_Close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && Sys_Rename(temp.c_str(), file.c_str()) != 0) err = errno;
  if (err != 0) {
    Sys_Unlink(temp.c_str());
    return WriteError(err);
  }
  return PLAT_ERROR_SUCCESS;
}

// ---- handles --------------------------------------------------------------------------------

struct OpenKey {
  PlatRegKey root;
  std::string path;
  PlatRegAccess access;
};

std::mutex g_mutex;
std::map<PlatRegKey, OpenKey> g_handles;
PlatRegKey g_nextHandle = 1;

bool IsRoot(PlatRegKey key) { return key >= kFirstRoot && key <= kLastRoot; }

// The root, path and access of a handle; false for an unknown handle.
bool Resolve(PlatRegKey key, OpenKey& out) {
  if (IsRoot(key)) {
    out = OpenKey{key, std::string(), PlatRegAccess::AllAccess};
    return true;
  }
  auto it = g_handles.find(key);
  if (it == g_handles.end()) return false;
  out = it->second;
  return true;
}

PlatRegKey NewHandle(PlatRegKey root, const std::string& path, PlatRegAccess access) {
  const PlatRegKey handle = g_nextHandle++;
  g_handles.emplace(handle, OpenKey{root, path, access});
  return handle;
}

uint32_t Finish(uint32_t rc) {
  if (rc != PLAT_ERROR_SUCCESS) Plat_SetLastError(rc);
  return rc;
}

}  // namespace

uint32_t Plat_RegOpenKey(PlatRegKey parent, const char* subKey, PlatRegAccess access, PlatRegKey* out) {
  if (out == nullptr) return Finish(PLAT_ERROR_INVALID_PARAMETER);
  *out = 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenKey base;
  if (!Resolve(parent, base)) return Finish(PLAT_ERROR_INVALID_HANDLE);
  Store store;
  if (uint32_t rc = Load(base.root, store); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
  const Key* key = store.Find(JoinPath(base.path, subKey));
  if (key == nullptr) return Finish(PLAT_ERROR_FILE_NOT_FOUND);
  *out = NewHandle(base.root, key->path, access);
  return PLAT_ERROR_SUCCESS;
}

uint32_t Plat_RegCreateKey(PlatRegKey parent, const char* subKey, PlatRegKey* out, bool* created) {
  if (created != nullptr) *created = false;
  if (out == nullptr) return Finish(PLAT_ERROR_INVALID_PARAMETER);
  *out = 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenKey base;
  if (!Resolve(parent, base)) return Finish(PLAT_ERROR_INVALID_HANDLE);
  Store store;
  if (uint32_t rc = Load(base.root, store); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
  const std::string path = JoinPath(base.path, subKey);
  if (store.Add(path)) {
    if (uint32_t rc = Save(base.root, store); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
    if (created != nullptr) *created = true;
  }
  *out = NewHandle(base.root, store.Find(path)->path, PlatRegAccess::AllAccess);
  return PLAT_ERROR_SUCCESS;
}

uint32_t Plat_RegCloseKey(PlatRegKey key) {
  if (IsRoot(key)) return PLAT_ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_handles.erase(key) == 0) return Finish(PLAT_ERROR_INVALID_HANDLE);
  return PLAT_ERROR_SUCCESS;
}

uint32_t Plat_RegQueryValue(PlatRegKey key, const char* name, uint32_t* type, void* data, uint32_t* size) {
  if (data != nullptr && size == nullptr) return Finish(PLAT_ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenKey open;
  if (!Resolve(key, open)) return Finish(PLAT_ERROR_INVALID_HANDLE);
  Store store;
  if (uint32_t rc = Load(open.root, store); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
  Key* k = store.Find(open.path);
  const Value* v = k == nullptr ? nullptr : k->Find(name == nullptr ? "" : name);
  if (v == nullptr) return Finish(PLAT_ERROR_FILE_NOT_FOUND);
  if (type != nullptr) *type = v->type;
  const uint32_t length = static_cast<uint32_t>(v->data.size());
  if (data != nullptr) {
    if (*size < length) {
      *size = length;
      return Finish(PLAT_ERROR_MORE_DATA);
    }
    if (length != 0) std::memcpy(data, v->data.data(), length);
  }
  if (size != nullptr) *size = length;
  return PLAT_ERROR_SUCCESS;
}

uint32_t Plat_RegSetValue(PlatRegKey key, const char* name, uint32_t type, const void* data, uint32_t size) {
  if (data == nullptr && size != 0) return Finish(PLAT_ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenKey open;
  if (!Resolve(key, open)) return Finish(PLAT_ERROR_INVALID_HANDLE);
  if (open.access != PlatRegAccess::AllAccess) return Finish(PLAT_ERROR_ACCESS_DENIED);
  Store store;
  if (uint32_t rc = Load(open.root, store); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
  Key* k = store.Find(open.path);
  if (k == nullptr) return Finish(PLAT_ERROR_FILE_NOT_FOUND);  // removed behind our back
  const std::string valueName = name == nullptr ? "" : name;
  const std::string bytes = size == 0 ? std::string() : std::string(static_cast<const char*>(data), size);
  if (Value* v = k->Find(valueName)) {
    v->type = type;
    v->data = bytes;
  } else {
    k->values.push_back(Value{valueName, type, bytes});
  }
  return Finish(Save(open.root, store));
}
