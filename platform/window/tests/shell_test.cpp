// shell_test.cpp — files dropped on windows, and opening files and addresses (ShellExecuteA).
//
// Drops are made as the desktop makes them (host names, file addresses) through the headless
// test interface and read back the way the toolkit reads them: the posted WM_DROPFILES, then
// DragQueryFileA with a 2048-byte buffer, then DragFinish. ShellExecuteA starts nothing on the
// headless back end; the tests read the argument vector it would have started.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "win32/headless_shell.h"
#include "win32/shellapi.h"
#include "wm_test_support.h"

namespace {

using wm_test::Entry;

// Fixture for drops and launches. A drop goes in through Drop, is posted to a window, comes back
// as a handle from Drops after the message loop has run, and is read by Names. The test that took
// a handle from Drops also has to finish it, because TearDown finds just those still in the queue.
class ShellTest : public wm_test::WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // Recorded launches outlast a test, and the tests below count them from 0.
    Headless_ResetShell();
  }
  void TearDown() override {
    // Drops never read would stay allocated: finish every one the test left in the queue.
    MSG m;
    // The null window takes drops for any window of this thread, and the message filter leaves
    // other messages alone. The messages are removed without being dispatched, so no window
    // procedure sees a handle that is finished in the next line.
    while (PeekMessageA(&m, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) {
      DragFinish(reinterpret_cast<HDROP>(m.wParam));
    }
    Headless_ResetShell();
    // The base fixture is taken down last, so that the loop above still runs on a working queue.
    WmTest::TearDown();
  }

  /// Pumps and answers the drops that arrived: (window, drop handle), in order.
  std::vector<std::pair<HWND, HDROP>> Drops() {
    // The drop is a posted message, so it reaches the recorder's log when the loop runs and not
    // before.
    Pump();
    std::vector<std::pair<HWND, HDROP>> out;
    // The log is read from its last Clear and is not emptied here. A second call in one test would
    // answer the earlier drops again, with handles that may be finished by then; tests that drop
    // in a loop therefore clear the recorder first.
    for (const Entry& e : Rec().log) {
      if (e.msg == WM_DROPFILES) out.push_back({e.hwnd, reinterpret_cast<HDROP>(e.wParam)});
    }
    return out;
  }

  /// The names of a drop as the toolkit reads them.
  static std::vector<std::string> Names(HDROP drop) {
    std::vector<std::string> names;
    // The index 0xFFFFFFFF asks for the number of names instead of a name.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char buffer[2048];
      UINT n = DragQueryFileA(drop, i, buffer, sizeof buffer);
      // The answer is the copied length without the zero, so a name longer than the buffer arrives
      // here cut to 2047 characters.
      names.emplace_back(buffer, n);
    }
    return names;
  }

  // The point is in client coordinates of hwnd and may be negative, which puts it on the frame.
  // FALSE means that nothing was posted: no window took the drop, or no name was usable.
  BOOL Drop(HWND hwnd, int x, int y, const std::vector<const char*>& names) {
    return Headless_DropFiles(hwnd, x, y, names.data(), int(names.size()));
  }
};

// ---------------------------------------------------------------------------------------------
// Dropped files
// ---------------------------------------------------------------------------------------------

