// kind_driver.cpp — registering the driver of a built-in kind.
#include "kind_driver.h"

#include "database_object.h"
#include "kind_state.h"


namespace database {

name_type* InternedName(database_type& db, const char* text) {
  // Type names come from the same few constant texts as member names: recalled by address first.
  name_table& names = db.names();
  name_entry* entry = names.Recall(text, false);
  if (entry == nullptr) {
    entry = names.Intern(text);
    names.Remember(text, entry, false);
  }
  return name_type::FromEntry(entry);
}

void AddKindDriver(database_type& db, driver_type* driver, kind_words& words) {
  db.drivers().Add(driver);
  words.driver = driver;
  words.type = driver->TypeObject();
}

void RegisterFunctionKind(database_type& db, const char* name, function_driver::create_fn create,
                          kind_words& words) {
  // The counted name keeps the block alive until the driver holds its own reference.
  counted_name held(InternedName(db, name));
  driver_type* driver = DefaultAllocator->New<function_driver>(held.get(), create);
  AddKindDriver(db, driver, words);
}

}  // namespace database
