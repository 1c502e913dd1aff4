// scan_project.h — a new current project scanned from a folder, as the new-project job enters
// it: shared by the workflow tests and the benchmarks over a project.
#ifndef VEXA_WORKFLOWS_TESTS_SUPPORT_SCAN_PROJECT_H
#define VEXA_WORKFLOWS_TESTS_SUPPORT_SCAN_PROJECT_H

#include <cstdint>

class T_Application;

/// Makes a new current project of `app` (original language "Deutsch") and enters every file the
/// scanner finds under `systemFolder` (the folder in the system's path form). Answers the number
/// of files entered, -1 when the project or the scanner could not be made. Languages are the
/// caller's business.
int32_t ScanFolderIntoNewProject(T_Application* app, const char* systemFolder);

#endif  // VEXA_WORKFLOWS_TESTS_SUPPORT_SCAN_PROJECT_H
