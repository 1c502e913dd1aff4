// chooser_test.cpp — the file and folder chooser and the browse gadget on the headless display.
//
// The dialogs answer from a script, and each leaves a record of what it was asked, so the tests
// check both what the chooser passes to the window system (flags, filters, start folder and
// names, owner, title) and what it keeps of the answer. The browse gadget is driven by mouse,
// keys and dropped files inside an opened window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/chooser.h"
#include "gui/layout.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/headless_dialogs.h"
#include "win32/headless_gdi.h"
#include "win32/headless_shell.h"
#include "win32/user.h"

namespace {

// The system's form of a host path: what the window system hands back for it.
std::string SystemForm(std::string host) {
  // Only the separators change here. The chooser's own conversion also turns a leading one-letter
  // folder into a drive and folds doubled slashes, so the two agree only for paths that have
  // neither.
  for (char& c : host) {
    if (c == '/') c = '\\';
  }
  return host;
}

// "a\0b\0" style texts of the dialog record, up to the count of entries given.
std::string Entries(const char* texts, int pairs) {
  std::string out;
  const char* p = texts;
  // One pair is a display text and its pattern, so two strings are read per pair. The count ends
  // the walk, not an empty string, which makes a wrong count read past the list.
  for (int i = 0; p != nullptr && i < 2 * pairs; ++i) {
    out += p;
    out += '|';
    // Steps over the text and its terminating zero to the next one: "*.*\0*.*\0" with one pair
    // gives "*.*|*.*|".
    p += std::strlen(p) + 1;
  }
  return out;
}

// A missing record fails the test but does not stop it, because a function that returns a value
// cannot use ASSERT. The caller then gets the zeroed record.
HeadlessDialogRecord LastDialog() {
  HeadlessDialogRecord record{};
  EXPECT_TRUE(Headless_LastDialog(&record));
  return record;
}

// The folder goes in the system's form and the names without any folder. The answer must be queued
// before the call that runs the dialog.
void ScriptFiles(const std::string& folder, const std::vector<const char*>& names) {
  Headless_ScriptFileDialog(folder.c_str(), names.data(), static_cast<int>(names.size()));
}

// A null folder with no names is the scripted form of a cancelled file dialog, for which Show
// returns false.
void ScriptCancel() { Headless_ScriptFileDialog(nullptr, nullptr, 0); }

// Gives each test a reset display, an empty dialog script and a small folder tree of its own.
// BrowseGroupTest builds on it.
class ChooserTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // headless display.
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_ClearDialogScript();
    // One folder per test: the tests of this file run side by side.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite name is part of the folder name because the derived fixture runs as a suite of its
    // own, where a test could carry the same name.
    root = std::string(VEXA_GUI_TEST_OUTPUT) + "/chooser_data_" + test->test_suite_name() + "_" + test->name();
    // Clears what an aborted earlier run may have left under the same name.
    std::filesystem::remove_all(root);
    // Creates the missing parents too, so site exists before the files are written into it.
    std::filesystem::create_directories(root + "/site/bilder");
    for (const char* name : {"index.htm", "a.txt", "b.txt", "c.txt"}) {
      std::ofstream(root + "/site/" + name) << "x";
    }
    site = SystemForm(root + "/site");
    pictures = SystemForm(root + "/site/bilder");
  }
  void TearDown() override {
    // Some tests leave an answer pending on purpose, such as the one for a folder browser that is
    // not allowed to run. It must not reach the next test.
    Headless_ClearDialogScript();
    // SetUp does not clear the menu script, so this is where choices left over from a test are
    // dropped.
    Headless_ClearMenuScript();
    // Undoes what BrowseGroupTest::SetUp switches on, which is why that fixture needs no TearDown.
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
    std::filesystem::remove_all(root);
  }

  // Host form with forward slashes, used for file system calls and as input to the chooser.
  // Expected values come from the two system forms below.
  std::string root;
  std::string site;      // the system's form of <root>/site
  std::string pictures;  // and of <root>/site/bilder
};

// ---------------------------------------------------------------------------------------------
// IDC_FileChooser
// ---------------------------------------------------------------------------------------------

TEST_F(ChooserTest, NewChooserRunsAnOpenDialogOfEveryFileOwnedByTheDesktop) {
  // Before any dialog has run the getters give empty strings, not null, even for an index with no
  // file behind it.
  IDC_FileChooser chooser;
  EXPECT_STREQ(chooser.GetFolder(), "");
  EXPECT_EQ(chooser.GetFileCount(), 0);
  EXPECT_STREQ(chooser.GetResult(0), "");

  ScriptCancel();
  EXPECT_FALSE(chooser.Show());
  const HeadlessDialogRecord record = LastDialog();
  EXPECT_EQ(record.kind, HEADLESS_DIALOG_OPEN);
  EXPECT_EQ(record.owner, GetDesktopWindow());
  // The overwrite prompt is on from the start, even for an open dialog, and the absence of
  // OFN_HIDEREADONLY means the read-only box shows.
  EXPECT_EQ(record.flags, OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT);
  // The literal is split because a hex escape takes in every hex digit after it, and the two
  // letters f would become part of the character code.
  EXPECT_STREQ(record.title, "\xD6" "ffnen");
  // Fatal, because Entries walks as many strings as it is told and relies on this count.
  ASSERT_EQ(record.filterCount, 1);
  EXPECT_EQ(Entries(record.filters, 1), "*.*|*.*|");
  EXPECT_STREQ(record.names, "");
}

