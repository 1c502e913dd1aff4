// controller_test.cpp — the page state machine and the controller's run, over pages of the test's
// own whose answers each case chooses, on the real main window and application object.
//
// A test page's action does what a user would have done during its wait (choose a page, give a
// command) and answers as the case says; every builder and action leaves a line in the call log.
// Saving and quitting are also done as a user does them: pages that wait on the main window, and
// keys, the menu, the file dialog and the message boxes worked from the window system's idle hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "app/project_commands.h"
#include "app/text.h"
#include "moruna.h"
#include "platform/hostpath.h"
#include "support/app_fixture.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/headless_dialogs.h"
#include "win32/headless_shell.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

// What the user does while one page action waits, and what the action answers.
struct UserStep {
  bool result = false;
  int32_t command = 0;   // a command given through the main window (0: none)
  int32_t chosen = -1;   // a page chosen in the tabs (-1: none)
  bool modify = false;   // the user changed the project
  int thrown = 0;        // 1: a settings failure escapes, 2: any other failure
};

std::deque<UserStep> g_steps;
std::vector<std::string> g_calls;
bool g_readSucceeds = true;
class ControllerTest* g_test = nullptr;

T_MainWindow* Window(T_View* view) { return dynamic_cast<T_MainWindow*>(view); }

bool Build(int page, T_View* mainWindow) {
  g_calls.push_back("build " + std::to_string(page));
  mainWindow->Open();
  return true;
}

bool Run(int page, T_View* mainWindow) {
  g_calls.push_back("run " + std::to_string(page));
  UserStep step;
  if (g_steps.empty()) {
    step.command = kCmdQuit;  // a case that ran out of steps ends the program
  } else {
    step = g_steps.front();
    g_steps.pop_front();
  }
  if (step.thrown == 1) throw main_ns::kDoesNotFit;
  if (step.thrown == 2) throw std::runtime_error("broken page");
  if (step.modify) {
    Owned<T_Application> app = GetApplication();
    app->SetModified(true);
  }
  if (step.chosen >= 0) Window(mainWindow)->SelectPage(step.chosen);
  if (step.command != 0) Window(mainWindow)->ExecuteCommand(step.command);
  return step.result;
}

void Store(T_View*) { g_calls.push_back("store"); }
bool Read(T_View*);

template <int N>
bool BuildPage(T_View* w) {
  return Build(N, w);
}
template <int N>
bool RunPage(T_View* w) {
  return Run(N, w);
}

constexpr PageFunctions kTestPages = {
    {&BuildPage<0>, &BuildPage<1>, &BuildPage<2>, &BuildPage<3>, &BuildPage<4>, &BuildPage<5>, &BuildPage<6>,
     &BuildPage<7>},
    {&RunPage<0>, &RunPage<1>, &RunPage<2>, &RunPage<3>, &RunPage<4>, &RunPage<5>, &RunPage<6>, &RunPage<7>},
    &Store,
    &Read,
};

class ControllerTest : public HomeAppTest {
 public:
  bool MakeProject() {
    Owned<T_Application> app = GetApplication();
    return ScanTutorial(app.get()) > 0;
  }

 protected:
  void SetUp() override {
    HomeAppTest::SetUp();
    g_test = this;
    g_steps.clear();
    g_calls.clear();
    g_readSucceeds = true;
    Controller_State().CurrentPage = 0;
    Controller_State().PageBuilt = kNoPageBuilt;
    SetPageFunctions(&kTestPages);
    setenv("BROWSER", "testbrowser", 1);
  }
  void TearDown() override {
    unsetenv("BROWSER");
    SetPageFunctions(nullptr);
    Headless_Key(VK_SHIFT, FALSE);
    Headless_ClearDialogScript();
    g_test = nullptr;
    HomeAppTest::TearDown();
  }
  // A project saved as "site.prj" of the test's folder and remembered as the last project.
  void SavedProject() {
    Owned<T_Application> app = GetApplication();
    ASSERT_GT(ScanTutorial(app.get()), 0);
    ASSERT_TRUE(app->SaveProject(SystemPath("site.prj").c_str()));
    app->WriteSetting("prj", "path", SystemPath("site.prj").c_str(), kScopeArchive);
    app->CloseProject();
  }
  static std::string Title(T_View* mainWindow) {
    char text[512] = {};
    GetWindowTextA(mainWindow->GetHwnd(), text, int(sizeof text));
    return text;
  }
  static std::vector<std::string> Calls(std::initializer_list<const char*> calls) {
    return std::vector<std::string>(calls.begin(), calls.end());
  }
};

bool Read(T_View*) {
  g_calls.push_back("read");
  return g_readSucceeds && g_test->MakeProject();
}

