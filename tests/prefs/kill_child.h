#pragma once
// Runs a step in a forked child that is then killed with SIGKILL (or ends with _exit),
// without any clean-up, as a crash or a killed app would be.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

enum class ChildEnd { Kill, Exit };

// True when the child ran the step and ended the way asked.
inline bool RunInChild(const std::function<void()>& step, ChildEnd end = ChildEnd::Kill) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        step();
        if (end == ChildEnd::Kill) raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    if (end == ChildEnd::Kill) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
