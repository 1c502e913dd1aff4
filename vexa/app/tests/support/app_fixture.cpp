// app_fixture.cpp — plug-in configuration, the private current folder, protocol lines, scanned
// projects and the message-box answerer.
#include "support/app_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/busy_window.h"
#include "app/ui_resources.h"
#include "app/version.h"
#include "autosetup.h"
#include "base/allocator.h"
#include "base/startup.h"
#include "common/holders.h"
#include "morunatandem.h"
#include "platform/hostpath.h"
#include "projectkit.h"
#include "tracekit.h"
#include "win32/buttons.h"
#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_shell.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

// Runs the application core inside a test process and records what it does. The suite-level
// functions bring the library and its engines up once, and each test then gets its own current
// folder and an empty trace. While a test runs, the library's observer feeds Record, which builds
// g_lines for Lines to search. Both g_lines and g_open are process-wide, so they are cleared
// between tests. Message boxes are handled from the headless idle hook, which records a box before
// posting the answer that dismisses it.
struct Line {
  std::string level;
  std::string id;
  std::string text;
};
std::vector<Line> g_lines;
bool g_open = false;

// Three kinds of call arrive here: text extends the current line, a level or id without text
// starts a new one, and a call with all three null ends it. So a header followed by "ab" and "cd"
// gives one Line with the text "abcd". When text is given, level and id are ignored. Exactly
// length bytes are taken, so length must not be negative.
void Record(const char* level, const char* id, const char* text, int32_t length) {
  if (text != nullptr) {
    // Text with no line open starts one without level or id. This keeps the rule that g_open means
    // g_lines has a last element, which back() below relies on.
    if (!g_open) {
      g_lines.push_back(Line{});
      g_open = true;
    }
    g_lines.back().text.append(text, size_t(length));
  } else if (level != nullptr || id != nullptr) {
    g_lines.push_back(Line{level != nullptr ? level : "", id != nullptr ? id : "", ""});
    g_open = true;
  } else {
    g_open = false;
  }
}

using LibraryHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The fixture
// ---------------------------------------------------------------------------------------------

void AppTest::SetUpTestSuite() {
  // The base start-up is skipped when the allocator is already there, for instance when an earlier
  // suite in the same process has made it.
  if (DefaultAllocator == nullptr) {
    ASSERT_TRUE(Base_Startup());
  }
  ASSERT_EQ(Moruna_Init(), 1);
  Observer_Filename_s(nullptr);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : {"appkit*exp.so", "projectkit*exp.so", "objectstorage*exp.so", "markupreader*exp.so",
                              "markupstorage*exp.so"}) {
    ASSERT_EQ(MorunaConf_Engines_s(pattern), 1) << pattern;
  }
}

void AppTest::TearDownTestSuite() {
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  for (const char* root : {"plugins", "engines", "datatypes", "suffixes"}) {
    // The removals go through the library, so they have to come before Moruna_Cleanup.
    Moruna_Remove_tpsi(nullptr, nullptr, root, 1);
  }
  Moruna_Cleanup();
}

void AppTest::SetUp() {
  ASSERT_TRUE(Headless_Active());
  Headless_Reset();
  // Remembered before the change below, because TearDown returns to it.
  previous_ = fs::current_path();
  fs::current_path(folder_.Path());
  // Every test starts without a settings archive in the tree: the application loads its own.
  Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
  Moruna_Remove_tpsi(nullptr, nullptr, "app", 1);
  // The accessor hands out a reference to shared state, so a value left by an earlier test is
  // reset here.
  App_LastProjectError() = 0;
  ClearLines();
  Observer_ErrorState_i(1);
  Observer_WarnState_i(1);
  Observer_InitState_i(1);
  // Attached last, after ClearLines, so the preparation above leaves nothing in the collected
  // lines.
  Observer_Func_i(&Record);
}

void AppTest::TearDown() {
  // Record is still attached during these two calls, so trace output from shutting down is
  // collected too; it stays in g_lines until the next SetUp clears it.
  Application_EndGuard();
  FreeUiResources();
  Observer_Func_i(nullptr);
  Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1);
  Moruna_Remove_tpsi(nullptr, nullptr, "app", 1);
  Headless_Reset();
  // The process leaves the test's folder before the fixture's members, folder_ among them, are
  // destroyed.
  fs::current_path(previous_);
}

std::string AppTest::SystemPath(const std::string& name) const {
  std::string out;
  // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
  // value. A failed conversion marks the test as failed and the caller still gets whatever out
  // holds.
  EXPECT_TRUE(Plat_FromHostPath(Host(name).string(), out));
  return out;
}

void AppTest::WriteFile(const std::string& name, const std::string& bytes) const {
  fs::create_directories(Host(name).parent_path());
  // The temporary stream closes at the end of the statement, so the bytes can be read back as soon
  // as the method returns. An existing file is replaced, and binary mode keeps line ends as given.
  std::ofstream(Host(name), std::ios::binary) << bytes;
}

