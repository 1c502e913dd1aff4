// dialog_test.cpp — the file and folder dialogs, answered by script and driven by input.
//
// Every test works in a folder tree of its own under the temporary folder, reached as drive q:
// (VEXA_DRIVE_Q), so paths in and out are the system's form. Scripted answers check what the
// caller gets back; driven dialogs get their clicks and keys from the idle hook, one step each
// time the dialog's loop would sleep, and check what the user sees and what the caller gets.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/headless_dialogs.h"
#include "win32/headless_shell.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

// The German texts as the system's Windows-1252 bytes.
const char kOpenTitle[] = "\xD6" "ffnen";
const char kSaveTitle[] = "Speichern unter";

// Takes an explicit length because the results hold zeros in the middle; building the string from
// a plain pointer would stop at the first one.
std::string Buffer(const char* data, size_t n) { return std::string(data, n); }

// A folder tree under the temporary folder, reached as q:.
class DialogTest : public WmTest {
 protected:
  // Starts each test from an empty script, a fresh folder tree and a known current folder. The
  // mixed upper and lower case of the names is used later to check sorting and pattern matching
  // that ignore case.
  void SetUp() override {
    WmTest::SetUp();
    Headless_ResetShell();
    Headless_ClearDialogScript();
    Headless_ClearMenuScript();
    char pattern[] = "/tmp/vexa-dialog-XXXXXX";
    // mkdtemp writes the unique name into the array itself, so pattern has to be a writable local
    // and not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    host_ = pattern;
    // Has to come before the first MakeFolder, since every path below is given on q: and the
    // folder behind it is looked up through this variable.
    setenv("VEXA_DRIVE_Q", host_.c_str(), 1);
    // Parents come before their children: each call creates one folder, and the files need their
    // folder to exist.
    MakeFolder("q:\\site");
    MakeFolder("q:\\site\\img");
    MakeFolder("q:\\site\\Pages");
    MakeFile("q:\\site\\index.htm");
    MakeFile("q:\\site\\NEWS.HTML");
    MakeFile("q:\\site\\notes.txt");
    MakeFile("q:\\site\\README");
    MakeFile("q:\\site\\Pages\\a.htm");
    // Remembered because a dialog without OFN_NOCHANGEDIR, or a test itself, may move the process
    // to another folder.
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it is taken away before anything else is
    // undone.
    Headless_SetIdleHook(nullptr, nullptr);
    // Leaves the temporary tree before deleting it; a test may have made a folder inside it the
    // current one, and the next test would then start in a folder that is gone.
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
    std::string command = "rm -rf '" + host_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    unsetenv("VEXA_DRIVE_Q");
    Headless_ClearDialogScript();
    Headless_ResetShell();
    WmTest::TearDown();
  }
  // The fatal assertion returns from this helper and not from its caller, so SetUp goes on after a
  // failure here, though the test still counts as failed.
  static void MakeFolder(const char* path) { ASSERT_TRUE(Plat_CreateDirectory(path)) << path; }
  // CreateNew makes the call fail if the name is already there, so a leftover tree cannot go
  // unnoticed. The file stays empty; the dialogs need its name, not its contents.
  static void MakeFile(const char* path) {
    PlatFile f = Plat_OpenFile(path, PlatAccess::Write, PlatCreate::CreateNew);
    ASSERT_NE(f, nullptr) << path;
    Plat_CloseFile(f);
  }

  // An open record over a buffer of capacity bytes holding initial.
  OPENFILENAMEA Record(std::vector<char>* buffer, size_t capacity, const std::string& initial,
                       DWORD flags) {
    // The record points into this vector, so the caller has to keep it alive and must not resize
    // it while the record is in use. The zero fill also ends an initial text that was passed
    // without its own zero.
    buffer->assign(capacity, '\0');
    // Copies by length, so an initial text can hold several names with zeros between them, and
    // cuts it at the capacity instead of writing past the buffer.
    std::memcpy(buffer->data(), initial.data(), std::min(initial.size(), capacity));
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.lpstrFile = buffer->data();
    ofn.nMaxFile = DWORD(capacity);
    // Pairs of shown text and patterns, each ended by a zero; the literal's own final zero closes
    // the list. The upper case *.TXT has to find notes.txt, and the stray semicolon after *.html
    // has to do no harm.
    ofn.lpstrFilter = "HTML\0*.htm;*.html;\0Text\0*.TXT\0all\0*.*\0";
    ofn.lpstrInitialDir = "q:\\site";
    // OFN_NOCHANGEDIR is on by default so that the current folder stays put; a test that wants it
    // to move has to overwrite Flags.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | flags;
    return ofn;
  }

