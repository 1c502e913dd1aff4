// child_processes.h — runs a piece of a test in several processes at once, bounded in time.
//
// Tests of what two programs do to one file at the same time fork the test program itself: each
// child runs the body and ends with its result as exit code, without returning into the test
// framework. The parent waits for all of them up to a time limit and kills whatever still runs.
#ifndef TESTSUPPORT_CHILD_PROCESSES_H
#define TESTSUPPORT_CHILD_PROCESSES_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <vector>

namespace vexa_testing {

/// Starts `count` children, child i running body(i) and exiting with its result. Waits at most
/// `limit` for all of them; a child still running then is killed. Returns each child's exit code:
/// -1 for one that could not be started, did not end normally or was killed.
inline std::vector<int> RunInChildren(int count, const std::function<int(int)>& body, std::chrono::seconds limit) {
  std::vector<pid_t> pids;
  std::vector<int> codes(static_cast<size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body(i));
    pids.push_back(pid);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int running = 0;
  for (pid_t pid : pids) running += pid > 0 ? 1 : 0;
  while (running > 0) {
    for (size_t i = 0; i < pids.size(); ++i) {
      if (pids[i] <= 0) continue;
      int status = 0;
      const pid_t done = waitpid(pids[i], &status, WNOHANG);
      if (done == 0 || (done < 0 && errno == EINTR)) continue;
      codes[i] = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pids[i] = 0;
      --running;
    }
    if (running == 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      for (pid_t& pid : pids) {
        if (pid <= 0) continue;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
      }
      break;
    }
    usleep(5000);
  }
  return codes;
}

}  // namespace vexa_testing

#endif  // TESTSUPPORT_CHILD_PROCESSES_H
