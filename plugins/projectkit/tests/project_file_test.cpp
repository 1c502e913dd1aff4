// project_file_test.cpp — saved projects read back from damaged files.
//
// A project over the tutorial site is saved as a project file (the project container with the tag
// of project files); mutated copies of that file are then loaded and the loaded project is used
// (its file list walked with names, ids, times and page nodes, its language list walked). Each
// copy is loaded in a child process of its own, bounded in time and in memory, so that a copy
// that would hang or grow without bound fails the test instead of stopping it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/project_site_fixture.h"
#include "testsupport/scratch_folder.h"

namespace {

constexpr const char* kTag = "taliom-prj";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProjectFileTest : public ProjectSiteTest {
 protected:
  // Makes the project node "c/prj" over the site with one destination language, and saves "c"
  // as a project file; returns the file's path.
  std::string SaveProject() {
    EXPECT_EQ(Moruna_MakeDir_tps(scratch(), nullptr, "c"), 1);
    EXPECT_TRUE(MakeProject("c/prj"));
    EXPECT_GT(ScanProject("c/prj", SitePath()), 0);
    ProjectHandle* h = NewHandle("c/prj");
    ProjectEntry* languages = Project().Project_AllocDestinationLanguagesAppend_h(h);
    EXPECT_NE(languages, nullptr);
    if (languages != nullptr) {
      EXPECT_EQ(Project().Project_Next_e(languages), 1);
      EXPECT_EQ(Project().Project_Append_ess(languages, "english", "English"), 1);
      Project().Project_Free_e(languages);
    }
    Project().Project_Free_h(h);
    const std::string file = folder_.HostString("good.prj");
    EXPECT_EQ(Moruna_Save_tpsss(scratch(), nullptr, "c", file.c_str(), kTag), 1);
    return file;
  }

  // Loads the file as "loaded" and uses the project in it; the number of things it could use.
  int32_t LoadAndUse(const std::string& file) {
    if (Moruna_Load_tpsss(scratch(), nullptr, "loaded", file.c_str(), kTag) == 0) return -1;
    int32_t used = 0;
    ProjectHandle* h = NewHandle("loaded/prj");
    if (h == nullptr) return used;
    for (ProjectEntry* list : {Project().Project_AllocFileListReader_h(h), Project().Project_AllocFileTreeReader_h(h),
                               Project().Project_AllocDestinationLanguagesReader_h(h)}) {
      if (list == nullptr) continue;
      Project().Project_NumOf_e(list);
      for (bool more = Project().Project_Begin_e(list) == 1; more; more = Project().Project_Next_e(list) == 1) {
        char text[256];
        double time = 0;
        used += Project().Project_ReadName_esi(list, text, sizeof text);
        used += Project().Project_ReadString_esi(list, text, sizeof text);
        used += Project().Project_ReadID_esi(list, text, sizeof text);
        used += Project().Project_ReadTime_ef(list, &time);
        if (MorunaIterator* page = Project().Project_AllocStoreIterator_e(list)) {
          ++used;
          Moruna_Free_t(page);
        }
      }
      Project().Project_Free_e(list);
    }
    Project().Project_Free_h(h);
    Moruna_Remove_tpsi(scratch(), nullptr, "loaded", 1);
    return used;
  }

  vexa_testing::ScratchFolder folder_{"vexa-projectfile"};
};

// Entries of the file list and the language list that are no records (a hand-made or damaged
// file) are left out when the project is loaded: every entry of the loaded lists is a record.
TEST_F(ProjectFileTest, ListEntriesThatAreNoRecordsAreLeftOut) {
  SaveProject();
  int32_t files = 0;
  {
    ProjectHandle* h = NewHandle("c/prj");
    ProjectEntry* list = Project().Project_AllocFileListReader_h(h);
    files = Project().Project_NumOf_e(list);
    Project().Project_Free_e(list);
    Project().Project_Free_h(h);
  }
  ASSERT_GT(files, 0);
  for (const char* extra : {"c/prj/ft/list/text", "c/prj/lg/list/text", "c/prj/unknown"}) {
    ASSERT_EQ(Moruna_MakeString_tpss(scratch(), nullptr, extra, "not a record"), 1) << extra;
  }
  ASSERT_EQ(Moruna_Make32Bit_tpsi(scratch(), nullptr, "c/prj/ft/list/number", 7), 1);
  const std::string file = folder_.HostString("extra.prj");
  ASSERT_EQ(Moruna_Save_tpsss(scratch(), nullptr, "c", file.c_str(), kTag), 1);
  ASSERT_EQ(Moruna_Load_tpsss(scratch(), nullptr, "loaded", file.c_str(), kTag), 1) << Moruna_LastError();
  ProjectHandle* h = NewHandle("loaded/prj");
  ASSERT_NE(h, nullptr);
  ProjectEntry* list = Project().Project_AllocFileListReader_h(h);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Project().Project_NumOf_e(list), files);
  int32_t pages = 0;
  for (bool more = Project().Project_Begin_e(list) == 1; more; more = Project().Project_Next_e(list) == 1) {
    MorunaIterator* page = Project().Project_AllocStoreIterator_e(list);
    EXPECT_NE(page, nullptr) << pages;
    if (page != nullptr) Moruna_Free_t(page);
    ++pages;
  }
  EXPECT_EQ(pages, files);
  Project().Project_Free_e(list);
  ProjectEntry* languages = Project().Project_AllocDestinationLanguagesReader_h(h);
  ASSERT_NE(languages, nullptr);
  EXPECT_EQ(Project().Project_NumOf_e(languages), 1);
  char id[64];
  ASSERT_EQ(Project().Project_Begin_e(languages), 1);
  EXPECT_EQ(Project().Project_ReadName_esi(languages, id, sizeof id), 1);
  EXPECT_STREQ(id, "english");
  Project().Project_Free_e(languages);
  Project().Project_Free_h(h);
  // A member the project does not use stays as it was.
  EXPECT_EQ(Moruna_IsExists_tps(scratch(), nullptr, "loaded/prj/unknown"), 1);
  EXPECT_NE(Protocol().find("Skip entry"), std::string::npos) << Protocol();
}

