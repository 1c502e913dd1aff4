// program_test.cpp — the program's start-up sequence driven in-process (command line, installation
// folder, protocol lines, splash, plug-ins, controller, guard), the program itself run from a
// temporary installation folder whose configuration cannot be built, and the package installation
// of ./run.sh and ./test.sh waiting while another program holds the package manager's lock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/version.h"
#include "base/reg.h"
#include "platform/charset.h"
#include "platform/cmdline.h"
#include "platform/hostpath.h"
#include "support/app_fixture.h"
#include "tracekit.h"
#include "win32/headless.h"
#include "win32/user.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int32_t kLocalMachine = 2;
const std::string kStartLine = "\n++++++++++++++++++++ Start application ++++++++++++++++++++\n";
const std::string kExitLine = "\n---------- exit ----------\n\n\n\n";

std::vector<std::string> g_pages;
bool g_leakAReference = false;

// Every page the controller shows ends the run at once.
bool Build(T_View* mainWindow) {
  mainWindow->Open();
  return true;
}
bool RunAndQuit(T_View* mainWindow) {
  g_pages.push_back(std::to_string(Controller_State().CurrentPage));
  if (g_leakAReference) GetApplication().Detach();
  dynamic_cast<T_MainWindow*>(mainWindow)->ExecuteCommand(kCmdQuit);
  return false;
}
void Store(T_View*) {}
bool Read(T_View*) { return false; }

constexpr PageFunctions kQuittingPages = {
    {&Build, &Build, &Build, &Build, &Build, &Build, &Build, &Build},
    {&RunAndQuit, &RunAndQuit, &RunAndQuit, &RunAndQuit, &RunAndQuit, &RunAndQuit, &RunAndQuit, &RunAndQuit},
    &Store,
    &Read,
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether every byte of the text belongs to a well-formed UTF-8 character.
bool IsUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = Plat_DecodeUtf8(text.data() + at, text.size() - at, &code);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ProgramTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fs::create_directories(Host("registry"));
    setenv("VEXA_REGISTRY_DIR", Host("registry").c_str(), 1);
    Observer_EnableOutput_ii(2, 1);
    SetPageFunctions(&kQuittingPages);
    g_pages.clear();
    g_leakAReference = false;
  }
  void TearDown() override {
    Headless_Key(VK_SHIFT, FALSE);
    Headless_SetIdleHook(nullptr, nullptr);
    Plat_SetCommandLineForTest(nullptr);
    SetPageFunctions(nullptr);
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(2, 0);
    unsetenv("VEXA_REGISTRY_DIR");
    AppTest::TearDown();
  }
  // Runs the sequence with the command line; the protocol file of the folder it ran in.
  std::string Run(const std::string& line, const fs::path& folder = {}) {
    Plat_SetCommandLineForTest(line.c_str());
    EXPECT_EQ(ProgramMain(false), 0);
    return ReadAll((folder.empty() ? folder_.Path() : folder) / "vexa-protocol.txt");
  }
  std::string Stored(const std::string& name) {
    std::string stored;
    EXPECT_TRUE(Plat_FromHostPath(Host(name).string(), stored));
    return stored;
  }
};

TEST_F(ProgramTest, TheProtocolFramesEveryRunWithStartAndStopLines) {
  const std::string first = Run("vexa");
  EXPECT_EQ(g_pages, std::vector<std::string>{"0"});
  ASSERT_EQ(first.rfind(kStartLine, 0), 0u) << first;
  // Then the time in the trace library's default form, and the long version text. The protocol is
  // a text file of the host: its copyright sign, like every character, is UTF-8.
  std::string version;
  ASSERT_TRUE(Plat_Cp1252ToUtf8("\n" + std::string(Version_Long() + 6) + "\n\n", version));
  EXPECT_NE(version.find("\xC2\xA9"), std::string::npos);
  EXPECT_TRUE(IsUtf8(first));
  const size_t versionAt = first.find(version);
  ASSERT_NE(versionAt, std::string::npos) << first;
  EXPECT_GT(versionAt, kStartLine.size());
  EXPECT_EQ(first.find('\n', kStartLine.size()), versionAt);  // the time fills one line
  EXPECT_NE(version.find("Vexa 1.0  ("), std::string::npos);
  EXPECT_NE(version.find(")  (03.09.2001)"), std::string::npos);
  const size_t stopAt = first.rfind("\nStop application ... ");
  ASSERT_NE(stopAt, std::string::npos);
  EXPECT_GT(stopAt, versionAt);
  ASSERT_GE(first.size(), kExitLine.size());
  EXPECT_EQ(first.substr(first.size() - kExitLine.size()), kExitLine);
  EXPECT_EQ(Count(first, "Stop application"), 1);
  // The file is appended to by the next run.
  const std::string both = Run("vexa");
  EXPECT_EQ(both.rfind(first, 0), 0u);
  EXPECT_EQ(Count(both, kStartLine), 2);
  EXPECT_EQ(Count(both, kExitLine), 2);
  // The settings archive of the run and the configuration part files are in the current folder.
  EXPECT_TRUE(fs::exists(Host("vexa-env.dat")));
  EXPECT_TRUE(fs::exists(Host("vexa-plugins.dat")));
  EXPECT_EQ(Application_UseCount(), 0);
}

