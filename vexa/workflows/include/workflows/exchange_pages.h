// exchange_pages.h — the option pages that the ASCII exchange modules give the import and export
// dialogs.
//
// The modules make their page through these two factories, so the modules do not depend on the
// view classes: the pages live with the dialogs that show them.
#ifndef VEXA_WORKFLOWS_EXCHANGE_PAGES_H
#define VEXA_WORKFLOWS_EXCHANGE_PAGES_H

#include "app/view.h"
#include "base/owned.h"

class T_Application;

/// A new options page of the ASCII export, owned by the caller; null while the program has none.
Owned<T_View> AsciiExportPage_Create(T_Application* owner);
/// A new options page of the ASCII import, owned by the caller; null while the program has none.
Owned<T_View> AsciiImportPage_Create(T_Application* owner);

#endif  // VEXA_WORKFLOWS_EXCHANGE_PAGES_H
