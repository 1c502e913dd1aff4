// store_library.h — the project plug-in's reference to the object-store library.
//
// The project reaches the store nodes "ft" and "lg" only through the plug-in registry: it opens the
// library that serves the type "object.store.html" (or the library of a given store node) and calls
// its base block by slot. A T_StoreLibrary owns one open-library record and caches its base block;
// api() calls the block's operations: library.api().Store_NumOf_z(z).
#ifndef PLUGINS_PROJECTKIT_SRC_STORE_LIBRARY_H
#define PLUGINS_PROJECTKIT_SRC_STORE_LIBRARY_H

#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "objectstore.h"

/// The four kinds of store sequencer.
enum class StoreSequencerKind { Append, Read, Modify, LineRead };

class T_StoreLibrary {
 public:
  /// No library.
  T_StoreLibrary() = default;
  /// Takes an open-library record (null: no library) and reads its base block.
  explicit T_StoreLibrary(MorunaLibrary* record);
  /// Releases the record.
  ~T_StoreLibrary();
  T_StoreLibrary(const T_StoreLibrary&) = delete;
  T_StoreLibrary& operator=(const T_StoreLibrary&) = delete;
  T_StoreLibrary(T_StoreLibrary&& other) noexcept;
  T_StoreLibrary& operator=(T_StoreLibrary&& other) noexcept;

  /// The library of the type "object.store.html"; empty when none opens.
  static T_StoreLibrary OpenByType();
  /// The library that serves the node at (t, p, s); empty when none opens.
  static T_StoreLibrary OpenFor(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// A second reference to the same library (Moruna_Clone_j); empty when this one is.
  T_StoreLibrary Clone() const;
  /// Releases the record; the reference is empty afterwards.
  void Reset();

  /// True when a record with a base block is held.
  explicit operator bool() const { return base_ != nullptr; }
  const LibraryBase* base() const { return base_; }
  /// The block's operations (not to be called on an empty reference).
  StoreApi api() const { return {base_}; }
  MorunaLibrary* record() const { return record_; }

  /// A new sequencer of that kind on the store node at (t, p, s); null when there is none (or no
  /// library). The caller frees it with FreeSequencer.
  StoreSequencer* AllocSequencer(StoreSequencerKind kind, MorunaIterator* t, const MorunaPath* p,
                                 const char* s) const;
  /// Store_Free_z; null does nothing.
  void FreeSequencer(StoreSequencer* z) const;

 private:
  MorunaLibrary* record_ = nullptr;
  const LibraryBase* base_ = nullptr;
};

#endif  // PLUGINS_PROJECTKIT_SRC_STORE_LIBRARY_H