// Each switch maps to one flag, except that the read-only box works in reverse: turning it off
// adds OFN_HIDEREADONLY. Open mode picks the dialog kind and leaves the flags alone.
TEST_F(ChooserTest, OptionsGiveTheDialogKindAndFlags) {
  struct Row {
    bool open;
    bool overwrite;
    bool multi;
    bool readOnlyBox;
    int kind;
    DWORD flags;
  };
  const DWORD base = OFN_EXPLORER | OFN_NOCHANGEDIR;
  const Row rows[] = {
      {true, true, false, true, HEADLESS_DIALOG_OPEN, base | OFN_OVERWRITEPROMPT},
      {true, false, false, true, HEADLESS_DIALOG_OPEN, base},
      {true, false, false, false, HEADLESS_DIALOG_OPEN, base | OFN_HIDEREADONLY},
      {true, false, true, true, HEADLESS_DIALOG_OPEN, base | OFN_ALLOWMULTISELECT},
      {false, true, false, true, HEADLESS_DIALOG_SAVE, base | OFN_OVERWRITEPROMPT},
      {false, true, true, false, HEADLESS_DIALOG_SAVE,
       base | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY},
  };
  for (const Row& row : rows) {
    // A new chooser for each row keeps the settings of one row out of the next.
    IDC_FileChooser chooser;
    chooser.SetOpenMode(row.open);
    chooser.SetOverwritePrompt(row.overwrite);
    chooser.SetMultiSelect(row.multi);
    chooser.SetReadOnlyBox(row.readOnlyBox);
    ScriptCancel();
    EXPECT_FALSE(chooser.Show());
    const HeadlessDialogRecord record = LastDialog();
    // The four switches are streamed so that a failure shows which row it belongs to.
    EXPECT_EQ(record.kind, row.kind) << row.open << row.overwrite << row.multi << row.readOnlyBox;
    EXPECT_EQ(record.flags, row.flags) << row.open << row.overwrite << row.multi << row.readOnlyBox;
  }
}

TEST_F(ChooserTest, FiltersReachTheDialogInTheirOrder) {
  IDC_FileChooser chooser;
  // With a single argument the pattern doubles as the display text.
  chooser.AddFilter("*.htm;*.html");
  // The number is the width the name is padded to, before a space and the pattern in braces.
  // "Seiten" has 6 characters, so 2 blanks of padding and the space make 3. "Alle Bilder" has 11,
  // is not cut and gets just the one space.
  chooser.AddFilter("Seiten", "*.htm", 8);
  chooser.AddFilter("Alle Bilder", "*.png", 8);
  chooser.AddFilter("Texte", "*.txt");
  ScriptCancel();
  chooser.Show();
  HeadlessDialogRecord record = LastDialog();
  ASSERT_EQ(record.filterCount, 4);
  EXPECT_EQ(Entries(record.filters, 4),
            "*.htm;*.html|*.htm;*.html|"
            "Seiten   {*.htm}|*.htm|"
            "Alle Bilder {*.png}|*.png|"
            "Texte|*.txt|");

  // Without filters the dialog offers every file again.
  chooser.ClearFilters();
  ScriptCancel();
  chooser.Show();
  record = LastDialog();
  ASSERT_EQ(record.filterCount, 1);
  EXPECT_EQ(Entries(record.filters, 1), "*.*|*.*|");
}

TEST_F(ChooserTest, StartPathSplitsIntoNativeFolderAndName) {
  struct Row {
    const char* path;
    const char* folder;
    int count;
    const char* name;
    const char* result;
  };
  // A leading one-letter folder becomes a drive, so "/c/data" turns into "c:\data". A trailing
  // separator leaves no name and is dropped from the folder. Without any separator the folder
  // stays empty and the result is the bare name, with no backslash in front.
  const Row rows[] = {
      {"/c/data/seite.htm", "c:\\data", 1, "seite.htm", "c:\\data\\seite.htm"},
      {"x/y/z.htm", "x\\y", 1, "z.htm", "x\\y\\z.htm"},
      {"\\tmp\\site\\", "\\tmp\\site", 0, "", "\\tmp\\site"},
      {"name.txt", "", 1, "name.txt", "name.txt"},
  };
  for (const Row& row : rows) {
    IDC_FileChooser chooser;
    chooser.SetStartPath(row.path);
    EXPECT_STREQ(chooser.GetFolder(), row.folder) << row.path;
    EXPECT_EQ(chooser.GetFileCount(), row.count) << row.path;
    EXPECT_STREQ(chooser.GetFileName(0), row.name) << row.path;
    EXPECT_STREQ(chooser.GetResult(0), row.result) << row.path;
  }
}

