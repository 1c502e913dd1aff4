// main_window_test.cpp — the main window: layout and view operations, commands, keys and the wait,
// placement, and a picture of it.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "support/app_fixture.h"
#include "win32/headless.h"
#include "win32/tabctrl.h"
#include "win32/user.h"

namespace {

// A page view that records the commands it is offered and when it is shown and hidden.
class PageView : public T_View {
 public:
  explicit PageView(std::vector<int32_t>* commands) : commands_(commands), label_(nullptr, "Seite") {}
  void Release() override { delete this; }
  IDC_GuiInterface* GetGadget() override { return &label_; }
  bool OnCommand(int32_t id) override {
    commands_->push_back(id);
    return true;
  }
  void SetOwner(T_View* view) override { owner = view; }
  void OnShow() override { ++shows; }
  void OnHide() override { ++hides; }
  T_View* owner = nullptr;
  int shows = 0;
  int hides = 0;

 private:
  std::vector<int32_t>* commands_;
  IDC_Label label_;
};

int Children(IDC_GuiInterface* group) {
  int n = 0;
  for (IDC_ChildPosition p = group->NextChild(nullptr); p != nullptr; p = group->NextChild(p)) ++n;
  return n;
}

std::string WindowText(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, int(sizeof text));
  return text;
}

class MainWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
    window_ = static_cast<T_MainWindow*>(app_->GetMainWindow());
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    app_.Reset();
    AppTest::TearDown();
  }
  // The eight pages with their images, a recording page view, the window open.
  PageView* OpenWithPages() {
    const char* names[8] = {"Einlesen", "Texteingabe", "Schreiben", "Sprachen",
                            VEXA_TEXT("Übersicht"), "Export", "Import", "Aktualisierung"};
    for (int32_t page = 0; page < 8; ++page) {
      window_->SetTabImage(GetUiResources()->Medium(kPageImages[page]), 0);
      window_->SetText(names[page], page);
    }
    auto* view = new PageView(&commands_);
    window_->SetView(Owned<T_View>(view));
    window_->Open();
    // Room for all eight tabs.
    SetWindowPos(window_->GetHwnd(), nullptr, 0, 0, 760, 520, SWP_NOZORDER);
    Process();
    return view;
  }
  void Process() {
    IDC_LoopControl control{nullptr, false};
    window_->frame().RunLoop(control);
  }
  static void Key(int vk) {
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
  }
  // Ctrl with a key, each change taken in before the next, as a user types (the toolkit reads
  // the Ctrl key's state when it takes a key message in).
  void CtrlKey(int vk) {
    Headless_Key(VK_CONTROL, TRUE);
    Process();
    Headless_Key(vk, TRUE);
    Process();
    Headless_Key(vk, FALSE);
    Process();
    Headless_Key(VK_CONTROL, FALSE);
  }
  static void Click(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
  }
  void EnableAll() {
    for (int32_t id = 0; id < T_MainWindow::kCommandStates; ++id) window_->EnableCommand(id, true);
  }

  Owned<T_Application> app_;
  T_MainWindow* window_ = nullptr;
  std::vector<int32_t> commands_;
};

