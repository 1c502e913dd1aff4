// datatypes.cpp — data-type groups, their suffixes and icons.
//
// A data-type group under "datatypes" names the libraries that serve it per method, its file
// suffixes and an icon that one plug-in library carries; every suffix links back to its group
// under "suffixes". Hosts build file filters from the suffix list, find a reader by suffix and
// show a file kind's icon. An icon object keeps the library record it came from: the icon's bytes
// live in that library's image, which stays loaded until the last Moruna_CleanupPlugins.
#include "datatypes.h"

#include <cstring>

#include "base/allocator.h"
#include "base/charclass.h"
#include "base/fmt.h"
#include "common/holders.h"
#include "morunatandem.h"
#include "tandem_config.h"

namespace {

// Limits of the values read, terminator included.
constexpr int32_t kSuffixValueSize = 64;
constexpr int32_t kPieceSize = 128;
constexpr int32_t kObjectTypeSize = 128;

/// What a host holds of a group's icon: an interface, so that icons of other origins can be
/// handed out through the same exports.
class T_IconResourceBase {
 public:
  virtual ~T_IconResourceBase() = default;
  /// Destroys the object and gives its memory back.
  virtual void Free() = 0;
  /// A new object for the same icon; throws when no memory is left.
  virtual T_IconResourceBase* Clone() const = 0;
  /// The icon, shared and never destroyed by this object.
  virtual PlatIcon HIcon() const = 0;

 protected:
  T_IconResourceBase() = default;
  T_IconResourceBase(const T_IconResourceBase&) = default;
  T_IconResourceBase& operator=(const T_IconResourceBase&) = default;
};

/// The icon resource of a data-type group, loaded from the file of a library record.
class T_IconResource final : public T_IconResourceBase {
 public:
  T_IconResource(Allocator* alloc, T_Library* library, int32_t number, PlatIcon icon)
      : alloc_(alloc), library_(library), number_(number), icon_(icon) {}

  void Free() override { alloc_->Delete(this); }
  T_IconResourceBase* Clone() const override {
    return alloc_->New<T_IconResource>(alloc_, library_, number_, icon_);
  }
  PlatIcon HIcon() const override { return icon_; }

