// kind_state.h — the words each built-in kind keeps of the current database.
//
// A part of the library's state (framework_state::kinds, database.h): written by each kind's
// Register every time InitDatabase builds a database, read by its TypeObject and makers.
#ifndef MORUNACORE_SRC_KIND_STATE_H
#define MORUNACORE_SRC_KIND_STATE_H

#include <cstdint>

#include "name.h"

namespace database {

class database_type;
class driver_type;

/// The two process-wide words of a built-in kind: its driver and its type object (the address of
/// the driver's name slot).
struct kind_words {
  driver_type* driver = nullptr;
  type_object type = nullptr;
};

struct kind_state {
  kind_words anonymousKind;
  kind_words floatKind;
  kind_words intKind;
  kind_words linkKind;
  kind_words multinameKind;
  kind_words partKind;
  kind_words stringKind;
  kind_words typeKind;
  kind_words binKind;
  kind_words intvecKind;
  driver_type* dirDriver = nullptr;       ///< the dir kind's driver
  name_table* dirTable = nullptr;         ///< the table the members' names of dirs are interned in
  database_type* multinameDb = nullptr;   ///< the database whose table multinames intern in
  database_type* typeDb = nullptr;        ///< the database whose table type names intern in
  /// Counted names that type nodes made from a text share, one reference each held here, by a
  /// hash of the text (kind_type.cpp); let go before the database goes.
  static constexpr uint32_t kSharedTypeNames = 2048;
  name_type* typeNames[kSharedTypeNames] = {};
};

// Bound to the library's state at constant initialisation (database.cpp).
extern kind_state& g_kinds;

/// The kinds' part of the library's state.
inline kind_state& Kinds() { return g_kinds; }

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_STATE_H
