// safefile_test.cpp — the safe-replace helper, above all under countdown fault injection.
//
// Whatever step fails (creating the temporary file, giving it the target's permissions, a write,
// the sync, the close, the rename), the old target must be intact and no temporary file left.
#include "base/safefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errnum.h"
#include "base/stream.h"
#include "platform/fault.h"
#include "support/temp_drive.h"
#include "support/stream_files_test.h"

namespace {

namespace fs = std::filesystem;


std::string Pattern(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 5 + i / 313) % 26);
  return text;
}

class SafeWriteTest : public StreamFilesTest {
 protected:
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive_.Host())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Descriptors of this process on files of the drive that still have a name: once a save has
  // returned, any is a leak (a replaced file it still holds has lost its name).
  int32_t NamedFilesHeld() const {
    int32_t held = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string to = fs::read_symlink(entry.path(), error).string();
      if (!error && to.rfind(drive_.Host().string(), 0) == 0 && to.find(" (deleted)") == std::string::npos) ++held;
    }
    return held;
  }
  // Writes the new content the way a saver does: a large block, a small one, formatted text. Gives
  // up (abort) as soon as a write falls short; returns the commit's result.
  int32_t Save(const std::string& file, const std::string& block) {
    Stream* stream = SafeWrite_Begin(Name(file).c_str());
    if (stream == nullptr) return -1;
    if (Stream_Write(block.data(), 1, static_cast<uint32_t>(block.size()), stream) != block.size() ||
        Stream_Write("tail", 1, 4, stream) != 4 || Stream_Printf(stream, "%d", 42) != 2) {
      SafeWrite_Abort(stream);
      return -1;
    }
    return SafeWrite_Commit(stream);
  }
  // Writes 60 pages over the 50 of a last run without a sync, then syncs once and checks them.
  void WriteJob(bool holding);
};

TEST_F(SafeWriteTest, CommitReplacesTheTargetAndLeavesNoTemporaryFile) {
  drive_.Write("tree.vtf", "old");
  const std::string block = Pattern(20000);
  EXPECT_EQ(Save("tree.vtf", block), 0);
  EXPECT_EQ(drive_.Read("tree.vtf"), block + "tail42");
  EXPECT_EQ(Entries(), std::vector<std::string>{"tree.vtf"});
}

TEST_F(SafeWriteTest, TemporaryFileSitsBesideTheTarget) {
  drive_.Write("page.html", "old");
  Stream* stream = SafeWrite_Begin(Name("page.html").c_str());
  ASSERT_NE(stream, nullptr);
  std::vector<std::string> names = Entries();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "page.html");
  EXPECT_EQ(names[1].rfind("page.html.~vx", 0), 0u) << names[1];
  EXPECT_EQ(names[1].size(), std::string("page.html.~vx").size() + 8);
  EXPECT_EQ(names[1].find_first_not_of("0123456789abcdef", std::string("page.html.~vx").size()), std::string::npos)
      << names[1];
  EXPECT_EQ(drive_.Read("page.html"), "old");
  SafeWrite_Abort(stream);
  EXPECT_EQ(Entries(), std::vector<std::string>{"page.html"});
}

TEST_F(SafeWriteTest, MissingTargetIsCreated) {
  EXPECT_EQ(Save("fresh.txt", "new"), 0);
  EXPECT_EQ(drive_.Read("fresh.txt"), "newtail42");
  EXPECT_EQ(Entries(), std::vector<std::string>{"fresh.txt"});
}

