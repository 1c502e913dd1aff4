// std_streams_child.cpp — a program started by the standard-streams test with one stream closed.
//
// It opens the file named by its argument as any program would open a user's file, writes "DATA\n"
// into it, and then writes console output to both standard streams. With the platform's start-up
// guard the file receives only its own line; exit status 2 means the file took a standard
// descriptor, 3 that a standard descriptor was still closed.
#include <fcntl.h>
#include <unistd.h>

#include "platform/console.h"

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  bool allOpen = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) allOpen = false;
  }
  const int file = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return 1;
  if (::write(file, "DATA\n", 5) != 5) return 1;
  Plat_WriteStdOut("CONSOLE\n", 8);
  Plat_WriteStdErr("ERROR\n", 6);
  ::close(file);
  if (file <= 2) return 2;
  return allOpen ? 0 : 3;
}