// ---------------------------------------------------------------------------------------------
// One turn's decision
// ---------------------------------------------------------------------------------------------

struct Situation {
  const char* what;
  int32_t page;
  bool project;
  bool modified;
  UserStep step;
  int box;  // the answer to the save-first question; 0 when none may come
  bool readSucceeds;
  int32_t next;
  bool rebuilt;  // the page is built afresh at the next turn
  bool projectAfter;
};

TEST_F(ControllerTest, EachSituationLeadsToItsNextPage) {
  const Situation situations[] = {
      {"page 0 reads a new project", 0, false, false, {true}, 0, true, 3, true, true},
      {"page 0 fails to read", 0, false, false, {true}, 0, false, 0, true, false},
      {"page 0 left without starting", 0, false, false, {false}, 0, true, 0, false, false},
      {"page 0 over a modified project, question cancelled", 0, true, true, {true}, IDCANCEL, true, 0, false, true},
      {"page 0 over a modified project, not saved", 0, true, true, {true}, IDNO, true, 3, true, true},
      {"text entry, the user chose the overview", 1, true, false, {true, 0, 4}, 0, true, 4, false, true},
      {"overview chose a text part", 4, true, false, {true}, 0, true, 1, false, true},
      {"overview left for the export page", 4, true, false, {false, 0, 5}, 0, true, 5, false, true},
      {"write job ran", 2, true, false, {true}, 0, true, 2, true, true},
      {"write page left without a job", 2, true, false, {false}, 0, true, 2, false, true},
      {"export job ran, then import chosen", 5, true, false, {true, 0, 6}, 0, true, 6, true, true},
      {"import job ran", 6, true, false, {true}, 0, true, 6, true, true},
      {"update ran", 7, true, false, {true}, 0, true, 7, true, true},
      {"languages, close", 3, true, false, {false, kCmdClose}, 0, true, 0, true, false},
      {"languages, close of a modified project cancelled", 3, true, true, {false, kCmdClose}, IDCANCEL, true, 3, false,
       true},
      {"new over an unmodified project", 5, true, false, {false, kCmdNew}, 0, true, 0, true, false},
      {"new over a modified project, not saved", 5, true, true, {false, kCmdNew}, IDNO, true, 0, true, false},
      {"a page-specific command reached the controller", 6, true, false, {false, kCmdProperties}, 0, true, 6, false,
       true},
      {"quit asked on the text entry page", 1, true, false, {true, kCmdQuit}, 0, true, 1, false, true},
  };
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.what);
    Owned<T_Application> app = GetApplication();
    ASSERT_TRUE(app);
    app->CloseProject();
    if (s.project) {
      ASSERT_TRUE(MakeProject());
    }
    app->SetModified(s.modified);
    T_View* mainWindow = app->GetMainWindow();
    InitPageTable();
    Controller_State().CurrentPage = s.page;
    ComputePageEnables(app.get());
    SyncPageTabs(app.get(), mainWindow);
    Controller_State().PageBuilt = s.page;
    mainWindow->Open();
    g_steps = {s.step};
    g_calls.clear();
    g_readSucceeds = s.readSucceeds;
    BoxAnswerer boxes;
    if (s.box != 0) boxes.Answer(s.box);

    HandlePageAction(app.get(), mainWindow);

    EXPECT_EQ(Controller_State().CurrentPage, s.next);
    EXPECT_EQ(Controller_State().PageBuilt == kNoPageBuilt, s.rebuilt);
    IteratorHolder project(app->CurrentProject());
    EXPECT_EQ(project.get() != nullptr, s.projectAfter);
    EXPECT_EQ(boxes.seen().size(), s.box != 0 ? 1u : 0u);
    EXPECT_EQ(mainWindow->IsQuitRequested(), s.step.command == kCmdQuit);
    if (s.page == 0) {
      // The panel's fields are stored whatever the answer; a read follows only when it may.
      EXPECT_EQ(g_calls.at(1), "store");
      const bool readCalled = g_calls.size() > 2 && g_calls[2] == "read";
      EXPECT_EQ(readCalled, s.step.result && s.box != IDCANCEL);
      if (readCalled && s.readSucceeds) {
        EXPECT_TRUE(app->IsModified());
      }
    }
  }
}

