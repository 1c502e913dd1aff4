// pages_fixture.cpp — the main window with its page entries, the user's script, clicks and texts.
#include "support/pages_fixture.h"

#include <cstdlib>
#include <cstring>

#include "app/controller.h"
#include "app/message_view.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "win32/headless.h"
#include "win32/user.h"

// Drives the main window the way a user would, from inside its own message loop. A PageScript
// hangs itself on the headless idle hook and works off queued steps there, while PagesTest
// supplies the window, mouse clicks at real screen positions and the texts read back. The window
// must be open before steps click on it, and the script has to outlive the loop that runs it.
PageScript::PageScript() { Headless_SetIdleHook(&Idle, this); }

PageScript::~PageScript() { Headless_SetIdleHook(nullptr, nullptr); }

// Message boxes come before steps: while one is active, no step runs, and it is answered once.
// Otherwise at most one step runs per call. A step whose condition is not yet true stays at the
// front and holds back those behind it; a step without a condition runs at once.
void PageScript::Idle(void* data) {
  auto* self = static_cast<PageScript*>(data);
  HWND active = GetActiveWindow();
  if (IsProgramMessageBox(active)) {
    if (active == self->lastBox_) return;
    self->lastBox_ = active;
    self->boxes_.push_back(MessageBoxText(active));
    AnswerMessageBox(active, self->answers_);
    return;
  }
  if (self->steps_.empty()) return;
  if (self->steps_.front().condition && !self->steps_.front().condition()) return;
  std::function<void()> action = std::move(self->steps_.front().action);
  // Removed before it runs, because the action may open a modal box whose loop calls Idle again;
  // the same step would otherwise start a second time.
  self->steps_.pop_front();
  action();
}

void PagesTest::SetUp() {
  if (const char* old = std::getenv("VEXA_DRIVE_C"); old != nullptr) {
    hadDriveC_ = true;
    previousDriveC_ = old;
  }
  // Set before the base SetUp, so the application starts with the test's drive.
  setenv("VEXA_DRIVE_C", Host("drive-c").c_str(), 1);
  WorkflowTest::SetUp();
  if (!app_) return;
  window_ = static_cast<T_MainWindow*>(app_->GetMainWindow());
  ASSERT_NE(window_, nullptr);
  const char* names[8] = {"Einlesen", "Texteingabe", "Schreiben", "Sprachen",
                          VEXA_TEXT("Übersicht"), "Export", "Import", "Aktualisierung"};
  // The page number ties caption, picture and tab together, so names and kPageImages must keep the
  // same order; page 4, for instance, is "Übersicht".
  for (int32_t page = 0; page < 8; ++page) {
    window_->SetTabImage(GetUiResources()->Medium(kPageImages[page]), 0);
    window_->SetText(names[page], page);
  }
  window_->Open();
  SetWindowPos(window_->GetHwnd(), nullptr, 0, 0, 900, 700, SWP_NOZORDER);
}

void PagesTest::TearDown() {
  // Taken off first, so no leftover step can run while the window is being dismantled.
  Headless_SetIdleHook(nullptr, nullptr);
  // The empty Owned takes the current view out while the window still exists; the base teardown
  // follows later.
  if (window_ != nullptr) window_->SetView(Owned<T_View>());
  window_ = nullptr;
  // The controller's state is process-wide: the next test starts from the first page.
  Controller_State().CurrentPage = 0;
  Controller_State().PageBuilt = kNoPageBuilt;
  WorkflowTest::TearDown();
  if (hadDriveC_) {
    setenv("VEXA_DRIVE_C", previousDriveC_.c_str(), 1);
  } else {
    unsetenv("VEXA_DRIVE_C");
  }
}

void PagesTest::Click(IDC_Win32GuiInterface& button) {
  RECT r{};
  GetWindowRect(button.GetHwnd(), &r);
  // Aims at the middle in screen coordinates: edges at 100 and 180 give x = 140. The click goes
  // through the mouse, so the button has to be visible and uncovered.
  Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
}

std::string PagesTest::WindowText(IDC_Win32GuiInterface& gadget) {
  HWND hwnd = gadget.GetHwnd();
  if (hwnd == nullptr) return "";
  // The whole text: a result box's detail lists every problem.
  std::string text(size_t(GetWindowTextLengthA(hwnd)) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), int(text.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The second step waits until the message view is the current page. It fills seen by reference, so
// seen must live until the script has run.
void PagesTest::StartAndConfirm(PageScript& script, ResultSeen& seen, const std::string& picture) {
  script.Then([this] { Click(window_->okButton()); });
  script.When([this] { return PageAs<T_MessageView>() != nullptr; },
              [this, &seen, picture] {
                auto* view = PageAs<T_MessageView>();
                seen.shown = true;
                seen.headline = WindowText(view->headline());
                seen.detail = WindowText(view->detail());
                if (!picture.empty()) {
                  const UINT redraw = RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW;
                  // Forces an immediate repaint, so the picture shows the window's present state.
                  RedrawWindow(window_->GetHwnd(), nullptr, nullptr, redraw);
                  EXPECT_TRUE(Headless_WritePng(window_->GetHwnd(), picture.c_str()));
                }
                // Clicked last, once texts and picture have been taken from the view.
                Click(window_->okButton());
              });
}

bool PagesTest::OkShown() {
  HWND hwnd = window_->okButton().GetHwnd();
  // IsWindowVisible also takes the parents into account, so a button inside a hidden page counts
  // as not shown.
  return hwnd != nullptr && IsWindowVisible(hwnd);
}

bool PagesTest::CancelShown() {
  HWND hwnd = window_->cancelButton().GetHwnd();
  return hwnd != nullptr && IsWindowVisible(hwnd);
}

std::string PagesTest::Setting(const char* section, const char* key, int32_t scope) {
  char buffer[2048] = {};
  // The marker keeps a setting that could not be read apart from one stored with an empty value.
  if (!app_->ReadSetting(section, key, buffer, int32_t(sizeof buffer), nullptr, scope)) return "<none>";
  return buffer;
}

void TutorialPagesTest::SetUp() {
  PagesTest::SetUp();
  // A failed ASSERT in the base SetUp leaves only that function, so it has to be checked here
  // before the window and project are used.
  if (HasFatalFailure()) return;
  MakeTutorialProject();
  AddLanguages({"Englisch"});
}

void TutorialPagesTest::Type(const std::string& text) {
  // The cast keeps bytes above 127 positive where char is signed: 0xFC arrives as 252, not -4.
  for (char c : text) Headless_Char(static_cast<unsigned char>(c));
}

void TutorialPagesTest::ClickBelowText(IDC_TextEditor& editor) {
  RECT r{};
  GetClientRect(editor.GetHwnd(), &r);
  // Three pixels inside the lower left corner: a client area 100 high gives (3, 97). This lies
  // below the text only as long as the text does not fill the editor.
  POINT p{r.left + 3, r.bottom - 3};
  ClientToScreen(editor.GetHwnd(), &p);
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
}