TEST_F(ProgramTest, AutoDirWithoutTheRegistryValueWarnsOnceAndStaysHere) {
  const std::string protocol = Run("vexa AutoDir");
  EXPECT_EQ(Count(protocol, "Cannot found InstallPath in Registery\n"), 1);
  EXPECT_EQ(Count(protocol, "Wrong InstallPath"), 0);
  EXPECT_EQ(fs::current_path(), folder_.Path());
}

TEST_F(ProgramTest, AutoDirEntersTheRegisteredFolderOrSaysWhyNot) {
  fs::create_directories(Host("install"));
  ASSERT_TRUE(Reg_WriteString(kLocalMachine, kInstallPathKey, "Path", Stored("install").c_str()));
  std::string protocol = Run("vexa AD", Host("install"));
  EXPECT_EQ(fs::current_path(), Host("install"));
  EXPECT_EQ(Count(protocol, kExitLine), 1);
  EXPECT_EQ(Count(protocol, "InstallPath"), 0);
  EXPECT_TRUE(fs::exists(Host("install/vexa-env.dat")));
  fs::current_path(folder_.Path());

  // A folder that cannot be entered: one error line, and the run goes on where it started.
  ASSERT_TRUE(Reg_WriteString(kLocalMachine, kInstallPathKey, "Path", Stored("missing").c_str()));
  protocol = Run("vexa AutoDir");
  EXPECT_EQ(fs::current_path(), folder_.Path());
  EXPECT_EQ(Count(protocol, "Wrong InstallPath \"" + Stored("missing") + "\"\n"), 1);
  EXPECT_EQ(Count(protocol, "Cannot found InstallPath"), 0);
  // A value too long for the 256-byte buffer counts as missing.
  ASSERT_TRUE(Reg_WriteString(kLocalMachine, kInstallPathKey, "Path", std::string(300, 'x').c_str()));
  fs::remove(Host("vexa-protocol.txt"));
  protocol = Run("vexa AutoDir");
  EXPECT_EQ(Count(protocol, "Cannot found InstallPath in Registery\n"), 1);
}

TEST_F(ProgramTest, AFileArgumentReachesTheController) {
  {
    Owned<T_Application> app = GetApplication();
    ASSERT_GT(ScanTutorial(app.get()), 0);
    ASSERT_TRUE(app->SaveProject(Stored("site.prj").c_str()));
  }
  Run("vexa " + Host("site.prj").string());
  EXPECT_EQ(g_pages, std::vector<std::string>{"1"});
  // The last project is reopened without one.
  g_pages.clear();
  Run("vexa");
  EXPECT_EQ(g_pages, std::vector<std::string>{"1"});
}

TEST_F(ProgramTest, BadCommandLinesRunWithoutAProjectFile) {
  {
    Owned<T_Application> app = GetApplication();
    ASSERT_GT(ScanTutorial(app.get()), 0);
    ASSERT_TRUE(app->SaveProject(Stored("site.prj").c_str()));
  }
  const std::string site = Host("site.prj").string();
  // A line that does not match the template: FILE and AutoDir are ignored.
  for (const std::string& line : std::vector<std::string>{"vexa " + site + " " + site, "vexa AD " + site + " other", "vexa FILE"}) {
    SCOPED_TRACE(line);
    g_pages.clear();
    fs::remove(Host("vexa-protocol.txt"));
    const std::string protocol = Run(line);
    EXPECT_EQ(g_pages, std::vector<std::string>{"0"});
    EXPECT_EQ(Count(protocol, "InstallPath"), 0);
    EXPECT_EQ(Count(protocol, kExitLine), 1);
  }
  // A name the system cannot hold in its path form is not used.
  g_pages.clear();
  const std::string protocol = Run("vexa " + folder_.Path().string() + "/a:b.prj");
  EXPECT_EQ(g_pages, std::vector<std::string>{"0"});
  EXPECT_NE(protocol.find("Cannot use FILE"), std::string::npos);
}

