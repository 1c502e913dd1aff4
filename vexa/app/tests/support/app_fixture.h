// app_fixture.h — the application core's tests as the program runs them: headless windows, the
// plug-ins configured from the installation folder (where the test runs) by the automatic setup,
// a private current folder (where "vexa-env.dat" lives) and the protocol lines collected.
//
// Message boxes are answered by a BoxAnswerer, which also records what each box showed: caption,
// text, buttons, icon colour and whether other windows were disabled meanwhile.
#ifndef VEXA_APP_TESTS_SUPPORT_APP_FIXTURE_H
#define VEXA_APP_TESTS_SUPPORT_APP_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "testsupport/scratch_folder.h"
#include "win32/types.h"

/// Whether the window is one of the program's message boxes (caption "Vexa - Meldung").
bool IsProgramMessageBox(HWND window);
/// The message of a box: the text of its last static control that has one.
std::string MessageBoxText(HWND box);
/// Answers a box with the next of answers (taken from the front): that button is clicked; no
/// answer, 0 or a button the box lacks closes the box through its frame.
void AnswerMessageBox(HWND box, std::deque<int>& answers);

/// What a message box showed while it was up.
struct BoxSeen {
  std::string caption;
  std::string text;
  bool ok = false;
  bool cancel = false;
  bool yes = false;
  bool no = false;
  bool redIcon = false;   ///< the stop icon
  bool blueIcon = false;  ///< the question icon
  bool witnessDisabled = false;  ///< the answerer's witness window was disabled (task-modal)
  HWND owner = nullptr;
};

/// Answers the message boxes that come up, in order: a button id (IDOK, IDCANCEL, IDYES, IDNO) is
/// clicked, 0 closes the box through its frame. Boxes beyond the answers are closed too.
class BoxAnswerer {
 public:
  /// Installs itself as the headless idle hook and makes a visible witness window.
  BoxAnswerer();
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  void Answer(int id) { answers_.push_back(id); }
  const std::vector<BoxSeen>& seen() const { return seen_; }
  HWND witness() const { return witness_; }

 private:
  static void Idle(void* data);
  void Inspect(HWND box);

  std::deque<int> answers_;
  std::vector<BoxSeen> seen_;
  HWND witness_ = nullptr;
  HWND lastBox_ = nullptr;
};

class AppTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  /// A path inside the test's folder: as the host sees it, and in the system's own form.
  std::filesystem::path Host(const std::string& name) const { return folder_.Host(name); }
  std::string SystemPath(const std::string& name) const;
  /// Writes a file of the test's folder.
  void WriteFile(const std::string& name, const std::string& bytes) const;
  /// The bytes of a file of the test's folder ("" when it cannot be read).
  std::string ReadBytes(const std::string& name) const;
  /// Every file below the folder `name` of the test's folder, by its path relative to that folder,
  /// with its bytes.
  std::map<std::string, std::string> ReadFolder(const std::string& name) const;

  /// The protocol lines of the trace ID, each as "[level]text".
  static std::vector<std::string> Lines(const std::string& id);
  static void ClearLines();

  /// Makes a new current project from a copy of the tutorial site, as the new-project job does,
  /// stamped with version number `version`. Returns the number of files entered (-1 on failure).
  int32_t ScanTutorial(T_Application* app, int32_t version = 1);
  /// The site copy of the last ScanTutorial, in the system's form.
  std::string SitePath() const { return SystemPath("site"); }

  vexa_testing::ScratchFolder folder_{"vexa-app"};

 private:
  std::filesystem::path previous_;
};

/// The application core's tests in which drive c: (the user's home folder, where a project without
/// a file of its own is saved) is the folder "home" of the test's folder.
class HomeAppTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Every project file, backup and temporary file anywhere below the test's folder, relative to
  /// it, sorted.
  std::vector<std::string> ProjectFiles() const;

 private:
  std::optional<std::string> previousDriveC_;
};

#endif  // VEXA_APP_TESTS_SUPPORT_APP_FIXTURE_H