std::string AppTest::ReadBytes(const std::string& name) const {
  std::ifstream in(Host(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys are relative to the folder: for "site", the file site/img/a.gif is stored under
// "img/a.gif". Folders get no entry, so an empty one leaves no trace in the result. A folder that
// does not exist makes the iterator throw.
std::map<std::string, std::string> AppTest::ReadFolder(const std::string& name) const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(Host(name))) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), Host(name)).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

std::vector<std::string> AppTest::Lines(const std::string& id) {
  std::vector<std::string> out;
  for (const Line& line : g_lines) {
    // The id must match exactly. A line with level "e" and text "boom" comes out as "[e]boom", in
    // the order of arrival.
    if (line.id == id) out.push_back("[" + line.level + "]" + line.text);
  }
  return out;
}

void AppTest::ClearLines() {
  g_lines.clear();
  // Has to be reset together with the list: with g_open left true, the next text would call back()
  // on an empty vector.
  g_open = false;
}

// Works through the application's and the project's own interfaces: open the library, allocate a
// handle, create the project, then scan the site copy. The result stays -1 until the scanner has
// delivered a first entry. After that it counts successful appends, so three entries with one
// refused give 2.
int32_t AppTest::ScanTutorial(T_Application* app, int32_t version) {
  const fs::path site = Host("site");
  // An earlier copy must go first, because the recursive copy below reports an error for files
  // that already exist.
  fs::remove_all(site);
  fs::copy(VEXA_TUTORIAL_SITE, site, fs::copy_options::recursive);

  IteratorHolder appNode(app->AllocAppIterator());
  LibraryHolder appLibrary(Moruna_OpenLibrary_tps(appNode.get(), nullptr, nullptr));
  const LibraryBase* appBase = appLibrary.get() != nullptr ? Moruna_LibraryBase_j(appLibrary.get()) : nullptr;
  if (appBase == nullptr) return -1;
  const ApplicationApi appApi{appBase};
  ApplicationHandle* handle = appApi.Application_AllocHandle_tps(appNode.get(), nullptr, nullptr);
  if (handle == nullptr) return -1;
  int32_t entered = -1;
  if (appApi.Application_NewProject_h(handle) != 0) {
    IteratorHolder project(appApi.Application_CurrentProject_h(handle));
    appApi.Application_SetProjectVersion_his(handle, version, Version_Long() + 6);
    LibraryHolder projectLibrary(Moruna_OpenLibrary_tps(project.get(), nullptr, nullptr));
    const LibraryBase* base = projectLibrary.get() != nullptr ? Moruna_LibraryBase_j(projectLibrary.get()) : nullptr;
    // May be built on a null base; it is not called in that case, since h is then null as well.
    const ProjectApi projectApi{base};
    ProjectHandle* h =
        base != nullptr ? projectApi.Project_AllocHandle_tps(project.get(), nullptr, nullptr) : nullptr;
    if (h != nullptr) {
      projectApi.Project_SetScanPath_hs(h, SitePath().c_str());
      projectApi.Project_SetSourceLanguage_hs(h, "Deutsch");
      ProjectEntry* scanner = projectApi.Project_AllocScanner_h(h);
      // The handle is released as soon as the scanner exists; the scanner is used on its own from
      // here and has its own release below.
      projectApi.Project_Free_h(h);
      if (scanner != nullptr) {
        if (projectApi.Project_Begin_e(scanner) == 1) {
          // A first pass runs to the end without appending anything. The loop below then starts
          // again with Begin and enters the files.
          while (projectApi.Project_Next_e(scanner) == 1) {
          }
          entered = 0;
          for (bool more = projectApi.Project_Begin_e(scanner) == 1; more;
               more = projectApi.Project_Next_e(scanner) == 1) {
            if (projectApi.Project_Append_ess(scanner, nullptr, nullptr) == 1) ++entered;
          }
        }
        projectApi.Project_Free_e(scanner);
      }
    }
  }
  // Freed while appLibrary is still held, because appApi calls through that library's base.
  appApi.Application_Free_h(handle);
  return entered;
}

void HomeAppTest::SetUp() {
  // Copied into a string, since setenv below may invalidate the pointer from getenv. The optional
  // keeps an unset variable apart from one set to an empty value.
  if (const char* old = std::getenv("VEXA_DRIVE_C"); old != nullptr) previousDriveC_ = old;
  fs::create_directories(Host("home"));
  // Set before the base SetUp, so that whatever runs there already sees the test's home folder.
  setenv("VEXA_DRIVE_C", Host("home").c_str(), 1);
  AppTest::SetUp();
}

void HomeAppTest::TearDown() {
  // The base teardown comes first, so the application still shuts down with the test's drive
  // setting.
  AppTest::TearDown();
  if (previousDriveC_) {
    setenv("VEXA_DRIVE_C", previousDriveC_->c_str(), 1);
  } else {
    unsetenv("VEXA_DRIVE_C");
  }
}

