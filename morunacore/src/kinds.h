// kinds.h — the registration of the built-in kinds, in the order Moruna_Init runs them.
//
// Each registration interns the kind's name, makes its driver, adds it to the database's driver
// list and records the driver and its type object in the kind's process-wide words.
#ifndef MORUNACORE_SRC_KINDS_H
#define MORUNACORE_SRC_KINDS_H

#include <cstddef>

namespace database {

class database_type;

using kind_registration = void (*)(database_type& db);

void RegisterDirKind(database_type& db);
void RegisterIntKind(database_type& db);
void RegisterLinkKind(database_type& db);
void RegisterStringKind(database_type& db);
void RegisterBinKind(database_type& db);
void RegisterIntVecKind(database_type& db);
void RegisterPartKind(database_type& db);
void RegisterTypeKind(database_type& db);
void RegisterFloatKind(database_type& db);
void RegisterAnonymousKind(database_type& db);
void RegisterMultiNameKind(database_type& db);

/// The built-in kinds in registration order: dir, int, link, string, bin, intvec, part, type,
/// float, anonymous, multiname.
inline constexpr kind_registration kBuiltinKinds[] = {
    RegisterDirKind,   RegisterIntKind,   RegisterLinkKind,  RegisterStringKind,
    RegisterBinKind,   RegisterIntVecKind, RegisterPartKind, RegisterTypeKind,
    RegisterFloatKind, RegisterAnonymousKind, RegisterMultiNameKind,
};
inline constexpr size_t kBuiltinKindCount = sizeof(kBuiltinKinds) / sizeof(kBuiltinKinds[0]);

}  // namespace database

#endif  // MORUNACORE_SRC_KINDS_H