TEST_F(ChooserTest, DialogOpensInTheStartFolderWithTheStartName) {
  IDC_FileChooser chooser;
  chooser.SetStartPath((root + "/site/index.htm").c_str());
  EXPECT_EQ(std::string(chooser.GetFolder()), site);
  ScriptCancel();
  EXPECT_FALSE(chooser.Show());
  HeadlessDialogRecord record = LastDialog();
  EXPECT_EQ(std::string(record.folder), site);
  EXPECT_STREQ(record.names, "index.htm");

  // A start path ending in a separator leaves no name: the dialog opens in that folder, empty.
  chooser.SetStartPath((root + "/site/bilder/").c_str());
  // The name from the first start path is gone. Had it survived, the next dialog would open with
  // index.htm in the wrong folder.
  EXPECT_EQ(chooser.GetFileCount(), 0);
  ScriptCancel();
  chooser.Show();
  record = LastDialog();
  EXPECT_EQ(std::string(record.folder), pictures);
  EXPECT_STREQ(record.names, "");
}

TEST_F(ChooserTest, SingleChoiceGivesFolderAndName) {
  IDC_FileChooser chooser;
  ScriptFiles(site, {"a.txt"});
  ASSERT_TRUE(chooser.Show());
  // No answer left over shows that Show really ran the dialog and used up the script.
  EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
  EXPECT_EQ(std::string(chooser.GetFolder()), site);
  ASSERT_EQ(chooser.GetFileCount(), 1);
  EXPECT_STREQ(chooser.GetFileName(0), "a.txt");
  EXPECT_EQ(std::string(chooser.GetResult(0)), site + "\\a.txt");
}

TEST_F(ChooserTest, MultipleChoiceGivesTheFolderOnceAndEachName) {
  IDC_FileChooser chooser;
  chooser.SetMultiSelect(true);
  ScriptFiles(site, {"a.txt", "b.txt", "c.txt"});
  ASSERT_TRUE(chooser.Show());
  EXPECT_EQ(std::string(chooser.GetFolder()), site);
  ASSERT_EQ(chooser.GetFileCount(), 3);
  const char* names[] = {"a.txt", "b.txt", "c.txt"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(chooser.GetFileName(i), names[i]);
    EXPECT_EQ(std::string(chooser.GetResult(i)), site + "\\" + names[i]);
  }
  // Past the names: no name, the folder alone.
  EXPECT_STREQ(chooser.GetFileName(3), "");
  EXPECT_EQ(std::string(chooser.GetResult(3)), site);
  // A negative index is treated like one past the end.
  EXPECT_EQ(std::string(chooser.GetResult(-1)), site);

  // The next open dialog starts with all three names; a save dialog only with the first.
  ScriptCancel();
  chooser.Show();
  // The names are still there because the cancelled Show does not touch the earlier choice.
  // Several names are quoted and separated by blanks, while a single one goes in bare.
  EXPECT_STREQ(LastDialog().names, "\"a.txt\" \"b.txt\" \"c.txt\"");
  chooser.SetOpenMode(false);
  ScriptCancel();
  chooser.Show();
  EXPECT_STREQ(LastDialog().names, "a.txt");
}

// With multiple selection on, the Windows dialog returns a lone file as one full path, not as a
// folder followed by names. The chooser has to end up with the same split in both cases.
TEST_F(ChooserTest, OneFileOfAMultipleSelectionDialogJoinsToTheSamePath) {
  IDC_FileChooser chooser;
  chooser.SetMultiSelect(true);
  ScriptFiles(site, {"b.txt"});
  ASSERT_TRUE(chooser.Show());
  ASSERT_EQ(chooser.GetFileCount(), 1);
  EXPECT_STREQ(chooser.GetFileName(0), "b.txt");
  EXPECT_EQ(std::string(chooser.GetResult(0)), site + "\\b.txt");
}

TEST_F(ChooserTest, CancelKeepsThePreviousResult) {
  IDC_FileChooser chooser;
  chooser.SetMultiSelect(true);
  ScriptFiles(site, {"a.txt", "c.txt"});
  ASSERT_TRUE(chooser.Show());
  ScriptCancel();
  EXPECT_FALSE(chooser.Show());
  EXPECT_EQ(std::string(chooser.GetFolder()), site);
  ASSERT_EQ(chooser.GetFileCount(), 2);
  EXPECT_EQ(std::string(chooser.GetResult(1)), site + "\\c.txt");

  // The same for the folder browser.
  chooser.SetFileMode(false);
  chooser.SetFolderAllowed(true);
  // A null folder is the cancelled answer of the folder browser.
  Headless_ScriptFolderDialog(nullptr);
  EXPECT_FALSE(chooser.Show());
  EXPECT_EQ(std::string(chooser.GetFolder()), site);
  // Only a successful folder choice empties the names; a cancelled one leaves both the folder and
  // the names.
  EXPECT_EQ(chooser.GetFileCount(), 2);
}