TEST_F(MainWindowTest, ToolbarGroupsButtonsAndMenus) {
  OpenWithPages();
  // Four tool groups: the buttons, then a bar.
  const int expected[4] = {4, 6, 4, 2};
  for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(Children(&window_->toolGroup(g)), expected[g]) << g;
  const int32_t buttons[] = {1, 2, 4, 9, 7, 8, 10, 12, 19, 18, 20, 13};
  for (int32_t id : buttons) ASSERT_NE(window_->ToolButton(id), nullptr) << id;
  EXPECT_STREQ(window_->ToolButton(4)->GetToolTipText(), "Projekt sichern (Ctrl-S)");
  EXPECT_STREQ(window_->ToolButton(1)->GetToolTipText(), "neues Projekt beginnen");
  EXPECT_EQ(window_->ToolButton(4)->normalLook.image, app_->GetCommandImage(4, 1));
  EXPECT_EQ(window_->ToolButton(3), nullptr);
  // Menu entries with their texts.
  ASSERT_NE(window_->MenuEntry(6), nullptr);
  EXPECT_STREQ(window_->MenuEntry(6)->label().Text(), "Beenden\tCtrl-Q   ");
  EXPECT_STREQ(window_->MenuEntry(3)->label().Text(), "Schliessen");
  for (int32_t id : {1, 2, 3, 4, 5, 6, 12, 9, 7, 8, 10, 19, 20, 18, 21, 22, 11, 28, 26, 27, 29, 30}) {
    EXPECT_NE(window_->MenuEntry(id), nullptr) << id;
  }
  for (int32_t id : {13, 14, 15, 16, 17, 23, 24}) EXPECT_EQ(window_->MenuEntry(id), nullptr) << id;
  EXPECT_NE(GetMenu(window_->GetHwnd()), nullptr);
  // Tool panels 1 to 3 can be hidden; other numbers change nothing.
  EXPECT_TRUE(window_->ShowPanel(2, false));
  EXPECT_EQ(window_->ToolButton(19)->GetHwnd(), nullptr);
  EXPECT_TRUE(window_->ShowPanel(2, true));
  EXPECT_NE(window_->ToolButton(19)->GetHwnd(), nullptr);
  EXPECT_TRUE(window_->ShowPanel(9, false));
}

TEST_F(MainWindowTest, AnswerRowShowsOnlyTheWantedButtons) {
  struct Row {
    bool ok;
    bool cancel;
  };
  for (const Row& r : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
    window_->ShowOkButton(r.ok);
    window_->ShowCancelButton(r.cancel);
    window_->Open();
    EXPECT_EQ(window_->okButton().GetHwnd() != nullptr, r.ok);
    EXPECT_EQ(window_->cancelButton().GetHwnd() != nullptr, r.cancel);
  }
  window_->SetStatus("Starten");
  EXPECT_EQ(WindowText(window_->okButton().GetHwnd()), "Starten");
  window_->SetStatus(nullptr);
  EXPECT_EQ(WindowText(window_->okButton().GetHwnd()), "ok");
}

TEST_F(MainWindowTest, PageEntriesForSomePagesCarryTheirIndexes) {
  window_->SetText("Einlesen", 0);
  window_->SetText("Sprachen", 3);
  window_->SetText("Export", 5);
  EXPECT_EQ(window_->tabs().KeyAt(0), 0);
  EXPECT_EQ(window_->tabs().KeyAt(1), 3);
  EXPECT_EQ(window_->tabs().KeyAt(2), 5);
  EXPECT_EQ(window_->tabs().KeyAt(3), -1);
  EXPECT_EQ(window_->pageList().KeyAt(2), 5);
  EXPECT_EQ(window_->pageList().KeyAt(3), -1);
  for (int32_t page : {0, 3, 5}) EXPECT_NE(window_->WindowEntry(page), nullptr) << page;
  for (int32_t page : {1, 2, 4, 6, 7}) EXPECT_EQ(window_->WindowEntry(page), nullptr) << page;
  window_->SetCurrentPage(3);
  EXPECT_TRUE(window_->WindowEntry(3)->IsChecked());
  EXPECT_FALSE(window_->WindowEntry(0)->IsChecked());
  window_->Open();
  EXPECT_EQ(window_->tabs().GetSelection()->key, 3);
  const HWND tabs = window_->tabs().GetHwnd();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);  // the second tab
  EXPECT_EQ(window_->pageList().GetSelection()->key, 3);
  EXPECT_EQ(window_->GetCurrentPage(), 3);

  // ClearTabs with 0 changes nothing; with -1 every entry and the menu bar go.
  window_->ClearTabs(0);
  EXPECT_EQ(window_->tabs().KeyAt(2), 5);
  window_->ClearTabs(-1);
  EXPECT_EQ(window_->tabs().KeyAt(0), -1);
  EXPECT_EQ(window_->pageList().KeyAt(0), -1);
  EXPECT_EQ(window_->WindowEntry(0), nullptr);
  EXPECT_EQ(GetMenu(window_->GetHwnd()), nullptr);
}