  // Steps run one per idle call of the dialog's loop; when they run out the hook does nothing,
  // so a dialog left open cancels itself.
  void Drive(std::vector<std::function<void()>> steps) {
    // The steps usually capture the test's locals by reference and run inside the dialog call, so
    // those locals must be declared before Drive and outlive that call. Calling Drive again
    // replaces the old steps and starts from the first.
    steps_ = std::move(steps);
    next_ = 0;
    Headless_SetIdleHook(
        [](void* self) {
          // The lambda captures nothing, so that it can be passed as a plain function pointer; the
          // fixture comes back through self.
          auto* t = static_cast<DialogTest*>(self);
          // next_ moves on before the step runs, so if a step itself makes a loop go idle, the
          // following step runs and not the same one again.
          if (t->next_ < t->steps_.size()) t->steps_[t->next_++]();
        },
        this);
  }
  // Tells a dialog that ran through all its steps from one that closed early; both can return
  // FALSE to the caller.
  size_t StepsDone() const { return next_; }

  // Finds the dialog as the active window, so it is right only while the dialog is open and in
  // front. A step that needs the handle later has to save it.
  static HWND Dialog() { return GetActiveWindow(); }
  static HWND Item(int id) { return GetDlgItem(Dialog(), id); }
  // Reads a list box in the order shown, which is also the index order that ClickItem takes.
  static std::vector<std::string> Items(int id) {
    HWND list = Item(id);
    std::vector<std::string> out;
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[300] = {};
      SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  static std::string Text(HWND hwnd) {
    char text[1024] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }
  // Clicks (twice for a double click) the middle of item i of a list box.
  static void ClickItem(int id, int i, bool twice = false, bool control = false) {
    HWND list = Item(id);
    RECT r{};
    // Guards against an index past the end, which would otherwise click at the corner of an empty
    // rectangle.
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)), LB_ERR);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The item's rectangle is in the list's client coordinates, while the mouse is moved in screen
    // coordinates.
    ClientToScreen(list, &p);
    Headless_MouseMove(p.x, p.y);
    // Control is held around the whole click and let go afterwards, so it cannot change the
    // meaning of later input.
    if (control) Headless_Key(VK_CONTROL, TRUE);
    // Both clicks of a double click land on the same point with no move between them.
    for (int k = 0; k < (twice ? 2 : 1); ++k) {
      Headless_MouseButton(HEADLESS_LEFT, TRUE);
      Headless_MouseButton(HEADLESS_LEFT, FALSE);
    }
    if (control) Headless_Key(VK_CONTROL, FALSE);
  }
  static void ClickButton(int id) {
    RECT r{};
    // GetWindowRect already answers in screen coordinates, so no conversion is needed here, unlike
    // in ClickItem.
    GetWindowRect(Item(id), &r);
    Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
  }
  static void Type(const std::string& text) {
    // The cast keeps bytes above 0x7F, such as the German letters, from turning into negative
    // character codes.
    for (char c : text) Headless_Char(static_cast<unsigned char>(c));
  }
  static void Press(int vk) {
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
  }
  // Replaces the name field's text as the user would: select all, type.
  static void TypeName(const std::string& text) {
    SetFocus(Item(DLG_ID_NAME));
    // 0 to -1 selects the whole text, and the Delete below empties the field, so what is typed
    // next replaces the old name instead of being added to it.
    SendMessageA(Item(DLG_ID_NAME), EM_SETSEL, 0, -1);
    Press(VK_DELETE);
    Type(text);
  }

  // The tree's real path with forward slashes; tests compare it with getcwd and use it where a q:
  // path will not do.
  std::string host_;
  std::string cwd_;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Scripted answers: what the caller gets back
// ---------------------------------------------------------------------------------------------

struct ResultCase {
  // Label that SCOPED_TRACE adds to a failure, to tell the table's rows apart.
  const char* what;
  DWORD flags;
  const char* folder;
  std::vector<const char*> names;
  // Given to the dialog as nMaxFile, so it counts the closing zeros too.
  size_t capacity;
  BOOL result;
  std::string bytes;  // the start of the buffer afterwards
  // Index of the file name in the buffer: 8 after "q:\site\". With several names it is the first
  // name after the folder's zero, which is 8 again.
  WORD offset;
  // Index just after the last dot, or 0 if the name has no dot. For "q:\site\a." it is 10, the
  // place of the closing zero.
  WORD extension;
  DWORD error;
};