TEST_F(ChooserTest, FolderChoiceEmptiesTheNames) {
  IDC_FileChooser chooser;
  // Gives the chooser a name to lose. Without it, the file count of zero further down would prove
  // nothing.
  chooser.SetStartPath((root + "/site/index.htm").c_str());
  chooser.SetFileMode(false);
  chooser.SetFolderAllowed(true);
  chooser.SetTitle("Ordner w\xE4hlen");
  Headless_ScriptFolderDialog(pictures.c_str());
  ASSERT_TRUE(chooser.Show());
  const HeadlessDialogRecord record = LastDialog();
  EXPECT_EQ(record.kind, HEADLESS_DIALOG_FOLDER);
  EXPECT_EQ(record.flags, DWORD{BIF_RETURNONLYFSDIRS});
  EXPECT_STREQ(record.title, "Ordner w\xE4hlen");
  EXPECT_EQ(std::string(chooser.GetFolder()), pictures);
  EXPECT_EQ(chooser.GetFileCount(), 0);
  EXPECT_EQ(std::string(chooser.GetResult(0)), pictures);
}

TEST_F(ChooserTest, FolderBrowserOpensAtTheStartFolder) {
  IDC_FileChooser chooser;
  chooser.SetFolder((root + "/site/bilder").c_str());
  chooser.SetFileMode(false);
  chooser.SetFolderAllowed(true);
  Headless_ScriptFolderDialog(site.c_str());
  ASSERT_TRUE(chooser.Show());
  // Start folder and scripted answer differ, so the folder the dialog was asked to open cannot be
  // mistaken for the one it returned.
  EXPECT_EQ(std::string(LastDialog().folder), pictures);
  EXPECT_EQ(std::string(chooser.GetFolder()), site);
}

TEST_F(ChooserTest, FolderBrowserRunsOnlyWhenAllowed) {
  IDC_FileChooser chooser;
  // Turning file mode off is not enough: a new chooser does not allow folders, so Show returns
  // false without opening anything.
  chooser.SetFileMode(false);
  Headless_ScriptFolderDialog(site.c_str());
  EXPECT_FALSE(chooser.Show());
  // The answer is still waiting, which proves that no dialog asked for it.
  EXPECT_EQ(Headless_PendingDialogAnswers(), 1);
  HeadlessDialogRecord record{};
  // Called directly because the LastDialog helper would report the missing record as a failure.
  EXPECT_FALSE(Headless_LastDialog(&record));
  EXPECT_STREQ(chooser.GetFolder(), "");
}

TEST_F(ChooserTest, TitleAndOwnerReachTheDialog) {
  IDC_LayoutWindow window;
  IDC_Label label(&window, "Text");
  ASSERT_TRUE(window.Open());

  IDC_FileChooser chooser;
  chooser.SetTitle("Projekt \xF6" "ffnen");
  // The dialog is owned by the window the gadget sits in, not by the gadget itself. The window is
  // already open here, so there is a handle to find.
  chooser.SetOwnerGadget(&label);
  ScriptCancel();
  chooser.Show();
  HeadlessDialogRecord record = LastDialog();
  EXPECT_STREQ(record.title, "Projekt \xF6" "ffnen");
  EXPECT_EQ(record.owner, window.GetHwnd());

  // An empty title gives the system's own; a gadget outside any window keeps the owner.
  IDC_Label loose;
  chooser.SetTitle("");
  chooser.SetOwnerGadget(&loose);
  // Save mode has a default title of its own, which shows that the earlier custom title is really
  // gone.
  chooser.SetOpenMode(false);
  ScriptCancel();
  chooser.Show();
  record = LastDialog();
  EXPECT_STREQ(record.title, "Speichern unter");
  EXPECT_EQ(record.owner, window.GetHwnd());

  // A null owner set explicitly is passed on as null and not replaced by the desktop window a new
  // chooser starts with.
  chooser.SetOwner(nullptr);
  ScriptCancel();
  chooser.Show();
  EXPECT_EQ(LastDialog().owner, nullptr);
}

