// registry.cpp — the file-backed registry store: parsing, writing and the key handles.
//
// A root's file is a list of sections. A line "[path]" starts a key (the root itself is "[]"), and
// each line "name=type:data" below it is a value: the name and data escaped, the type in decimal.
// Escaping turns '\' into "\\" and every control byte, '=', '[', ']' and ';' into "\xHH", so names
// and data of any bytes round-trip and no raw line break, '=' or section bracket ever comes from
// data. Bytes 0x80-0xFF stay as they are: the file is Windows-1252 text. Lines starting with ';'
// are comments; lines that do not parse are skipped, so a damaged line never costs the good values
// around it. Nothing the file held is lost by writing over it: a file with lines that could not be
// read, or one too large to be read at all, is kept beside the new one under a second name.
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/charclass.h"
#include "platform/console.h"
#include "platform/lasterror.h"
#include "platform_state.h"
#include "syscalls.h"

namespace {

constexpr PlatRegKey kFirstRoot = PLAT_HKEY_CLASSES_ROOT;
constexpr PlatRegKey kLastRoot = PLAT_HKEY_CURRENT_CONFIG;
// A store file beyond this is not one the system wrote; it is refused rather than loaded, and a
// change that would make the file larger is refused before anything is written.
constexpr int64_t kMaxStoreBytes = 16 * 1024 * 1024;
// Keys nest at most this deep (as on Windows); a deeper path is refused as an invalid name.
constexpr size_t kMaxDepth = 512;

constexpr const char* kStoreSuffix = ".txt";
constexpr const char* kLockSuffix = ".lock";

// Each name ends in kStoreSuffix.
const char* const kRootFileNames[] = {
    "HKEY_CLASSES_ROOT.txt", "HKEY_CURRENT_USER.txt",      "HKEY_LOCAL_MACHINE.txt",
    "HKEY_USERS.txt",        "HKEY_PERFORMANCE_DATA.txt", "HKEY_CURRENT_CONFIG.txt",
};

constexpr const char* kFileHeader =
    "; Vexa registry store: \"[key path]\" lines, then \"name=type:data\" values; "
    "\"\\\\\" and \"\\xHH\" escape bytes.\n";

// Names fold to upper case through the Latin-1 table the base library compares names with.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(Chr_ToUpper(static_cast<unsigned char>(c)));
  return out;
}

// ---- store model ----------------------------------------------------------------------------

struct Value {
  std::string name;
  uint32_t type = PLAT_REG_NONE;
  std::string data;
};

// A key: its own element of the path, its values in the order they came, and its sub-keys. Values
// and sub-keys are indexed by their folded names, so a key of many values or sub-keys is read and
// searched in time proportional to its size.
struct Key {
  std::string name;  // this key's path element as first created
  std::vector<Value> values;
  std::unordered_map<std::string, size_t> valueIndex;  // folded name -> position in values
  std::map<std::string, std::unique_ptr<Key>> children;  // by folded element

  Value* FindValue(std::string_view valueName) {
    auto it = valueIndex.find(Fold(valueName));
    return it == valueIndex.end() ? nullptr : &values[it->second];
  }
  // Sets the value, replacing one of the same name (in any case) and keeping its first spelling.
  void SetValue(std::string_view valueName, uint32_t type, std::string data) {
    std::string folded = Fold(valueName);
    if (auto it = valueIndex.find(folded); it != valueIndex.end()) {
      Value& v = values[it->second];
      v.type = type;
      v.data = std::move(data);
      return;
    }
    values.push_back(Value{std::string(valueName), type, std::move(data)});
    try {
      valueIndex.emplace(std::move(folded), values.size() - 1);
    } catch (...) {
      values.pop_back();
      throw;
    }
  }
};

// The non-empty elements of a '\'-separated key path.
using Elements = std::vector<std::string_view>;

