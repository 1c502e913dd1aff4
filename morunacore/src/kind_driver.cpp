// kind_driver.cpp — registering the driver of a built-in kind.
#include "kind_driver.h"

#include "database.h"

namespace database {

name_type* InternedName(database_type& db, const char* text) {
  return name_type::FromEntry(db.names().Intern(text));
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