TEST_F(ChooserTest, PathsTooLongToConvertKeepWhatWasThere) {
  IDC_FileChooser chooser;
  chooser.SetStartPath("\\tmp\\site\\a.txt");
  // 2101 characters are too many to convert, while the 2001 used in LongResultsAreJoinedWhole
  // still fit.
  const std::string longFolder = "\\" + std::string(2100, 'd');
  chooser.SetFolder(longFolder.c_str());
  EXPECT_STREQ(chooser.GetFolder(), "\\tmp\\site");
  // Folder and name are taken over separately: the folder is too long and the old one stays, but
  // b.txt still replaces a.txt.
  chooser.SetStartPath((longFolder + "\\b.txt").c_str());
  EXPECT_STREQ(chooser.GetFolder(), "\\tmp\\site");
  EXPECT_STREQ(chooser.GetFileName(0), "b.txt");
  chooser.SetFileNames(std::string(2100, 'n').c_str());
  EXPECT_STREQ(chooser.GetFileName(0), "b.txt");
  EXPECT_STREQ(chooser.GetResult(0), "\\tmp\\site\\b.txt");
}

TEST_F(ChooserTest, SetFolderAndNamesConvertToNativeForm) {
  IDC_FileChooser chooser;
  chooser.SetFileNames("erste.htm");
  chooser.SetFolder("/d/web//site/");
  // The doubled separator is folded and the trailing one kept, unlike SetStartPath, which drops
  // it.
  EXPECT_STREQ(chooser.GetFolder(), "d:\\web\\site\\");
  // The folder already ends in a separator, so joining adds no second one.
  EXPECT_STREQ(chooser.GetResult(0), "d:\\web\\site\\erste.htm");
  // Null clears the names, and likewise the folder below, whereas a text too long to convert
  // leaves the old value.
  chooser.SetFileNames(nullptr);
  EXPECT_EQ(chooser.GetFileCount(), 0);
  chooser.SetFolder(nullptr);
  EXPECT_STREQ(chooser.GetFolder(), "");
}

TEST_F(ChooserTest, LongResultsAreJoinedWhole) {
  IDC_FileChooser chooser;
  const std::string folder = "\\" + std::string(2000, 'f');
  const std::string name = std::string(1000, 'n');
  chooser.SetFolder(folder.c_str());
  chooser.SetFileNames(name.c_str());
  // Each part fits on its own, but the joined path has 2001 + 1 + 1000 = 3002 characters and must
  // not be cut to the length allowed for a single part.
  EXPECT_EQ(std::string(chooser.GetResult(0)), folder + "\\" + name);
}

// ---------------------------------------------------------------------------------------------
// IDC_BrowseGroup
// ---------------------------------------------------------------------------------------------

struct EventLog {
  std::vector<IDC_Event> events;
  // What the callback returns. The drop test sets it to true to claim the event.
  bool answer = false;
};

// The context is the EventLog named in the IDC_Callback, so the log must outlive the gadget; the
// tests declare it before the Row. Events are copied so they can be examined after the loop has
// returned.
bool LogEvent(void* context, const IDC_Event* event) {
  auto* log = static_cast<EventLog*>(context);
  log->events.push_back(*event);
  return log->answer;
}

std::string WindowText(HWND hwnd) {
  char buffer[4096] = {};
  // Reads the text from the window itself and not from the gadget, so the tests see what the
  // control holds. The zeroed buffer makes an empty text come back as "".
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

class BrowseGroupTest : public ChooserTest {
 protected:
  void SetUp() override {
    // The base comes first because it resets the display; the fixed metrics are switched on after
    // that.
    ChooserTest::SetUp();
    Headless_SetFixedMetrics(TRUE);
  }

  // A window holding the group and a second field to move the focus to.
  struct Row {
    // 77 is the key the tests expect back in each event. Members are built in the order they are
    // declared, so the window exists before the gadgets that are placed in it, and it is destroyed
    // after them.
    explicit Row(EventLog* log) : group(&window, "Ziel:", IDC_Callback{&LogEvent, log}, 77), other(&window, "") {}
    IDC_LayoutWindow window;
    IDC_BrowseGroup group;
    IDC_Edit other;
  };

  static void Open(Row& row) {
    ASSERT_TRUE(row.window.Open());
    UpdateWindow(row.window.GetHwnd());
    // Works off the messages caused by opening, so what follows comes from the test's own input.
    Loop(row);
  }

  // The toolkit's own loop: it hands dropped files to the gadget and routes the keys.
  static void Loop(Row& row) {
    IDC_LoopControl control;
    // Without waiting, RunLoop comes back to the test instead of blocking for more input.
    control.wait = false;
    row.window.RunLoop(control);
  }

  static void ClickOn(Row& row, HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    // A client rectangle starts at 0,0, so half its size is the centre. The mouse calls take
    // screen coordinates, hence the conversion that follows.
    POINT p{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    ClientToScreen(hwnd, &p);
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    // A dialog or popup started by the click runs before this returns, so its answer must be
    // scripted before ClickOn is called.
    Loop(row);
  }

  static void Type(Row& row, const char* text) {
    // The characters go to whatever has the focus, so a test clicks the field first. The cast
    // keeps bytes above 127 from turning negative.
    for (const char* p = text; *p != 0; ++p) Headless_Char(static_cast<unsigned char>(*p));
    Loop(row);
  }

  static void ExpectOneEvent(const EventLog& log, IDC_BrowseGroup& group) {
    // Fatal because the lines below read the first entry. It leaves only this helper, not the
    // calling test.
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].key, 77);
    EXPECT_EQ(log.events[0].source, &group);
    EXPECT_EQ(log.events[0].detail, 0);
  }
};