TEST_F(ShellTest, DropOfThreeFilesArrivesPostedInTheDesktopsOrder) {
  HWND top = Top(100, 100, 200, 150);
  DragAcceptFiles(top, TRUE);
  // Switching the style on sends WM_STYLECHANGED, which the recorder logs too, so the log starts
  // afresh for the drop.
  Rec().Clear();
  // b.htm stands before a.htm, so a list sorted by name would fail the comparison below.
  ASSERT_TRUE(Drop(top, 20, 30, {"/home/ann/site/b.htm", "/home/ann/site/a.htm", "/tmp/c.txt"}));
  // Posted, not sent: nothing has reached the window before the loop runs.
  EXPECT_EQ(Rec().Count(top, WM_DROPFILES), 0);
  auto drops = Drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, top);
  HDROP drop = drops[0].second;
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 3u);
  EXPECT_EQ(Names(drop), (std::vector<std::string>{"\\home\\ann\\site\\b.htm",
                                                    "\\home\\ann\\site\\a.htm", "\\tmp\\c.txt"}));
  // Starting from -1,-1 exposes a call that answers TRUE without writing the point.
  POINT p{-1, -1};
  EXPECT_TRUE(DragQueryPoint(drop, &p));
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 30);
  DragFinish(drop);
  // A finished drop names nothing: no count, and an empty text for a name.
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  // The old text shows that the failed query writes an empty string and does not leave the buffer
  // as it was.
  char buffer[16] = "stale";
  EXPECT_EQ(DragQueryFileA(drop, 0, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ShellTest, DragQueryFileLengthsCutsAndBadIndexes) {
  HWND top = Top(0, 0, 100, 100);
  DragAcceptFiles(top, TRUE);
  // 5 characters of folder and 3000 of name make 3005, which is more than the toolkit's buffer
  // holds.
  std::string longName = "/tmp/" + std::string(3000, 'x');
  ASSERT_TRUE(Drop(top, 5, 5, {"/tmp/abcdef", longName.c_str()}));
  auto drops = Drops();
  ASSERT_EQ(drops.size(), 1u);
  HDROP drop = drops[0].second;
  // A null buffer asks for the length without the zero.
  EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 11u);
  // The length query reports the full name, even though a 2048-byte buffer could not take it.
  EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 3005u);
  // A short buffer gets the start of the name and a zero.
  char small[5];
  // Five bytes hold four characters and the zero. The answer counts what was copied, 4, and not
  // the 11 characters of the whole name.
  EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 4u);
  EXPECT_STREQ(small, "\\tmp");
  // The toolkit's 2048-byte buffer cuts a longer name to 2047 characters.
  std::vector<char> buffer(2048, '#');
  EXPECT_EQ(DragQueryFileA(drop, 1, buffer.data(), 2048), 2047u);
  // The buffer was filled with '#', so this zero was written by the call.
  EXPECT_EQ(buffer[2047], '\0');
  EXPECT_EQ(std::string(buffer.data(), 5), "\\tmp\\");
  // An index past the end is a failed query: 0 and the empty text.
  char other[8] = "stale";
  // The drop holds the indexes 0 and 1, so 2 is the first bad one.
  EXPECT_EQ(DragQueryFileA(drop, 2, other, sizeof other), 0u);
  EXPECT_STREQ(other, "");
  // A null drop answers a count of 0, as a finished one does.
  EXPECT_EQ(DragQueryFileA(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
  DragFinish(drop);
}

// A name as the desktop hands it over, and the name that the receiver must read: backslashes for
// slashes, percent escapes undone, and UTF-8 turned into Windows-1252.
struct HostNameRow {
  const char* host;
  const char* expected;  // null: the name cannot be handled and is left out
};

TEST_F(ShellTest, DroppedHostNamesTakeTheSystemsForm) {
  // "%C3%9C" is the UTF-8 form of U+00DC, which Windows-1252 stores as the byte 0xDC; the euro
  // sign E2 82 AC becomes 0x80. The literal is split after \xDC because a hex escape takes in all
  // the hex digits that follow, and the b and e of "ber" are hex digits.
  const HostNameRow rows[] = {
      {"/home/ann/a.htm", "\\home\\ann\\a.htm"},
      {"file:///home/ann/a%20b.htm", "\\home\\ann\\a b.htm"},
      {"file://localhost/tmp/x", "\\tmp\\x"},
      {"FILE:///tmp/y", "\\tmp\\y"},
      {"file:///tmp/%C3%9Cber%20uns.htm", "\\tmp\\\xDC" "ber uns.htm"},
      {"/tmp/caf\xC3\xA9", "\\tmp\\caf\xE9"},
      {"/tmp/\xE2\x82\xAC", "\\tmp\\\x80"},
      {"file://otherhost/tmp/x", nullptr},
      {"http://example.com/a.htm", nullptr},
      {"relative/name.txt", nullptr},
      {"", nullptr},
      {"/tmp/\xE4\xB8\xAD.txt", nullptr},  // no Windows-1252 byte for it
      {"/tmp/bad\xFF", nullptr},           // not UTF-8
      {"/tmp/a\\b", nullptr},              // '\' would split the name
      {"/tmp/c:d", nullptr},
      {"file:///tmp/%zz", nullptr},
      {"file:///tmp/%4", nullptr},
      {"file:///tmp/%00x", nullptr},
  };
  HWND top = Top(0, 0, 100, 100);
  DragAcceptFiles(top, TRUE);
  for (const HostNameRow& row : rows) {
    SCOPED_TRACE(row.host);
    Rec().Clear();
    // Earlier rows with unusable names have raised the counter already, so the row compares the
    // difference and not the total.
    const int beeps = Headless_BeepCount();
    // Each name goes with a good one, so the drop arrives either way.
    BOOL ok = Drop(top, 1, 1, {"/tmp/first", row.host});
    ASSERT_TRUE(ok);
    auto drops = Drops();
    ASSERT_EQ(drops.size(), 1u);
    std::vector<std::string> names = Names(drops[0].second);
    // Names has copied the texts into strings, so the drop can be finished before they are
    // compared.
    DragFinish(drops[0].second);
    if (row.expected != nullptr) {
      EXPECT_EQ(names, (std::vector<std::string>{"\\tmp\\first", row.expected}));
      EXPECT_EQ(Headless_BeepCount(), beeps);
    } else {
      EXPECT_EQ(names, (std::vector<std::string>{"\\tmp\\first"}));
      // The unusable name costs one beep and is left out, while its good neighbour still arrives.
      EXPECT_EQ(Headless_BeepCount(), beeps + 1);
    }
  }
}

TEST_F(ShellTest, DropOfOnlyUnusableNamesPostsNothingAndBeepsOnce) {
  HWND top = Top(0, 0, 100, 100);
  DragAcceptFiles(top, TRUE);
  const int beeps = Headless_BeepCount();
  EXPECT_FALSE(Drop(top, 1, 1, {"http://a/b", "/tmp/\xE4\xB8\xAD"}));
  // Two names are unusable here and there is still one beep: it counts the drop, not the names.
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_TRUE(Drops().empty());
  // A drop without a name is refused even on a window that accepts files.
  EXPECT_FALSE(Drop(top, 1, 1, {}));
}

// Which of three nested windows accept files, where the drop lands, and which of them must receive
// it.
struct RouteRow {
  const char* what;
  bool topAccepts;
  bool childAccepts;
  bool grandAccepts;
  POINT at;         // client coordinates of the top-level window
  int expected;     // 0 none, 1 top, 2 child, 3 grandchild
};

// The search starts at the innermost window under the point and goes up through the parents. It
// does not look down or sideways: a child that accepts gets nothing from a drop beside it, as the
// rows with the points 10,10 and 250,20 show.
TEST_F(ShellTest, DropGoesToTheWindowUnderThePointOrItsNearestAcceptingAncestor) {
  // top 300 x 200 (no frame); child at 50,50 size 150 x 100; grandchild at 10,10 in the child.
  const RouteRow rows[] = {
      {"grandchild accepts", true, true, true, {70, 70}, 3},
      {"grandchild does not: its parent", true, true, false, {70, 70}, 2},
      {"neither below: the top-level window", true, false, false, {70, 70}, 1},
      {"nobody accepts", false, false, false, {70, 70}, 0},
      {"only the child, point beside it", false, true, false, {10, 10}, 0},
      {"child outside the grandchild", true, true, true, {190, 140}, 2},
      {"grandchild accepts, point on the top", false, false, true, {250, 20}, 0},
  };
  for (const RouteRow& row : rows) {
    SCOPED_TRACE(row.what);
    // The fixture is set up once for the test and not once for a row, so the row resets the back
    // end and calls SetUp itself. Window handles from the row before must not be used after this.
    Headless_Reset();
    Headless_ResetShell();
    SetUp();
    HWND top = Top(20, 20, 300, 200);
    HWND child = Child(top, 1, 50, 50, 150, 100);
    // In the client area of top, the child covers 50 to 200 across and 50 to 150 down, and the
    // grandchild 60 to 100 both ways. So 70,70 hits the grandchild, 190,140 the child alone, and
    // 10,10 and 250,20 the top-level window.
    HWND grand = Child(child, 2, 10, 10, 40, 40);
    DragAcceptFiles(top, row.topAccepts);
    DragAcceptFiles(child, row.childAccepts);
    DragAcceptFiles(grand, row.grandAccepts);
    Rec().Clear();
    BOOL ok = Drop(top, row.at.x, row.at.y, {"/tmp/f"});
    EXPECT_EQ(ok != FALSE, row.expected != 0);
    auto drops = Drops();
    if (row.expected == 0) {
      EXPECT_TRUE(drops.empty());
      // A refused drop has left no handle to read or finish.
      continue;
    }
    ASSERT_EQ(drops.size(), 1u);
    HWND want = row.expected == 1 ? top : row.expected == 2 ? child : grand;
    EXPECT_EQ(drops[0].first, want);
    // The point is in the receiver's client coordinates.
    POINT p;
    EXPECT_TRUE(DragQueryPoint(drops[0].second, &p));
    POINT expect = row.at;
    // The drop was given in the coordinates of top, so the expected point is moved into those of
    // the receiver: 70,70 becomes 20,20 in the child and 10,10 in the grandchild.
    MapWindowPoints(top, want, &expect, 1);
    EXPECT_EQ(p.x, expect.x);
    EXPECT_EQ(p.y, expect.y);
    DragFinish(drops[0].second);
  }
}

TEST_F(ShellTest, HiddenChildDoesNotTakeTheDrop) {
  HWND top = Top(0, 0, 200, 200);
  // WS_CHILD alone, without WS_VISIBLE, leaves the child hidden. It covers the point 10,10 and
  // accepts files, so its being hidden is what sends the drop to its parent.
  HWND hidden = Child(top, 1, 0, 0, 100, 100, WS_CHILD);
  DragAcceptFiles(top, TRUE);
  DragAcceptFiles(hidden, TRUE);
  ASSERT_TRUE(Drop(top, 10, 10, {"/tmp/f"}));
  auto drops = Drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, top);
  DragFinish(drops[0].second);
}

