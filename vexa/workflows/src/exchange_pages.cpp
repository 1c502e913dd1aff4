// exchange_pages.cpp — the option pages of the ASCII exchange modules: the program has none until
// the import and export dialogs are built, which replace this file with the pages themselves.
#include "workflows/exchange_pages.h"

Owned<T_View> AsciiExportPage_Create(T_Application*) { return Owned<T_View>(); }
Owned<T_View> AsciiImportPage_Create(T_Application*) { return Owned<T_View>(); }