TEST_F(BrowseGroupTest, RowHoldsLabelStretchingFieldAndBrowseButton) {
  EventLog log;
  Row row(&log);
  IDC_BrowseGroup& g = row.group;
  EXPECT_FALSE(g.IsColumn());
  IDC_LayoutEntry* entry = g.GetChildEntry(&g.pathField);
  ASSERT_NE(entry, nullptr);
  // Aligned to both sides at once, which is what makes the field stretch.
  EXPECT_EQ(entry->flags, IDC_ALIGN_LEFT | IDC_ALIGN_RIGHT);
  EXPECT_EQ(g.pathField.hints().prefWidthChars, 10);
  EXPECT_NE(g.pathField.flags & IDC_EDIT_ACCEPT_FILES, 0u);
  // The button carries the key given to the group.
  EXPECT_EQ(g.browseButton.GetKey().key, 77);
  EXPECT_STREQ(g.folderEntryText.text(), "Folder ...");
  EXPECT_STREQ(g.fileEntryText.text(), "File ...");
  EXPECT_EQ(g.mode, IDC_BROWSE_FILE);
  EXPECT_TRUE(g.fill && g.normalise && g.source && g.follow);
  EXPECT_FALSE(g.edited);

  Open(row);
  EXPECT_EQ(WindowText(g.label.GetHwnd()), "Ziel:");
  EXPECT_EQ(WindowText(g.browseButton.GetHwnd()), "Browse");
  IDC_Rect label;
  IDC_Rect field;
  IDC_Rect button;
  ASSERT_TRUE(g.label.GetRect(label));
  ASSERT_TRUE(g.pathField.GetRect(field));
  ASSERT_TRUE(g.browseButton.GetRect(button));
  EXPECT_LT(label.right, field.left);
  EXPECT_LT(field.right, button.left);

  // The field takes its preferred 10 characters (7 pixels each here) and its frame.
  EXPECT_EQ(field.right - field.left + 1, 10 * 7 + 2 * GetSystemMetrics(SM_CXFRAME));
}

TEST_F(BrowseGroupTest, BrowsingForAFileFillsTheFieldAndRaisesOneChange) {
  EventLog log;
  Row row(&log);
  Open(row);
  row.group.SetPath((root + "/site/index.htm").c_str());
  // Setting the path from code is silent; only what the user does raises a change.
  EXPECT_TRUE(log.events.empty());

  ScriptFiles(site, {"b.txt"});
  ClickOn(row, row.group.browseButton.GetHwnd());
  EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
  const HeadlessDialogRecord record = LastDialog();
  EXPECT_EQ(record.kind, HEADLESS_DIALOG_OPEN);
  EXPECT_EQ(record.owner, row.window.GetHwnd());
  // The path set earlier has gone through to the chooser, so browsing begins where the field
  // points.
  EXPECT_EQ(std::string(record.folder), site);
  EXPECT_STREQ(record.names, "index.htm");

  const std::string chosen = site + "\\b.txt";
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), chosen);
  EXPECT_EQ(std::string(row.group.GetPath(0)), chosen);
  ExpectOneEvent(log, row.group);
}

TEST_F(BrowseGroupTest, CancelledDialogChangesNothingAndRaisesNothing) {
  EventLog log;
  Row row(&log);
  Open(row);
  row.group.SetPath("\\tmp\\alt.txt");
  ScriptCancel();
  ClickOn(row, row.group.browseButton.GetHwnd());
  // Shows that the dialog did open and was cancelled. Otherwise an unchanged field could just mean
  // that the click missed.
  EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), "\\tmp\\alt.txt");
  EXPECT_STREQ(row.group.chooser.GetResult(0), "\\tmp\\alt.txt");
  EXPECT_TRUE(log.events.empty());
}

TEST_F(BrowseGroupTest, FolderModeChoosesAFolder) {
  EventLog log;
  Row row(&log);
  row.group.mode = IDC_BROWSE_FOLDER;
  Open(row);
  Headless_ScriptFolderDialog(pictures.c_str());
  ClickOn(row, row.group.browseButton.GetHwnd());
  EXPECT_EQ(LastDialog().kind, HEADLESS_DIALOG_FOLDER);
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), pictures);
  EXPECT_EQ(row.group.chooser.GetFileCount(), 0);
  ExpectOneEvent(log, row.group);
}

