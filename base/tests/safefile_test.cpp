// safefile_test.cpp — the safe-replace helper, above all under countdown fault injection.
//
// Whatever step fails (creating the temporary file, giving it the target's permissions, a write,
// the sync, the close, the rename), the old target must be intact and no temporary file left.
#include "base/safefile.h"

#include <gtest/gtest.h>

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
// report the failure, keep the old target byte for byte and leave no temporary file.
TEST_F(SafeWriteTest, CountdownFaultsNeverDamageTheTarget) {
  const std::string block = Pattern(20000);
  const PlatCall kinds[] = {PlatCall::Open, PlatCall::Chmod, PlatCall::Write, PlatCall::Fsync,
                            PlatCall::Close, PlatCall::Rename, PlatCall::Stat};
  for (PlatCall kind : kinds) {
    const std::string old = "old content " + std::to_string(static_cast<int>(kind));
    bool succeeded = false;
    for (int32_t nth = 1; nth <= 40 && !succeeded; ++nth) {
      drive_.Write("target.txt", old);
      Plat_FaultReset();
      Plat_FailNth(kind, nth, PlatFault::NoSpace);
      int32_t result = Save("target.txt", block);
      const bool fired = Plat_CallCount(kind) >= nth;
      Plat_FaultReset();
      if (result == 0) {
        EXPECT_FALSE(fired && kind != PlatCall::Stat) << "an injected failure went unreported: kind "
                                                       << static_cast<int>(kind) << " call " << nth;
        EXPECT_EQ(drive_.Read("target.txt"), block + "tail42");
        succeeded = true;
      } else {
        EXPECT_TRUE(fired) << "failed without a fault: kind " << static_cast<int>(kind) << " call " << nth;
        EXPECT_EQ(drive_.Read("target.txt"), old) << "kind " << static_cast<int>(kind) << " call " << nth;
      }
      EXPECT_EQ(Entries(), std::vector<std::string>{"target.txt"})
          << "kind " << static_cast<int>(kind) << " call " << nth;
    }
    EXPECT_TRUE(succeeded) << "kind " << static_cast<int>(kind);
  }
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