TEST_F(DialogTest, ScriptedChoiceIsWrittenAsTheFlagsAsk) {
  // Sizes by example: "q:\site\a.htm" is 13 characters plus a zero, so 14 bytes fit and 13 fail. A
  // failure puts the needed size in the first two bytes, low byte first: 0E 00 for 14. Two names
  // need 8 + 6 + 6 + 1 = 21 bytes, so 20 fail with 15 00.
  const ResultCase cases[] = {
      {"one file", 0, "q:\\site", {"index.htm"}, 64, TRUE,
       std::string("q:\\site\\index.htm\0", 18), 8, 14, 0},
      {"no dot", 0, "q:\\site", {"README"}, 64, TRUE,
       std::string("q:\\site\\README\0", 15), 8, 0, 0},
      {"trailing dot", 0, "q:\\site", {"a."}, 64, TRUE,
       std::string("q:\\site\\a.\0", 11), 8, 10, 0},
      {"root folder", 0, "\\", {"x.txt"}, 64, TRUE, std::string("\\x.txt\0", 7),
       1, 3, 0},
      {"several, multi", OFN_ALLOWMULTISELECT, "q:\\site", {"a.htm", "b.txt"}, 64,
       TRUE, std::string("q:\\site\0a.htm\0b.txt\0\0", 21), 8, 0, 0},
      {"one, multi ends with two zeros", OFN_ALLOWMULTISELECT, "q:\\site",
       {"a.htm"}, 64, TRUE, std::string("q:\\site\\a.htm\0\0", 15), 8, 10, 0},
      {"several, single choice takes the first", 0, "q:\\site",
       {"a.htm", "b.txt"}, 64, TRUE, std::string("q:\\site\\a.htm\0", 14), 8,
       10, 0},
      {"exact fit", 0, "q:\\site", {"a.htm"}, 14, TRUE,
       std::string("q:\\site\\a.htm\0", 14), 8, 10, 0},
      {"one byte short", 0, "q:\\site", {"a.htm"}, 13, FALSE,
       std::string("\x0E\x00", 2), 0, 0, FNERR_BUFFERTOOSMALL},
      {"multi too small", OFN_ALLOWMULTISELECT, "q:\\site", {"a.htm", "b.txt"},
       20, FALSE, std::string("\x15\x00", 2), 0, 0, FNERR_BUFFERTOOSMALL},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> buffer;
    OPENFILENAMEA ofn = Record(&buffer, c.capacity, "", c.flags);
    // The answer is queued before the call, which then takes it instead of waiting for input.
    Headless_ScriptFileDialog(c.folder, c.names.data(), int(c.names.size()));
    EXPECT_EQ(GetOpenFileNameA(&ofn), c.result);
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    EXPECT_EQ(Buffer(buffer.data(), c.bytes.size()), c.bytes);
    EXPECT_EQ(ofn.nFileOffset, c.offset);
    EXPECT_EQ(ofn.nFileExtension, c.extension);
    // The one answer was used up, so nothing is left over to answer the next row's dialog.
    EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
  }
}

TEST_F(DialogTest, ScriptedCancelChangesNothing) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, std::string("old.txt\0", 8), OFN_READONLY);
  ofn.nFilterIndex = 2;
  // An odd value that no dialog would compute for this buffer, so any write to the field shows.
  ofn.nFileOffset = 77;
  OPENFILENAMEA before = ofn;
  Headless_ScriptFileDialog(nullptr, nullptr, 0);
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  // Zero is how a caller tells a cancel from a failure, as both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(Buffer(buffer.data(), 8), std::string("old.txt\0", 8));
  EXPECT_EQ(ofn.Flags, before.Flags);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  EXPECT_EQ(ofn.nFileOffset, 77);
  // A folder scripted without a name cancels too, and so does an answer meant for the browser.
  Headless_ScriptFileDialog("q:\\site", nullptr, 0);
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  Headless_ScriptFolderDialog("q:\\site");
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(Buffer(buffer.data(), 8), std::string("old.txt\0", 8));
}

// Breaks one field at a time and repairs it before breaking the next, so each error can be traced
// to a single cause. No answer is scripted, since the checks have to fail before a dialog is
// shown.
TEST_F(DialogTest, BadRecordsFailWithTheirError) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "", 0);
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  ofn.lStructSize = 88;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  // The full structure size is accepted as well as the one Record sets; the error below now comes
  // from the buffer and no longer from the size.
  ofn.lStructSize = sizeof(OPENFILENAMEA);
  ofn.nMaxFile = 0;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  ofn.nMaxFile = 64;
  ofn.lpstrFile = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  // Nothing was asked, so nothing was recorded.
  HeadlessDialogRecord r{};
  EXPECT_FALSE(Headless_LastDialog(&r));
}

