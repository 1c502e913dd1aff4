// views_fixture.h — the views' tests as the program runs them: the workflows' fixture (headless
// windows, plug-ins and engines, a scanned tutorial project on request) plus a script of user
// steps run whenever a modal loop waits, message boxes recorded and answered, a host window for a
// view's gadget, and readers of list-like gadgets.
#ifndef VEXA_VIEWS_TESTS_SUPPORT_VIEWS_FIXTURE_H
#define VEXA_VIEWS_TESTS_SUPPORT_VIEWS_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/view.h"
#include "gui/combobox.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "support/workflow_fixture.h"

/// One entry of a combo box or list box.
struct EntrySeen {
  std::string text;
  int32_t key = -1;
  const IDC_ImageRef* image = nullptr;
};
std::vector<EntrySeen> Entries(IDC_Win32ComboBoxGuiInterface& combo);
std::vector<EntrySeen> Entries(IDC_Win32ListBoxGuiInterface& list);

/// Dispatches every pending message.
void Pump();
/// Presses and releases a key, then pumps.
void Key(int vk);
/// Chooses the entry with the key as the user does: the list opened with F4, moved to with the
/// arrow keys, taken with Return. False when no entry has the key.
bool ChooseEntry(IDC_ComboBox& combo, int32_t key);

/// Steps of the user, run one per idle wait of a modal loop while no message box is up; message
/// boxes ("Vexa - Meldung") are recorded and answered with the scripted answers in order (a box
/// without an answer is closed through its frame).
class UserScript {
 public:
  UserScript();
  ~UserScript();
  UserScript(const UserScript&) = delete;
  UserScript& operator=(const UserScript&) = delete;

  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void AnswerBox(int id) { answers_.push_back(id); }
  const std::vector<std::string>& boxes() const { return boxes_; }
  size_t pendingSteps() const { return steps_.size(); }

 private:
  static void Idle(void* data);

  std::deque<std::function<void()>> steps_;
  std::deque<int> answers_;
  std::vector<std::string> boxes_;
  HWND lastBox_ = nullptr;
};

class ViewsTest : public WorkflowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Puts the view's gadget into the host window and opens it (the view is shown).
  void Show(T_View* view);
  /// Hides the host window and takes the gadget out again.
  void Hide(T_View* view);
  /// Writes the host window as <build>/<name>.png.
  void WritePicture(const char* name);

  IDC_LayoutWindow* host() { return host_.get(); }

 private:
  std::unique_ptr<IDC_LayoutWindow> host_;
};

#endif  // VEXA_VIEWS_TESTS_SUPPORT_VIEWS_FIXTURE_H