TEST_F(SafeWriteTest, TargetKeepsItsPermissions) {
  drive_.Write("settings.txt", "old");
  fs::permissions(drive_.Host("settings.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Save("settings.txt", "new"), 0);
  EXPECT_EQ(fs::status(drive_.Host("settings.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SafeWriteTest, AbortKeepsTheOldTargetAndTheErrorNumber) {
  drive_.Write("keep.txt", "old");
  Stream* stream = SafeWrite_Begin(Name("keep.txt").c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Stream_Write("half", 1, 4, stream), 4u);
  Errno_Set(ERRNUM_INVAL);
  SafeWrite_Abort(stream);
  EXPECT_EQ(Errno_Get(), ERRNUM_INVAL);
  EXPECT_EQ(drive_.Read("keep.txt"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});
}

TEST_F(SafeWriteTest, ReadOnlyOrDirectoryTargetIsRefusedEvenForRoot) {
  drive_.Write("ro.txt", "old");
  fs::permissions(drive_.Host("ro.txt"), fs::perms::owner_read);
  Errno_Set(0);
  EXPECT_EQ(SafeWrite_Begin(Name("ro.txt").c_str()), nullptr);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  fs::create_directory(drive_.Host("folder"));
  EXPECT_EQ(SafeWrite_Begin(Name("folder").c_str()), nullptr);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  EXPECT_EQ(drive_.Read("ro.txt"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "ro.txt"}));
}

TEST_F(SafeWriteTest, StreamInErrorIsNotCommitted) {
  drive_.Write("t.txt", "old");
  Stream* stream = SafeWrite_Begin(Name("t.txt").c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Stream_Seek(stream, -5, 0), -1);  // sets the error flag
  EXPECT_EQ(Stream_Write("new", 1, 3, stream), 0u);
  Errno_Set(0);
  EXPECT_EQ(SafeWrite_Commit(stream), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_STREAM);
  EXPECT_EQ(drive_.Read("t.txt"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"t.txt"});
}

// Derived output (written pages) is renamed into place without a sync of its own; the setting is
// taken when the write begins, and the job syncs the file system once at its end.
TEST_F(SafeWriteTest, UnsyncedWritesRenameWithoutSyncAndTheJobSyncsOnce) {
  drive_.Write("a.html", "old");
  Plat_FaultReset();
  EXPECT_EQ(SafeWrite_SetSync(0), 1);
  Stream* begunUnsynced = SafeWrite_Begin(Name("b.html").c_str());
  ASSERT_NE(begunUnsynced, nullptr);
  EXPECT_EQ(Save("a.html", "new"), 0);
  EXPECT_EQ(SafeWrite_SetSync(1), 0);
  EXPECT_EQ(Stream_Write("b", 1, 1, begunUnsynced), 1u);
  EXPECT_EQ(SafeWrite_Commit(begunUnsynced), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync), 0) << "neither page synced on its own";
  EXPECT_EQ(drive_.Read("a.html"), "newtail42");
  EXPECT_EQ(drive_.Read("b.html"), "b");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.html", "b.html"}));
  // Synced again: a project file waits for its own sync.
  EXPECT_EQ(Save("project.vpf", "data"), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync), 1);
  // The job's end: one sync for everything.
  EXPECT_EQ(SafeWrite_SyncFolder(Name("").c_str()), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync), 2);
  // A failing sync is reported.
  Plat_FailNth(PlatCall::Fsync, 1, PlatFault::Io);
  Errno_Set(0);
  EXPECT_EQ(SafeWrite_SyncFolder(Name("").c_str()), -1);
  EXPECT_NE(Errno_Get(), 0);
  Plat_FaultReset();
  EXPECT_EQ(SafeWrite_SyncFolder(Name("missing/folder").c_str()), -1);
  EXPECT_EQ(SafeWrite_SyncFolder(nullptr), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_INVAL);
}

// A write job's pages over the files of its last run, then the job's one sync: every page has its
// new content, with the permissions its old file had, and nothing else is left in the folder, not
// even an old file held without a name. Both with old files freed at once and held for the helper.
TEST_F(SafeWriteTest, UnsyncedPagesOverOldOnesLeaveOnlyTheNewPagesAfterTheSync) {
  for (const bool holding : {true, false}) {
    SCOPED_TRACE(holding ? "holding" : "not holding");
    WriteJob(holding);
  }
  Plat_FaultReset();
}

void SafeWriteTest::WriteJob(bool holding) {
  for (int i = 0; i < 50; ++i) drive_.Write("page" + std::to_string(i) + ".html", "old " + std::to_string(i));
  fs::permissions(drive_.Host("page7.html"), fs::perms(0640));
  ASSERT_EQ(SafeWrite_SyncFolder(Name("").c_str()), 0);
  Plat_FaultReset();
  if (holding) Plat_SimulateSlowFree();
  EXPECT_EQ(SafeWrite_SetSync(0), 1);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(Save("page" + std::to_string(i) + ".html", "new " + std::to_string(i) + " "), 0) << i;
  }
  SafeWrite_SetSync(1);
  ASSERT_EQ(SafeWrite_SyncFolder(Name("").c_str()), 0);
  std::vector<std::string> expected;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "page" + std::to_string(i) + ".html";
    expected.push_back(name);
    EXPECT_EQ(drive_.Read(name), "new " + std::to_string(i) + " tail42");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(fs::status(drive_.Host("page7.html")).permissions() & fs::perms::all, fs::perms(0640));
  // Old files still held by this process have lost every name; none is left after the sync.
  int held = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const fs::path to = fs::read_symlink(entry.path(), error);
    if (!error && to.string().rfind(drive_.Host().string(), 0) == 0 && to.string().find(" (deleted)") != std::string::npos) {
      ++held;
    }
  }
  EXPECT_EQ(held, 0);
}