// Cancels each dialog by script and then looks at what was recorded, so the start state can be
// checked without driving the controls.
TEST_F(DialogTest, RecordShowsWhatTheCallerAsked) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, std::string("a.txt\0b.txt\0", 12),
                             OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY);
  ofn.nFilterIndex = 2;
  Headless_ScriptFileDialog(nullptr, nullptr, 0);
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  HeadlessDialogRecord r{};
  ASSERT_TRUE(Headless_LastDialog(&r));
  EXPECT_EQ(r.kind, HEADLESS_DIALOG_OPEN);
  EXPECT_STREQ(r.title, kOpenTitle);
  EXPECT_STREQ(r.folder, "q:\\site");
  // Names that come in separated by zeros are shown in quotes with a space between them.
  EXPECT_STREQ(r.names, "\"a.txt\" \"b.txt\"");
  EXPECT_EQ(r.flags, OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY);
  EXPECT_EQ(r.filterCount, 3);
  EXPECT_EQ(r.filterIndex, 2);
  // Compared over 38 bytes, since the filter list has zeros inside: 5 + 14 for HTML, 5 + 6 for
  // Text, 4 + 4 for all. A string comparison would stop after "HTML".
  EXPECT_EQ(std::string(r.filters, 38),
            std::string("HTML\0*.htm;*.html;\0Text\0*.TXT\0all\0*.*\0", 38));

  // A save dialog: its own title, only the first name, a given title wins, a name with a folder
  // part opens in that folder, and a missing start folder gives the current one.
  struct Case {
    const char* initialDir;
    std::string file;
    const char* title;
    const char* folder;
    const char* names;
    const char* shownTitle;
  };
  // Gives the row with the missing start folder a known current folder to fall back to; TearDown
  // goes back to the old one.
  ASSERT_EQ(chdir(host_.c_str()), 0);
  std::string hostFolder = host_;
  // The record shows folders with backslashes. This has to be done before the table below, which
  // keeps a pointer into the string.
  std::replace(hostFolder.begin(), hostFolder.end(), '/', '\\');
  // An empty title counts as none, a name that is itself an existing folder opens it and leaves
  // the name empty, and "q:/site/./Pages/.." is tidied to "q:\site".
  const Case cases[] = {
      {"q:\\site", std::string("x.prj\0y.prj\0", 12), nullptr, "q:\\site", "x.prj", kSaveTitle},
      {"q:\\site", std::string("Pages\\p.htm\0", 12), "Projekt sichern ...", "q:\\site\\Pages",
       "p.htm", "Projekt sichern ..."},
      {"q:\\site", std::string("q:\\site\\img\0", 12), "", "q:\\site\\img", "", kSaveTitle},
      {"q:\\nowhere", std::string(), nullptr, hostFolder.c_str(), "", kSaveTitle},
      {"q:/site/./Pages/..", std::string("z\0", 2), nullptr, "q:\\site", "z", kSaveTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Multiple choice is asked for on purpose: the save dialog still has to show a single name.
    OPENFILENAMEA save = Record(&buffer, 64, c.file, OFN_ALLOWMULTISELECT);
    save.lpstrInitialDir = c.initialDir;
    save.lpstrTitle = c.title;
    Headless_ScriptFileDialog(nullptr, nullptr, 0);
    EXPECT_FALSE(GetSaveFileNameA(&save));
    ASSERT_TRUE(Headless_LastDialog(&r));
    EXPECT_EQ(r.kind, HEADLESS_DIALOG_SAVE);
    EXPECT_STREQ(r.folder, c.folder);
    EXPECT_STREQ(r.names, c.names);
    EXPECT_STREQ(r.title, c.shownTitle);
  }
}

TEST_F(DialogTest, CurrentFolderFollowsTheChoiceUnlessAskedNotTo) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "", 0);
  const char* const pick[] = {"a.htm"};
  Headless_ScriptFileDialog("q:\\site\\Pages", pick, 1);
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), std::string(cwd_));

  ofn = Record(&buffer, 64, "", 0);
  // Drops the OFN_NOCHANGEDIR that Record puts in, so the same choice now has to move the current
  // folder.
  ofn.Flags = OFN_EXPLORER;
  Headless_ScriptFileDialog("q:\\site\\Pages", pick, 1);
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), host_ + "/site/Pages");
}

// ---------------------------------------------------------------------------------------------
// Driven dialogs
// ---------------------------------------------------------------------------------------------

TEST_F(DialogTest, ListsFoldersAndTheFilesThatFitTheFilter) {
  // A name the system cannot handle (not UTF-8) is left out of the listing.
  std::string bad = host_ + "/site/bad\xFF.htm";
  // The name ends in .htm and would fit both the HTML and the "all" filter, so it is the bad byte
  // alone that keeps it out of the lists.
  int fd = open(bad.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "", 0);
  std::vector<std::string> html, text, all, places, folders;
  int placeIndex = -1;
  // Each step first reads what the key pressed at the end of the step before has changed, so the
  // reading and the next key belong together in this order.
  Drive({
      [&] {
        html = Items(DLG_ID_FILES);
        folders = Items(DLG_ID_FOLDERS);
        HWND combo = Item(DLG_ID_PLACES);
        for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
          char t[300] = {};
          SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t));
          places.emplace_back(t);
        }
        placeIndex = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        SetFocus(Item(DLG_ID_TYPES));
        Press(VK_DOWN);  // "Text"
      },
      [&] {
        text = Items(DLG_ID_FILES);
        Press(VK_DOWN);  // "all"
      },
      [&] {
        all = Items(DLG_ID_FILES);
        Press(VK_ESCAPE);
      },
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  // Shows that all three lists were really read; a dialog closed too soon would also have returned
  // FALSE.
  EXPECT_EQ(StepsDone(), 3u);
  // NEWS.HTML fits *.html and is sorted after index.htm, so neither matching nor order depends on
  // case.
  EXPECT_EQ(html, (std::vector<std::string>{"index.htm", "NEWS.HTML"}));
  EXPECT_EQ(text, (std::vector<std::string>{"notes.txt"}));
  // README has no dot and is still listed, so *.* means every file and not just names with a dot.
  EXPECT_EQ(all, (std::vector<std::string>{"index.htm", "NEWS.HTML", "notes.txt", "README"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "img", "Pages"}));
  // The drive's chain down to the folder, then the other roots; "\" is always there.
  ASSERT_GE(places.size(), 3u);
  // Has to be a fatal check, because the entry before this index is read below.
  ASSERT_GE(placeIndex, 1);
  EXPECT_EQ(places[size_t(placeIndex)], "q:\\site");
  EXPECT_EQ(places[size_t(placeIndex) - 1], "q:\\");
  EXPECT_EQ(places.back(), "\\");
  EXPECT_EQ(std::string(buffer.data()), "");
}