TEST_F(ShellTest, DragAcceptFilesSwitchesTheExtendedStyle) {
  HWND top = Top(0, 0, 100, 100);
  Rec().Clear();
  DragAcceptFiles(top, TRUE);
  EXPECT_NE(GetWindowLongA(top, GWL_EXSTYLE) & LONG_PTR(WS_EX_ACCEPTFILES), 0);
  // The switch goes through the window's style, so the window hears of it once.
  EXPECT_EQ(Rec().Count(top, WM_STYLECHANGED), 1);
  // Switching on again changes nothing and says nothing.
  DragAcceptFiles(top, TRUE);
  EXPECT_EQ(Rec().Count(top, WM_STYLECHANGED), 1);
  DragAcceptFiles(top, FALSE);
  EXPECT_EQ(GetWindowLongA(top, GWL_EXSTYLE) & LONG_PTR(WS_EX_ACCEPTFILES), 0);
  // With the style off again, the window that was ready for drops a moment ago refuses one.
  EXPECT_FALSE(Drop(top, 1, 1, {"/tmp/f"}));
  DragAcceptFiles(nullptr, TRUE);  // a bad handle is ignored
}

TEST_F(ShellTest, DisabledWindowRefusesTheDrop) {
  HWND top = Top(0, 0, 200, 200);
  HWND child = Child(top, 1, 0, 0, 100, 100);
  // The child accepts files throughout the test, so the refusals come from the enabled state:
  // first its own, then that of its top-level window.
  DragAcceptFiles(child, TRUE);
  EnableWindow(child, FALSE);
  EXPECT_FALSE(Drop(top, 10, 10, {"/tmp/f"}));
  // Enabling the child again leaves the disabled top-level window as the one reason for the second
  // refusal.
  EnableWindow(child, TRUE);
  EnableWindow(top, FALSE);  // a modal box is up over the window
  EXPECT_FALSE(Drop(top, 10, 10, {"/tmp/f"}));
  EXPECT_TRUE(Drops().empty());
}