TEST_F(BrowseGroupTest, AskingModeRunsTheChosenEntry) {
  struct Case {
    UINT menuChoice;  // the builder numbers the folder entry 3000, the file entry 3001
    int kind;
  };
  const Case cases[] = {{3001, HEADLESS_DIALOG_OPEN}, {3000, HEADLESS_DIALOG_FOLDER}};
  for (const Case& c : cases) {
    EventLog log;
    Row row(&log);
    row.group.mode = IDC_BROWSE_ASK;
    Open(row);
    // Each case starts without dialog answers from the one before.
    Headless_ClearDialogScript();
    // Popup and dialog both run within the one click, so both answers are queued ahead of it.
    Headless_ScriptMenuChoice(c.menuChoice);
    if (c.kind == HEADLESS_DIALOG_OPEN) ScriptFiles(site, {"c.txt"});
    else Headless_ScriptFolderDialog(site.c_str());
    ClickOn(row, row.group.browseButton.GetHwnd());
    EXPECT_EQ(Headless_PendingMenuChoices(), 0);
    EXPECT_EQ(Headless_PendingDialogAnswers(), 0);
    EXPECT_EQ(LastDialog().kind, c.kind);
    const std::string expected = c.kind == HEADLESS_DIALOG_OPEN ? site + "\\c.txt" : site;
    EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), expected);
    ExpectOneEvent(log, row.group);
  }
}

TEST_F(BrowseGroupTest, DismissedPopupOpensNoDialog) {
  EventLog log;
  Row row(&log);
  row.group.mode = IDC_BROWSE_ASK;
  Open(row);
  row.group.SetPath("\\tmp\\alt.txt");
  // 0 stands for a popup closed without a choice, as TrackPopupMenu reports it when it returns the
  // command.
  Headless_ScriptMenuChoice(0);
  // Bait that must stay unused: the pending count of 1 below proves that no dialog took it.
  ScriptFiles(site, {"a.txt"});
  ClickOn(row, row.group.browseButton.GetHwnd());
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  EXPECT_EQ(Headless_PendingDialogAnswers(), 1);
  HeadlessDialogRecord record{};
  EXPECT_FALSE(Headless_LastDialog(&record));
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), "\\tmp\\alt.txt");
  EXPECT_TRUE(log.events.empty());
}

TEST_F(BrowseGroupTest, WithoutFillTheFieldKeepsItsTextButTheChangeIsRaised) {
  EventLog log;
  Row row(&log);
  row.group.fill = false;
  Open(row);
  row.group.SetPath("\\tmp\\alt.txt");
  ScriptFiles(site, {"a.txt"});
  ClickOn(row, row.group.browseButton.GetHwnd());
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), "\\tmp\\alt.txt");
  // Field and chooser now differ on purpose. The new path is held by the chooser alone.
  EXPECT_EQ(std::string(row.group.chooser.GetResult(0)), site + "\\a.txt");
  ExpectOneEvent(log, row.group);
}

TEST_F(BrowseGroupTest, SetPathFollowsTheFlags) {
  struct Case {
    bool follow;
    bool source;
    const char* field;     // the field's text afterwards
    const char* result;    // the chooser's first result afterwards
    const char* getPath;   // GetPath(0)
  };
  // follow lets the chooser take the path, and source lets the field show it and makes GetPath
  // read the field instead of the chooser. With both on, the field shows the chooser's converted
  // form; with follow off, the field keeps the text as given, "a/b//c.txt", and the chooser stays
  // at the old path.
  const Case cases[] = {
      {true, true, "a\\b\\c.txt", "a\\b\\c.txt", "a\\b\\c.txt"},
      {false, true, "a/b//c.txt", "\\alt\\x.txt", "a/b//c.txt"},
      {true, false, "\\alt\\x.txt", "a\\b\\c.txt", "a\\b\\c.txt"},
      {false, false, "\\alt\\x.txt", "\\alt\\x.txt", "\\alt\\x.txt"},
  };
  for (const Case& c : cases) {
    EventLog log;
    IDC_BrowseGroup group(nullptr, "Ziel:", IDC_Callback{&LogEvent, &log});
    // Set while both flags still have their default of true, so field and chooser start from the
    // same known path.
    group.SetPath("\\alt\\x.txt");
    group.follow = c.follow;
    group.source = c.source;
    group.SetPath("a/b//c.txt");
    // The group has no window here, so the text comes from the gadget. A null text counts as
    // empty.
    const char* field = group.pathField.GetText();
    EXPECT_STREQ(field != nullptr ? field : "", c.field) << c.follow << c.source;
    EXPECT_STREQ(group.chooser.GetResult(0), c.result) << c.follow << c.source;
    EXPECT_STREQ(group.GetPath(0), c.getPath) << c.follow << c.source;
    EXPECT_TRUE(log.events.empty());
  }
}

TEST_F(BrowseGroupTest, SetFolderAndFileNameShowTheJoinedPath) {
  IDC_BrowseGroup group;
  group.SetFolder("/c/web");
  EXPECT_STREQ(group.pathField.GetText(), "c:\\web");
  group.SetFileName("seite.htm");
  EXPECT_STREQ(group.pathField.GetText(), "c:\\web\\seite.htm");
  EXPECT_STREQ(group.GetPath(0), "c:\\web\\seite.htm");
  group.source = false;
  group.SetFileName("andere.htm");
  EXPECT_STREQ(group.pathField.GetText(), "c:\\web\\seite.htm");
  // With source off the field no longer changes, and GetPath gives the chooser's folder joined
  // with the new name.
  EXPECT_STREQ(group.GetPath(0), "c:\\web\\andere.htm");
}

