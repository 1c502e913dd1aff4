// screen_shell_test.cpp — the shell services on the screen back end: the clipboard bridged to
// SDL's clipboard, SDL's file drops delivered as WM_DROPFILES, and files and addresses opened by
// a program that really starts.
//
// SDL's offscreen display keeps its clipboard text in the process, so what an edit field copies
// can be read back with SDL_GetClipboardText and what "another program" copies is put there with
// SDL_SetClipboardText. Drops are SDL events the tests push, as the display would send them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "win32/clipboard.h"
#include "win32/edit.h"
#include "win32/screen.h"
#include "testsupport/scratch_folder.h"
#include "win32/shellapi.h"
#include "wm_test_support.h"

using namespace wm_test;

namespace {

bool g_tick = false;
void Tick(HWND, UINT, UINT_PTR, DWORD) { g_tick = true; }

class ScreenShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Screen_Active());
    Recorder::Get() = Recorder();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = "ScreenShellClass";
    // Classes outlive each test here (nothing resets the screen back end): registered once.
    static bool registered = RegisterClassA(&wc) != 0;
    ASSERT_TRUE(registered);
    top_ = CreateWindowExA(0, "ScreenShellClass", "Vexa", WS_POPUP | WS_VISIBLE, 50, 60, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top_, nullptr);
    Run();
  }
  void TearDown() override {
    if (IsWindow(top_)) DestroyWindow(top_);
    Run();
    Recorder::Get() = Recorder();
  }

  // Runs the loop until a short timer fires, so pushed SDL events have arrived and been handled.
  void Run() {
    g_tick = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 5, Tick);
    ASSERT_NE(timer, 0u);
    MSG msg;
    for (int i = 0; i < 10000 && !g_tick; ++i) {
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_tick);
  }

  HWND Edit(const char* text) {
    return CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 200, 100,
                           top_, reinterpret_cast<HMENU>(uintptr_t(7)), nullptr, nullptr);
  }
  static std::string Text(HWND hwnd) {
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, int(sizeof(buffer)));
    return buffer;
  }
  static std::string Desktop() {
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
  }

  static void PushDrop(Uint32 type, Uint32 windowId, const char* file = nullptr) {
    SDL_Event ev{};
    ev.type = type;
    ev.drop.windowID = windowId;
    ev.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;  // the receiver frees it
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
  }

  // The names of every WM_DROPFILES top_ received, one list per drop (the drops are freed).
  std::vector<std::vector<std::string>> Drops() {
    std::vector<std::vector<std::string>> out;
    for (const Entry& e : Recorder::Get().log) {
      if (e.hwnd != top_ || e.msg != WM_DROPFILES) continue;
      HDROP drop = reinterpret_cast<HDROP>(e.wParam);
      std::vector<std::string> names;
      const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        char name[260] = {};
        DragQueryFileA(drop, i, name, sizeof(name));
        names.push_back(name);
      }
      DragFinish(drop);
      out.push_back(names);
    }
    return out;
  }

  HWND top_ = nullptr;
};

TEST_F(ScreenShellTest, CopiedTextReachesTheDesktopAsUtf8WithLineFeeds) {
  HWND e = Edit("Gr\xFC\xDF" "e\r\nzwei \x80");
  ASSERT_NE(e, nullptr);
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_COPY, 0, 0);
  EXPECT_EQ(Desktop(), "Gr\xC3\xBC\xC3\x9F" "e\nzwei \xE2\x82\xAC");
}

TEST_F(ScreenShellTest, DesktopTextPastesAsWindows1252WithCrLf) {
  ASSERT_EQ(SDL_SetClipboardText("\xC3\x84pfel\nBirnen\r\nKirschen"), 0);
  HWND e = Edit("");
  ASSERT_NE(e, nullptr);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "\xC4pfel\r\nBirnen\r\nKirschen");
  // The program's own clipboard calls see the same text.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "\xC4pfel\r\nBirnen\r\nKirschen");
  GlobalUnlock(h);
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ScreenShellTest, DesktopTextWithoutWindows1252CharactersIsNotPasted) {
  // An arrow has no Windows-1252 byte: nothing is made up for it, the field keeps its text.
  ASSERT_EQ(SDL_SetClipboardText("a \xE2\x86\x92 b"), 0);
  HWND e = Edit("bleibt");
  ASSERT_NE(e, nullptr);
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "bleibt");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
  // The desktop keeps what the other program put there.
  EXPECT_EQ(Desktop(), "a \xE2\x86\x92 b");
}

TEST_F(ScreenShellTest, FilesDroppedBetweenBeginAndCompleteArriveAsOneDrop) {
  DragAcceptFiles(top_, TRUE);
  const Uint32 id = Screen_WindowId(top_);
  ASSERT_NE(id, 0u);
  PushDrop(SDL_DROPBEGIN, id);
  PushDrop(SDL_DROPFILE, id, "/home/ann/site/index.htm");
  PushDrop(SDL_DROPFILE, id, "/home/ann/site/\xC3\xBC" "ber uns.htm");
  Run();
  EXPECT_TRUE(Drops().empty());  // nothing before the drop is complete
  PushDrop(SDL_DROPCOMPLETE, id);
  Run();
  const std::vector<std::vector<std::string>> drops = Drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], (std::vector<std::string>{"\\home\\ann\\site\\index.htm",
                                                "\\home\\ann\\site\\\xFC" "ber uns.htm"}));
}