// A member the project works with that is of another kind makes the file a damaged project file:
// the load fails and says why, instead of giving a project that cannot be used.
TEST_F(ProjectFileTest, MembersOfAnotherKindFailTheLoad) {
  SaveProject();
  struct Row {
    const char* member;
    bool asString;
  };
  const Row rows[] = {{"lg", true}, {"ft", true}, {"idcnt", true}, {"scanpath", false}, {"lastsave", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.member);
    ASSERT_EQ(Moruna_Copy_tpstpsiii(scratch(), nullptr, "c", scratch(), nullptr, "d", 0, 0, 1), 1);
    const std::string at = std::string("d/prj/") + row.member;
    Moruna_Remove_tpsi(scratch(), nullptr, at.c_str(), 1);
    ASSERT_EQ(row.asString ? Moruna_MakeString_tpss(scratch(), nullptr, at.c_str(), "x")
                           : Moruna_Make32Bit_tpsi(scratch(), nullptr, at.c_str(), 1),
              1);
    const std::string file = folder_.HostString("kind.prj");
    ASSERT_EQ(Moruna_Save_tpsss(scratch(), nullptr, "d", file.c_str(), kTag), 1);
    EXPECT_EQ(Moruna_Load_tpsss(scratch(), nullptr, "loaded", file.c_str(), kTag), 0);
    EXPECT_EQ(Moruna_LastError(), MORUNA_ERR_UNKNOWN);
    EXPECT_EQ(Moruna_IsExists_tps(scratch(), nullptr, "loaded"), 0);
    EXPECT_NE(Protocol().find(std::string("Damaged project: \"") + row.member), std::string::npos) << Protocol();
    Moruna_Remove_tpsi(scratch(), nullptr, "d", 1);
  }
}

// Runs LoadAndUse on one file in a child process: its exit code (-1 when it did not end by itself
// within the limit), how long it took and its largest resident size.
struct ChildRun {
  int code = -1;
  double seconds = 0;
  long maxKilobytes = 0;
};

TEST_F(ProjectFileTest, SavedProjectLoadsAndIsUsable) {
  const std::string file = SaveProject();
  EXPECT_GT(LoadAndUse(file), 50);
}

TEST_F(ProjectFileTest, SurvivesMutatedProjectFiles) {
  const std::string good = ReadBytes(SaveProject());
  ASSERT_GT(good.size(), 1000u);
  const std::string file = folder_.HostString("mutated.prj");
  // Generous for a sanitizer build under load; a loop over a damaged count takes minutes.
  constexpr int kSecondsPerFile = 60;
  constexpr long kMaxKilobytes = 1500L * 1024;
  std::mt19937 random(20010604u);
  int loaded = 0;
  for (int round = 0; round < 150; ++round) {
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
        case 1: bytes[at] = static_cast<char>(random()); break;
        case 2: bytes.resize(std::max<size_t>(at, 40)); break;
        default:
          for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k) bytes.insert(at, 1, static_cast<char>(random()));
          break;
      }
    }
    WriteBytes(file, bytes);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) _exit(LoadAndUse(file) >= 0 ? 0 : 1);
    ASSERT_GT(pid, 0);
    ChildRun run;
    for (;;) {
      int status = 0;
      struct rusage usage {};
      const pid_t done = wait4(pid, &status, WNOHANG, &usage);
      run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (done == pid) {
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.maxKilobytes = usage.ru_maxrss;
        break;
      }
      if (run.seconds > kSecondsPerFile) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        break;
      }
      usleep(2000);
    }
    if (run.code == 0) ++loaded;
    // A copy that does not load fails cleanly (code 1); none crashes, hangs or grows without bound.
    EXPECT_TRUE(run.code == 0 || run.code == 1) << "round " << round << " code " << run.code << " after "
                                                << run.seconds << " s";
    EXPECT_LT(run.maxKilobytes, kMaxKilobytes) << "round " << round;
    if (run.code != 0 && run.code != 1) {
      WriteBytes(folder_.HostString("failed.prj"), bytes);
      break;
    }
  }
  // Many damaged copies still load (a changed text or number keeps the file's shape).
  EXPECT_GT(loaded, 10);
}

}  // namespace