// Checks that the filter chosen by key outlasts two changes of folder: back in "site" the first
// file is notes.txt, where the HTML filter would have put index.htm.
TEST_F(DialogTest, FilterAndPlaceChosenByKeys) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "", 0);
  std::vector<std::string> rootFolders;
  Drive({
      [&] {
        SetFocus(Item(DLG_ID_TYPES));
        Press(VK_DOWN);  // "Text"
      },
      [&] {
        SetFocus(Item(DLG_ID_PLACES));
        Press(VK_UP);  // "q:\"
      },
      [&] {
        rootFolders = Items(DLG_ID_FOLDERS);
        ClickItem(DLG_ID_FOLDERS, 0, true);  // "site"
      },
      [&] { ClickItem(DLG_ID_FILES, 0, true); },  // "notes.txt"
  });
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(rootFolders, (std::vector<std::string>{"site"}));  // a root has no ".."
  EXPECT_STREQ(buffer.data(), "q:\\site\\notes.txt");
  // The index counts from 1, so the second pair, "Text", is 2.
  EXPECT_EQ(ofn.nFilterIndex, 2u);

  // Without a filter list every file is listed and nFilterIndex stays as it was.
  ofn = Record(&buffer, 64, "", 0);
  ofn.lpstrFilter = nullptr;
  ofn.nFilterIndex = 9;
  std::vector<std::string> files;
  // Starts as the opposite of what is expected, so a step that never ran would fail the check.
  BOOL typesEnabled = TRUE;
  Drive({[&] {
    files = Items(DLG_ID_FILES);
    typesEnabled = IsWindowEnabled(Item(DLG_ID_TYPES));
    ClickItem(DLG_ID_FILES, 3, true);
  }});
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(files, (std::vector<std::string>{"index.htm", "NEWS.HTML", "notes.txt", "README"}));
  EXPECT_FALSE(typesEnabled);
  EXPECT_STREQ(buffer.data(), "q:\\site\\README");
  EXPECT_EQ(ofn.nFilterIndex, 9u);
}

// A typed name with a folder part is taken from the folder shown, not from the process's current
// folder, and is chosen without opening Pages first.
TEST_F(DialogTest, TypedNameAndReturnChooseAFile) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, std::string("index.htm\0", 10), 0);
  std::string initialName;
  Drive({
      [&] {
        initialName = Text(Item(DLG_ID_NAME));
        TypeName("Pages\\a.htm");
        Press(VK_RETURN);
      },
  });
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(initialName, "index.htm");
  EXPECT_STREQ(buffer.data(), "q:\\site\\Pages\\a.htm");
  // "q:\site\" is 8 characters and "Pages\" 6 more, so the name starts at 14; "a." puts the
  // extension at 16.
  EXPECT_EQ(ofn.nFileOffset, 14);
  EXPECT_EQ(ofn.nFileExtension, 16);
  // The record came in with 0; a choice writes back the filter in use, which was the first.
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(ofn.Flags & OFN_READONLY, 0u);
}

// Return ends the dialog only for a file name: a pattern changes the listing and a folder is
// opened, and both leave the dialog running for the next step.
TEST_F(DialogTest, TypedPatternFiltersAndTypedFolderOpens) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "", 0);
  std::vector<std::string> filtered, foldersInPages, filesInPages, filesUp;
  std::string nameAfterFolder;
  Drive({
      [&] {
        // Two patterns at once; "read*" has to find README in spite of its case.
        TypeName("*.txt;read*");
        Press(VK_RETURN);
      },
      [&] {
        filtered = Items(DLG_ID_FILES);
        TypeName("Pages");
        Press(VK_RETURN);
      },
      [&] {
        foldersInPages = Items(DLG_ID_FOLDERS);
        filesInPages = Items(DLG_ID_FILES);
        nameAfterFolder = Text(Item(DLG_ID_NAME));
        TypeName("..\\*.HTM*");  // a pattern with a folder part opens that folder too
        Press(VK_RETURN);
      },
      [&] {
        filesUp = Items(DLG_ID_FILES);
        Press(VK_ESCAPE);
      },
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(filtered, (std::vector<std::string>{"notes.txt", "README"}));
  // The typed pattern stays the filter in the folder opened next.
  EXPECT_EQ(foldersInPages, (std::vector<std::string>{".."}));
  // Pages holds a.htm, which the typed "*.txt;read*" hides; an empty list shows that the HTML
  // filter did not come back.
  EXPECT_TRUE(filesInPages.empty());
  EXPECT_EQ(nameAfterFolder, "");
  EXPECT_EQ(filesUp, (std::vector<std::string>{"index.htm", "NEWS.HTML"}));
}

TEST_F(DialogTest, DoubleClicksOpenAFolderAndChooseAFile) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "", OFN_FILEMUSTEXIST);
  std::vector<std::string> inPages;
  // The folder list reads "..", "img", "Pages", so index 2 is the last one.
  Drive({
      [&] { ClickItem(DLG_ID_FOLDERS, 2, true); },  // "Pages"
      [&] {
        inPages = Items(DLG_ID_FILES);
        ClickItem(DLG_ID_FILES, 0, true);  // "a.htm"
      },
  });
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(inPages, (std::vector<std::string>{"a.htm"}));
  EXPECT_STREQ(buffer.data(), "q:\\site\\Pages\\a.htm");
}

