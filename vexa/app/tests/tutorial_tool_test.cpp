// tutorial_tool_test.cpp — the tutorial tool run as ./run.sh runs it, compared with what a user
// gets from page "Einlesen" on the same site with the working copy switched off and "Sichern als".
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/default_settings.h"
#include "app/pages.h"
#include "app/project_commands.h"
#include "common/holders.h"
#include "moruna.h"
#include "support/pages_fixture.h"
#include "views/new_project_panel.h"
#include "win32/headless_dialogs.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int32_t kDumpDepth = 24;

struct ToolRun {
  int status = -1;  ///< the exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One line per node below the iterator: its path and its value. Left out are the save stamps and
// the times at which each page's texts were read ("mtm-" and the level), which two reads made
// seconds apart never share.
void Dump(MorunaIterator* dir, const std::string& prefix, int32_t depth, std::vector<std::string>& lines) {
  ASSERT_LT(depth, kDumpDepth) << prefix;
  int32_t index = 0;
  for (bool more = Moruna_Begin_t(dir) != 0; more; more = Moruna_Next_t(dir) != 0, ++index) {
    char name[256] = {};
    std::string path = prefix + "/";
    if (Moruna_ReadName_tpssi(dir, nullptr, nullptr, name, int32_t(sizeof name)) != 0 && name[0] != '\0') {
      path += name;
    } else {
      path += "#" + std::to_string(index);
    }
    if (std::strcmp(name, "lastsave") == 0 || std::strcmp(name, "firstsave") == 0) continue;
    if (std::strncmp(name, "mtm-", 4) == 0) continue;
    std::vector<char> value(1 << 16, '\0');
    int32_t number = 0;
    double real = 0;
    if (Moruna_IsLink_tps(dir, nullptr, nullptr) != 0) {
      Moruna_ReadLink_tpssi(dir, nullptr, nullptr, value.data(), int32_t(value.size()));
      lines.push_back(path + " link " + value.data());
    } else if (Moruna_IsDir_tps(dir, nullptr, nullptr) != 0) {
      lines.push_back(path + " dir");
      IteratorHolder inner(Moruna_AllocIterator_tps(dir, nullptr, nullptr));
      if (inner.get() != nullptr) Dump(inner.get(), path, depth + 1, lines);
    } else if (Moruna_ReadString_tpssi(dir, nullptr, nullptr, value.data(), int32_t(value.size())) != 0) {
      lines.push_back(path + " string " + value.data());
    } else if (Moruna_Read32Bit_tpsi(dir, nullptr, nullptr, &number) != 0) {
      lines.push_back(path + " int " + std::to_string(number));
    } else if (Moruna_ReadFloat_tpsf(dir, nullptr, nullptr, &real) != 0) {
      lines.push_back(path + " float " + std::to_string(real));
    } else {
      int32_t size = 0;
      Moruna_ReadSize_tpsi(dir, nullptr, nullptr, &size);
      const int32_t got = Moruna_ReadBin_tpssi(dir, nullptr, nullptr, value.data(), int32_t(value.size()));
      std::string hex;
      for (int32_t i = 0; i < got; ++i) {
        static constexpr char kDigits[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(value[size_t(i)]);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
      }
      lines.push_back(path + " bin " + std::to_string(size) + " " + hex);
    }
  }
}

class TutorialToolTest : public PagesTest {
 protected:
  // The sample site below folder/tutorial/Sitorama/de.
  void InstallSite(const std::string& folder) {
    const fs::path site = Host(folder) / "tutorial" / "Sitorama" / "de";
    fs::create_directories(site.parent_path());
    fs::copy(VEXA_TUTORIAL_SITE, site, fs::copy_options::recursive);
  }

  // Runs the tool with the folder as its current folder.
  ToolRun RunTool(const std::string& folder) {
    ToolRun run;
    const fs::path dir = Host(folder);
    const std::string outFile = (Host("tool-out.txt")).string();
    const std::string errFile = (Host("tool-err.txt")).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(VEXA_TUTORIAL_TOOL), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, VEXA_TUTORIAL_TOOL, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << std::strerror(spawned);
    if (spawned != 0) return run;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(outFile);
    run.err = ReadAll(errFile);
    return run;
  }

  // The project file as the application object loads it, node by node (relative to the folder,
  // as the stored scan path is).
  std::vector<std::string> LoadedProject(const std::string& folder) {
    std::vector<std::string> lines;
    const fs::path previous = fs::current_path();
    fs::current_path(Host(folder));
    EXPECT_TRUE(app_->LoadProject("tutorial\\Sitorama.prj")) << App_LastProjectError();
    IteratorHolder project(app_->CurrentProject());
    EXPECT_NE(project.get(), nullptr);
    if (project.get() != nullptr) Dump(project.get(), "", 0, lines);
    app_->CloseProject();
    fs::current_path(previous);
    return lines;
  }
};

TEST_F(TutorialToolTest, ItsProjectIsTheOneReadOnPageEinlesenAndSaved) {
  InstallSite("site");
  // A user's first start in the folder: the defaults, then page "Einlesen" shows them.
  fs::current_path(Host("site"));
  WriteDefaultSettings(app_.get());
  BuildNewProjectPage(window_, nullptr, nullptr);
  auto* panel = PageAs<T_NewProjectPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetText(0), "tutorial\\Sitorama\\de");
  EXPECT_STREQ(panel->GetText(1), "Deutsch");
  EXPECT_STREQ(panel->GetText(3), "49");
  EXPECT_NE(std::string(panel->GetText(4)).find("use_copydir "), std::string::npos);
  EXPECT_STREQ(panel->GetText(5), "c:\\Temp\\Vexa-view");
  // The working copy switched off, then the read started.
  PageScript script;
  script.Then([&] { Click(panel->copyBox()); });
  script.Then([&] { Click(window_->okButton()); });
  ASSERT_TRUE(RunNewProjectPage(window_));
  EXPECT_EQ(std::string(panel->GetText(4)).find("use_copydir"), std::string::npos);
  StoreNewProjectSettings(window_);
  ASSERT_TRUE(ReadNewProject(window_));
  app_->SetModified(true);
  // "Sichern als ..." in the folder the dialog proposes, with the default project's name.
  const char* names[] = {"Sitorama.prj"};
  Headless_ScriptFileDialog(SystemPath("site/tutorial").c_str(), names, 1);
  ASSERT_TRUE(SaveProjectCommand(app_.get(), true)) << (script.boxes().empty() ? "" : script.boxes()[0]);
  app_->CloseProject();
  const std::vector<std::string> read = LoadedProject("site");
  // The tool in the same folder, on the same files.
  fs::rename(Host("site/tutorial/Sitorama.prj"), Host("user.prj"));
  const ToolRun tool = RunTool("site");
  ASSERT_EQ(tool.status, 0) << tool.out << tool.err;
  EXPECT_TRUE(tool.err.empty()) << tool.err;
  const std::vector<std::string> made = LoadedProject("site");

  ASSERT_GT(made.size(), 100u);
  EXPECT_EQ(made.size(), read.size());
  int reported = 0;
  for (size_t i = 0; i < made.size() && i < read.size() && reported < 10; ++i) {
    if (made[i] != read[i]) {
      ADD_FAILURE() << "tool: " << made[i] << "\nuser: " << read[i];
      ++reported;
    }
  }
  // The comparison covers what the project holds: file records, languages, texts and settings.
  const auto has = [&made](const std::string& part) {
    for (const std::string& line : made) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("index.html"));
  EXPECT_TRUE(has("Deutsch"));
  EXPECT_TRUE(has("tutorial\\Sitorama\\de"));
  EXPECT_TRUE(has("preview.dir string c:\\Temp\\Vexa-view\\de"));
  EXPECT_TRUE(has("path string " + SystemPath("site/tutorial/Sitorama.prj")));
}

TEST_F(TutorialToolTest, ASecondRunLeavesTheProjectAsItIs) {
  InstallSite("tool");
  ASSERT_EQ(RunTool("tool").status, 0);
  const fs::path project = Host("tool/tutorial/Sitorama.prj");
  // The user's translations would be in it: a changed file must survive byte for byte.
  std::ofstream(project, std::ios::app | std::ios::binary) << "x";
  const std::string before = ReadAll(project);
  const auto time = fs::last_write_time(project);
  const ToolRun second = RunTool("tool");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(ReadAll(project), before);
  EXPECT_EQ(fs::last_write_time(project), time);
  EXPECT_FALSE(fs::exists(Host("tool/tutorial/Sitorama.bak")));
}

TEST_F(TutorialToolTest, AMissingSiteFolderEndsWithAnError) {
  fs::create_directories(Host("empty"));
  const ToolRun run = RunTool("empty");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("tutorial\\Sitorama\\de"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Host("empty/tutorial/Sitorama.prj")));
}

}  // namespace
