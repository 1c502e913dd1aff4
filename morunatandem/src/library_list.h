// library_list.h — open-library records and the list that owns them.
//
// A T_Library is made the first time a type name is asked for and stays, bound to its file or not,
// until the list is emptied: a type whose file could not be bound is never tried again in a run.
// The list pairs each record's type with its index in a selector, so a lookup by type object or
// by name is one selector query; the last few names found by text, and the type object found
// last, are answered without it.
#ifndef MORUNATANDEM_SRC_LIBRARY_LIST_H
#define MORUNATANDEM_SRC_LIBRARY_LIST_H

#include <cstdint>

#include "base/allocator.h"
#include "common/plugin_abi.h"
#include "common/shared_library.h"
#include "moruna.h"

class T_Library {
 public:
  /// A record for the type (cloned) or, without one, for a type made from name.
  T_Library(Allocator* alloc, const MorunaType* type, const char* name);
  /// Closes the library and frees the type.
  ~T_Library();
  T_Library(const T_Library&) = delete;
  T_Library& operator=(const T_Library&) = delete;

  /// Loads and binds the file at path; false (with its protocol line) when it cannot be bound.
  bool Load(const char* path);
  /// Calls Library_Close_y when exported and unloads the file.
  void Close();

  T_SharedLibrary* library() const { return library_; }
  const MorunaType* type() const { return type_; }
  const LibraryBase* base() const { return base_; }
  const LibraryInfo* info() const { return info_; }

 private:
  void ReleaseLibrary();

  Allocator* alloc_;
  T_SharedLibrary* library_ = nullptr;
  MorunaType* type_ = nullptr;
  const LibraryBase* base_ = nullptr;
  const LibraryInfo* info_ = nullptr;
};

class T_LibraryList {
 public:
  explicit T_LibraryList(Allocator* alloc);
  /// Destroys every record (closing its library) and the type table.
  ~T_LibraryList();
  T_LibraryList(const T_LibraryList&) = delete;
  T_LibraryList& operator=(const T_LibraryList&) = delete;

  /// The record of the type object, else of the name; null when none was made.
  T_Library* Find(const MorunaType* type, const char* name) const;
  /// Takes the record into the list; on failure the record is destroyed and the result is false.
  bool Append(T_Library* record);
  /// Destroys every record in the order of the array and empties the type table, so that a
  /// type seen before is looked up afresh.
  void Clear();

  int32_t count() const { return count_; }
  T_Library* at(int32_t i) const { return records_[i]; }
  /// How often the list was emptied: a record found earlier is still there while this stands.
  uint64_t clears() const { return clears_; }

  /// Room of a remembered name, terminator included; longer names are always asked of the table.
  static constexpr int32_t kRememberedNameSize = 64;
  /// How many names found by text are remembered.
  static constexpr int32_t kRememberedNames = 4;

 private:
  // A name found by text and the index of the record it found. Hosts ask by the same few names
  // for every page they read or write; comparing the text with a remembered one is far cheaper
  // than the selector query behind it. Every change of the list forgets them all, so no answer
  // outlives the list it was found in.
  struct RememberedName {
    char name[kRememberedNameSize];
    int32_t index;
  };

  /// The index remembered for name, else -1.
  int32_t FindRemembered(const char* name) const;
  void Remember(const char* name, int32_t index) const;
  void RememberType(const MorunaType* type, int32_t index) const;
  void Forget() const;

  mutable RememberedName remembered_[kRememberedNames] = {};
  mutable int32_t rememberedCount_ = 0;
  mutable int32_t nextRemembered_ = 0;
  // The same for the type object found last (a copy, compared by name as the table compares):
  // hosts ask by the type of the node they write, one type for a whole job.
  mutable MorunaType* rememberedType_ = nullptr;
  mutable int32_t rememberedTypeIndex_ = -1;

  Allocator* alloc_;
  T_Library** records_ = nullptr;
  int32_t count_ = 0;
  MorunaSelector* types_ = nullptr;
  int32_t nextIndex_ = 0;
  uint64_t clears_ = 0;
};

/// Reads the "$VER:" text of a library file into buffer (blanks after the marker skipped, runs of
/// blanks kept to one, at most size - 1 characters). False with an empty buffer when the file has
/// none or cannot be read.
bool ReadVersionString(const char* file, char* buffer, int32_t size);

#endif  // MORUNATANDEM_SRC_LIBRARY_LIST_H
