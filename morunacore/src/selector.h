// selector.h — selectors: the tables of type names and small ids that plug-ins switch on.
//
// A plug-in appends the names of the types and requests it serves, each with an id of its own
// choosing, and later asks the selector for the id of the type it is handed. Names are held as
// entries of the database's name table, so a lookup compares entry pointers, never texts; two
// texts that differ only in letter case are different names.
#ifndef MORUNACORE_SRC_SELECTOR_H
#define MORUNACORE_SRC_SELECTOR_H

#include <cstdint>

#include "base/allocator.h"
#include "base/pvector.h"
#include "moruna.h"
#include "name.h"

namespace database {

/// A selector (the `l` of the exports): {allocator, pairs of (name entry, id) in appending order,
/// number of pairs}. Made in the object pool; its keys live as long as the database.
class selector_type {
 public:
  /// An empty selector whose pairs come from alloc.
  explicit selector_type(Allocator* alloc) : alloc_(alloc), pairs_(alloc), count_(0) {}
  selector_type(const selector_type&) = delete;
  selector_type& operator=(const selector_type&) = delete;
  ~selector_type() = default;

  /// Pairs key with id unless key is paired already. True when key is now paired with id (newly
  /// or before), false when it is paired with another id; the selector is then unchanged.
  /// Throws OutOfMemoryError when the pairs cannot grow.
  bool Append(name_entry* key, int32_t id);
  /// The id of the first pair with key, or -1 (also for a null key).
  int32_t IdOf(const name_entry* key) const;
  /// The key of the first pair, in appending order, with id; null when none has it.
  name_entry* KeyOf(int32_t id) const;
  uint32_t count() const { return count_; }

  /// The key a type name is appended under: its entry, or, for a name that keeps a private
  /// text, the entry for that text, entered in table when new.
  static name_entry* KeyForAppend(name_table& table, const name_type& name);
  /// The key to look a type name up by, never entering anything: its entry, or the entry that
  /// holds its private text; null when the table has no such text.
  static name_entry* KeyForLookup(name_table& table, const name_type& name);

  static selector_type* From(MorunaSelector* l) { return reinterpret_cast<selector_type*>(l); }
  MorunaSelector* Handle() { return reinterpret_cast<MorunaSelector*>(this); }

 private:
  Allocator* alloc_;
  PVector<word_pair> pairs_;
  uint32_t count_;
};

/// A new type object (a one-word name slot in the object pool, as Moruna_Free_y frees it) holding
/// one reference to a counted name made on entry. Throws OutOfMemoryError without room.
MorunaType* NewTypeObjectOnEntry(name_entry* entry);

}  // namespace database

#endif  // MORUNACORE_SRC_SELECTOR_H