TEST_F(ControllerTest, PagesWithoutAProjectHaveNoEntry) {
  Owned<T_Application> app = GetApplication();
  T_MainWindow* window = Window(app->GetMainWindow());
  InitPageTable();
  Controller_State().CurrentPage = 4;
  ComputePageEnables(app.get());
  SyncPageTabs(app.get(), window);
  EXPECT_EQ(Controller_State().CurrentPage, 0);  // the overview has no entry without a project
  EXPECT_EQ(window->tabs().KeyAt(0), 0);
  EXPECT_EQ(window->tabs().KeyAt(1), -1);
  EXPECT_EQ(window->GetCurrentPage(), 0);
  ASSERT_TRUE(MakeProject());
  Controller_State().CurrentPage = 4;
  ComputePageEnables(app.get());
  SyncPageTabs(app.get(), window);
  EXPECT_EQ(Controller_State().CurrentPage, 4);
  for (int32_t i = 0; i < kPageCount; ++i) {
    EXPECT_EQ(window->tabs().KeyAt(i), i);
  }
  EXPECT_STREQ(Controller_State().PageTable[4].name, VEXA_TEXT("Übersicht"));
  EXPECT_EQ(window->GetCurrentPage(), 4);
  // Closing takes the entries of pages 1 to 7 away again.
  CloseProjectCommand(app.get());
  ComputePageEnables(app.get());
  SyncPageTabs(app.get(), window);
  EXPECT_EQ(Controller_State().CurrentPage, 0);
  EXPECT_EQ(window->tabs().KeyAt(1), -1);
}

TEST_F(ControllerTest, ProjectCommandsFollowTheProjectAndPageCommandsStartOff) {
  Owned<T_Application> app = GetApplication();
  T_MainWindow* window = Window(app->GetMainWindow());
  UpdateProjectCommands(app.get(), window);
  for (int32_t id : {3, 4, 5}) EXPECT_EQ(window->CommandState(id), 0) << id;
  ASSERT_TRUE(MakeProject());
  UpdateProjectCommands(app.get(), window);
  for (int32_t id : {3, 4, 5}) EXPECT_EQ(window->CommandState(id), 1) << id;
  for (int32_t id = 7; id <= 22; ++id) window->EnableCommand(id, true);
  ResetPageCommands(app.get(), window);
  for (int32_t id = 7; id <= 22; ++id) EXPECT_EQ(window->CommandState(id), id == 11 ? 1 : 0) << id;
}

TEST_F(ControllerTest, HelpAndLinkCommandsOpenTheirAddresses) {
  WriteFile("help/de/index.htm", "<html><body>Hilfe</body></html>");
  Owned<T_Application> app = GetApplication();
  T_MainWindow* window = Window(app->GetMainWindow());
  for (int32_t id : {kCmdHelp, kCmdHomepage}) {
    window->Open();
    window->ExecuteCommand(id);
    EXPECT_TRUE(HandleMenuCommand(app.get(), window));
  }
  ASSERT_EQ(Headless_ShellLaunchCount(), 2);
  EXPECT_STREQ(Headless_ShellLaunchArg(0, 0), "testbrowser");
  const std::string help = Headless_ShellLaunchArg(0, 1);
  EXPECT_EQ(help, "file://" + (folder_.Path() / "help/de/index.htm").string());
  EXPECT_STREQ(Headless_ShellLaunchArg(1, 1), "https://www.example.org/vexa/");
  // No command, or none of the controller's own: nothing is done.
  window->Open();
  EXPECT_FALSE(HandleMenuCommand(app.get(), window));
  window->ExecuteCommand(kCmdEdit);
  EXPECT_FALSE(HandleMenuCommand(app.get(), window));
  EXPECT_EQ(Headless_ShellLaunchCount(), 2);
}

std::string g_aboutTitle;

void CloseTheAboutWindow(void*) {
  HWND active = GetActiveWindow();
  if (active == nullptr) return;
  char title[64] = {};
  GetWindowTextA(active, title, int(sizeof title));
  if (std::string(title) != VEXA_TEXT("Über ...")) return;
  g_aboutTitle = title;
  PostMessageA(active, WM_CLOSE, 0, 0);
}

TEST_F(ControllerTest, AboutShowsItsWindowUntilTheUserClosesIt) {
  Owned<T_Application> app = GetApplication();
  T_MainWindow* window = Window(app->GetMainWindow());
  g_aboutTitle.clear();
  Headless_SetIdleHook(&CloseTheAboutWindow, nullptr);
  window->Open();
  window->ExecuteCommand(kCmdAbout);
  EXPECT_TRUE(HandleMenuCommand(app.get(), window));
  Headless_SetIdleHook(nullptr, nullptr);
  EXPECT_EQ(g_aboutTitle, VEXA_TEXT("Über ..."));
}

// ---------------------------------------------------------------------------------------------
// The whole run
// ---------------------------------------------------------------------------------------------

