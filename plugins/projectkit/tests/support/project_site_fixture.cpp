// project_site_fixture.cpp — configuration, scratch nodes, site copies and the scan loop.
#include "support/project_site_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "autosetup.h"
#include "base/allocator.h"
#include "base/startup.h"
#include "tracekit.h"

namespace fs = std::filesystem;

namespace {

// Each test builds its projects below this root node; SetUp makes it and TearDown removes it with
// all its content.
constexpr char kScratch[] = "projectsite";

// Filled by Record and handed out by Protocol(); it holds no more than the running test's lines
// because SetUp clears it before installing the observer.
std::string g_protocol;
bool g_recording = false;

// Keeps the text of the lines whose trace ID is "project", each as "[level]text".
void Record(const char* level, const char* id, const char* text, int32_t length) {
  // Text is tested first, so a call carrying text never counts as a header. A header for "project"
  // with level "error" followed by the text "x\n" leaves "[error]x\n"; the line break comes from
  // the text. A call with all three pointers null ends the line.
  if (text != nullptr) {
    if (g_recording) g_protocol.append(text, static_cast<size_t>(length));
  } else if (level != nullptr || id != nullptr) {
    g_recording = id != nullptr && std::strcmp(id, "project") == 0;
    if (g_recording) g_protocol += "[" + std::string(level != nullptr ? level : "") + "]";
  } else {
    g_recording = false;
  }
}

// The system's own form of a host path: '/' becomes '\'.
std::string SystemForm(const fs::path& host) {
  std::string text = host.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

}  // namespace

void ProjectSiteTest::SetUpTestSuite() {
  // File times are local times; the zone must not decide a test.
  setenv("TZ", "UTC", 1);
  tzset();
  // Teardown does not undo this startup, so a later suite in the same process must skip it.
  if (DefaultAllocator == nullptr) {
    ASSERT_TRUE(Base_Startup());
  }
  ASSERT_EQ(Moruna_Init(), 1);
  Observer_Filename_s(nullptr);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : {"projectkit*exp.so", "objectstorage*exp.so", "markupreader*exp.so",
                              "markupstorage*exp.so"}) {
    ASSERT_EQ(MorunaConf_Engines_s(pattern), 1) << pattern;
  }
  projectLibrary_ = Moruna_OpenLibrary_ys(nullptr, PROJECT_TYPE_NAME);
  ASSERT_NE(projectLibrary_, nullptr);
  projectBase_ = Moruna_LibraryBase_j(projectLibrary_);
  storeLibrary_ = Moruna_OpenLibrary_ys(nullptr, STORE_TYPE_NAME);
  ASSERT_NE(storeLibrary_, nullptr);
  storeBase_ = Moruna_LibraryBase_j(storeLibrary_);
}

void ProjectSiteTest::TearDownTestSuite() {
  // Null handles are possible here, since a failed ASSERT in SetUpTestSuite returns before both
  // libraries are open.
  if (storeLibrary_ != nullptr) Moruna_Free_j(storeLibrary_);
  if (projectLibrary_ != nullptr) Moruna_Free_j(projectLibrary_);
  storeLibrary_ = projectLibrary_ = nullptr;
  projectBase_ = storeBase_ = nullptr;
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  for (const char* root : {"plugins", "engines", "datatypes", "suffixes"}) {
    Moruna_Remove_tpsi(nullptr, nullptr, root, 1);
  }
  Moruna_Cleanup();
}

void ProjectSiteTest::SetUp() {
  ASSERT_NE(projectBase_, nullptr);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kScratch), 1);
  scratch_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
  ASSERT_NE(scratch_, nullptr);

  // mkdtemp writes the final name into this array, so it cannot be a constant.
  char pattern[] = "/tmp/vexa_project_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  temp_ = pattern;
  // The copy sits one level down, so folders that tests create beside it are removed together with
  // temp_.
  site_ = temp_ / "site";
  fs::copy(VEXA_TUTORIAL_SITE, site_, fs::copy_options::recursive);

  g_protocol.clear();
  Observer_ErrorState_i(1);
  Observer_InitState_i(1);
  Observer_Func_i(&Record);
}

void ProjectSiteTest::TearDown() {
  // Detached first, so that messages from the clean-up below are not recorded.
  Observer_Func_i(nullptr);
  if (scratch_ != nullptr) Moruna_Free_t(scratch_);
  scratch_ = nullptr;
  Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
  std::error_code ignored;
  // temp_ stays empty when SetUp failed early; the error code keeps a failed removal from
  // throwing.
  if (!temp_.empty()) fs::remove_all(temp_, ignored);
}

bool ProjectSiteTest::MakeProject(const char* name) { return Project().Project_Make_tps(scratch_, nullptr, name) == 1; }

ProjectHandle* ProjectSiteTest::NewHandle(const char* name) {
  return Project().Project_AllocHandle_tps(scratch_, nullptr, name);
}

int32_t ProjectSiteTest::LastError() { return Project().Project_LastError(); }

std::string ProjectSiteTest::SitePath() const { return SystemForm(site_); }

std::string ProjectSiteTest::SitePath(const std::string& relative) const {
  // Joining an empty path would leave a trailing separator, hence the separate case.
  return relative.empty() ? SitePath() : SystemForm(site_ / relative);
}

void ProjectSiteTest::WriteSiteFile(const std::string& relative, const std::string& text) const {
  const fs::path path = site_ / relative;
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the check.
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_TRUE(fs::exists(path)) << relative;
}

void ProjectSiteTest::SetSiteFileTime(const std::string& relative, double seconds) const {
  // Rounding down keeps the nanoseconds non-negative even before 1970: -0.25 becomes -1 s plus
  // 750000000 ns.
  const double whole = std::floor(seconds);
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(whole);
  times[0].tv_nsec = static_cast<long>((seconds - whole) * 1e9 + 0.5);
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, (site_ / relative).c_str(), times, 0), 0) << relative;
}

// Returns the number of files entered, or -1 when the handle, the scanner or the first Begin
// fails. Without a handle or scanner, *failed is left untouched.
int32_t ProjectSiteTest::ScanProject(const char* name, const std::string& scanPath, const char* language,
                                     int32_t* failed) {
  ProjectHandle* h = NewHandle(name);
  if (h == nullptr) return -1;
  Project().Project_SetScanPath_hs(h, scanPath.c_str());
  Project().Project_SetSourceLanguage_hs(h, language);
  ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
  Project().Project_Free_h(h);
  if (scanner == nullptr) return -1;
  int32_t entered = -1;
  int32_t failures = 0;
  if (Project().Project_Begin_e(scanner) == 1) {
    // The folder pass must run to its end before the next Begin can start the file pass.
    while (Project().Project_Next_e(scanner) == 1) {
    }
    entered = 0;
    // For an empty folder this Begin answers false and the result stays 0, not -1.
    for (bool more = Project().Project_Begin_e(scanner) == 1; more; more = Project().Project_Next_e(scanner) == 1) {
      if (Project().Project_Append_ess(scanner, nullptr, nullptr) == 1) {
        ++entered;
      } else {
        // A file that cannot be entered is counted and the loop goes on with the next one.
        ++failures;
      }
    }
  }
  Project().Project_Free_e(scanner);
  if (failed != nullptr) *failed = failures;
  return entered;
}

const std::string& ProjectSiteTest::Protocol() { return g_protocol; }
