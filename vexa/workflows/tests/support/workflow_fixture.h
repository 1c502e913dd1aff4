// workflow_fixture.h — the workflows' tests as the program runs them: the application core's
// fixture (headless windows, plug-ins configured from the installation folder, a private current
// folder, protocol lines, message boxes answered) plus the texter and writer engines, and helpers
// that read and write the texts of a scanned tutorial project through the texter client.
#ifndef VEXA_WORKFLOWS_TESTS_SUPPORT_WORKFLOW_FIXTURE_H
#define VEXA_WORKFLOWS_TESTS_SUPPORT_WORKFLOW_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "workflows/texter.h"

/// One text part as the tests see it.
struct PartView {
  std::string file;      ///< the file's path relative to the site
  int32_t index = 0;     ///< the part's index in its file
  std::string original;  ///< the original text (plain)
};

class WorkflowTest : public AppTest {
 public:
  static void SetUpTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  /// A new project from a copy of the tutorial site (original language "Deutsch"), made the
  /// application's current project; fails the test when nothing was entered.
  void MakeTutorialProject();
  /// A new current project (original language "Deutsch", entered as the new-project job enters
  /// it) from the folder `name` of the test's folder as it stands; the number of files entered,
  /// -1 when the project or the scanner could not be made.
  int32_t ScanFolder(const std::string& name);
  /// Appends destination languages through the application object.
  void AddLanguages(std::initializer_list<const char*> ids);

  /// The project's files, in project order, by relative path.
  std::vector<std::string> Files();
  /// Opens the texter on file `file` (index in project order) with the mode; false when it fails.
  bool OpenFile(T_Texter& texter, int32_t file, int32_t mode = T_Texter::kRead);
  /// The plain text of part `part` of file `file` in `language` ("" the original language).
  std::string Text(int32_t file, int32_t part, const char* language);
  /// The state of the part in the language (-1 on failure).
  int32_t State(int32_t file, int32_t part, const char* language);
  /// Writes a plain text and a state into the part in the language.
  void Translate(int32_t file, int32_t part, const char* language, const std::string& text, int32_t state);
  /// Every part of the project with its original text.
  std::vector<PartView> Parts();

  /// The report of a site write (WriteFiles) with these counts of pages: written, left out by
  /// their publishing state, unchanged, and failed (a line only when there are).
  static std::string WriteReport(int written, int notPublished, int unchanged, int failed = 0);

  Owned<T_Application> app_;
};

#endif  // VEXA_WORKFLOWS_TESTS_SUPPORT_WORKFLOW_FIXTURE_H