TEST_F(ControllerTest, AFirstStartShowsPageZeroAndEndsOnQuit) {
  g_steps = {UserStep{false, kCmdQuit}};
  RunApplication(nullptr);
  EXPECT_EQ(g_calls, Calls({"build 0", "run 0", "store"}));
  EXPECT_EQ(Application_UseCount(), 0);
  EXPECT_TRUE(fs::exists(Host("vexa-env.dat")));
  // The defaults were written and saved with the archive.
  Owned<T_Application> app = GetApplication();
  char value[64] = {};
  EXPECT_TRUE(app->ReadSetting("newprj", "path", value, int32_t(sizeof value), nullptr, kScopeArchive));
  EXPECT_STREQ(value, "tutorial\\Sitorama\\de");
}

TEST_F(ControllerTest, TheLastProjectIsReopenedOnPageOne) {
  SavedProject();
  UserStep quit{false, kCmdQuit};
  g_steps = {quit};
  RunApplication(nullptr);
  EXPECT_EQ(g_calls, Calls({"build 1", "run 1"}));
}

TEST_F(ControllerTest, ShiftHeldAtStartOpensNothingButTheFileArgumentIsRemembered) {
  SavedProject();
  WriteFile("other.prj", "x");
  std::string stored;
  ASSERT_TRUE(Plat_FromHostPath(Host("other.prj").string(), stored));
  Headless_Key(VK_SHIFT, TRUE);
  g_steps = {UserStep{false, kCmdQuit}};
  RunApplication(stored.c_str());
  Headless_Key(VK_SHIFT, FALSE);
  EXPECT_EQ(g_calls, Calls({"build 0", "run 0", "store"}));
  Owned<T_Application> app = GetApplication();
  char value[512] = {};
  ASSERT_TRUE(app->ReadSetting("prj", "path", value, int32_t(sizeof value), nullptr, kScopeArchive));
  EXPECT_EQ(std::string(value), stored);
}

TEST_F(ControllerTest, AFileArgumentIsOpenedAtStart) {
  SavedProject();
  fs::rename(Host("site.prj"), Host("moved.prj"));
  std::string stored;
  ASSERT_TRUE(Plat_FromHostPath(Host("moved.prj").string(), stored));
  g_steps = {UserStep{false, kCmdQuit}};
  RunApplication(stored.c_str());
  EXPECT_EQ(g_calls, Calls({"build 1", "run 1"}));
  // A remembered file that is gone, or a folder, is not opened.
  fs::remove(Host("moved.prj"));
  g_calls.clear();
  g_steps = {UserStep{false, kCmdQuit}};
  RunApplication(nullptr);
  EXPECT_EQ(g_calls.front(), "build 0");
  fs::create_directories(Host("folder.prj"));
  ASSERT_TRUE(Plat_FromHostPath(Host("folder.prj").string(), stored));
  g_calls.clear();
  g_steps = {UserStep{false, kCmdQuit}};
  RunApplication(stored.c_str());
  EXPECT_EQ(g_calls.front(), "build 0");
}

TEST_F(ControllerTest, QuittingWithAModifiedProjectAsksAndCancelKeepsThePage) {
  SavedProject();
  BoxAnswerer boxes;
  boxes.Answer(IDCANCEL);
  boxes.Answer(IDNO);
  g_steps = {UserStep{false, kCmdQuit, -1, true}, UserStep{false, kCmdQuit}};
  RunApplication(nullptr);
  // The same page runs again with the same view.
  EXPECT_EQ(g_calls, Calls({"build 1", "run 1", "run 1"}));
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].text, VEXA_TEXT("Projekt wurde verändert,\n Zuvor speichern ?"));
}

TEST_F(ControllerTest, AnActionThatChoseNothingRunsAgainWithoutARebuild) {
  SavedProject();
  g_steps = {UserStep{false, 0, 3}, UserStep{false}, UserStep{true}, UserStep{false, kCmdQuit}};
  RunApplication(nullptr);
  EXPECT_EQ(g_calls, Calls({"build 1", "run 1", "build 3", "run 3", "run 3", "run 3"}));
}

TEST_F(ControllerTest, ReadingANewProjectMovesToTheLanguagesAndTheTitleFollowsTheSaves) {
  g_steps = {UserStep{true},                              // page 0 starts the read
             UserStep{false, kCmdSaveAs},                 // on page 3: "Sichern als ..."
             UserStep{false, kCmdQuit}};
  const char* names[] = {"mine.prj"};
  Headless_ScriptFileDialog(SystemPath("").c_str(), names, 1);
  RunApplication(nullptr);
  EXPECT_EQ(g_calls, Calls({"build 0", "run 0", "store", "read", "build 3", "run 3", "run 3"}));
  EXPECT_TRUE(fs::exists(Host("mine.prj")));
  Owned<T_Application> app = GetApplication();
  char value[512] = {};
  ASSERT_TRUE(app->ReadSetting("prj", "path", value, int32_t(sizeof value), nullptr, kScopeArchive));
  EXPECT_EQ(std::string(value), SystemPath("mine.prj"));
}