TEST_F(MainWindowTest, PageViewAndTitle) {
  PageView* view = OpenWithPages();
  EXPECT_EQ(window_->GetView(), view);
  EXPECT_EQ(view->owner, window_);
  EXPECT_EQ(Children(&window_->tabs()), 1);
  window_->SetView(Owned<T_View>());  // an empty page view leaves the tab area empty
  EXPECT_EQ(window_->GetView(), nullptr);
  EXPECT_EQ(Children(&window_->tabs()), 0);

  window_->SetTitle("c:\\site\\projekt.prj");
  EXPECT_EQ(WindowText(window_->GetHwnd()), "Vexa - c:\\site\\projekt.prj ");
  app_->SetModified(true);
  window_->SetTitle("c:\\site\\projekt.prj");
  EXPECT_EQ(WindowText(window_->GetHwnd()), "Vexa - c:\\site\\projekt.prj*");
  window_->SetTitle(nullptr);
  EXPECT_EQ(WindowText(window_->GetHwnd()), "Vexa - *");
  EXPECT_EQ(window_->GetGadget(), &window_->frame());
}

TEST_F(MainWindowTest, ReleaseBeforeShutdownLeavesTheWindow) {
  OpenWithPages();
  const HWND hwnd = window_->GetHwnd();
  { Owned<T_View> held(app_->GetMainWindow()); }  // a holder that lets go
  window_->Release();
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(app_->GetMainWindow(), window_);
  EXPECT_EQ(app_->PeekMainWindow(), window_);
  EXPECT_EQ(app_->GetOwnerWindow(), hwnd);
  // The close box never destroys it either.
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(window_->IsQuitRequested());
  // Only the application object's end does.
  app_.Reset();
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(MainWindowTest, KeysBecomeCommands) {
  OpenWithPages();
  ASSERT_EQ(GetActiveWindow(), window_->GetHwnd());
  struct Row {
    const char* what;
    int vk;
    int32_t disabled;  // the command disabled first, 0 none
    bool ends;
    int32_t pending;
    bool quit;
    int beeps;
    std::vector<int32_t> page;
  };
  const Row rows[] = {
      {"Ctrl+A", 'A', 0, false, 0, false, 0, {14}},
      {"Ctrl+C", 'C', 0, false, 0, false, 0, {7}},
      {"Ctrl+F", 'F', 0, false, 0, false, 0, {19}},
      {"Ctrl+G", 'G', 0, false, 0, false, 0, {18}},
      {"Ctrl+J, not in the table", 'J', 0, false, 0, false, 0, {19}},
      {"Ctrl+O", 'O', 0, true, 2, false, 0, {}},
      {"Ctrl+Q", 'Q', 0, true, 6, true, 0, {}},
      {"Ctrl+R", 'R', 0, false, 0, false, 0, {20}},
      {"Ctrl+S", 'S', 0, true, 4, false, 0, {}},
      {"Ctrl+V", 'V', 0, false, 0, false, 0, {8}},
      {"Ctrl+X", 'X', 0, false, 0, false, 0, {9}},
      {"Ctrl+Z", 'Z', 0, false, 0, false, 0, {12}},
      {"Ctrl+Left", VK_LEFT, 0, false, 0, false, 0, {17}},
      {"Ctrl+Right", VK_RIGHT, 0, false, 0, false, 0, {16}},
      {"Ctrl+Delete", VK_DELETE, 0, false, 0, false, 0, {10}},
      {"Ctrl+S disabled", 'S', 4, false, 0, false, 1, {}},
      {"Ctrl+C disabled", 'C', 7, false, 0, false, 1, {}},
      {"Ctrl+Left disabled", VK_LEFT, 17, false, 0, false, 1, {}},
      {"Ctrl+B, no command", 'B', 0, false, 0, false, 0, {}},
      {"Ctrl+F5, no command", VK_F5, 0, false, 0, false, 0, {}},
      {"Ctrl+Escape, no command", VK_ESCAPE, 0, false, 0, false, 0, {}},
      {"Ctrl+Home, no command", VK_HOME, 0, false, 0, false, 0, {}},
  };
  for (const Row& r : rows) {
    window_->Open();
    EnableAll();
    if (r.disabled != 0) window_->EnableCommand(r.disabled, false);
    commands_.clear();
    const int beeps = Headless_BeepCount();
    CtrlKey(r.vk);
    Process();
    EXPECT_EQ(window_->answered(), r.ends) << r.what;
    EXPECT_EQ(window_->GetCommand(), r.pending) << r.what;
    EXPECT_EQ(window_->IsQuitRequested(), r.quit) << r.what;
    EXPECT_EQ(Headless_BeepCount() - beeps, r.beeps) << r.what;
    EXPECT_EQ(commands_, r.page) << r.what;
    if (r.ends) {
      EXPECT_TRUE(window_->Wait()) << r.what;  // ended, not with "Ok"
    }
  }
}

TEST_F(MainWindowTest, TypedCharactersBeepOnTheTextEntryPageOnly) {
  OpenWithPages();
  struct Row {
    int32_t page;
    bool repeat;
    int beeps;
  };
  for (const Row& r : {Row{1, false, 1}, Row{1, true, 1}, Row{0, false, 0}, Row{3, true, 0}}) {
    window_->SetCurrentPage(r.page);
    window_->Open();
    const int beeps = Headless_BeepCount();
    Headless_Key('K', TRUE);
    if (r.repeat) Headless_Key('K', TRUE);  // held: auto-repeat
    Headless_Key('K', FALSE);
    Process();
    EXPECT_EQ(Headless_BeepCount() - beeps, r.beeps) << r.page << " " << r.repeat;
    EXPECT_FALSE(window_->answered());
  }
}

TEST_F(MainWindowTest, ButtonsMenusAndEnableStates) {
  OpenWithPages();
  window_->ShowOkButton(true);
  window_->ShowCancelButton(true);
  window_->Open();
  EnableAll();
  // A toolbar button: a command that ends the wait, a page command that does not.
  Click(window_->ToolButton(4)->GetHwnd());
  Process();
  EXPECT_TRUE(window_->answered());
  EXPECT_EQ(window_->GetCommand(), 4);
  window_->Open();
  Click(window_->ToolButton(7)->GetHwnd());
  Process();
  EXPECT_FALSE(window_->answered());
  EXPECT_EQ(commands_, std::vector<int32_t>{7});
  // Disabled: the button and the menu entry follow, once per change.
  window_->EnableCommand(4, false);
  window_->EnableCommand(4, false);
  EXPECT_EQ(window_->CommandState(4), 0);
  EXPECT_FALSE(IsWindowEnabled(window_->ToolButton(4)->GetHwnd()));
  EXPECT_FALSE(window_->MenuEntry(4)->IsEnabled());
  Click(window_->ToolButton(4)->GetHwnd());
  Process();
  EXPECT_FALSE(window_->answered());
  window_->EnableCommand(4, true);
  EXPECT_TRUE(IsWindowEnabled(window_->ToolButton(4)->GetHwnd()));
  EXPECT_TRUE(window_->MenuEntry(4)->IsEnabled());
  // Only some ids have gadgets; others store their state; ids outside 0-31 change nothing.
  window_->EnableCommand(13, false);
  EXPECT_FALSE(IsWindowEnabled(window_->ToolButton(13)->GetHwnd()));
  window_->EnableCommand(1, false);
  EXPECT_EQ(window_->CommandState(1), 0);
  EXPECT_TRUE(IsWindowEnabled(window_->ToolButton(1)->GetHwnd()));
  window_->EnableCommand(32, false);
  window_->EnableCommand(-1, false);
  EXPECT_EQ(window_->CommandState(32), -1);
  // The answer row: "Ok" ends with the positive answer, "Abbrechen" without.
  Click(window_->okButton().GetHwnd());
  Process();
  EXPECT_FALSE(window_->Wait());
  EXPECT_TRUE(window_->WaitOk());
  window_->Open();
  Click(window_->cancelButton().GetHwnd());
  Process();
  EXPECT_TRUE(window_->Wait());
  EXPECT_EQ(window_->GetCommand(), 0);
  // A menu entry's choice: the page command goes to the page, "Beenden" quits leaving the
  // pending command as it was.
  window_->Open();
  commands_.clear();
  window_->MenuEntry(12)->OnCommand();
  EXPECT_FALSE(window_->answered());
  EXPECT_EQ(commands_, std::vector<int32_t>{12});
  window_->MenuEntry(2)->OnCommand();
  EXPECT_TRUE(window_->answered());
  EXPECT_EQ(window_->GetCommand(), 2);
  window_->Open();
  window_->MenuEntry(6)->OnCommand();
  EXPECT_TRUE(window_->IsQuitRequested());
  EXPECT_TRUE(window_->Wait());
  EXPECT_EQ(window_->GetCommand(), 0);
}

TEST_F(MainWindowTest, BeendenThroughTheMenuBar) {
  OpenWithPages();
  // Alt+D opens "&Datei"; Up wraps to its last entry, "Beenden"; Return chooses it.
  Key(VK_MENU);
  Key('D');
  Key(VK_UP);
  Key(VK_RETURN);
  Process();
  EXPECT_TRUE(window_->IsQuitRequested());
  EXPECT_TRUE(window_->answered());
  EXPECT_EQ(window_->GetCommand(), 0);
}

TEST_F(MainWindowTest, PagesChosenInTabsListAndWindowMenu) {
  OpenWithPages();
  // The current page chosen again changes nothing.
  window_->WindowEntry(0)->OnCommand();
  EXPECT_FALSE(window_->answered());
  EXPECT_TRUE(window_->WindowEntry(0)->IsChecked());
  const HWND tabs = window_->tabs().GetHwnd();
  auto clickTab = [&](int index) {
    RECT tab{};
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&tab)));
    POINT p{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    ClientToScreen(tabs, &p);
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Process();
  };
  // The tab of the current page, clicked: nothing.
  clickTab(0);
  EXPECT_FALSE(window_->answered());
  // The tab of page 3, clicked.
  clickTab(3);
  EXPECT_TRUE(window_->answered());
  EXPECT_TRUE(window_->Wait());
  EXPECT_EQ(window_->GetCurrentPage(), 3);
  EXPECT_EQ(window_->GetCommand(), 0);  // no command: the controller takes the new page
  EXPECT_TRUE(window_->WindowEntry(3)->IsChecked());
  EXPECT_FALSE(window_->WindowEntry(0)->IsChecked());
  // "&Fenster" entries carry page indexes 1 to 6 that are also command ids: choosing "Import"
  // (page 6) selects that page and never quits.
  window_->Open();
  window_->WindowEntry(6)->OnCommand();
  EXPECT_EQ(window_->GetCurrentPage(), 6);
  EXPECT_FALSE(window_->IsQuitRequested());
  EXPECT_EQ(window_->GetCommand(), 0);
  EXPECT_TRUE(window_->WindowEntry(6)->IsChecked());
}