TEST_F(BrowseGroupTest, TypedPathIsSettledWhenTheFieldLosesTheFocus) {
  struct Case {
    bool normalise;
    const char* settled;
  };
  const Case cases[] = {{true, "x\\y\\z.htm"}, {false, "x/y/z.htm"}};
  for (const Case& c : cases) {
    EventLog log;
    Row row(&log);
    row.group.normalise = c.normalise;
    Open(row);
    ClickOn(row, row.group.pathField.GetHwnd());
    EXPECT_TRUE(log.events.empty()) << "focus gain raises nothing";
    Type(row, "x/y/z.htm");
    // Typing only marks the field as edited. The path is settled, and the change raised, when the
    // focus leaves.
    EXPECT_TRUE(row.group.edited);
    EXPECT_TRUE(log.events.empty()) << "typing raises nothing yet";
    ClickOn(row, row.other.GetHwnd());
    EXPECT_FALSE(row.group.edited);
    EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), c.settled);
    ExpectOneEvent(log, row.group);
    if (c.normalise) {
      EXPECT_STREQ(row.group.chooser.GetFolder(), "x\\y");
      EXPECT_STREQ(row.group.chooser.GetFileName(0), "z.htm");
    }
    // Leaving the field again without typing settles nothing.
    ClickOn(row, row.group.pathField.GetHwnd());
    ClickOn(row, row.other.GetHwnd());
    // The edited mark was cleared by the first settling, so a second loss of focus finds nothing
    // to do.
    EXPECT_EQ(log.events.size(), 1u);
  }
}

TEST_F(BrowseGroupTest, DroppedFileBecomesThePath) {
  EventLog log;
  Row row(&log);
  Open(row);
  const std::string first = root + "/site/a.txt";
  const std::string second = root + "/site/b.txt";
  const char* names[] = {first.c_str(), second.c_str()};
  // Two files are dropped but only the first is used. The drop is handled when the loop runs, not
  // here.
  ASSERT_TRUE(Headless_DropFiles(row.group.pathField.GetHwnd(), 5, 5, names, 2));
  Loop(row);
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), site + "\\a.txt");
  EXPECT_EQ(std::string(row.group.chooser.GetFolder()), site);
  EXPECT_STREQ(row.group.chooser.GetFileName(0), "a.txt");
  // A drop is settled at once, so a later loss of focus does not raise the change a second time.
  EXPECT_FALSE(row.group.edited);
  ExpectOneEvent(log, row.group);
}

TEST_F(BrowseGroupTest, DropCallbackCanTakeOverTheDrop) {
  EventLog log;
  EventLog drops;
  // Returning true tells the group that the drop has been dealt with, so field, chooser and change
  // callback are all left alone.
  drops.answer = true;
  Row row(&log);
  row.group.drop = IDC_Callback{&LogEvent, &drops};
  Open(row);
  row.group.SetPath("\\tmp\\alt.txt");
  const std::string file = root + "/site/a.txt";
  const char* names[] = {file.c_str()};
  ASSERT_TRUE(Headless_DropFiles(row.group.pathField.GetHwnd(), 5, 5, names, 1));
  Loop(row);
  ASSERT_EQ(drops.events.size(), 1u);
  // The drop callback is given no key of its own, yet its event carries the group's.
  EXPECT_EQ(drops.events[0].key, 77);
  EXPECT_EQ(drops.events[0].source, &row.group);
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), "\\tmp\\alt.txt");
  EXPECT_STREQ(row.group.chooser.GetResult(0), "\\tmp\\alt.txt");
  EXPECT_TRUE(log.events.empty());
}

TEST_F(BrowseGroupTest, DropWithoutFollowLeavesTheChooser) {
  EventLog log;
  Row row(&log);
  row.group.follow = false;
  Open(row);
  // Set on the chooser directly, because with follow off SetPath would not reach it.
  row.group.chooser.SetStartPath("\\tmp\\alt.txt");
  const std::string file = root + "/site/c.txt";
  const char* names[] = {file.c_str()};
  ASSERT_TRUE(Headless_DropFiles(row.group.pathField.GetHwnd(), 5, 5, names, 1));
  Loop(row);
  EXPECT_EQ(WindowText(row.group.pathField.GetHwnd()), site + "\\c.txt");
  // The chooser keeps its old path, but the field has changed and the change is still raised.
  EXPECT_STREQ(row.group.chooser.GetResult(0), "\\tmp\\alt.txt");
  ExpectOneEvent(log, row.group);
}

}  // namespace