// A replacement without a sync holds the old file from its begin on while freeing old files waits
// on the device (else only its temporary file); whichever way it ends (given up, refused, failing
// at its commit, or renamed into place), nothing of the drive stays held with its name.
TEST_F(SafeWriteTest, UnsyncedReplacementsHoldNothingOnceTheyEnd) {
  drive_.Write("ro.html", "old");
  fs::permissions(drive_.Host("ro.html"), fs::perms::owner_read);
  EXPECT_EQ(SafeWrite_SetSync(0), 1);
  for (const bool holding : {true, false}) {
    SCOPED_TRACE(holding ? "holding" : "not holding");
    drive_.Write("page.html", "old");
    Plat_FaultReset();
    if (holding) Plat_SimulateSlowFree();
    Stream* given = SafeWrite_Begin(Name("page.html").c_str());
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(NamedFilesHeld(), holding ? 2 : 1) << "the temporary file and, held, the old page";
    SafeWrite_Abort(given);
    EXPECT_EQ(NamedFilesHeld(), 0);
    EXPECT_EQ(SafeWrite_Begin(Name("ro.html").c_str()), nullptr);
    EXPECT_EQ(NamedFilesHeld(), 0);
    Stream* failing = SafeWrite_Begin(Name("page.html").c_str());
    ASSERT_NE(failing, nullptr);
    EXPECT_EQ(Stream_Seek(failing, -5, 0), -1);  // sets the error flag
    EXPECT_EQ(SafeWrite_Commit(failing), -1);
    EXPECT_EQ(NamedFilesHeld(), 0);
    EXPECT_EQ(Save("page.html", "new"), 0);
    EXPECT_EQ(NamedFilesHeld(), 0);
    EXPECT_EQ(drive_.Read("page.html"), "newtail42");
    EXPECT_EQ(drive_.Read("ro.html"), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"page.html", "ro.html"}));
  }
  Plat_FaultReset();
  SafeWrite_SetSync(1);
}

// A page written without a sync looks only where it learns something: at the target (one look; no
// old file is held while freeing one waits on nothing), and at the new file's permission bits only
// when there is an old file whose bits it must have. Its result and its permissions are as before
// either way.
TEST_F(SafeWriteTest, UnsyncedPageLooksOnlyWhereItLearnsSomething) {
  const mode_t umaskBefore = umask(022);
  const struct {
    int mode;  // -1: no target yet
    int32_t looks;
    int32_t changes;
    int expected;
  } rows[] = {
      {-1, 1, 0, 0644},
      {0644, 2, 0, 0644},
      {0600, 2, 1, 0600},
      {0755, 1, 1, 0755},  // beyond what a new file is made with: a change without a look
  };
  EXPECT_EQ(SafeWrite_SetSync(0), 1);
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.mode);
    fs::remove(drive_.Host("page.html"));
    if (row.mode >= 0) {
      drive_.Write("page.html", "old");
      fs::permissions(drive_.Host("page.html"), fs::perms(row.mode));
    }
    Plat_FaultReset();
    EXPECT_EQ(Save("page.html", "new"), 0);
    EXPECT_EQ(Plat_CallCount(PlatCall::Stat), row.looks);
    EXPECT_EQ(Plat_CallCount(PlatCall::Chmod), row.changes);
    EXPECT_EQ(Plat_CallCount(PlatCall::Open), 1);
    EXPECT_EQ(fs::status(drive_.Host("page.html")).permissions() & fs::perms::all, fs::perms(row.expected));
    EXPECT_EQ(drive_.Read("page.html"), "newtail42");
    EXPECT_EQ(Entries(), std::vector<std::string>{"page.html"});
  }
  SafeWrite_SetSync(1);
  umask(umaskBefore);
}

