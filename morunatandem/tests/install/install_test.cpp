// install_test.cpp — the registry in a whole installation: automatic configuration, part files and
// opening plug-ins, run as a program.
//
// Each test builds a temporary installation folder (the host program, the registry, the setup
// library, the framework, the trace library and chosen test plug-ins) and a separate work folder,
// and runs the host program from the installation folder with the work folder as its current
// folder, as the main program runs. The host prints its results and the protocol to stdout (see
// tandem_host.cpp); the part files land in the work folder.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The files of the installation, as built.
const char* const kCoreFiles[] = {TANDEM_HOST_FILE, MORUNATANDEM_FILE, MORUNA1_FILE, TRACEKIT_FILE};

// The part files of the program's own configuration (application type 1) that a rebuild writes
// for plug-ins that register engines, plug-ins and data types.
const char* const kProgramParts[] = {"vexa-engines.dat", "vexa-plugins.dat", "vexa-datatype.dat",
                                     "vexa-suffix.dat"};

struct HostRun {
  int status = -1;                       // the exit code, -1 when it did not exit normally
  std::vector<std::string> results;      // "R" lines without the tag
  std::vector<std::string> protocol;     // "P" lines without the tag
  std::vector<std::string> dump;         // "D" lines without the tag
  std::string output;                    // everything, for failure messages

  // The result of the first command spelled exactly so; "<none>" when it did not run.
  std::string Result(const std::string& command) const {
    for (const std::string& line : results) {
      if (line.compare(0, command.size() + 1, command + " ") == 0) return line.substr(command.size() + 1);
    }
    return "<none>";
  }
  // How many protocol lines hold the text.
  int CountProtocol(const std::string& text) const {
    int n = 0;
    for (const std::string& line : protocol) {
      if (line.find(text) != std::string::npos) ++n;
    }
    return n;
  }
  bool HasDump(const std::string& text) const {
    for (const std::string& line : dump) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("vexa-install");
    base_ = scratch_->Path();
    install_ = base_ / "install";
    work_ = base_ / "work";
    fs::create_directories(install_);
    fs::create_directories(work_);
    for (const char* file : kCoreFiles) Install(file);
  }

  void TearDown() override {
    scratch_.reset();
  }

  void Install(const char* file) {
    fs::copy_file(file, install_ / fs::path(file).filename(), fs::copy_options::overwrite_existing);
  }
  void InstallSetup() { Install(AUTOSETUP_FILE); }
  void InstallPlugins() {
    Install(TPWRITER_FILE);
    Install(TPREADER_FILE);
  }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void PlaceMarker() { WriteFile(work_ / ".configure.", ""); }

  // Runs the installed host with the work folder as current folder and collects its output.
  HostRun Run(const std::vector<std::string>& commands) {
    HostRun run;
    std::string program = (install_ / fs::path(TANDEM_HOST_FILE).filename()).string();
    std::vector<std::string> args{program};
    args.insert(args.end(), commands.begin(), commands.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "pipe failed";
      return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      ADD_FAILURE() << "cannot start " << program << ": " << spawned;
      return run;
    }
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      run.output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::string::size_type start = 0;
    while (start < run.output.size()) {
      std::string::size_type end = run.output.find('\n', start);
      if (end == std::string::npos) end = run.output.size();
      std::string line = run.output.substr(start, end - start);
      start = end + 1;
      if (line.compare(0, 2, "R ") == 0) run.results.push_back(line.substr(2));
      if (line.compare(0, 2, "P ") == 0) run.protocol.push_back(line.substr(2));
      if (line.compare(0, 2, "D ") == 0) run.dump.push_back(line.substr(2));
    }
    return run;
  }

  // A first start with the marker: the configuration is rebuilt and saved.
  void ConfigureOnce() {
    PlaceMarker();
    HostRun run = Run({"apptype=1", "autoconfigure"});
    ASSERT_EQ(run.Result("autoconfigure"), "1") << run.output;
    for (const char* part : kProgramParts) ASSERT_TRUE(fs::exists(work_ / part)) << part << "\n" << run.output;
  }