std::vector<std::string> HomeAppTest::ProjectFiles() const {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file()) continue;
    // Extensions are compared exactly, so "a.prj" and "a.bak" count but "A.PRJ" does not. The
    // ".~vs" mark may stand anywhere in the name.
    if (entry.path().extension() == ".prj" || entry.path().extension() == ".bak" ||
        name.find(".~vs") != std::string::npos) {
      found.push_back(fs::relative(entry.path(), folder_.Path()).string());
    }
  }
  // Directory iteration has no defined order; sorting lets tests compare against a fixed list.
  std::sort(found.begin(), found.end());
  return found;
}

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------

bool IsProgramMessageBox(HWND window) {
  if (window == nullptr) return false;
  char caption[64] = {};
  GetWindowTextA(window, caption, int(sizeof caption));
  return std::strcmp(caption, "Vexa - Meldung") == 0;
}

std::string MessageBoxText(HWND box) {
  std::string text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(child, cls, int(sizeof cls));
    if (std::strcmp(cls, "STATIC") == 0) {
      char buffer[512] = {};
      GetWindowTextA(child, buffer, int(sizeof buffer));
      // Statics without text are passed over, so they cannot wipe out a message found earlier.
      if (buffer[0] != '\0') text = buffer;
    }
  }
  return text;
}

void AnswerMessageBox(HWND box, std::deque<int>& answers) {
  const int id = answers.empty() ? 0 : answers.front();
  // An answer is used up even if the box lacks that button. With IDYES and IDOK queued and a box
  // that has only OK, IDYES is dropped, the box is closed, and IDOK waits for the next one.
  if (!answers.empty()) answers.pop_front();
  HWND button = id != 0 ? GetDlgItem(box, id) : nullptr;
  if (button != nullptr) {
    // Posted rather than sent, so the idle hook returns before the box handles it.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  } else {
    PostMessageA(box, WM_CLOSE, 0, 0);
  }
}

BoxAnswerer::BoxAnswerer() {
  witness_ = CreateWindowExA(0, "STATIC", "witness", WS_POPUP | WS_VISIBLE, 600, 10, 40, 20, nullptr, nullptr,
                             nullptr, nullptr);
  Headless_SetIdleHook(&Idle, this);
}

BoxAnswerer::~BoxAnswerer() {
  // The hook holds a pointer to this object, so it is removed before anything else goes.
  Headless_SetIdleHook(nullptr, nullptr);
  if (witness_ != nullptr && IsWindow(witness_)) DestroyWindow(witness_);
}

void BoxAnswerer::Idle(void* data) {
  auto* self = static_cast<BoxAnswerer*>(data);
  HWND box = GetActiveWindow();
  // The posted answer may still be waiting when the hook runs again; remembering the box keeps it
  // from being recorded and answered twice.
  if (box == nullptr || box == self->lastBox_) return;
  if (!IsProgramMessageBox(box)) return;
  self->lastBox_ = box;
  self->Inspect(box);
  AnswerMessageBox(box, self->answers_);
}

void BoxAnswerer::Inspect(HWND box) {
  BoxSeen seen;
  char text[512] = {};
  GetWindowTextA(box, text, int(sizeof text));
  seen.caption = text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(child, cls, int(sizeof cls));
    if (std::strcmp(cls, "STATIC") == 0) {
      // The buffer still holds the caption or the previous child's text.
      text[0] = '\0';
      GetWindowTextA(child, text, int(sizeof text));
      seen.text = text;
    }
  }
  seen.ok = GetDlgItem(box, IDOK) != nullptr;
  seen.cancel = GetDlgItem(box, IDCANCEL) != nullptr;
  seen.yes = GetDlgItem(box, IDYES) != nullptr;
  seen.no = GetDlgItem(box, IDNO) != nullptr;
  // Meaningful only while the box is up, which is why Idle inspects before it answers.
  seen.witnessDisabled = witness_ != nullptr && !IsWindowEnabled(witness_);
  seen.owner = GetWindow(box, GW_OWNER);
  // The icon's colour, looked for in the client area only (the caption bar has colours of its own).
  RECT window{};
  RECT client{};
  GetWindowRect(box, &window);
  GetClientRect(box, &client);
  POINT origin{0, 0};
  ClientToScreen(box, &origin);
  // Pixels are read in window coordinates, so the client area's offset is added. With the window's
  // left edge at 100 and the client area starting at 103, client column 0 is read at 3.
  const int dx = origin.x - window.left;
  const int dy = origin.y - window.top;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = Headless_GetPixel(box, x + dx, y + dy);
      if (c == CLR_INVALID) continue;
      const int r = GetRValue(c);
      const int g = GetGValue(c);
      const int b = GetBValue(c);
      // One matching pixel is enough. For example (200, 40, 40) counts as red and (0, 120, 215) as
      // blue, while white fails both tests.
      if (r > 180 && g < 90 && b < 90) seen.redIcon = true;
      if (b > 150 && r < 100 && g < 160) seen.blueIcon = true;
    }
  }
  seen_.push_back(seen);
}