TEST_F(ScreenShellTest, AFileDroppedWithoutBeginArrivesAlone) {
  DragAcceptFiles(top_, TRUE);
  const Uint32 id = Screen_WindowId(top_);
  PushDrop(SDL_DROPFILE, id, "/tmp/a.htm");
  PushDrop(SDL_DROPFILE, id, "/tmp/b.htm");
  Run();
  const std::vector<std::vector<std::string>> drops = Drops();
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0], std::vector<std::string>{"\\tmp\\a.htm"});
  EXPECT_EQ(drops[1], std::vector<std::string>{"\\tmp\\b.htm"});
}

TEST_F(ScreenShellTest, ADropOnAWindowThatTakesNoFilesIsNotDelivered) {
  const Uint32 id = Screen_WindowId(top_);
  PushDrop(SDL_DROPBEGIN, id);
  PushDrop(SDL_DROPFILE, id, "/tmp/a.htm");
  PushDrop(SDL_DROPCOMPLETE, id);
  Run();
  EXPECT_TRUE(Drops().empty());
  // A drop on no window of ours is not delivered either, and the next drop starts afresh.
  DragAcceptFiles(top_, TRUE);
  PushDrop(SDL_DROPBEGIN, 0);
  PushDrop(SDL_DROPFILE, 0, "/tmp/lost.htm");
  PushDrop(SDL_DROPCOMPLETE, 0);
  PushDrop(SDL_DROPBEGIN, id);
  PushDrop(SDL_DROPFILE, id, "/tmp/c.htm");
  PushDrop(SDL_DROPCOMPLETE, id);
  Run();
  const std::vector<std::vector<std::string>> drops = Drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], std::vector<std::string>{"\\tmp\\c.htm"});
}

// Opening: here the opener is started, so what it answers counts. The desktop's opener is a
// script of the test's own, the only program on the PATH.

class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* path = std::getenv("PATH"); path != nullptr) path_ = path;
    if (const char* browser = std::getenv("BROWSER"); browser != nullptr) browser_ = browser;
    unsetenv("BROWSER");
    std::filesystem::create_directory(folder_.Host("bin"));
    setenv("PATH", folder_.HostString("bin").c_str(), 1);
  }
  void TearDown() override {
    if (path_) setenv("PATH", path_->c_str(), 1);
    if (browser_) {
      setenv("BROWSER", browser_->c_str(), 1);
    } else {
      unsetenv("BROWSER");
    }
  }
  // The opener xdg-open: a shell script that notes its argument in the file "got" of the test's
  // folder, then runs the rest.
  void Opener(const std::string& rest) {
    const std::filesystem::path file = folder_.Host("bin/xdg-open");
    std::ofstream(file) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << folder_.HostString("got") << "'\n"
                        << rest << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  std::string Got() const {
    std::ifstream in(folder_.Host("got"));
    std::string line;
    std::getline(in, line);
    return line;
  }

  vexa_testing::ScratchFolder folder_{"vexa-opener"};

 private:
  std::optional<std::string> path_;
  std::optional<std::string> browser_;
};

TEST_F(OpenerTest, AnOpenerThatFailsOrCannotStartIsReportedAndOneStillRunningCountsAsOpened) {
  const struct {
    const char* what;
    const char* opener;  // the rest of the opener script; null: there is no opener
    bool page;           // a web page of the test's folder, else an address
    bool opened;
    bool afterTheWatch;  // answered only once the opener was watched long enough
  } rows[] = {
      {"it opens and ends", "exit 0", false, true, false},
      {"it finds no program for the name", "exit 3", false, false, false},
      {"it finds no browser for the page", "exit 3", true, false, false},
      {"it is killed", "kill -9 $$", false, false, false},
      {"the browser itself keeps running", "exec /bin/sleep 4", false, true, true},
      {"there is none", nullptr, false, false, false},
  };
  std::ofstream(folder_.Host("seite.htm")) << "<html></html>";
  std::string page = folder_.HostString("seite.htm");
  for (char& c : page) {
    if (c == '/') c = '\\';
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove(folder_.Host("bin/xdg-open"));
    std::filesystem::remove(folder_.Host("got"));
    if (row.opener != nullptr) Opener(row.opener);
    const char* file = row.page ? page.c_str() : "https://www.example.org/vexa/";
    const auto start = std::chrono::steady_clock::now();
    const auto code = reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, nullptr, file, nullptr, nullptr, 5));
    const auto took = std::chrono::steady_clock::now() - start;
    if (row.opened) {
      EXPECT_GT(code, 32);
    } else {
      EXPECT_EQ(code, SE_ERR_NOASSOC);
    }
    if (row.opener != nullptr) {
      EXPECT_EQ(Got(), row.page ? "file://" + folder_.HostString("seite.htm") : std::string(file));
    }
    // A failure is answered as soon as the opener ends; the watch lasts two seconds.
    if (row.afterTheWatch) {
      EXPECT_GE(took, std::chrono::milliseconds(1900));
      EXPECT_LT(took, std::chrono::milliseconds(3900));
    } else {
      EXPECT_LT(took, std::chrono::milliseconds(1900));
    }
  }
}

}  // namespace
