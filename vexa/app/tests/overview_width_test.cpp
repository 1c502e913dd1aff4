// overview_width_test.cpp — a column width the user dragged in the overview, kept over a restart
// of the whole program: started on a saved project, the overview chosen in the tabs, a heading's
// divider dragged with the mouse, the program quit with Ctrl+Q, started again, the overview chosen
// again. The user's steps run from the window system's idle hook, each once the screen shows what
// it acts on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/program.h"
#include "platform/cmdline.h"
#include "platform/hostpath.h"
#include "support/app_fixture.h"
#include "views/overview_view.h"
#include "win32/headless.h"
#include "win32/listview.h"
#include "win32/tabctrl.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kOverviewPage = 4;
constexpr int kDragged = 40;
// Idle turns a step may wait for its screen.
constexpr int kPatience = 20000;

// Ctrl+Q; Control is let go at the next idle turn, once the key made with it has been taken.
void PressCtrlQ() {
  Headless_Key(VK_CONTROL, TRUE);
  Headless_Key('Q', TRUE);
  Headless_Key('Q', FALSE);
}

// The user's steps, each run once its condition holds. A message box that comes up is recorded
// and closed through its frame: none is expected here.
class UserScript {
 public:
  UserScript() { Headless_SetIdleHook(&UserScript::Idle, this); }
  ~UserScript() { Headless_SetIdleHook(nullptr, nullptr); }
  UserScript(const UserScript&) = delete;
  UserScript& operator=(const UserScript&) = delete;

  void When(std::function<bool()> condition, std::function<void()> action) {
    steps_.push_back(Step{std::move(condition), std::move(action)});
  }
  void Then(std::function<void()> action) {
    steps_.push_back(Step{[] { return true; }, std::move(action)});
  }
  size_t pending() const { return steps_.size(); }
  const std::vector<std::string>& boxes() const { return boxes_; }

 private:
  struct Step {
    std::function<bool()> condition;
    std::function<void()> action;
  };
  static void Idle(void* data) {
    auto* self = static_cast<UserScript*>(data);
    if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0) Headless_Key(VK_CONTROL, FALSE);
    HWND active = GetActiveWindow();
    if (active != nullptr && IsProgramMessageBox(active)) {
      self->boxes_.push_back(MessageBoxText(active));
      PostMessageA(active, WM_CLOSE, 0, 0);
      return;
    }
    if (self->steps_.empty()) return;
    if (!self->steps_.front().condition()) {
      // A step whose screen never comes fails the run instead of waiting for ever.
      if (++self->idles_ < kPatience) return;
      self->stuck_ = self->steps_.size();
      self->steps_.clear();
      PressCtrlQ();
      return;
    }
    self->idles_ = 0;
    const Step step = std::move(self->steps_.front());
    self->steps_.pop_front();
    step.action();
  }

  std::deque<Step> steps_;
  std::vector<std::string> boxes_;
  int idles_ = 0;
  size_t stuck_ = 0;

 public:
  /// The number of steps left when one waited too long; 0 when none did.
  size_t stuck() const { return stuck_; }
};

T_MainWindow* MainWindow() {
  Owned<T_Application> app = GetApplication();
  return app ? dynamic_cast<T_MainWindow*>(app->PeekMainWindow()) : nullptr;
}

// Whether the main window is up with the page's view in it (any page but the overview for -1).
bool Shows(int32_t page) {
  T_MainWindow* window = MainWindow();
  if (window == nullptr || window->GetHwnd() == nullptr || !IsWindowVisible(window->GetHwnd()) ||
      window->GetView() == nullptr) {
    return false;
  }
  return page < 0 ? window->GetCurrentPage() != kOverviewPage : window->GetCurrentPage() == page;
}

// The overview's file list, once it is on the screen with its rows (null before).
HWND OverviewList() {
  if (!Shows(kOverviewPage)) return nullptr;
  auto* overview = dynamic_cast<T_OverviewView*>(MainWindow()->GetView());
  if (overview == nullptr) return nullptr;
  HWND list = overview->fileView().GetHwnd();
  if (list == nullptr || !IsWindowVisible(list) || SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) <= 0) return nullptr;
  return list;
}

int ColumnWidth(HWND list, int column) { return int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)); }