// Splits path into its elements. False when it has more than kMaxDepth of them: such a path is
// refused before anything of it is built.
bool SplitPath(std::string_view path, Elements& out) {
  out.clear();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (out.size() == kMaxDepth) return false;
      out.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return true;
}

// The whole tree of one root. `skipped` tells that the file held lines that could not be read:
// writing the store back would drop them, so the file is kept aside first.
struct Store {
  Key root;
  bool skipped = false;

  Key* Find(const Elements& elements) {
    Key* key = &root;
    for (std::string_view element : elements) {
      auto it = key->children.find(Fold(element));
      if (it == key->children.end()) return nullptr;
      key = it->second.get();
    }
    return key;
  }
  // Finds the key, adding it and every missing key above it; *added tells whether any was added.
  Key* Add(const Elements& elements, bool* added) {
    Key* key = &root;
    for (std::string_view element : elements) {
      std::unique_ptr<Key>& child = key->children[Fold(element)];
      if (child == nullptr) {
        child = std::make_unique<Key>();
        child->name.assign(element);
        *added = true;
      }
      key = child.get();
    }
    return key;
  }
  // The path of the key at elements as the store spells it (the first spelling of each key).
  std::string StoredPath(const Elements& elements) {
    std::string path;
    Key* key = &root;
    for (std::string_view element : elements) {
      key = key->children.find(Fold(element))->second.get();
      if (!path.empty()) path += '\\';
      path += key->name;
    }
    return path;
  }
};

// Joins the non-empty '\'-separated elements of base and sub.
std::string JoinPath(std::string_view base, const char* sub) {
  std::string out(base);
  if (sub != nullptr && *sub != '\0') {
    if (!out.empty()) out += '\\';
    out += sub;
  }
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
  Key* current = &store.root;  // values before any section belong to the root
  std::string name, data;
  Elements elements;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on Windows
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A broken section line hides the values under it: they belong to no key we can name.
      current = nullptr;
      if (line.size() < 2 || line.back() != ']' || !Unescape(line.substr(1, line.size() - 2), name) ||
          !SplitPath(name, elements)) {
        store.skipped = true;
        continue;
      }
      bool added = false;
      current = store.Add(elements, &added);
      continue;
    }
    if (current == nullptr) {
      store.skipped = true;
      continue;
    }
    const size_t eq = line.find('=');
    const std::string_view rest = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    const size_t colon = rest.find(':');
    uint32_t type = 0;
    if (eq == std::string_view::npos || colon == std::string_view::npos ||
        !ParseType(rest.substr(0, colon), type) || !Unescape(line.substr(0, eq), name) ||
        !Unescape(rest.substr(colon + 1), data)) {
      store.skipped = true;
      continue;
    }
    current->SetValue(name, type, std::move(data));  // a repeated name: the later line wins
  }
}

// Writes the key's section and values, then those of its sub-keys; path holds the key's escaped
// path and is given back as it came.
void SerialiseKey(const Key& key, std::string& path, std::string& out) {
  out += '[';
  out += path;
  out += "]\n";
  for (const Value& v : key.values) {
    Escape(out, v.name);
    out += '=';
    out += std::to_string(v.type);
    out += ':';
    Escape(out, v.data);
    out += '\n';
  }
  const size_t length = path.size();
  for (const auto& [folded, child] : key.children) {
    if (length != 0) path += "\\\\";
    Escape(path, child->name);
    SerialiseKey(*child, path, out);
    path.resize(length);
  }
}