TEST_F(SafeWriteTest, UnknownStreamIsRefused) {
  drive_.Write("plain.txt", "x");
  Stream* plain = Stream_Open(Name("plain.txt").c_str(), "r");
  ASSERT_NE(plain, nullptr);
  Errno_Set(0);
  EXPECT_EQ(SafeWrite_Commit(plain), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_INVAL);
  SafeWrite_Abort(plain);  // ignored: still open
  EXPECT_EQ(Stream_GetChar(plain), 'x');
  EXPECT_EQ(Stream_Close(plain), 0);
}

// Fails the 1st, 2nd, ... call of each kind until the save goes through; every failed attempt must
// report the failure, keep the old target byte for byte and leave no temporary file (also when the
// old file cannot be removed after it gave the new one its name). Both with a
// target whose permissions the new file must be given and one whose it has already, and both with
// and without the sync of the replacement.
TEST_F(SafeWriteTest, CountdownFaultsNeverDamageTheTarget) {
  const std::string block = Pattern(20000);
  const PlatCall kinds[] = {PlatCall::Open, PlatCall::Chmod, PlatCall::Write, PlatCall::Fsync,
                            PlatCall::Close, PlatCall::Rename, PlatCall::Stat, PlatCall::Unlink};
  const mode_t umaskBefore = umask(022);
  for (const fs::perms mode : {fs::perms(0644), fs::perms(0640)}) {
    for (const int32_t sync : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "mode " << std::oct << static_cast<int>(mode) << " sync " << sync);
      SafeWrite_SetSync(sync);
      for (PlatCall kind : kinds) {
        const std::string old = "old content " + std::to_string(static_cast<int>(kind));
        bool succeeded = false;
        for (int32_t nth = 1; nth <= 40 && !succeeded; ++nth) {
          drive_.Write("target.txt", old);
          fs::permissions(drive_.Host("target.txt"), mode);
          Plat_FaultReset();
          Plat_FailNth(kind, nth, PlatFault::NoSpace);
          int32_t result = Save("target.txt", block);
          const bool fired = Plat_CallCount(kind) >= nth;
          Plat_FaultReset();
          if (result == 0) {
            EXPECT_FALSE(fired && kind != PlatCall::Stat) << "an injected failure went unreported: kind "
                                                           << static_cast<int>(kind) << " call " << nth;
            EXPECT_EQ(drive_.Read("target.txt"), block + "tail42");
            // A failed look at the target can only cost its permissions, never its content.
            if (!fired) {
              EXPECT_EQ(fs::status(drive_.Host("target.txt")).permissions() & fs::perms::all, mode);
            }
            succeeded = true;
          } else {
            EXPECT_TRUE(fired) << "failed without a fault: kind " << static_cast<int>(kind) << " call " << nth;
            EXPECT_EQ(drive_.Read("target.txt"), old) << "kind " << static_cast<int>(kind) << " call " << nth;
          }
          EXPECT_EQ(Entries(), std::vector<std::string>{"target.txt"})
              << "kind " << static_cast<int>(kind) << " call " << nth;
          EXPECT_EQ(NamedFilesHeld(), 0) << "kind " << static_cast<int>(kind) << " call " << nth;
        }
        EXPECT_TRUE(succeeded) << "kind " << static_cast<int>(kind);
      }
    }
  }
  SafeWrite_SetSync(1);
  umask(umaskBefore);
}

// The new file keeps the replaced file's permissions, or has the usual ones under the umask when
// there was none; they are changed only where the new file's own differ.
TEST_F(SafeWriteTest, ReplacedFileKeepsItsModeWithAChangeOnlyWhereNeeded) {
  const mode_t umaskBefore = umask(022);
  const struct {
    int mode;  // -1: no target yet
    int expected;
    int32_t changes;
  } rows[] = {
      {-1, 0644, 0}, {0644, 0644, 0}, {0640, 0640, 1}, {0600, 0600, 1}, {0664, 0664, 1}, {0755, 0755, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.mode);
    fs::remove(drive_.Host("kept.txt"));
    if (row.mode >= 0) {
      drive_.Write("kept.txt", "old");
      fs::permissions(drive_.Host("kept.txt"), fs::perms(row.mode));
    }
    Plat_FaultReset();
    EXPECT_EQ(Save("kept.txt", "new"), 0);
    EXPECT_EQ(Plat_CallCount(PlatCall::Chmod), row.changes);
    EXPECT_EQ(fs::status(drive_.Host("kept.txt")).permissions() & fs::perms::all, fs::perms(row.expected));
    EXPECT_EQ(drive_.Read("kept.txt"), "newtail42");
    EXPECT_EQ(Entries(), std::vector<std::string>{"kept.txt"});
  }
  umask(umaskBefore);
}