 private:
  Allocator* alloc_;
  T_Library* library_;  // not owned: records live until the last cleanup
  int32_t number_;
  PlatIcon icon_;
};

MorunaIconResource* Wrap(T_IconResourceBase* e) { return reinterpret_cast<MorunaIconResource*>(e); }
T_IconResourceBase* Unwrap(MorunaIconResource* e) { return reinterpret_cast<T_IconResourceBase*>(e); }

// True when key is a member name that addresses nothing but itself: it survives the framework's
// name codec unchanged (no separator, alternative or expansion) and is more than dots.
bool IsPlainName(const char* key) {
  char encoded[SUFFIX_KEY_MAX * 5 + 8];
  if (Moruna_String2Name_ssi(key, encoded, sizeof encoded) == 0) return false;
  if (std::strcmp(encoded, key) != 0) return false;
  for (const char* c = key; *c != '\0'; ++c) {
    if (*c != '.') return true;
  }
  return false;
}

// The icon of the group node g; null when the group has none or its library cannot give it.
T_IconResourceBase* MakeIconResource(T_TandemConfig& config, MorunaIterator* g) {
  IteratorHolder icon(Moruna_AllocIterator_tps(g, config.root(ROOT_RESOURCE_ICON), nullptr));
  if (icon.get() == nullptr) return nullptr;
  int32_t number = 0;
  if (Moruna_Read32Bit_tpsi(icon.get(), nullptr, "win.id", &number) == 0) return nullptr;
  char object[kObjectTypeSize];
  if (Moruna_ReadString_tpssi(icon.get(), nullptr, "object", object, sizeof object) == 0) return nullptr;
  if (object[0] == '\0') return nullptr;
  T_Library* library = config.ObtainLibrary(nullptr, object);
  if (library == nullptr || library->library() == nullptr) return nullptr;
  const PlatIcon handle = library->library()->LoadIcon(SharedLibraryIconRequest{0, static_cast<uint32_t>(number)});
  if (handle == nullptr) return nullptr;
  return config.allocator()->New<T_IconResource>(config.allocator(), library, number, handle);
}

template <class T, class F>
T OrNull(F&& operation) {
  try {
    return operation();
  } catch (...) {
    return T{};
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Suffix keys

bool Suffix_MakeKey(const char* suffix, char* key) {
  key[0] = '\0';
  if (suffix == nullptr) return false;
  if (*suffix == '.') ++suffix;
  size_t length = 0;
  for (; suffix[length] != '\0'; ++length) {
    if (length == SUFFIX_KEY_MAX) {
      key[0] = '\0';
      return false;
    }
    key[length] = static_cast<char>(Latin1_FoldLower[static_cast<unsigned char>(suffix[length])]);
  }
  key[length] = '\0';
  if (length == 0 || !IsPlainName(key)) {
    key[0] = '\0';
    return false;
  }
  return true;
}

MorunaIterator* Suffix_AllocEntry(T_TandemConfig& config, const char* suffix) {
  char key[SUFFIX_KEY_MAX + 1];
  if (!Suffix_MakeKey(suffix, key)) return nullptr;
  return config.AllocRootIterator(ROOT_SUFFIXES, nullptr, key, false);
}

// ---------------------------------------------------------------------------------------------
// Iterators and group values

MorunaIterator* Moruna_AllocDataTypeIterator_ps(const MorunaPath* p, const char* s) {
  return TandemExport<MorunaIterator*>(
      nullptr, [&](T_TandemConfig& config) { return config.AllocRootIterator(ROOT_DATATYPES, p, s, false); });
}

MorunaIterator* Moruna_AllocSuffixIterator_ps(const MorunaPath* p, const char* s) {
  return TandemExport<MorunaIterator*>(
      nullptr, [&](T_TandemConfig& config) { return config.AllocRootIterator(ROOT_SUFFIXES, p, s, false); });
}

MorunaIterator* Moruna_AllocDataTypeIteratorFromSuffix_s(const char* suffix) {
  return TandemExport<MorunaIterator*>(
      nullptr, [&](T_TandemConfig& config) { return Suffix_AllocEntry(config, suffix); });
}

int32_t Moruna_ReadDataTypeCategory_tsi(MorunaIterator* t, char* buffer, int32_t size) {
  return OrNull<int32_t>(
      [&]() -> int32_t { return Moruna_ReadString_tpssi(t, nullptr, "category", buffer, size) != 0 ? 1 : 0; });
}

int32_t Moruna_ReadDataTypeSuffixPattern_tsiiis(MorunaIterator* t, char* out, int32_t size, int32_t first,
                                                int32_t count, const char* format) {
  return OrNull<int32_t>([&]() -> int32_t {
    if (out == nullptr || size <= 0) return 0;
    out[0] = '\0';
    IteratorHolder list(Moruna_AllocIterator_tps(t, nullptr, "suffix"));
    if (list.get() == nullptr) return 0;
    const int32_t members = Moruna_GetMembers_tps(list.get(), nullptr, nullptr);
    if (members < 0 || first < 0 || first >= members) return 0;
    if (count == -1) {
      count = members - first;
    } else if (count < 0 || count > members - first) {
      return 0;
    }
    if (count == 0) return 1;
    if (Moruna_Begin_ti(list.get(), first) == 0) return 0;

    const char* pieceFormat = format != nullptr ? format : "%s";
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (i > 0 && Moruna_Next_t(list.get()) == 0) break;
      char value[kSuffixValueSize];
      if (Moruna_ReadString_tpssi(list.get(), nullptr, nullptr, value, sizeof value) == 0) continue;
      if (value[0] == '\0') continue;
      char piece[kPieceSize];
      const int32_t full = Str_NPrintf(piece, sizeof piece, pieceFormat, value);
      const int32_t length = full < kPieceSize ? full : kPieceSize - 1;
      if (length >= size - written) return 0;
      std::memcpy(out + written, piece, static_cast<size_t>(length) + 1);
      written += length;
    }
    return 1;
  });
}

// ---------------------------------------------------------------------------------------------
// Icons

MorunaIconResource* Moruna_AllocIconResource_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return TandemExport<MorunaIconResource*>(nullptr, [&](T_TandemConfig& config) -> MorunaIconResource* {
    IteratorHolder group(t != nullptr ? Moruna_AllocIterator_tps(t, p, s)
                                      : config.AllocRootIterator(ROOT_DATATYPES, p, s, false));
    if (group.get() == nullptr) return nullptr;
    return Wrap(MakeIconResource(config, group.get()));
  });
}

MorunaIconResource* Moruna_AllocIconResourceFromSuffix_s(const char* suffix) {
  return TandemExport<MorunaIconResource*>(nullptr, [&](T_TandemConfig& config) -> MorunaIconResource* {
    IteratorHolder group(Suffix_AllocEntry(config, suffix));
    if (group.get() == nullptr) return nullptr;
    return Wrap(MakeIconResource(config, group.get()));
  });
}

MorunaIconResource* Moruna_Clone_e(MorunaIconResource* e) {
  return OrNull<MorunaIconResource*>(
      [&]() -> MorunaIconResource* { return e != nullptr ? Wrap(Unwrap(e)->Clone()) : nullptr; });
}

void Moruna_Free_e(MorunaIconResource* e) {
  if (e != nullptr) Unwrap(e)->Free();
}

const PlatResourceEntry* Moruna_HIcon_e(MorunaIconResource* e) { return e != nullptr ? Unwrap(e)->HIcon() : nullptr; }