TEST_F(MainWindowTest, WaitKeepsItsAnswerAndRunResets) {
  OpenWithPages();
  window_->ExecuteCommand(kCmdOpen);
  EXPECT_TRUE(window_->Wait());
  EXPECT_TRUE(window_->Wait());  // again: the same answer at once
  EXPECT_EQ(window_->GetCommand(), kCmdOpen);
  window_->Run();
  EXPECT_EQ(window_->GetCommand(), 0);
  EXPECT_FALSE(window_->answered());
  EXPECT_FALSE(window_->IsQuitRequested());
  window_->EndWaitOk();
  EXPECT_FALSE(window_->Wait());
  window_->EndWaitCancel();
  EXPECT_TRUE(window_->Wait());
  // A modal wait returns with the answer that ends it.
  struct Quit {
    static void Close(void* data) {
      Headless_SetIdleHook(nullptr, nullptr);
      PostMessageA(static_cast<T_MainWindow*>(data)->GetHwnd(), WM_CLOSE, 0, 0);
    }
  };
  window_->Open();
  window_->SetOption(true);
  Headless_SetIdleHook(&Quit::Close, window_);
  EXPECT_TRUE(window_->Wait());
  EXPECT_TRUE(window_->IsQuitRequested());
  Headless_SetIdleHook(nullptr, nullptr);
}