TEST_F(ShellTest, DropOnTheFrameReportsAPointOutsideTheClientArea) {
  // The frame style gives the window a caption above its client area, where y is negative.
  HWND top = Top(0, 0, 200, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  DragAcceptFiles(top, TRUE);
  ASSERT_TRUE(Drop(top, 10, -5, {"/tmp/f"}));  // in the caption
  auto drops = Drops();
  ASSERT_EQ(drops.size(), 1u);
  POINT p;
  // FALSE says that the point lies outside the client area. The point is filled in all the same,
  // so the receiver can still use it.
  EXPECT_FALSE(DragQueryPoint(drops[0].second, &p));
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, -5);
  DragFinish(drops[0].second);
}

// ---------------------------------------------------------------------------------------------
// ShellExecuteA
// ---------------------------------------------------------------------------------------------

/// A folder under /tmp for files to open, removed again; and the environment restored.
class ShellOpenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vexa_shell_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // Both variables are saved before the first change; PATH is altered later, by the test of the
    // browser's choice.
    Save("BROWSER");
    Save("PATH");
    // A fixed name keeps the results apart from whatever browser the machine has set.
    setenv("BROWSER", "testbrowser", 1);
  }
  void TearDown() override {
    // A variable that did not exist before is unset again and not left behind as an empty one.
    for (auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::filesystem::remove_all(dir);
    ShellTest::TearDown();
  }
  void Save(const std::string& name) {
    // The pointer refers to the environment itself, which a later setenv may change, so the value
    // is copied into a string at once.
    const char* v = std::getenv(name.c_str());
    saved.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
  }
  /// Makes a file (host name, UTF-8) in the folder and answers its host path.
  std::string MakeFile(const std::string& name) {
    std::string path = dir + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is answered. A stream makes no folders: one named in `name` has to exist already.
    std::ofstream(path) << "x";
    return path;
  }
  /// The system's form of a host path of the folder (ASCII names only).
  static std::string SystemForm(std::string host) {
    for (char& c : host) c = c == '/' ? '\\' : c;
    return host;
  }
  // Reads arguments up to the null that ends the vector. A launch that was not recorded gives null
  // at once and so an empty vector, which fails the comparison.
  std::vector<std::string> Launch(int i) {
    std::vector<std::string> argv;
    for (int a = 0; Headless_ShellLaunchArg(i, a) != nullptr; ++a) {
      argv.emplace_back(Headless_ShellLaunchArg(i, a));
    }
    return argv;
  }
  // ShellExecuteA answers a number in the guise of a handle: above 32 it succeeded, otherwise it
  // is an error code such as SE_ERR_FNF.
  static intptr_t Code(HINSTANCE h) { return reinterpret_cast<intptr_t>(h); }

  std::string dir;
  // A value of nullopt marks a variable that was unset, as opposed to one set to nothing.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

struct AddressRow {
  const char* file;
  const char* expected;
};

TEST_F(ShellOpenTest, AddressesGoToXdgOpenAsTheyAre) {
  // The bytes FC and DF, in Windows-1252, must come out as the UTF-8 pairs C3 BC and C3 9F. The
  // address with a semicolon and spaces has to arrive as one argument, unchanged: it is an element
  // of an argument vector, and no command line is built that could split it.
  const AddressRow rows[] = {
      {"http://www.example.com/a?b=1&c=2", "http://www.example.com/a?b=1&c=2"},
      {"https://example.com/news.htm", "https://example.com/news.htm"},
      {"mailto:ann@example.com", "mailto:ann@example.com"},
      {"https://example.com/gr\xFC\xDF" "e", "https://example.com/gr\xC3\xBC\xC3\x9F" "e"},
      {"http://example.com/a; rm -rf ~", "http://example.com/a; rm -rf ~"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].file);
    EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, rows[i].file, nullptr, nullptr, SW_SHOW)), 32);
    // Launches add up over the rows, so row i is launch i. The assertion stops the test before it
    // reads a launch that was not recorded.
    ASSERT_EQ(Headless_ShellLaunchCount(), int(i + 1));
    EXPECT_EQ(Launch(int(i)), (std::vector<std::string>{"xdg-open", rows[i].expected}));
  }
}

