#pragma once
// Running a piece of a test in a child process of its own: a call that would block (on a
// pipe, say) is killed after a generous bound and fails the test instead of hanging it,
// and a child can give up root's privileges without touching the test process.

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace marlune::testing {

/// Runs `call` in a forked child and answers the text it returned, or none when the child
/// did not finish within `bound` (it is then killed) or died on its way. The child's memory
/// is limited, so that a call reading an endless device ends rather than exhausting the machine.
inline std::optional<std::string> run_in_child(const std::function<std::string()>& call,
                                               std::chrono::seconds bound = std::chrono::seconds(20)) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(pipe_fds[0]);
    rlimit memory{1ul << 30, 1ul << 30};
    setrlimit(RLIMIT_AS, &memory);
    std::string out = call();
    for (std::size_t done = 0; done < out.size();) {
      ssize_t n = write(pipe_fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string out;
  bool finished = false;
  auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{pipe_fds[0], POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    finished = n == 0;
    break;
  }
  close(pipe_fds[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

/// The user and group a child takes on to act without privileges ("nobody" on Debian).
inline constexpr uid_t kUnprivilegedId = 65534;

/// In a child: gives up root's identity and with it every capability (the kernel drops them
/// when no user id is 0 any more). False when that is not possible here.
inline bool drop_privileges() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 && geteuid() == kUnprivilegedId;
}

}  // namespace marlune::testing