std::vector<std::string> g_titles;

bool RunRecordingTheTitle(T_View* mainWindow) {
  char text[512] = {};
  GetWindowTextA(mainWindow->GetHwnd(), text, int(sizeof text));
  g_titles.push_back(text);
  return Run(Controller_State().CurrentPage, mainWindow);
}

TEST_F(ControllerTest, TheTitleShowsNewThePathAndTheModifiedMark) {
  PageFunctions pages = kTestPages;
  for (auto& run : pages.run) run = &RunRecordingTheTitle;
  SetPageFunctions(&pages);
  g_titles.clear();
  g_steps = {UserStep{true}, UserStep{false, kCmdSave}, UserStep{false, kCmdQuit}};
  // The plain save of the new project asks for its name.
  const char* names[] = {"mine"};
  Headless_ScriptFileDialog("c:\\", names, 1);
  RunApplication(nullptr);
  // No project; a new, modified project never saved; the name it was saved under.
  EXPECT_EQ(g_titles, Calls({"Vexa - [Neu] ", "Vexa - [Neu]*", "Vexa - c:\\mine.prj "}));
  EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
  EXPECT_EQ(ProjectFiles(), std::vector<std::string>{"home/mine.prj"});
}

TEST_F(ControllerTest, AFailureEscapingAPageEndsTheRunWithOneMessage) {
  struct Case {
    int thrown;
    const char* line;
  };
  for (const Case& c : {Case{1, "[error]Fatal error=2\n"}, Case{2, "[error]Fatal\n"}}) {
    SCOPED_TRACE(c.line);
    ClearLines();
    BoxAnswerer boxes;
    UserStep step;
    step.thrown = c.thrown;
    g_steps = {step};
    RunApplication(nullptr);
    EXPECT_EQ(Application_UseCount(), 0);
    const auto lines = Lines("main");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_NE(boxes.seen()[0].text.find("*** FATAL ***"), std::string::npos) << boxes.seen()[0].text;
  }
}

// ---------------------------------------------------------------------------------------------
// Saving and quitting as a user does it at the screen
// ---------------------------------------------------------------------------------------------

// Pages that wait on the main window for the user, as the program's pages do; page 0 starts the
// read of a new project at once while reads are left.
int g_readsLeft = 0;

bool BuildWaitingPage(T_View* mainWindow) {
  mainWindow->SetOption(true);
  mainWindow->Open();
  return true;
}

bool RunWaitingPage(T_View* mainWindow) {
  if (Controller_State().CurrentPage == 0 && g_readsLeft > 0) {
    --g_readsLeft;
    return true;
  }
  mainWindow->WaitOk();
  return false;
}

constexpr PageFunctions kWaitingPages = {
    {&BuildWaitingPage, &BuildWaitingPage, &BuildWaitingPage, &BuildWaitingPage, &BuildWaitingPage, &BuildWaitingPage,
     &BuildWaitingPage, &BuildWaitingPage},
    {&RunWaitingPage, &RunWaitingPage, &RunWaitingPage, &RunWaitingPage, &RunWaitingPage, &RunWaitingPage,
     &RunWaitingPage, &RunWaitingPage},
    &Store,
    &Read,
};

// The window a user action is for: the main window while it waits, a file dialog, a message box
// (the program's, or a dialog's own question); "Next" runs at the next idle moment whatever is up.
enum class Where { MainWindow, FileDialog, Box, Next };

struct UserAction {
  Where where;
  std::function<void(HWND)> act;  // gets the window it is for
};
using Actions = std::vector<UserAction>;

void Press(int vk) {
  Headless_Key(vk, TRUE);
  Headless_Key(vk, FALSE);
}

// Ctrl held while the key goes down and up, let go at the next idle moment, so the key is taken
// in while Ctrl is down.
Actions CtrlKey(int vk) {
  return {{Where::MainWindow,
           [vk](HWND) {
             Headless_Key(VK_CONTROL, TRUE);
             Press(vk);
           }},
          {Where::Next, [](HWND) { Headless_Key(VK_CONTROL, FALSE); }}};
}

// "Datei" opened with Alt+D; from its first entry Up wraps to "Beenden", then "Sichern als ...",
// then "Sichern".
Actions MenuSave() {
  return {{Where::MainWindow, [](HWND) {
             Press(VK_MENU);
             Press('D');
             for (int i = 0; i < 3; ++i) Press(VK_UP);
             Press(VK_RETURN);
           }}};
}

// The main window closed as a window manager closes it.
Actions CloseMainWindow() {
  return {{Where::MainWindow, [](HWND main) { PostMessageA(main, WM_CLOSE, 0, 0); }}};
}