TEST_F(ShellOpenTest, WebPageGoesToTheBrowserAsAFileAddress) {
  // Neither page has the plain lower-case .htm ending: one is a .php file, the other has its
  // suffix in capitals, and both must be taken for web pages.
  std::string page = MakeFile("index.php");
  std::string umlaut = MakeFile("\xC3\x9C" "ber uns.HTM");
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, SystemForm(page).c_str(), nullptr, nullptr, 5)),
            32);
  // The system's name holds the Windows-1252 byte; the address its UTF-8 bytes, escaped.
  std::string umlautSystem = SystemForm(dir) + "\\\xDC" "ber uns.HTM";
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", umlautSystem.c_str(), nullptr, nullptr, 5)), 32);
  ASSERT_EQ(Headless_ShellLaunchCount(), 2);
  // The path brings its own leading slash, which gives the address its three slashes.
  EXPECT_EQ(Launch(0), (std::vector<std::string>{"testbrowser", "file://" + page}));
  EXPECT_EQ(Launch(1), (std::vector<std::string>{"testbrowser",
                                                 "file://" + dir + "/%C3%9Cber%20uns.HTM"}));
}

TEST_F(ShellOpenTest, EveryPageSuffixIsShownNeverOpenedByAssociation) {
  const char* pages[] = {"a.html", "a.htm", "a.shtml", "a.php", "a.php3", "a.php4", "a.phtml",
                         "a.wml",  "a.pl",  "a.js",    "a.wmls", "a.jsp", "a.las", "a.lasso",
                         "a.java", "a.asp", "A.PHP"};
  int launches = 0;
  // The files hold nothing but an "x", so the suffix alone makes them pages. The last name, A.PHP,
  // shows that its case does not matter.
  for (const char* name : pages) {
    SCOPED_TRACE(name);
    std::string host = MakeFile(name);
    ShellExecuteA(nullptr, nullptr, SystemForm(host).c_str(), nullptr, nullptr, SW_SHOW);
    ASSERT_EQ(Headless_ShellLaunchCount(), ++launches);
    EXPECT_EQ(Launch(launches - 1), (std::vector<std::string>{"testbrowser", "file://" + host}));
  }
}