std::string Serialise(const Store& store) {
  std::string out = kFileHeader;
  std::string path;
  SerialiseKey(store.root, path, out);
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

// Reads the root's file into store. PLAT_ERROR_REGISTRY_CORRUPT for a file too large to be a
// store: the caller must not write over it.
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

// Gives the root's file a second name beside it ("<file>.damaged", then ".damaged1", ...), so that
// replacing the file keeps what it held. *kept receives the name; empty when there was no file.
int KeepAside(const std::string& file, std::string* kept) {
  kept->clear();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string aside = file + ".damaged";
    if (attempt != 0) aside += std::to_string(attempt);
    if (Sys_Link(file.c_str(), aside.c_str()) == 0) {
      *kept = aside;
      return 0;
    }
    if (errno == ENOENT) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Says on standard error, as the system's debug output does, that a store file was kept aside.
void ReportKeptAside(const std::string& file, const std::string& kept) {
  const std::string line = "Registry store " + file + " could not be read in full; it was kept as " + kept +
                           " and written afresh\n";
  Plat_WriteStdErr(line.data(), line.size());
}

// Replaces the root's file by the store: a temporary file beside it, written, flushed and closed,
// then renamed over the old one. On any failure the temporary file goes and the old one stays. A
// store that would make a file too large to be read again is refused before anything is written.
// With keepOld the old file first gets a second name beside it (see KeepAside).
uint32_t Save(PlatRegKey root, const Store& store, bool keepOld) {
  const std::string text = Serialise(store);
  if (static_cast<int64_t>(text.size()) > kMaxStoreBytes) return PLAT_ERROR_FILE_TOO_LARGE;
  const std::string file = StoreFile(root);
  unsigned& counter = platform_detail::Platform_State().registrySaveCounter;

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
  if (err == 0 && !WriteAll(fd, text)) err = errno;
  if (err == 0 && Sys_Fsync(fd) != 0) err = errno;
  if (Sys_Close(fd) != 0 && err == 0) err = errno;
  std::string kept;
  if (err == 0 && keepOld) err = KeepAside(file, &kept);
  if (err == 0 && Sys_Rename(temp.c_str(), file.c_str()) != 0) {
    err = errno;
    if (!kept.empty()) Sys_Unlink(kept.c_str());
  }
  if (err != 0) {
    Sys_Unlink(temp.c_str());
    return WriteError(err);
  }
  if (!kept.empty()) ReportKeptAside(file, kept);
  return PLAT_ERROR_SUCCESS;
}

// The lock between processes over one root's store: an exclusive lock on a file beside the store
// ("<root>.lock"; the store file itself is replaced by every write, so it cannot carry the lock).
// Every change reads the store afresh under the lock and writes it back before the lock goes, so
// two programs writing at once never lose each other's values. Readers take no lock: a store file
// is only ever replaced whole.
class StoreLock {
 public:
  StoreLock() = default;
  ~StoreLock() {
    // Closing the descriptor gives the lock back.
    if (fd_ >= 0) Sys_Close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Makes the store's folder and takes the lock, waiting for another process's change to end.
  uint32_t Acquire(PlatRegKey root) {
    if (uint32_t rc = MakeFolder(StoreFolder()); rc != PLAT_ERROR_SUCCESS) return rc;
    std::string name = StoreFile(root);
    name.replace(name.size() - std::strlen(kStoreSuffix), std::string::npos, kLockSuffix);
    // Read access is enough for the lock, and works on a lock file that another user made.
    fd_ = Sys_Open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return WriteError(errno);
    while (Sys_Flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) return WriteError(errno);
    }
    return PLAT_ERROR_SUCCESS;
  }

 private:
  int fd_ = -1;
};

// Changes the root's store: under the lock, reads it afresh, lets change(store) work on it and
// writes it back when change answers true in *write. A store file too large to be read is kept
// aside and the change starts from an empty store; a file with lines that could not be read is
// kept aside as it is written back.
template <class F>
uint32_t Change(PlatRegKey root, F&& change) {
  StoreLock lock;
  if (uint32_t rc = lock.Acquire(root); rc != PLAT_ERROR_SUCCESS) return rc;
  Store store;
  bool keepOld = false;
  if (uint32_t rc = Load(root, store); rc == PLAT_ERROR_REGISTRY_CORRUPT) {
    store = Store();
    keepOld = true;
  } else if (rc != PLAT_ERROR_SUCCESS) {
    return rc;
  }
  keepOld = keepOld || store.skipped;
  bool write = false;
  if (uint32_t rc = change(store, &write); rc != PLAT_ERROR_SUCCESS || !write) return rc;
  return Save(root, store, keepOld);
}

// ---- handles --------------------------------------------------------------------------------

struct OpenKey {
  PlatRegKey root;
  std::string path;
  PlatRegAccess access;
};

}  // namespace

struct platform_detail::RegistryOpenKeys {
  std::map<PlatRegKey, OpenKey> byHandle;
};

namespace {

platform_detail::PlatformState& State() { return platform_detail::Platform_State(); }

// The open keys live on the heap, made with the first handle, so that the state needs no dynamic
// initialiser; they go when the module unloads.
struct OpenKeysRelease {
  ~OpenKeysRelease() {
    delete State().registryKeys;
    State().registryKeys = nullptr;
  }
} g_openKeysRelease;

bool IsRoot(PlatRegKey key) { return key >= kFirstRoot && key <= kLastRoot; }

// The root, path and access of a handle; false for an unknown handle.
bool Resolve(PlatRegKey key, OpenKey& out) {
  if (IsRoot(key)) {
    out = OpenKey{key, std::string(), PlatRegAccess::AllAccess};
    return true;
  }
  if (State().registryKeys == nullptr) return false;
  const std::map<PlatRegKey, OpenKey>& handles = State().registryKeys->byHandle;
  auto it = handles.find(key);
  if (it == handles.end()) return false;
  out = it->second;
  return true;
}

PlatRegKey NewHandle(PlatRegKey root, const std::string& path, PlatRegAccess access) {
  platform_detail::PlatformState& state = State();
  if (state.registryKeys == nullptr) state.registryKeys = new platform_detail::RegistryOpenKeys();
  const PlatRegKey handle = state.registryNextHandle++;
  state.registryKeys->byHandle.emplace(handle, OpenKey{root, path, access});
  return handle;
}

uint32_t Finish(uint32_t rc) {
  if (rc != PLAT_ERROR_SUCCESS) Plat_SetLastError(rc);
  return rc;
}

// Runs a call's work; a store too large for the memory at hand fails the call instead of
// escaping from it.
template <class F>
uint32_t Guarded(F&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return Finish(PLAT_ERROR_NOT_ENOUGH_MEMORY);
  }
}

// The elements of the handle's key path followed by subKey; PLAT_ERROR_INVALID_NAME when the path
// would be deeper than a store holds.
uint32_t KeyElements(const OpenKey& base, const char* subKey, std::string& joined, Elements& elements) {
  joined = JoinPath(base.path, subKey);
  return SplitPath(joined, elements) ? PLAT_ERROR_SUCCESS : PLAT_ERROR_INVALID_NAME;
}

}  // namespace