void Click(POINT screen) {
  Headless_MouseMove(screen.x, screen.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
}

// Clicks the tab of the overview.
void ChooseTheOverview() {
  T_MainWindow* window = MainWindow();
  HWND tabs = window->tabs().GetHwnd();
  int index = 0;
  while (window->tabs().KeyAt(index) != kOverviewPage) {
    ASSERT_GE(window->tabs().KeyAt(index), 0) << "no tab of the overview";
    ++index;
  }
  RECT tab{};
  ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&tab)));
  POINT p{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
  ClientToScreen(tabs, &p);
  // Long after any earlier click, so that this one is a click of its own.
  Headless_AdvanceClock(2000);
  Click(p);
}

// The divider at the right edge of a column's heading, on the screen.
POINT Divider(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT r{0, 0, 0, 0};
  EXPECT_NE(SendMessageA(header, HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&r)), 0);
  POINT p{r.right - 1, (r.top + r.bottom) / 2};
  ClientToScreen(header, &p);
  return p;
}

class OverviewWidthTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fs::create_directories(Host("registry"));
    setenv("VEXA_REGISTRY_DIR", Host("registry").c_str(), 1);
  }
  void TearDown() override {
    Headless_SetIdleHook(nullptr, nullptr);
    Plat_SetCommandLineForTest(nullptr);
    unsetenv("VEXA_REGISTRY_DIR");
    AppTest::TearDown();
  }
  void RunProgram(const std::string& line) {
    Plat_SetCommandLineForTest(line.c_str());
    EXPECT_EQ(ProgramMain(false), 0);
  }
};

TEST_F(OverviewWidthTest, AWidthDraggedInTheOverviewIsShownAgainAfterTheProgramStartsAgain) {
  {
    Owned<T_Application> app = GetApplication();
    ASSERT_GT(ScanTutorial(app.get()), 0);
    std::string project;
    ASSERT_TRUE(Plat_FromHostPath(Host("site.prj").string(), project));
    ASSERT_TRUE(app->SaveProject(project.c_str()));
  }
  int before = -1, dragged = -1, neighbour = -1, restarted = -1, neighbourRestarted = -1;
  POINT at{0, 0};
  {
    UserScript user;
    user.When([] { return Shows(-1); }, [] { ChooseTheOverview(); });
    user.When([] { return OverviewList() != nullptr && ColumnWidth(OverviewList(), 1) > 0; },
              [&] {
                before = ColumnWidth(OverviewList(), 1);
                neighbour = ColumnWidth(OverviewList(), 2);
                at = Divider(OverviewList(), 1);
                Headless_AdvanceClock(2000);
                Headless_MouseMove(at.x, at.y);
              });
    user.Then([] { Headless_MouseButton(HEADLESS_LEFT, TRUE); });
    // In small steps, as a hand moves.
    for (int step = 1; step <= 4; ++step) {
      user.Then([&at, step] { Headless_MouseMove(at.x + kDragged * step / 4, at.y); });
    }
    user.Then([] { Headless_MouseButton(HEADLESS_LEFT, FALSE); });
    user.Then([&] {
      dragged = ColumnWidth(OverviewList(), 1);
      PressCtrlQ();
    });
    RunProgram("vexa " + Host("site.prj").string());
    EXPECT_EQ(user.stuck(), 0u);
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(user.boxes().empty()) << user.boxes().front();
  }
  ASSERT_GT(before, 0);
  ASSERT_EQ(dragged, before + kDragged);
  {
    // Started again without a file: the last project.
    UserScript user;
    user.When([] { return Shows(-1); }, [] { ChooseTheOverview(); });
    user.When([] { return OverviewList() != nullptr && ColumnWidth(OverviewList(), 1) > 0; },
              [&] {
                restarted = ColumnWidth(OverviewList(), 1);
                neighbourRestarted = ColumnWidth(OverviewList(), 2);
                PressCtrlQ();
              });
    RunProgram("vexa");
    EXPECT_EQ(user.stuck(), 0u);
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(user.boxes().empty()) << user.boxes().front();
  }
  EXPECT_EQ(restarted, dragged);
  EXPECT_EQ(neighbourRestarted, neighbour);
}

}  // namespace