TEST_F(DialogTest, MultipleChoiceWithControlClicks) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 128, "", OFN_ALLOWMULTISELECT);
  ofn.nFilterIndex = 3;  // all
  std::string shown;
  // The plain click selects index.htm alone, and the click with Control adds notes.txt, item 2 of
  // the "all" listing, without dropping the first.
  Drive({
      [&] { ClickItem(DLG_ID_FILES, 0); },
      [&] { ClickItem(DLG_ID_FILES, 2, false, true); },
      [&] {
        shown = Text(Item(DLG_ID_NAME));
        ClickButton(IDOK);
      },
  });
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(shown, "\"index.htm\" \"notes.txt\"");
  // 8 bytes for the folder, 10 for each name with its zero and one closing zero make 29.
  EXPECT_EQ(Buffer(buffer.data(), 29), std::string("q:\\site\0index.htm\0notes.txt\0\0", 29));
  EXPECT_EQ(ofn.nFileOffset, 8);
  EXPECT_EQ(ofn.nFileExtension, 0);
  EXPECT_EQ(ofn.nFilterIndex, 3u);
}

TEST_F(DialogTest, SaveOverAnExistingFileAsksFirst) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, std::string("notes.txt\0", 10), OFN_OVERWRITEPROMPT);
  // Stays -1 if the second step never runs, which tells that apart from a dialog that closed after
  // "No", giving 0.
  int stillOpen = -1;
  Drive({
      [&] {
        // The answer has to be queued before Return is pressed, because the question comes up
        // while the dialog handles that key.
        Headless_ScriptMessageBox(IDNO);
        Press(VK_RETURN);
      },
      [&] {
        // Still open after "No".
        stillOpen = IsWindow(Item(DLG_ID_NAME)) ? 1 : 0;
        Headless_ScriptMessageBox(IDYES);
        Press(VK_RETURN);
      },
  });
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(stillOpen, 1);
  // Both answers were used, so the question was asked again on the second try.
  EXPECT_EQ(Headless_PendingMessageBoxAnswers(), 0);
  EXPECT_STREQ(buffer.data(), "q:\\site\\notes.txt");

  // A new name is taken without a question; without the flag an existing one is too.
  for (DWORD flags : {DWORD(OFN_OVERWRITEPROMPT), DWORD(0)}) {
    // The name follows from the flag: with the prompt a file that does not exist, without it one
    // that does. No message box answer is scripted for either.
    const char* name = flags != 0 ? "new.txt" : "notes.txt";
    ofn = Record(&buffer, 64, name, flags);
    Drive({[&] { Press(VK_RETURN); }});
    ASSERT_TRUE(GetSaveFileNameA(&ofn)) << name;
    EXPECT_EQ(std::string(buffer.data()), std::string("q:\\site\\") + name);
  }
}