// A replacement with its own sync looks at the target again before the rename; derived output
// relies on the look at its begin, and only the system's own refusal (a directory) stops it.
TEST_F(SafeWriteTest, TargetChangedBetweenBeginAndCommit) {
  const struct {
    int32_t sync;
    bool directory;  // else made read-only
    bool replaced;
  } rows[] = {
      {1, false, false},
      {0, false, true},
      {1, true, false},
      {0, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "sync " << row.sync << " directory " << row.directory);
    fs::remove_all(drive_.Host("changing.txt"));
    drive_.Write("changing.txt", "old");
    SafeWrite_SetSync(row.sync);
    Stream* stream = SafeWrite_Begin(Name("changing.txt").c_str());
    SafeWrite_SetSync(1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(Stream_Write("new", 1, 3, stream), 3u);
    if (row.directory) {
      fs::remove(drive_.Host("changing.txt"));
      fs::create_directory(drive_.Host("changing.txt"));
    } else {
      fs::permissions(drive_.Host("changing.txt"), fs::perms::owner_read);
    }
    Errno_Set(0);
    EXPECT_EQ(SafeWrite_Commit(stream), row.replaced ? 0 : -1);
    if (!row.replaced) {
      EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
    }
    if (!row.directory) {
      EXPECT_EQ(drive_.Read("changing.txt"), row.replaced ? "new" : "old");
    }
    EXPECT_EQ(fs::is_directory(drive_.Host("changing.txt")), row.directory);
    EXPECT_EQ(Entries(), std::vector<std::string>{"changing.txt"});
    fs::permissions(drive_.Host("changing.txt"), fs::perms::owner_all);
  }
}

// The file-only begin refuses whatever is no file before it creates anything.
TEST_F(SafeWriteTest, BeginFileRefusesWhatIsNoFile) {
  drive_.Write("file.txt", "old");
  drive_.Write("ro.txt", "old");
  fs::permissions(drive_.Host("ro.txt"), fs::perms::owner_read);
  fs::create_directory(drive_.Host("folder"));
  ASSERT_EQ(mkfifo(drive_.Host("pipe").c_str(), 0600), 0);
  // A device node of its own (only root may make one): replacing it would be harmless.
  const bool device = mknod(drive_.Host("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const struct {
    const char* name;
    bool refused;
  } rows[] = {
      {"file.txt", false}, {"missing.txt", false}, {"ro.txt", true},
      {"folder", true},    {"pipe", true},          {"device", device},
  };
  const std::vector<std::string> before = Entries();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Errno_Set(0);
    Stream* stream = SafeWrite_BeginFile(Name(row.name).c_str());
    EXPECT_EQ(stream == nullptr, row.refused);
    if (row.refused) {
      EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
    }
    if (stream != nullptr) SafeWrite_Abort(stream);
    EXPECT_EQ(Entries(), before);
  }
  // Only the file-only begin refuses a pipe.
  Stream* stream = SafeWrite_Begin(Name("pipe").c_str());
  ASSERT_NE(stream, nullptr);
  SafeWrite_Abort(stream);
  EXPECT_EQ(Entries(), before);
}

// The name of the target is given in the system's form and converted to the host's once for the
// whole replacement; the temporary name is made in both forms. Names whose host form is longer
// (characters beyond ASCII) or has other separators land where the plain conversion puts them,
// the temporary file beside them, and names without a host form are refused with nothing made.
TEST_F(SafeWriteTest, TargetNamesInBothFormsMeetTheSameFile) {
  fs::create_directory(drive_.Host("sub"));
  const struct {
    const char* name;  // in the system's form, below the drive
    const char* host;  // where the file lands, below the drive's folder; null: refused
  } rows[] = {
      {"plain.html", "plain.html"},
      {"caf\xe9.html", "caf\xc3\xa9.html"},
      {"\x80uro-\xe9t\xe9.html", "\xe2\x82\xacuro-\xc3\xa9t\xc3\xa9.html"},
      {"sub\\page.html", "sub/page.html"},
      {"bad:name.html", nullptr},
      {"\x81.html", nullptr},
  };
  for (const int32_t sync : {1, 0}) {
    for (const bool existing : {true, false}) {
      for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " sync " << sync << " existing " << existing);
        SafeWrite_SetSync(sync);
        if (row.host != nullptr && existing) drive_.Write(row.host, "old");
        const std::vector<std::string> rootBefore = Entries();
        Errno_Set(0);
        Stream* stream = SafeWrite_BeginFile(Name(row.name).c_str());
        if (row.host == nullptr) {
          EXPECT_EQ(stream, nullptr);
          EXPECT_EQ(Errno_Get(), ERRNUM_INVAL);
          EXPECT_EQ(Entries(), rootBefore);
          if (stream != nullptr) SafeWrite_Abort(stream);
          continue;
        }
        ASSERT_NE(stream, nullptr);
        const fs::path target = drive_.Host(row.host);
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(target.parent_path())) {
          const std::string name = entry.path().filename().string();
          if (name.rfind(target.filename().string() + ".~vx", 0) == 0) beside.push_back(name);
        }
        EXPECT_EQ(beside.size(), 1u);
        for (const std::string& name : beside) EXPECT_EQ(name.size(), target.filename().string().size() + 12) << name;
        EXPECT_EQ(Stream_Write("new", 1, 3, stream), 3u);
        EXPECT_EQ(SafeWrite_Commit(stream), 0);
        EXPECT_EQ(drive_.Read(row.host), "new");
        size_t left = 0;
        for (const auto& entry : fs::directory_iterator(target.parent_path())) {
          left += entry.path().filename().string().find(".~vx") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(left, 0u);
        fs::remove(target);
      }
    }
  }
  SafeWrite_SetSync(1);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
  EXPECT_EQ(NamedFilesHeld(), 0);
}