TEST_F(ShellOpenTest, OtherFilesGoToXdgOpenWithTheirHostPath) {
  // "page.htm.bak" holds a page suffix, but not as its last one, and "noext" has none; both go to
  // xdg-open like text and images.
  const char* files[] = {"notes.txt", "image.png", "page.htm.bak", "noext"};
  int launches = 0;
  for (const char* name : files) {
    SCOPED_TRACE(name);
    std::string host = MakeFile(name);
    EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, SystemForm(host).c_str(), nullptr, nullptr, 5)),
              32);
    ASSERT_EQ(Headless_ShellLaunchCount(), ++launches);
    EXPECT_EQ(Launch(launches - 1), (std::vector<std::string>{"xdg-open", host}));
  }
}

TEST_F(ShellOpenTest, RelativeFileOpensWithItsFullPath) {
  std::filesystem::create_directories(dir + "/help/de");
  std::string host = MakeFile("help/de/index.htm");
  // With a null buffer getcwd allocates the text itself, hence the free further down.
  char* before = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  HINSTANCE r = ShellExecuteA(nullptr, nullptr, "help\\de\\index.htm", nullptr, nullptr, SW_SHOW);
  // The working folder belongs to the whole process, so it is put back before the result is
  // checked; TearDown deletes the folder entered here.
  ASSERT_EQ(chdir(before), 0);
  std::free(before);
  EXPECT_GT(Code(r), 32);
  ASSERT_EQ(Headless_ShellLaunchCount(), 1);
  EXPECT_EQ(Launch(0), (std::vector<std::string>{"testbrowser", "file://" + host}));
}

