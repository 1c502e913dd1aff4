// std_streams_test.cpp — a program started with a standard stream closed never writes its console
// output into a file it opens later.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/scratch_folder.h"

extern char** environ;

namespace {

std::filesystem::path ChildProgram() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "platform_std_streams_child";
}

// Starts the child with descriptor `closed` closed; answers its exit status (-1 if it did not exit).
int RunWithClosed(int closed, const std::string& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, closed);
  // The other two go to /dev/null, so the test's own output stays clean.
  for (int fd = 1; fd <= 2; ++fd) {
    if (fd != closed) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
  }
  const std::string program = ChildProgram().string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StandardStreams, ClosedStreamNeverReceivesAUsersFile) {
  vexa_testing::ScratchFolder folder("vexa-streams");
  for (int closed = 0; closed <= 2; ++closed) {
    SCOPED_TRACE("closed descriptor " + std::to_string(closed));
    const std::filesystem::path file = folder.Host("out" + std::to_string(closed) + ".txt");
    EXPECT_EQ(RunWithClosed(closed, file.string()), 0);
    EXPECT_EQ(ReadAll(file), "DATA\n");
  }
}

}  // namespace