TEST_F(MainWindowTest, PlacementIsSavedOnHideAndRestoredOnShow) {
  PageView* view = OpenWithPages();
  const HWND hwnd = window_->GetHwnd();
  SetWindowPos(hwnd, nullptr, 40, 30, 500, 400, SWP_NOZORDER);
  window_->OnHide();
  EXPECT_EQ(view->hides, 1);
  char stored[64] = {};
  ASSERT_TRUE(app_->ReadSetting("mainwin", "rect", stored, int32_t(sizeof stored), nullptr, kScopeArchive));
  EXPECT_STREQ(stored, "40:30:500:400,0");
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
  window_->OnShow();
  EXPECT_EQ(view->shows, 1);
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(r.bottom - r.top, 400);

  // Placements the desktop cannot show are left out.
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const std::string outside = std::to_string(desktop.right + 10) + ":10:300:200,0";
  for (const std::string& bad : {std::string("nonsense"), std::string("10:10:300:200"), std::string("10:10:0:200,0"),
                                 std::string("10:10:300:40000,0"), std::string("10:10:300:200,0x"),
                                 std::string("-5000:-5000:300:200,0"), outside}) {
    app_->WriteSetting("mainwin", "rect", bad.c_str(), kScopeArchive);
    SetWindowPos(hwnd, nullptr, 40, 30, 500, 400, SWP_NOZORDER);
    window_->RestoreRect();
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 40) << bad;
    EXPECT_EQ(r.right - r.left, 500) << bad;
  }
  // A missing placement leaves the window where it is too.
  Moruna_Remove_tpsi(nullptr, nullptr, "envarc/mainwin", 1);
  window_->RestoreRect();
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 40);
}