// A file finished by another writer (here the test) takes the target's place only after its sync;
// whichever step fails, the target keeps its content and the finished file is gone.
TEST_F(SafeWriteTest, FinishedFileReplacesTheTargetOrIsRemoved) {
  drive_.Write("site.prj", "old");
  drive_.Write("site.prj.~new", "new");
  const int32_t syncs = Plat_CallCount(PlatCall::Fsync);
  EXPECT_EQ(SafeWrite_ReplaceWith(Name("site.prj.~new").c_str(), Name("site.prj").c_str()), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync) - syncs, 1);
  EXPECT_EQ(drive_.Read("site.prj"), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"site.prj"});
  // A missing target is created.
  drive_.Write("other.~new", "fresh");
  EXPECT_EQ(SafeWrite_ReplaceWith(Name("other.~new").c_str(), Name("other").c_str()), 0);
  EXPECT_EQ(drive_.Read("other"), "fresh");

  for (PlatCall kind : {PlatCall::Open, PlatCall::Fsync, PlatCall::Close, PlatCall::Rename}) {
    SCOPED_TRACE(static_cast<int>(kind));
    drive_.Write("site.prj.~new", "newer");
    Plat_FaultReset();
    Plat_FailNth(kind, 1, PlatFault::Io);
    Errno_Set(0);
    EXPECT_EQ(SafeWrite_ReplaceWith(Name("site.prj.~new").c_str(), Name("site.prj").c_str()), -1);
    Plat_FaultReset();
    EXPECT_NE(Errno_Get(), 0);
    EXPECT_EQ(drive_.Read("site.prj"), "new");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"other", "site.prj"}));
  }
  // A read-only target is refused as a stream's commit refuses it.
  drive_.Write("site.prj.~new", "newer");
  fs::permissions(drive_.Host("site.prj"), fs::perms::owner_read);
  EXPECT_EQ(SafeWrite_ReplaceWith(Name("site.prj.~new").c_str(), Name("site.prj").c_str()), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  EXPECT_EQ(drive_.Read("site.prj"), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"other", "site.prj"}));
}

TEST_F(SafeWriteTest, SyncOfAFinishedFileReportsItsFailure) {
  drive_.Write("done.txt", "content");
  EXPECT_EQ(SafeWrite_SyncFile(Name("done.txt").c_str()), 0);
  Plat_FailNth(PlatCall::Fsync, 1, PlatFault::Io);
  EXPECT_EQ(SafeWrite_SyncFile(Name("done.txt").c_str()), -1);
  Plat_FaultReset();
  EXPECT_EQ(drive_.Read("done.txt"), "content");
  EXPECT_EQ(SafeWrite_SyncFile(Name("missing.txt").c_str()), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
}

}  // namespace
