// pages_fixture.h — the pages' tests as the controller runs them: the workflows' fixture (plug-ins
// and engines, a scanned tutorial project on request) plus the main window with its eight page
// entries, opened, and a script of user steps that each wait until the screen shows what they
// act on.
#ifndef VEXA_APP_TESTS_SUPPORT_PAGES_FIXTURE_H
#define VEXA_APP_TESTS_SUPPORT_PAGES_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/main_window.h"
#include "editor/text_editor.h"
#include "app/view.h"
#include "support/workflow_fixture.h"

/// Steps of the user. Whenever a modal loop is idle: a message box ("Vexa - Meldung") is recorded
/// and answered with the next scripted answer (closed through its frame without one); otherwise
/// the first step runs once its condition holds (a step without a condition at once). A step
/// whose condition never holds leaves the loop with nothing that can arrive, so it ends.
class PageScript {
 public:
  PageScript();
  ~PageScript();
  PageScript(const PageScript&) = delete;
  PageScript& operator=(const PageScript&) = delete;

  void Then(std::function<void()> step) { steps_.push_back(Step{nullptr, std::move(step)}); }
  void When(std::function<bool()> condition, std::function<void()> step) {
    steps_.push_back(Step{std::move(condition), std::move(step)});
  }
  void AnswerBox(int id) { answers_.push_back(id); }
  const std::vector<std::string>& boxes() const { return boxes_; }
  size_t pendingSteps() const { return steps_.size(); }

 private:
  struct Step {
    std::function<bool()> condition;
    std::function<void()> action;
  };
  static void Idle(void* data);

  std::deque<Step> steps_;
  std::deque<int> answers_;
  std::vector<std::string> boxes_;
  HWND lastBox_ = nullptr;
};

/// What a job page's result box showed before the user pressed "Ok".
struct ResultSeen {
  bool shown = false;
  std::string headline;
  std::string detail;
};

class PagesTest : public WorkflowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Clicks a button of the main window with the mouse (its window must be shown).
  static void Click(IDC_Win32GuiInterface& button);
  /// The window text of a gadget ("" without a window).
  static std::string WindowText(IDC_Win32GuiInterface& gadget);
  /// Presses the start button once the page is up, then "Ok" on the result box when it comes;
  /// with a picture (a host path), the main window showing the box is photographed first.
  void StartAndConfirm(PageScript& script, ResultSeen& seen, const std::string& picture = "");
  /// Whether the main window shows its "Ok" and "Abbrechen" buttons now.
  bool OkShown();
  bool CancelShown();
  /// The page view the main window holds, as a class of the test's choice (null when it is not).
  template <class V>
  V* PageAs() {
    return dynamic_cast<V*>(window_->GetView());
  }
  /// The host folder that drive c: stands for during the test.
  std::filesystem::path DriveC() const { return Host("drive-c"); }
  /// A setting as text; "<none>" when it is not found.
  std::string Setting(const char* section, const char* key, int32_t scope);

  T_MainWindow* window_ = nullptr;

 private:
  // Drive c: (the home folder by default) lies inside the test's folder while a test runs, so
  // the pages' defaults ("c:\temp\xo", "c:\Temp\Vexa-view") never reach the real home folder.
  std::string previousDriveC_;
  bool hadDriveC_ = false;
};

/// The pages over the tutorial's project, read from its site with English as a destination.
class TutorialPagesTest : public PagesTest {
 protected:
  void SetUp() override;

  /// Types the text's characters as keys, one character each.
  static void Type(const std::string& text);
  /// A click into the editor below its text: the editor takes the keyboard, and no marker is met.
  static void ClickBelowText(IDC_TextEditor& editor);
};

#endif  // VEXA_APP_TESTS_SUPPORT_PAGES_FIXTURE_H
