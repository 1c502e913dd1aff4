// program_pages.cpp — the program's own builders and actions in the controller's page table.
#include "app/controller.h"
#include "app/pages.h"

namespace {

// Fills the controller's page table with one builder and one run function for each page, kept in
// the same order in both lists, plus two new-project functions; the small wrappers pass null for
// two extra arguments, so those builders fit the table's one-argument signature.
bool BuildReadPage(T_View* mainWindow) { return BuildNewProjectPage(mainWindow, nullptr, nullptr); }
bool BuildWritePageFresh(T_View* mainWindow) { return BuildWritePage(mainWindow, nullptr, nullptr); }

constexpr PageFunctions kProgramPages = {
    {&BuildReadPage, &BuildTextEntryPage, &BuildWritePageFresh, &BuildLanguagesPage, &BuildOverviewPage,
     &BuildExportPage, &BuildImportPage, &BuildUpdatePage},
    {&RunNewProjectPage, &RunTextEntryPage, &RunWritePage, &RunLanguagesPage, &RunOverviewPage, &RunExportPage,
     &RunImportPage, &RunUpdatePage},
    &StoreNewProjectSettings,
    &ReadNewProject,
};

}  // namespace

const PageFunctions& ProgramPages() { return kProgramPages; }