TEST_F(MainWindowTest, TheFirstOpeningTakesThreeQuartersOfTheDesktop) {
  // A frame opens at the size its first layout asks for, far too small for the text entry's
  // editors; the first opening grows it, a stored placement then replaces that.
  window_->SetView(Owned<T_View>(new PageView(&commands_)));
  window_->Open();
  RECT desktop{};
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
  RECT r{};
  GetWindowRect(window_->GetHwnd(), &r);
  EXPECT_GE(r.right - r.left, (desktop.right - desktop.left) * 3 / 4);
  EXPECT_GE(r.bottom - r.top, (desktop.bottom - desktop.top) * 3 / 4);
  EXPECT_LE(r.right, desktop.right);
  EXPECT_LE(r.bottom, desktop.bottom);

  // Opened again (every page turn opens it), the frame keeps the size the user gave it.
  SetWindowPos(window_->GetHwnd(), nullptr, 10, 10, 500, 400, SWP_NOZORDER);
  window_->Open();
  GetWindowRect(window_->GetHwnd(), &r);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(r.bottom - r.top, 400);
}

TEST_F(MainWindowTest, PictureWithMenusToolbarAndPages) {
  OpenWithPages();
  window_->SetTitle("tutorial\\Sitorama.prj");
  window_->ShowOkButton(true);
  window_->ShowCancelButton(true);
  window_->Open();
  UpdateWindow(window_->GetHwnd());
  const std::string png = std::string(VEXA_APP_TEST_OUTPUT) + "/main_window.png";
  EXPECT_TRUE(Headless_WritePng(window_->GetHwnd(), png.c_str()));
  EXPECT_TRUE(std::filesystem::exists(png));
}

TEST_F(MainWindowTest, ShiftedAndAltKeysAndInputUnderAModalWindow) {
  OpenWithPages();
  EnableAll();
  // Shift with Ctrl+S is still Ctrl+S; Alt+S opens no menu of ours and queues nothing.
  Headless_Key(VK_SHIFT, TRUE);
  Process();
  CtrlKey('S');
  Headless_Key(VK_SHIFT, FALSE);
  Process();
  EXPECT_EQ(window_->GetCommand(), kCmdSave);
  window_->Open();
  Headless_Key(VK_MENU, TRUE);
  Process();
  Key('S');
  Process();
  Headless_Key(VK_MENU, FALSE);
  Key(VK_ESCAPE);
  Process();
  EXPECT_FALSE(window_->answered());
  // While a busy window stands over it, the main window takes neither clicks nor keys.
  window_->Open();
  Owned<T_View> busy = app_->CreateBusyWindow();
  busy->Open();
  busy->Refresh();
  ASSERT_FALSE(IsWindowEnabled(window_->GetHwnd()));
  Click(window_->ToolButton(kCmdSave)->GetHwnd());
  CtrlKey('O');
  busy->Wait();
  busy->Close();
  Process();
  EXPECT_FALSE(window_->answered());
  EXPECT_EQ(window_->GetCommand(), 0);
}

}  // namespace
