#include "engine/core/DesktopProgram.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace Engine {
namespace {

/// What the go-between child reports when the program itself could not be started.
constexpr int kNotStarted = 127;

} // namespace

bool StartDesktopProgram(const std::string& program, std::span<const std::string> arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // A go-between child starts the program and ends at once, so the program belongs to init and leaves no zombie.
    // The go-between only forks, execs and exits, which is safe in a child of a threaded process.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Error("Could not start {}: {}", program, std::strerror(errno));
        return false;
    }
    const pid_t between = fork();
    if (between == 0) {
        close(report[0]);
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[0], argv.data());
            const int failure = errno;
            [[maybe_unused]] const ssize_t written = write(report[1], &failure, sizeof failure);
            _exit(kNotStarted);
        }
        _exit(child < 0 ? kNotStarted : 0);
    }
    close(report[1]);
    int status = 0;
    int failure = 0;
    const bool forked =
        between > 0 && waitpid(between, &status, 0) == between && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The pipe closes without a word once the program runs: exec closes its end.
    const bool execFailed = forked && read(report[0], &failure, sizeof failure) == sizeof failure;
    close(report[0]);
    if (!forked || execFailed) {
        Log::Error("Could not start {}: {}", program, std::strerror(execFailed ? failure : errno));
        return false;
    }
    return true;
}

} // namespace Engine