// The user changes the project (the message only lets the wait go on).
Actions Change() {
  return {{Where::MainWindow, [](HWND main) {
             GetApplication()->SetModified(true);
             PostMessageA(main, WM_NULL, 0, 0);
           }}};
}

// A name typed into the dialog's name field, then Return.
Actions Name(std::string typed) {
  return {{Where::FileDialog, [typed](HWND dialog) {
             HWND field = GetDlgItem(dialog, DLG_ID_NAME);
             SetFocus(field);
             SendMessageA(field, EM_SETSEL, 0, -1);
             Press(VK_DELETE);
             for (char c : typed) Headless_Char(static_cast<unsigned char>(c));
             Press(VK_RETURN);
           }}};
}

Actions CancelDialog() {
  return {{Where::FileDialog, [](HWND) { Press(VK_ESCAPE); }}};
}

Actions Answer(int id) {
  return {{Where::Box, [id](HWND box) {
             std::deque<int> answers{id};
             AnswerMessageBox(box, answers);
           }}};
}

Actions Then(std::initializer_list<Actions> parts) {
  Actions all;
  for (const Actions& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The user at the screen. Every dialog and message box that waits is recorded once as it comes up
// ("dialog <title> in <folder>", "box <text>" for the program's boxes, "question <text>" for a
// dialog's own) and handled by the next action when that is for it. Anything the actions are not
// for is recorded with "unasked " in front, and from then on the user only wants out: the main
// window gets "Beenden", questions get no (closed when they have none), dialogs are cancelled.
// So a case that goes wrong still ends.
class ScreenUser {
 public:
  explicit ScreenUser(Actions actions) : actions_(actions.begin(), actions.end()) {
    Headless_SetIdleHook(&Idle, this);
  }
  // A key still held when the program ended is let go.
  ~ScreenUser() {
    Headless_SetIdleHook(nullptr, nullptr);
    for (UserAction& action : actions_) {
      if (action.where == Where::Next) action.act(nullptr);
    }
  }
  ScreenUser(const ScreenUser&) = delete;
  ScreenUser& operator=(const ScreenUser&) = delete;

  const std::vector<std::string>& seen() const { return seen_; }
  // The actions not done, a key still to be let go not counted.
  size_t pending() const {
    return size_t(std::count_if(actions_.begin(), actions_.end(),
                                [](const UserAction& action) { return action.where != Where::Next; }));
  }

 private:
  static void Idle(void* data) { static_cast<ScreenUser*>(data)->OnIdle(); }

  static bool IsFileDialog(HWND window) { return window != nullptr && GetDlgItem(window, DLG_ID_NAME) != nullptr; }

  void OnIdle() {
    if (!actions_.empty() && actions_.front().where == Where::Next) {
      Take()(nullptr);
      return;
    }
    HWND active = GetActiveWindow();
    if (active == nullptr) return;
    Owned<T_Application> app = GetApplication();
    T_MainWindow* main = app ? Window(app->GetMainWindow()) : nullptr;
    if (main != nullptr && active == main->GetHwnd()) {
      if (main->answered()) return;
      if (Expects(Where::MainWindow)) {
        Take()(active);
      } else {
        Unasked("main window waits");
        main->ExecuteCommand(kCmdQuit);
      }
      return;
    }
    if (active == last_) return;  // still going away after the answer
    Where where;
    std::string what;
    if (IsFileDialog(active)) {
      where = Where::FileDialog;
      HeadlessDialogRecord record{};
      const bool recorded = Headless_LastDialog(&record) != FALSE;
      what = "dialog " + Text(active) + " in " + (recorded ? record.folder : "?");
    } else if (IsProgramMessageBox(active)) {
      where = Where::Box;
      what = "box " + MessageBoxText(active);
    } else if (IsFileDialog(GetWindow(active, GW_OWNER))) {
      where = Where::Box;
      what = "question " + MessageBoxText(active);
    } else {
      return;  // a busy window, which goes by itself
    }
    last_ = active;
    if (Expects(where)) {
      seen_.push_back(what);
      Take()(active);
      return;
    }
    Unasked(what);
    if (where == Where::FileDialog) {
      Press(VK_ESCAPE);
    } else {
      std::deque<int> no{GetDlgItem(active, IDNO) != nullptr ? IDNO : 0};
      AnswerMessageBox(active, no);
    }
  }

  bool Expects(Where where) const { return !wantsOut_ && !actions_.empty() && actions_.front().where == where; }

  std::function<void(HWND)> Take() {
    std::function<void(HWND)> act = std::move(actions_.front().act);
    actions_.pop_front();
    return act;
  }

  void Unasked(const std::string& what) {
    seen_.push_back("unasked " + what);
    wantsOut_ = true;
  }

  static std::string Text(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, int(sizeof text));
    return text;
  }

  std::deque<UserAction> actions_;
  std::vector<std::string> seen_;
  HWND last_ = nullptr;
  bool wantsOut_ = false;
};

const std::string kSaveFirst = "box " + std::string(VEXA_TEXT("Projekt wurde verändert,\n Zuvor speichern ?"));
const std::string kNameDialog = "dialog Projekt sichern ... in c:\\";
const std::string kProgramAsksToReplace =
    "box c:\\mine.prj\nbesteht bereits!\n\n" + std::string(VEXA_TEXT("Möchten Sie die die Datei ersetzen?"));
const std::string kDialogAsksToReplace =
    "question c:\\mine.prj ist bereits vorhanden.\n" + std::string(VEXA_TEXT("Möchten Sie die Datei ersetzen?"));

struct ScreenCase {
  const char* what;
  bool savedBefore;   // the project was saved as c:\Projekte\site.prj and is reopened at start;
                      // otherwise page 0 reads a new one
  bool mineExists;    // c:\mine.prj exists before ("old")
  Actions user;
  std::vector<std::string> seen;   // the dialogs and boxes, in order
  std::vector<std::string> files;  // every project file and backup afterwards
  const char* project;             // the last project afterwards; null: none remembered
  const char* old;                 // the file that holds the old c:\mine.prj afterwards
};

// A project is saved only where the user chose it, asked for at most once per save: what the
// user sees after "Sichern" (Ctrl+S or the menu) and "Beenden" (Ctrl+Q or closing the window),
// and which files are where afterwards. Drive c: is the home folder; the current folder (the
// installation folder when the program runs) never receives a project.
TEST_F(ControllerTest, SavingAndQuittingAskOnlyWhatTheyNeedAndSaveWhereTheUserChose) {
  const char* mineProject = "c:\\mine.prj";
  const ScreenCase cases[] = {
      {"Ctrl+S on a new project asks for its name, in the home folder", false, false,
       Then({CtrlKey('S'), Name("Projekte\\mine"), CtrlKey('Q')}), {kNameDialog}, {"home/Projekte/mine.prj"},
       "c:\\Projekte\\mine.prj", nullptr},
      {"Sichern from the menu does the same", false, false, Then({MenuSave(), Name("mine"), CtrlKey('Q')}),
       {kNameDialog}, {"home/mine.prj"}, mineProject, nullptr},
      {"the dialog cancelled saves nothing and says nothing; quitting then asks", false, false,
       Then({CtrlKey('S'), CancelDialog(), CtrlKey('Q'), Answer(IDNO)}), {kNameDialog, kSaveFirst}, {}, nullptr,
       nullptr},
      {"quitting with a new project asks whether to save, then its name", false, false,
       Then({CtrlKey('Q'), Answer(IDYES), Name("mine")}), {kSaveFirst, kNameDialog}, {"home/mine.prj"}, mineProject,
       nullptr},
      {"closing the window asks the same", false, false, Then({CloseMainWindow(), Answer(IDYES), Name("mine")}),
       {kSaveFirst, kNameDialog}, {"home/mine.prj"}, mineProject, nullptr},
      {"quitting, the name dialog cancelled: the program stays", false, false,
       Then({CtrlKey('Q'), Answer(IDYES), CancelDialog(), CtrlKey('Q'), Answer(IDNO)}),
       {kSaveFirst, kNameDialog, kSaveFirst}, {}, nullptr, nullptr},
      {"quitting cancelled, then without saving", false, false,
       Then({CtrlKey('Q'), Answer(IDCANCEL), CtrlKey('Q'), Answer(IDNO)}), {kSaveFirst, kSaveFirst}, {}, nullptr,
       nullptr},
      {"a name whose project file exists is asked about once, and kept", false, true,
       Then({CtrlKey('S'), Name("mine"), Answer(IDCANCEL), CtrlKey('Q'), Answer(IDNO)}),
       {kNameDialog, kProgramAsksToReplace, kSaveFirst}, {"home/mine.prj"}, nullptr, "home/mine.prj"},
      {"a name whose project file exists is asked about once, and replaced", false, true,
       Then({CtrlKey('S'), Name("mine"), Answer(IDOK), CtrlKey('Q')}), {kNameDialog, kProgramAsksToReplace},
       {"home/mine.bak", "home/mine.prj"}, mineProject, "home/mine.bak"},
      {"the project file itself chosen: only the dialog asks", false, true,
       Then({CtrlKey('S'), Name("mine.prj"), Answer(IDYES), CtrlKey('Q')}), {kNameDialog, kDialogAsksToReplace},
       {"home/mine.bak", "home/mine.prj"}, mineProject, "home/mine.bak"},
      {"once saved, Ctrl+S and quitting save into its file without a dialog", false, false,
       Then({CtrlKey('S'), Name("mine"), Change(), CtrlKey('S'), Change(), CtrlKey('Q'), Answer(IDYES)}),
       {kNameDialog, kSaveFirst}, {"home/mine.01.bak", "home/mine.bak", "home/mine.prj"}, mineProject, nullptr},
      {"Ctrl+S of a reopened project asks nothing", true, false, Then({Change(), CtrlKey('S'), CtrlKey('Q')}), {},
       {"home/Projekte/site.bak", "home/Projekte/site.prj"}, "c:\\Projekte\\site.prj", nullptr},
      {"quitting a changed reopened project asks once", true, false,
       Then({Change(), CtrlKey('Q'), Answer(IDYES)}), {kSaveFirst},
       {"home/Projekte/site.bak", "home/Projekte/site.prj"}, "c:\\Projekte\\site.prj", nullptr},
  };
  SetPageFunctions(&kWaitingPages);
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts as a first start: no settings, no project files.
    Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
    fs::remove(Host("vexa-env.dat"));
    fs::remove_all(Host("home"));
    fs::create_directories(Host("home/Projekte"));
    if (c.savedBefore) {
      Owned<T_Application> app = GetApplication();
      ASSERT_GT(ScanTutorial(app.get()), 0);
      ASSERT_TRUE(app->SaveProject("c:\\Projekte\\site.prj"));
      app->WriteSetting("prj", "path", "c:\\Projekte\\site.prj", kScopeArchive);
      app->CloseProject();
    }
    if (c.mineExists) WriteFile("home/mine.prj", "old");
    g_readsLeft = c.savedBefore ? 0 : 1;
    std::vector<std::string> seen;
    {
      ScreenUser user(c.user);
      RunApplication(nullptr);
      seen = user.seen();
      EXPECT_EQ(user.pending(), 0u);
    }

    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(ProjectFiles(), c.files);
    if (c.old != nullptr) {
      EXPECT_EQ(ReadBytes(c.old), "old");
    }
    Owned<T_Application> app = GetApplication();
    char value[512] = {};
    const bool remembered = app->ReadSetting("prj", "path", value, int32_t(sizeof value), nullptr, kScopeArchive);
    if (c.project != nullptr) {
      EXPECT_TRUE(remembered);
      EXPECT_STREQ(value, c.project);
      // The saved project is a whole one: it opens.
      IteratorHolder none(app->CurrentProject());
      ASSERT_EQ(none.get(), nullptr);
      EXPECT_TRUE(app->LoadProject(c.project));
      app->CloseProject();
    } else {
      EXPECT_FALSE(remembered) << value;
    }
    app.Reset();
    EXPECT_EQ(Application_UseCount(), 0);
  }
}