TEST_F(DialogTest, MissingFileOrFolderKeepsTheDialogOpen) {
  struct Case {
    DWORD flags;
    const char* typed;
    // Whether a message box is expected, after which the dialog stays open; otherwise the name is
    // taken as typed.
    bool asks;
  };
  const Case cases[] = {
      {OFN_FILEMUSTEXIST, "missing.txt", true},
      {OFN_PATHMUSTEXIST, "nowhere\\x.txt", true},
      {OFN_FILEMUSTEXIST, "nowhere\\x.txt", true},
      {0, "missing.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<char> buffer;
    OPENFILENAMEA ofn = Record(&buffer, 64, "", c.flags);
    Headless_ResetShell();
    if (c.asks) Headless_ScriptMessageBox(IDOK);
    Drive({[&] {
             TypeName(c.typed);
             // Where no question is expected, this Return already closes the dialog and the Escape
             // step is not reached.
             Press(VK_RETURN);
           },
           [&] { Press(VK_ESCAPE); }});
    BOOL chosen = GetOpenFileNameA(&ofn);
    EXPECT_EQ(chosen, c.asks ? FALSE : TRUE);
    EXPECT_EQ(Headless_PendingMessageBoxAnswers(), 0);
    if (!c.asks) {
      EXPECT_EQ(std::string(buffer.data()), std::string("q:\\site\\") + c.typed);
    }
  }
}

TEST_F(DialogTest, OwnerAndOtherWindowsAreDisabledMeanwhile) {
  HWND owner = Top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND other = Top(600, 400, 100, 100);
  HWND disabledBefore = Top(600, 0, 100, 100);
  EnableWindow(disabledBefore, FALSE);
  // Cleared after disabling the third window, so that the WM_ENABLE this caused is not counted
  // below.
  Rec().Clear();
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "", OFN_READONLY);
  ofn.hwndOwner = owner;
  BOOL ownerEnabled = TRUE, otherEnabled = TRUE;
  HWND dialog = nullptr, dialogOwner = nullptr;
  BOOL readOnlyShown = FALSE;
  Drive({
      [&] {
        ownerEnabled = IsWindowEnabled(owner);
        otherEnabled = IsWindowEnabled(other);
        // Saved so that the handle can be tested after the dialog has closed, when Dialog() would
        // find another window.
        dialog = Dialog();
        dialogOwner = GetWindow(dialog, GW_OWNER);
        readOnlyShown = SendMessageA(Item(DLG_ID_READONLY), BM_GETCHECK, 0, 0) == BST_CHECKED;
        ClickButton(DLG_ID_READONLY);  // unticks it
      },
      [&] { ClickButton(IDCANCEL); },
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_FALSE(ownerEnabled);
  EXPECT_FALSE(otherEnabled);
  EXPECT_EQ(dialogOwner, owner);
  EXPECT_TRUE(readOnlyShown);
  EXPECT_EQ(ofn.Flags & OFN_READONLY, OFN_READONLY);  // a cancel keeps the caller's flags
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(other));
  EXPECT_FALSE(IsWindowEnabled(disabledBefore));
  // One message for disabling the owner and one for enabling it again.
  EXPECT_EQ(Rec().Count(owner, WM_ENABLE), 2);
  // A window that was already disabled is left alone, both when the dialog opens and when it
  // closes, so the caller's own setting survives.
  EXPECT_EQ(Rec().Count(disabledBefore, WM_ENABLE), 0);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogTest, ReadOnlyBoxIsReportedOnAChoice) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "index.htm", 0);
  Drive({[&] { ClickButton(DLG_ID_READONLY); }, [&] { ClickButton(IDOK); }});
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(ofn.Flags & OFN_READONLY, OFN_READONLY);
  // Without the box there is no such control.
  ofn = Record(&buffer, 64, "index.htm", OFN_HIDEREADONLY);
  // Starts as a handle that is not null, so the null expected below can come only from the lookup
  // inside the dialog.
  HWND box = reinterpret_cast<HWND>(1);
  Drive({[&] {
    box = Item(DLG_ID_READONLY);
    Press(VK_RETURN);
  }});
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(box, nullptr);
}

TEST_F(DialogTest, DialogIsDrawnWithItsControls) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "index.htm", 0);
  std::string png = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/file_dialog.png";
  BOOL written = FALSE;
  COLORREF face = 0, list = 0;
  Drive({[&] {
    // Has pending painting done now, so that the picture and the pixels read below show the
    // finished dialog.
    UpdateWindow(Dialog());
    written = Headless_WritePng(Dialog(), png.c_str());
    RECT r{};
    GetWindowRect(Item(DLG_ID_FILES), &r);
    RECT d{};
    GetWindowRect(Dialog(), &d);
    // Below the last item of the files list: the list's own background; beside the buttons:
    // the dialog's button face.
    list = Headless_GetPixel(Dialog(), r.left - d.left + 20, r.bottom - d.top - 10);
    RECT ok{};
    GetWindowRect(Item(IDOK), &ok);
    face = Headless_GetPixel(Dialog(), ok.left - d.left - 3, ok.top - d.top + 5);
    Press(VK_ESCAPE);
  }});
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_TRUE(written);
  EXPECT_EQ(list, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
}

// Neither an answer nor a step is given, so the loop finds nothing to wait for and the dialog ends
// as a cancel, with no error and the buffer untouched.
TEST_F(DialogTest, AnUnansweredDialogCancels) {
  std::vector<char> buffer;
  OPENFILENAMEA ofn = Record(&buffer, 64, "index.htm", 0);
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(buffer.data(), "index.htm");
}

// ---------------------------------------------------------------------------------------------
// The folder browser
// ---------------------------------------------------------------------------------------------

struct BrowseLog {
  // Each message in order of arrival, with the path for BFFM_SELCHANGED and an empty string for
  // the others.
  std::vector<std::pair<UINT, std::string>> calls;
  // The folder to select as soon as the browser is ready, or null to leave the selection alone.
  const char* select = nullptr;
  // The browser's answer to that request; -1 means that it was never sent, as TRUE and FALSE are
  // both real answers.
  LRESULT selectResult = -1;
};

// Logs every call and, on the first message, can steer the browser. data is the lParam of the
// BROWSEINFOA record, which the tests point at their BrowseLog.
int BrowseCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data) {
  auto* log = reinterpret_cast<BrowseLog*>(data);
  std::string path;
  if (msg == BFFM_SELCHANGED) {
    char buffer[260];
    if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), buffer)) path = buffer;
  }
  // Logged before the selection is sent: the browser calls back with BFFM_SELCHANGED while
  // SendMessageA is still running, and the log would otherwise show the two messages in the wrong
  // order.
  log->calls.emplace_back(msg, path);
  if (msg == BFFM_INITIALIZED && log->select != nullptr) {
    // TRUE says that lParam is a path string and not an item list.
    log->selectResult = SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE,
                                     reinterpret_cast<LPARAM>(log->select));
  }
  return 0;
}