uint32_t Plat_RegOpenKey(PlatRegKey parent, const char* subKey, PlatRegAccess access, PlatRegKey* out) {
  return Guarded([&]() -> uint32_t {
    if (out == nullptr) return Finish(PLAT_ERROR_INVALID_PARAMETER);
    *out = 0;
    std::lock_guard<std::mutex> lock(State().registryMutex);
    OpenKey base;
    if (!Resolve(parent, base)) return Finish(PLAT_ERROR_INVALID_HANDLE);
    std::string joined;
    Elements elements;
    if (uint32_t rc = KeyElements(base, subKey, joined, elements); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
    Store store;
    if (uint32_t rc = Load(base.root, store); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
    if (store.Find(elements) == nullptr) return Finish(PLAT_ERROR_FILE_NOT_FOUND);
    *out = NewHandle(base.root, store.StoredPath(elements), access);
    return PLAT_ERROR_SUCCESS;
  });
}

uint32_t Plat_RegCreateKey(PlatRegKey parent, const char* subKey, PlatRegKey* out, bool* created) {
  return Guarded([&]() -> uint32_t {
    if (created != nullptr) *created = false;
    if (out == nullptr) return Finish(PLAT_ERROR_INVALID_PARAMETER);
    *out = 0;
    std::lock_guard<std::mutex> lock(State().registryMutex);
    OpenKey base;
    if (!Resolve(parent, base)) return Finish(PLAT_ERROR_INVALID_HANDLE);
    std::string joined;
    Elements elements;
    if (uint32_t rc = KeyElements(base, subKey, joined, elements); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
    std::string path;
    // An existing key is opened without taking the lock or writing anything.
    Store store;
    const uint32_t loaded = Load(base.root, store);
    if (loaded == PLAT_ERROR_SUCCESS && store.Find(elements) != nullptr) {
      path = store.StoredPath(elements);
    } else if (loaded != PLAT_ERROR_SUCCESS && loaded != PLAT_ERROR_REGISTRY_CORRUPT) {
      return Finish(loaded);
    } else {
      bool added = false;
      const uint32_t rc = Change(base.root, [&](Store& current, bool* write) {
        current.Add(elements, &added);
        path = current.StoredPath(elements);
        *write = added;
        return PLAT_ERROR_SUCCESS;
      });
      if (rc != PLAT_ERROR_SUCCESS) return Finish(rc);
      if (created != nullptr) *created = added;
    }
    *out = NewHandle(base.root, path, PlatRegAccess::AllAccess);
    return PLAT_ERROR_SUCCESS;
  });
}

uint32_t Plat_RegCloseKey(PlatRegKey key) {
  if (IsRoot(key)) return PLAT_ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(State().registryMutex);
  if (State().registryKeys == nullptr || State().registryKeys->byHandle.erase(key) == 0) {
    return Finish(PLAT_ERROR_INVALID_HANDLE);
  }
  return PLAT_ERROR_SUCCESS;
}

uint32_t Plat_RegQueryValue(PlatRegKey key, const char* name, uint32_t* type, void* data, uint32_t* size) {
  return Guarded([&]() -> uint32_t {
    if (data != nullptr && size == nullptr) return Finish(PLAT_ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lock(State().registryMutex);
    OpenKey open;
    if (!Resolve(key, open)) return Finish(PLAT_ERROR_INVALID_HANDLE);
    std::string joined;
    Elements elements;
    if (uint32_t rc = KeyElements(open, nullptr, joined, elements); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
    Store store;
    if (uint32_t rc = Load(open.root, store); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
    Key* k = store.Find(elements);
    const Value* v = k == nullptr ? nullptr : k->FindValue(name == nullptr ? "" : name);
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
  });
}

uint32_t Plat_RegSetValue(PlatRegKey key, const char* name, uint32_t type, const void* data, uint32_t size) {
  return Guarded([&]() -> uint32_t {
    if (data == nullptr && size != 0) return Finish(PLAT_ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lock(State().registryMutex);
    OpenKey open;
    if (!Resolve(key, open)) return Finish(PLAT_ERROR_INVALID_HANDLE);
    if (open.access != PlatRegAccess::AllAccess) return Finish(PLAT_ERROR_ACCESS_DENIED);
    // Escaped, a value is at least as long as its bytes: one beyond the store's limit can never be
    // written, and is refused before it is copied.
    if (static_cast<int64_t>(size) > kMaxStoreBytes) return Finish(PLAT_ERROR_FILE_TOO_LARGE);
    std::string joined;
    Elements elements;
    if (uint32_t rc = KeyElements(open, nullptr, joined, elements); rc != PLAT_ERROR_SUCCESS) return Finish(rc);
    const std::string valueName = name == nullptr ? "" : name;
    return Finish(Change(open.root, [&](Store& store, bool* write) {
      Key* k = store.Find(elements);
      if (k == nullptr) return PLAT_ERROR_FILE_NOT_FOUND;  // removed behind our back
      k->SetValue(valueName, type, size == 0 ? std::string() : std::string(static_cast<const char*>(data), size));
      *write = true;
      return PLAT_ERROR_SUCCESS;
    }));
  });
}