TEST_F(ShellOpenTest, FailuresStartNothing) {
  std::string file = MakeFile("notes.txt");
  struct Row {
    const char* what;
    const char* verb;
    // A string and not a pointer, because the paths are put together at run time and have to live
    // as long as the table.
    std::string file;
    intptr_t expected;
  };
  // The first two rows tell two failures apart: a last part that does not exist is "file not
  // found", while notes.txt used as if it were a folder is "path not found". The verb rows name a
  // file that exists and a web address, so there it is the verb that fails.
  const Row rows[] = {
      {"missing file", nullptr, SystemForm(dir) + "\\missing.htm", SE_ERR_FNF},
      {"a file on the way", nullptr, SystemForm(file) + "\\x.htm", SE_ERR_PNF},
      {"empty name", nullptr, "", SE_ERR_FNF},
      {"another verb", "print", SystemForm(file), SE_ERR_NOASSOC},
      {"an edit verb", "edit", "http://example.com/", SE_ERR_NOASSOC},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, row.verb, row.file.c_str(), nullptr, nullptr, 5)),
              row.expected);
  }
  // A null name is answered like the empty one.
  EXPECT_EQ(Code(ShellExecuteA(nullptr, nullptr, nullptr, nullptr, nullptr, 5)), SE_ERR_FNF);
  EXPECT_EQ(Headless_ShellLaunchCount(), 0);
  // The verb compares without regard to case.
  EXPECT_GT(Code(ShellExecuteA(nullptr, "Open", SystemForm(file).c_str(), nullptr, nullptr, 5)), 32);
  EXPECT_EQ(Headless_ShellLaunchCount(), 1);
}

TEST_F(ShellOpenTest, BrowserIsBrowserVariableThenXWwwBrowserThenXdgOpen) {
  std::string page = MakeFile("p.htm");
  std::string bin = dir + "/bin";
  std::filesystem::create_directories(bin);
  struct Row {
    const char* what;
    const char* browser;  // null: unset
    bool xWwwBrowserOnPath;
    const char* expected;
  };
  // The list in BROWSER is split at colons and its first entry is used, without a search for it:
  // firefox is not in the folder that PATH names. An entry with arguments is skipped, and as no
  // x-www-browser exists in that row, the choice falls to xdg-open. An empty variable counts as an
  // unset one.
  const Row rows[] = {
      {"first entry of the list", "firefox:chromium", false, "firefox"},
      {"entry with arguments passed over", "firefox --new-window %s", false, "xdg-open"},
      {"empty variable", "", true, "x-www-browser"},
      {"unset, the alternatives' browser", nullptr, true, "x-www-browser"},
      {"unset, nothing else", nullptr, false, "xdg-open"},
  };
  int launches = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.browser != nullptr) {
      setenv("BROWSER", row.browser, 1);
    } else {
      unsetenv("BROWSER");
    }
    // The row before may have made the program. If there is none, remove answers false and does
    // not throw.
    std::filesystem::remove(bin + "/x-www-browser");
    if (row.xWwwBrowserOnPath) {
      std::ofstream(bin + "/x-www-browser") << "#!/bin/sh\n";
      // A file made by a stream has no execute permission, so it is added to make this a program.
      chmod((bin + "/x-www-browser").c_str(), 0755);
    }
    // PATH is reduced to the test's folder, so that an x-www-browser installed on the machine
    // cannot change the result.
    setenv("PATH", bin.c_str(), 1);
    ShellExecuteA(nullptr, nullptr, SystemForm(page).c_str(), nullptr, nullptr, 5);
    ASSERT_EQ(Headless_ShellLaunchCount(), ++launches);
    EXPECT_EQ(Launch(launches - 1), (std::vector<std::string>{row.expected, "file://" + page}));
  }
}

TEST_F(ShellOpenTest, ResetForgetsTheRecordedLaunches) {
  ShellExecuteA(nullptr, nullptr, "http://example.com/", nullptr, nullptr, 5);
  EXPECT_EQ(Headless_ShellLaunchCount(), 1);
  // The launch has the arguments 0 and 1, xdg-open and the address; index 2 is the null that
  // Launch stops at.
  EXPECT_EQ(Headless_ShellLaunchArg(0, 2), nullptr);
  EXPECT_EQ(Headless_ShellLaunchArg(1, 0), nullptr);
  EXPECT_EQ(Headless_ShellLaunchArg(-1, 0), nullptr);
  Headless_ResetShell();
  EXPECT_EQ(Headless_ShellLaunchCount(), 0);
}

}  // namespace
