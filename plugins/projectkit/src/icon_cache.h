// icon_cache.h — the project plug-in's cache of file-type icons by file suffix.
//
// The file lists show every project file with the icon of its data type. Asking the registry once
// per file would load one icon per file, so the plug-in keeps one cache for its lifetime: each
// suffix is asked for once, and from then on files deal in small indexes that name the same icon
// until the plug-in is cleaned up. Entries are only ever appended, never removed or reordered.
// A suffix without a data type or icon is not remembered, so the registry is asked again for it.
//
// An icon the registry hands out lives in the image of the library that carries it, and that
// library is unloaded by the last cleanup of the plug-ins. The project plug-in may stay set up
// across such a cleanup (a host's own use, or a library the loader will not unload), so every
// entry keeps its own copy of the icon instead of the registry's resource.
#ifndef PLUGINS_PROJECTKIT_SRC_ICON_CACHE_H
#define PLUGINS_PROJECTKIT_SRC_ICON_CACHE_H

#include <cstdint>

#include "base/allocator.h"
#include "base/plist.h"
#include "morunatandem.h"
#include "platform/resource.h"

/// Characters of a suffix that an entry keeps and compares.
inline constexpr int32_t ICON_SUFFIX_CHARS = 7;

/// One cached icon.
struct IconCacheEntry {
  PlatResourceEntry* icon;             ///< owned copy, its bytes in the same block; freed with the cache
  int32_t index;                       ///< position in the cache, from 0
  char suffix[ICON_SUFFIX_CHARS + 1];  ///< the suffix as first asked for, cut to 7 characters
};

class T_IconCache {
 public:
  /// An empty cache whose list nodes come from alloc (the plug-in's small-object allocator).
  explicit T_IconCache(SmallAllocator* alloc);
  /// Frees every entry's icon copy, then the nodes.
  ~T_IconCache();
  T_IconCache(const T_IconCache&) = delete;
  T_IconCache& operator=(const T_IconCache&) = delete;

  /// The first entry whose suffix equals the first seven characters of suffix, compared without
  /// regard to case (Latin-1 fold); null when there is none or suffix is null.
  const IconCacheEntry* Find(const char* suffix);
  /// Asks the registry for the suffix's icon resource and appends an entry with a copy of its icon
  /// and the next index; the resource itself is freed at once. Null, and nothing added, when the
  /// suffix has no data type or the type no icon. Throws OutOfMemoryError when no copy or node can
  /// be had.
  const IconCacheEntry* Add(const char* suffix);
  /// The icon of the entry at index; null for an index outside the cache.
  PlatIcon IconAt(int32_t index);
  /// The icon index of a file: the suffix is the text after the last '.' of the path; found, or
  /// added when not found. -1 when the path has no '.' or the suffix has no icon.
  int32_t IndexOfPath(const char* path);
  /// The number of entries.
  int32_t Count();

 private:
  PList<IconCacheEntry, SmallAllocatorNodes> entries_;
};

#endif  // PLUGINS_PROJECTKIT_SRC_ICON_CACHE_H