// "?" from the menu bar with the keys: Alt highlights "&Datei", Left wraps to "?", Down opens it on
// "Über ...", Down goes to "Hilfe", Return chooses it.
Actions MenuHelp() {
  return {{Where::MainWindow, [](HWND) {
             Press(VK_MENU);
             Press(VK_LEFT);
             Press(VK_DOWN);
             Press(VK_DOWN);
             Press(VK_RETURN);
           }}};
}

// Help that no browser can show (here: no help page below the folder the program was started in)
// is not a click into the void: a box says so and names the page.
TEST_F(ControllerTest, HelpThatNoBrowserCanOpenSaysSoInABoxThatNamesThePage) {
  const std::string box = "box " + std::string(VEXA_TEXT("Es konnte kein Browser geöffnet werden.\n")) +
                          SystemPath("help/de/index.htm");
  const struct {
    const char* what;
    bool helpPage;
    Actions user;
    std::vector<std::string> seen;
    int launches;
  } cases[] = {
      {"the page is there: the browser gets it", true, Then({MenuHelp(), CtrlKey('Q')}), {}, 1},
      {"the page is missing", false, Then({MenuHelp(), Answer(IDOK), CtrlKey('Q')}), {box}, 0},
  };
  SetPageFunctions(&kWaitingPages);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Headless_ResetShell();
    fs::remove_all(Host("help"));
    if (c.helpPage) WriteFile("help/de/index.htm", "<html><body>Hilfe</body></html>");
    g_readsLeft = 0;
    std::vector<std::string> seen;
    {
      ScreenUser user(c.user);
      RunApplication(nullptr);
      seen = user.seen();
      EXPECT_EQ(user.pending(), 0u);
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(Headless_ShellLaunchCount(), c.launches);
    EXPECT_EQ(Application_UseCount(), 0);
  }
}

}  // namespace