TEST_F(ProgramTest, ALeftoverApplicationReferenceIsDestroyedBeforeThePlugInsClose) {
  g_leakAReference = true;
  const std::string protocol = Run("vexa");
  EXPECT_EQ(Application_UseCount(), 0);
  const size_t guard = protocol.find("Application object still in use (1) at the end, destroyed");
  ASSERT_NE(guard, std::string::npos) << protocol;
  EXPECT_LT(guard, protocol.rfind("\nStop application ... "));
  // Destroying it saved the settings archive.
  EXPECT_NE(ReadAll(Host("vexa-env.dat")).find("Sitorama"), std::string::npos);
}

// The splash stays up 5 seconds of the tick clock unless Shift is held or it is closed.
TEST_F(ProgramTest, TheSplashWaitsFiveSecondsUnlessShiftIsHeld) {
  Headless_SetClock(1000);
  EXPECT_EQ(ShowSplash(), 1);
  const DWORD waited = GetTickCount() - 1000;
  EXPECT_GE(waited, 5000u);
  EXPECT_LT(waited, 5000u + 200u);

  Headless_SetClock(1000);
  Headless_Key(VK_SHIFT, TRUE);
  EXPECT_EQ(ShowSplash(), 1);
  Headless_Key(VK_SHIFT, FALSE);
  EXPECT_LT(GetTickCount() - 1000, 200u);

  // Escape ends the wait as soon as it comes.
  Headless_SetClock(1000);
  Headless_SetIdleHook(
      [](void*) {
        if (GetTickCount() >= 2000 && GetActiveWindow() != nullptr) {
          Headless_Key(VK_ESCAPE, TRUE);
          Headless_Key(VK_ESCAPE, FALSE);
          Headless_SetIdleHook(nullptr, nullptr);
        }
      },
      nullptr);
  EXPECT_EQ(ShowSplash(), 1);
  EXPECT_LT(GetTickCount() - 1000, 1200u);
  // No window is left behind.
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The program in an installation folder of its own
// ---------------------------------------------------------------------------------------------

struct ProgramRun {
  int status = -1;
  std::string protocol;
};

// The program with the window system, the framework, the registry and the trace library, but
// without the setup library, so no configuration can be built.
TEST_F(ProgramTest, AConfigurationThatCannotBeBuiltEndsTheProgramNormally) {
  const fs::path bin = fs::path(VEXA_APP_TEST_OUTPUT) / "bin";
  ASSERT_TRUE(fs::exists(bin / "vexa")) << "the program is built with the tests";
  const fs::path install = Host("install");
  const fs::path work = Host("work");
  fs::create_directories(install);
  fs::create_directories(work);
  for (const char* file : {"vexa", "vexawin.so", "moruna1exp.so", "morunatandemexp.so", "tracekitexp.so"}) {
    fs::copy_file(bin / file, install / file);
  }
  const std::string program = (install / "vexa").string();
  std::vector<std::string> environment = {"VEXA_DISPLAY=headless", "VEXA_REGISTRY_DIR=" + Host("registry").string(),
                                          // The program's own leaks are checked by the tests above.
                                          "ASAN_OPTIONS=detect_leaks=0", "TZ=UTC"};
  if (const char* path = std::getenv("PATH"); path != nullptr) environment.push_back(std::string("PATH=") + path);
  if (const char* home = std::getenv("HOME"); home != nullptr) environment.push_back(std::string("HOME=") + home);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string protocol = ReadAll(work / "vexa-protocol.txt");
  EXPECT_EQ(protocol.rfind(kStartLine, 0), 0u) << protocol;
  EXPECT_EQ(Count(protocol, "Moruna_LoadParts() fails:\n  - no engines or plugins database\n\n"), 1) << protocol;
  EXPECT_EQ(protocol.substr(protocol.size() - kExitLine.size()), kExitLine);
  // The application object never existed: no settings archive, no main window.
  EXPECT_FALSE(fs::exists(work / "vexa-env.dat"));
  EXPECT_EQ(Count(protocol, "Project"), 0);
}

// ---------------------------------------------------------------------------------------------
// Installing the packages: the package manager's lock
// ---------------------------------------------------------------------------------------------

// The shell function both scripts install with (cmake/packages.sh, three folders above the sample
// site), run by a script as ./run.sh runs it, over a stand-in apt-get first on the PATH: it counts
// its runs, fails with the given error lines while it is locked, and then installs. Nothing runs
// as root, and the real package manager is never asked.
class PackageLockTest : public ::testing::Test {
 protected:
  struct Outcome {
    int status = -1;
    int runs = 0;
    bool installed = false;
    std::string errors;
    std::chrono::steady_clock::duration took{};
  };

  Outcome Install(const std::string& errorLines, int lockedRuns, int waitSeconds) {
    const fs::path packages =
        fs::path(VEXA_TUTORIAL_SITE).parent_path().parent_path().parent_path() / "cmake" / "packages.sh";
    EXPECT_TRUE(fs::exists(packages)) << packages;
    const fs::path bin = folder_.Host("bin");
    fs::create_directories(bin);
    fs::remove(folder_.Host("runs"));
    fs::remove(folder_.Host("installed"));
    std::ofstream(folder_.Host("lines")) << errorLines;
    std::ofstream(bin / "apt-get") << "#!/bin/sh\n"
                                   << "runs=$(cat '" << folder_.HostString("runs") << "' 2>/dev/null || echo 0)\n"
                                   << "runs=$((runs + 1))\n"
                                   << "echo \"$runs\" >'" << folder_.HostString("runs") << "'\n"
                                   << "if [ \"$runs\" -le " << lockedRuns << " ]; then\n"
                                   << "  cat '" << folder_.HostString("lines") << "' >&2\n"
                                   << "  exit 100\n"
                                   << "fi\n"
                                   << "echo \"$*\" >'" << folder_.HostString("installed") << "'\n";
    fs::permissions(bin / "apt-get", fs::perms::owner_all);
    std::ofstream(folder_.Host("install.sh")) << "set -euo pipefail\n"
                                              << "source '" << packages.string() << "'\n"
                                              << "vexa_package_manager apt-get install -y -qq xdotool\n";
    std::vector<std::string> environment = {
        "PATH=" + bin.string() + ":/usr/bin:/bin", "VEXA_LOCK_POLL=1", "VEXA_LOCK_WAIT=" + std::to_string(waitSeconds),
        "LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/bash";
    std::string script = folder_.HostString("install.sh");
    char* argv[] = {shell.data(), script.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, folder_.HostString("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    outcome.took = std::chrono::steady_clock::now() - start;
    outcome.runs = std::atoi(ReadAll(folder_.Host("runs")).c_str());
    outcome.installed = ReadAll(folder_.Host("installed")) == "install -y -qq xdotool\n";
    outcome.errors = ReadAll(folder_.Host("stderr"));
    return outcome;
  }

  vexa_testing::ScratchFolder folder_{"vexa-packages"};
};

TEST_F(PackageLockTest, AHeldLockIsWaitedForSayingSoAndAnyOtherFailureIsNot) {
  const std::string heldByUpdates =
      "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)\n"
      "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?\n";
  const struct {
    const char* what;
    std::string lines;
    int lockedRuns;
    int wait;  // seconds
    int status;
    int runs;     // 0: as many as the wait allows, at least two
    bool waited;  // said that it waits
    bool gaveUp;  // said that it gives up
  } rows[] = {
      {"the lock is free", heldByUpdates, 0, 20, 0, 1, false, false},
      {"the automatic updates hold it for two tries", heldByUpdates, 2, 20, 0, 3, true, false},
      {"the lists lock, in German",
       "E: Sperre /var/lib/apt/lists/lock konnte nicht erlangt werden. Sie wird von Prozess 4242 (apt-get) gehalten.\n"
       "E: Das Verzeichnis /var/lib/apt/lists/ kann nicht gesperrt werden.\n",
       1, 20, 0, 2, true, false},
      {"the archives lock, its holder unknown",
       "E: Could not get lock /var/cache/apt/archives/lock - open (11: Resource temporarily unavailable)\n", 1, 20, 0, 2,
       true, false},
      {"held longer than the wait", heldByUpdates, 1000, 3, 100, 0, true, true},
      {"not root: no lock can be had by waiting",
       "E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)\n"
       "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n",
       1000, 20, 100, 1, false, false},
      {"another failure", "E: Unable to locate package xdotool\n", 1000, 20, 100, 1, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome outcome = Install(row.lines, row.lockedRuns, row.wait);
    EXPECT_EQ(outcome.status, row.status) << outcome.errors;
    if (row.runs > 0) {
      EXPECT_EQ(outcome.runs, row.runs) << outcome.errors;
    } else {
      EXPECT_GE(outcome.runs, 2) << outcome.errors;
      EXPECT_GE(outcome.took, std::chrono::seconds(row.wait - 1));
    }
    EXPECT_EQ(outcome.installed, row.status == 0);
    EXPECT_EQ(Count(outcome.errors, "install.sh: another program uses the package manager"), row.waited ? 1 : 0)
        << outcome.errors;
    EXPECT_EQ(Count(outcome.errors, "install.sh: the package manager is still locked"), row.gaveUp ? 1 : 0)
        << outcome.errors;
    // The package manager's own words reach the user whenever it failed.
    if (row.runs != 1 || row.status != 0) {
      EXPECT_NE(outcome.errors.find(row.lines.substr(0, row.lines.find('\n'))), std::string::npos) << outcome.errors;
    }
    // Never much longer than the wait.
    EXPECT_LT(outcome.took, std::chrono::seconds(row.wait + 5));
  }
}

}  // namespace