  std::optional<vexa_testing::ScratchFolder> scratch_;
  fs::path base_;
  fs::path install_;
  fs::path work_;
};

TEST_F(InstallTest, MarkerRebuildsAndSavesTheProgramsParts) {
  InstallSetup();
  InstallPlugins();
  PlaceMarker();
  HostRun run = Run({"apptype=1", "autoconfigure"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
  EXPECT_EQ(run.CountProtocol("init<tandem>: Start configure \"autosetupexp.so\" Pattern \"*[!d][!b]exp.so\" "), 1)
      << run.output;
  EXPECT_EQ(run.CountProtocol("Configure finished"), 1) << run.output;
  for (const char* part : kProgramParts) EXPECT_TRUE(fs::exists(work_ / part)) << part;
  EXPECT_FALSE(fs::exists(work_ / ".configure.")) << "the marker is deleted after the rebuild";
  // Names of the generic configuration and the parts the program has none of stay away.
  for (const char* other : {"font.dat", "scheme.dat", "engines.dat", "plugins.dat", "vexa-pathes.dat"}) {
    EXPECT_FALSE(fs::exists(work_ / other)) << other;
  }
  // Nothing lands in the installation folder.
  EXPECT_FALSE(fs::exists(install_ / "vexa-plugins.dat"));
}

TEST_F(InstallTest, NextStartLoadsThePartsWithoutTheSetupLibrary) {
  InstallSetup();
  InstallPlugins();
  ConfigureOnce();
  // Without the setup library in the folder only the part files can give the configuration.
  fs::remove(install_ / fs::path(AUTOSETUP_FILE).filename());

  HostRun run = Run({"apptype=1", "autoconfigure", "engine=html.store,writer", "open=object.writer.html",
                     "suffix=html,read", "suffix=.PHP,read", "suffix=htm,write", "dump=env"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
  EXPECT_EQ(run.CountProtocol("Start configure"), 0) << run.output;
  EXPECT_EQ(run.CountProtocol("Cannot open library"), 0) << run.output;
  // The writer is opened once: asking again by type gives the same open library.
  EXPECT_EQ(run.Result("engine=html.store,writer"), "ok slot18=1") << run.output;
  EXPECT_EQ(run.Result("open=object.writer.html"), "ok slot18=1") << run.output;
  EXPECT_EQ(run.CountProtocol("tpwriterexp.so"), 1) << run.output;
  // The reader serves one base block per data type; the suffix picks it.
  EXPECT_EQ(run.Result("suffix=html,read"), "ok slot18=1") << run.output;
  EXPECT_EQ(run.Result("suffix=.PHP,read"), "ok slot18=2") << run.output;
  EXPECT_EQ(run.Result("suffix=htm,write"), "null") << run.output;
  EXPECT_TRUE(run.HasDump("env/language string deutsch")) << run.output;
}

// A host that ends without giving the plug-ins back: the registry closes what it still holds
// before any library's detach runs, so no plug-in is called once its state is gone, and the
// program ends normally.
TEST_F(InstallTest, PluginsStillOpenAtTheEndAreClosedBeforeTheirDetach) {
  InstallSetup();
  InstallPlugins();
  Install(TPLINKED_FILE);
  ConfigureOnce();
  for (const std::vector<std::string>& commands :
       {std::vector<std::string>{"apptype=1", "autoconfigure", "open=object.tplinked", "engine=html.store,writer"},
        std::vector<std::string>{"apptype=1", "autoconfigure", "init", "open=object.tplinked", "suffix=html,read"}}) {
    HostRun run = Run(commands);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
    EXPECT_EQ(run.Result("open=object.tplinked"), "ok slot18=1") << run.output;
    EXPECT_EQ(run.output.find("after the detach"), std::string::npos) << run.output;
  }
}

TEST_F(InstallTest, ProgramConfigurationNeverTouchesFontAndSchemeFiles) {
  InstallSetup();
  InstallPlugins();
  // Neither file is a tree file: reading either would fail the load.
  const std::string font = "not a font part";
  const std::string scheme = "not a scheme part";
  WriteFile(work_ / "font.dat", font);
  WriteFile(work_ / "scheme.dat", scheme);
  ConfigureOnce();
  EXPECT_EQ(ReadFile(work_ / "font.dat"), font);
  EXPECT_EQ(ReadFile(work_ / "scheme.dat"), scheme);

  HostRun run = Run({"apptype=1", "autoconfigure"});
  EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
  EXPECT_EQ(run.CountProtocol("Start configure"), 0) << "the font part never decides the load\n" << run.output;
  EXPECT_EQ(ReadFile(work_ / "font.dat"), font);
  EXPECT_EQ(ReadFile(work_ / "scheme.dat"), scheme);
}

TEST_F(InstallTest, ApplicationTypeTwoHasNoConfiguration) {
  InstallSetup();
  InstallPlugins();
  HostRun run = Run({"apptype=2", "loadparts", "configure", "dump=plugins"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Result("loadparts"), "1") << run.output;
  EXPECT_EQ(run.Result("configure"), "0") << run.output;
  EXPECT_EQ(run.CountProtocol("Start configure \"autosetupexp.so\" "), 1) << run.output;
  EXPECT_EQ(run.CountProtocol("Pattern"), 0) << run.output;
  EXPECT_EQ(run.Result("dump=plugins"), "missing") << "nothing was scanned\n" << run.output;
  for (const auto& entry : fs::directory_iterator(work_)) ADD_FAILURE() << "unexpected " << entry.path();

  // Without a marker the empty load succeeds; with one the rebuild fails and the marker stays.
  HostRun plain = Run({"apptype=2", "autoconfigure"});
  EXPECT_EQ(plain.Result("autoconfigure"), "1") << plain.output;
  PlaceMarker();
  HostRun marked = Run({"apptype=2", "autoconfigure"});
  EXPECT_EQ(marked.Result("autoconfigure"), "0") << marked.output;
  EXPECT_TRUE(fs::exists(work_ / ".configure."));
}

TEST_F(InstallTest, MissingSetupLibraryFailsTheRebuild) {
  InstallPlugins();
  PlaceMarker();
  HostRun run = Run({"apptype=1", "autoconfigure"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Result("autoconfigure"), "0") << run.output;
  EXPECT_EQ(run.CountProtocol("error<tandem>: Cannot open library \"autosetupexp.so\""), 1) << run.output;
  EXPECT_TRUE(fs::exists(work_ / ".configure.")) << "the marker stays for the next start";
  for (const char* part : kProgramParts) EXPECT_FALSE(fs::exists(work_ / part)) << part;

  HostRun direct = Run({"apptype=1", "configure"});
  EXPECT_EQ(direct.Result("configure"), "0") << direct.output;
  EXPECT_EQ(direct.CountProtocol("Cannot open library \"autosetupexp.so\""), 1) << direct.output;
}

// How a part file is spoiled between two starts.
struct Damage {
  const char* what;
  const char* part;
  void (*spoil)(const fs::path& work, const fs::path& file);
};

const Damage kDamages[] = {
    {"deleted", "vexa-plugins.dat", [](const fs::path&, const fs::path& file) { fs::remove(file); }},
    {"cut in half", "vexa-plugins.dat",
     [](const fs::path&, const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
    {"garbage", "vexa-engines.dat",
     [](const fs::path&, const fs::path& file) {
       std::ofstream out(file, std::ios::binary | std::ios::trunc);
       out << std::string(200, '\x7f');
     }},
    {"another root's file", "vexa-suffix.dat",
     [](const fs::path& work, const fs::path& file) {
       fs::copy_file(work / "vexa-datatype.dat", file, fs::copy_options::overwrite_existing);
     }},
};

TEST_F(InstallTest, DamagedPartFileTriggersARebuild) {
  InstallSetup();
  InstallPlugins();
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    ConfigureOnce();
    const std::string good = ReadFile(work_ / damage.part);
    damage.spoil(work_, work_ / damage.part);

    HostRun run = Run({"apptype=1", "autoconfigure", "suffix=html,read", "engine=html.store,writer"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
    EXPECT_EQ(run.CountProtocol("Start configure"), 1) << run.output;
    EXPECT_EQ(ReadFile(work_ / damage.part), good) << "the part is written again";
    // The rebuild replaced the roots that did load: nothing is there twice or missing.
    EXPECT_EQ(run.Result("suffix=html,read"), "ok slot18=1") << run.output;
    EXPECT_EQ(run.Result("engine=html.store,writer"), "ok slot18=1") << run.output;
  }
}

TEST_F(InstallTest, ProgramScanSkipsDatabaseDriversAndReportsNonLibraries) {
  InstallSetup();
  Install(TPWRITER_FILE);
  Install(TPXXDB_FILE);
  WriteFile(install_ / "tptextexp.so", "a text file named like a plug-in\n");
  PlaceMarker();
  HostRun run = Run({"apptype=1", "autoconfigure", "dump=plugins", "open=object.writer.html"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
  EXPECT_EQ(run.CountProtocol("tpxxdbexp.so"), 0) << run.output;
  EXPECT_EQ(run.CountProtocol("Cannot open"), 1) << run.output;
  EXPECT_EQ(run.CountProtocol("tptextexp.so"), 1) << run.output;
  EXPECT_TRUE(run.HasDump("plugins/object.writer.html dir")) << run.output;
  EXPECT_FALSE(run.HasDump("object.tpdb")) << run.output;
  EXPECT_EQ(run.Result("open=object.writer.html"), "ok slot18=1") << run.output;
}

TEST_F(InstallTest, GenericScanTriesEveryFile) {
  InstallSetup();
  Install(TPWRITER_FILE);
  Install(TPXXDB_FILE);
  WriteFile(install_ / "tptextexp.so", "a text file named like a plug-in\n");
  PlaceMarker();
  HostRun run = Run({"apptype=0", "autoconfigure", "dump=plugins"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
  EXPECT_EQ(run.CountProtocol("Pattern \"\" "), 1) << run.output;
  EXPECT_TRUE(run.HasDump("plugins/object.tpdb dir")) << run.output;
  EXPECT_TRUE(run.HasDump("plugins/object.writer.html dir")) << run.output;
  EXPECT_GE(run.CountProtocol("tptextexp.so"), 1) << run.output;
  // The generic part files, none of the program's.
  EXPECT_TRUE(fs::exists(work_ / "plugins.dat"));
  EXPECT_TRUE(fs::exists(work_ / "engines.dat"));
  EXPECT_FALSE(fs::exists(work_ / "vexa-plugins.dat"));
}

TEST_F(InstallTest, RebuildLeavesNoPartFileOfAnEarlierConfiguration) {
  InstallSetup();
  InstallPlugins();
  ConfigureOnce();
  // The reader goes away: the rebuild makes no data types and no suffixes any more.
  fs::remove(install_ / fs::path(TPREADER_FILE).filename());
  PlaceMarker();
  HostRun run = Run({"apptype=1", "autoconfigure", "suffix=html,read"});
  EXPECT_EQ(run.Result("autoconfigure"), "1") << run.output;
  EXPECT_EQ(run.Result("suffix=html,read"), "null") << run.output;
  EXPECT_FALSE(fs::exists(work_ / "vexa-datatype.dat")) << "a stale part would come back at the next start";
  EXPECT_FALSE(fs::exists(work_ / "vexa-suffix.dat"));
  EXPECT_TRUE(fs::exists(work_ / "vexa-plugins.dat"));

  HostRun next = Run({"apptype=1", "autoconfigure", "suffix=html,read"});
  EXPECT_EQ(next.Result("autoconfigure"), "1") << next.output;
  EXPECT_EQ(next.Result("suffix=html,read"), "null") << "the reader's entries stay gone\n" << next.output;
}

}  // namespace