TEST_F(DialogTest, ScriptedFolderBrowserAnswersAnItemList) {
  LPMALLOC malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  ASSERT_NE(malloc, nullptr);
  char display[260] = "untouched";
  BrowseLog log;
  // Differs from the scripted answer below, so the test can tell the folder the callback selected,
  // which is recorded, from the one that is returned.
  log.select = "q:\\site\\Pages";
  BROWSEINFOA info{};
  info.pszDisplayName = display;
  info.lpszTitle = "Ordner";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = &BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&log);
  Headless_ScriptFolderDialog("q:\\site\\img");
  LPITEMIDLIST list = SHBrowseForFolder(&info);
  ASSERT_NE(list, nullptr);
  char path[260];
  ASSERT_TRUE(SHGetPathFromIDList(list, path));
  EXPECT_STREQ(path, "q:\\site\\img");
  EXPECT_STREQ(display, "img");
  EXPECT_EQ(log.selectResult, TRUE);
  ASSERT_GE(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].first, BFFM_INITIALIZED);
  EXPECT_EQ(log.calls[1], std::make_pair(BFFM_SELCHANGED, std::string("q:\\site\\Pages")));
  HeadlessDialogRecord r{};
  ASSERT_TRUE(Headless_LastDialog(&r));
  EXPECT_EQ(r.kind, HEADLESS_DIALOG_FOLDER);
  EXPECT_STREQ(r.folder, "q:\\site\\Pages");
  EXPECT_STREQ(r.title, "Ordner");
  // The caller owns the returned list and gives it back through the shell's allocator.
  malloc->Free(list);
  // A freed or foreign list gives no path.
  EXPECT_FALSE(SHGetPathFromIDListA(list, path));
  // A failed lookup empties the path, so the earlier "q:\site\img" does not linger in it.
  EXPECT_STREQ(path, "");
  int notAList = 0;
  EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(&notAList), path));
  malloc->Release();

  // A cancel answers null and writes nothing; so does a selection of a missing folder, which
  // the browser refuses.
  log = BrowseLog();
  log.select = "q:\\nowhere";
  // The first call wrote "img" here, so the marker has to be put back before checking that a
  // cancel writes nothing.
  std::strcpy(display, "untouched");
  Headless_ScriptFolderDialog(nullptr);
  EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
  EXPECT_STREQ(display, "untouched");
  EXPECT_EQ(log.selectResult, FALSE);
  // Just BFFM_INITIALIZED: the refused selection brings no BFFM_SELCHANGED.
  EXPECT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(SHBrowseForFolder(nullptr), nullptr);
  EXPECT_EQ(SHGetMalloc(nullptr), E_FAIL);
}

// A single click selects an entry while the listing stays as it is, and a double click goes into
// the folder. OK returns the selected folder, which here is the parent of the one listed.
TEST_F(DialogTest, DrivenFolderBrowserSelectsAndOpensFolders) {
  char display[260] = {};
  BrowseLog log;
  log.select = "q:\\site";
  BROWSEINFOA info{};
  info.pszDisplayName = display;
  info.lpfn = &BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&log);
  std::vector<std::string> entries, inPages;
  Drive({
      [&] {
        entries = Items(DLG_ID_FOLDERS);
        ClickItem(DLG_ID_FOLDERS, 2);  // selects "Pages"
      },
      [&] { ClickItem(DLG_ID_FOLDERS, 1, true); },  // opens "img"
      [&] {
        // By now the browser is inside img, so this is the listing of img, which has no folders of
        // its own.
        inPages = Items(DLG_ID_FOLDERS);
        ClickItem(DLG_ID_FOLDERS, 0);  // selects ".." (the parent)
      },
      [&] { ClickButton(IDOK); },
  });
  LPITEMIDLIST list = SHBrowseForFolderA(&info);
  ASSERT_NE(list, nullptr);
  char path[260];
  ASSERT_TRUE(SHGetPathFromIDListA(list, path));
  EXPECT_STREQ(path, "q:\\site");
  EXPECT_STREQ(display, "site");
  EXPECT_EQ(entries, (std::vector<std::string>{"..", "img", "Pages"}));
  EXPECT_EQ(inPages, (std::vector<std::string>{".."}));
  std::vector<std::string> selections;
  for (const auto& c : log.calls) {
    if (c.first == BFFM_SELCHANGED) selections.push_back(c.second);
  }
  // In order: the callback's own request, the click on Pages, two reports from the double click on
  // img, and ".." reported as the parent's full path.
  EXPECT_EQ(selections, (std::vector<std::string>{"q:\\site", "q:\\site\\Pages", "q:\\site\\img",
                                                  "q:\\site\\img", "q:\\site"}));
  LPMALLOC malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  malloc->Free(list);
  malloc->Release();
}

}  // namespace
