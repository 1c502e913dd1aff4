// kind_driver.h — registering the driver of a built-in kind and keeping its two process-wide words.
//
// Every built-in kind has one driver in the database's driver list and two process-wide words: the
// driver and its type object (the address of the driver's name slot), kept in the kinds' part of the
// library's state (kind_words, kind_state.h). The words are rewritten each time a database is
// built, so they always describe the current database's drivers.
#ifndef MORUNACORE_SRC_KIND_DRIVER_H
#define MORUNACORE_SRC_KIND_DRIVER_H

#include "driver.h"
#include "kind_state.h"
#include "name.h"

namespace database {

class database_type;

/// A counted name (count 0) on the entry of text in the database's name table. Throws
/// OutOfMemoryError when the table or the name cache has no room.
name_type* InternedName(database_type& db, const char* text);

/// Appends driver to the database's driver list and records it in words. The list owns the driver
/// from then on; when appending fails the list destroys it and the failure passes on, leaving words
/// unchanged.
void AddKindDriver(database_type& db, driver_type* driver, kind_words& words);

/// The whole registration of a kind whose driver only needs Create: interns name, makes a
/// function_driver over create and adds it (AddKindDriver). Failures propagate after every
/// reference taken so far is released.
void RegisterFunctionKind(database_type& db, const char* name, function_driver::create_fn create,
                          kind_words& words);

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_DRIVER_H
