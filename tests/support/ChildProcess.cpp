/*
 * Starts a program with a pipe as its input and a memory file for its output, then follows it by
 * polling. The waits go through WaitUntil, which repeats a check until it holds or kPatience runs
 * out. IsRunning collects the exit status and keeps it in mExitCode, on which Signal, Wait and
 * WaitForOutput rely.
 */
#include "support/ChildProcess.h"

#include "engine/core/Error.h"
#include "engine/core/Paths.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace Testing {

namespace {

// Inherited variables named in the changes are dropped first, so a new value replaces the old one
// and an empty value removes it.
std::vector<std::string> MergedEnvironment(const ChildProcess::Environment& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('=')))) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty()) {
            entries.push_back(name + '=' + value);
        }
    }
    return entries;
}

// The pointers borrow from the texts, which must outlive them unchanged.
std::vector<char*> NullTerminated(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const Environment& environment) {
    const std::vector<std::string> variables = MergedEnvironment(environment);
    const std::vector<char*> variablePointers = NullTerminated(variables);
    const std::vector<char*> arguments = NullTerminated(command);

    // Writing to a program that has ended then fails with an error and does not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    int input[2] = {};
    BV_ASSERT(pipe2(input, O_CLOEXEC) == 0);
    mInput = input[1];
    mOutputFile = memfd_create("output", MFD_CLOEXEC);
    BV_ASSERT(fcntl(mOutputFile, F_SETFL, O_APPEND) == 0);

    mId = fork();
    BV_ASSERT(mId >= 0);
    if (mId == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(input[0], STDIN_FILENO);
        dup2(mOutputFile, STDOUT_FILENO);
        dup2(mOutputFile, STDERR_FILENO);
        execvpe(arguments[0], arguments.data(), variablePointers.data());
        // Reached only if the program could not be started. _exit skips the exit handlers and
        // buffered output copied from the test.
        _exit(127);
    }
    close(input[0]);
}

ChildProcess::~ChildProcess() {
    Signal(SIGKILL);
    Wait();
    close(mInput);
    close(mOutputFile);
}

std::string ChildProcess::Built(std::string_view program) {
    return Engine::ProgramFolder().parent_path() / "bin" / program;
}

const std::string& ChildProcess::Output() {
    char buffer[4096];
    ssize_t count = 0;
    // Reads only what is new, and pread leaves the file offset shared with the program alone.
    while ((count = pread(mOutputFile, buffer, sizeof(buffer), static_cast<off_t>(mOutput.size()))) > 0) {
        mOutput.append(buffer, count);
    }
    return mOutput;
}

bool ChildProcess::WaitForOutput(std::string_view text, const std::function<void()>& meanwhile) {
    size_t found = std::string::npos;
    const auto foundOrEnded = [&] {
        // Checked before the output is read: text printed just before the end would otherwise be
        // missed.
        const bool ended = !IsRunning();
        found = Output().find(text, mSearchFrom);
        return found != std::string::npos || ended;
    };
    if (!WaitUntil(foundOrEnded, meanwhile) || found == std::string::npos) {
        return false;
    }
    mSearchFrom = found + text.size();
    return true;
}

void ChildProcess::WriteLine(std::string_view line) {
    const std::string text = std::string(line) + '\n';
    // A program that has ended shows in what the test waits for next.
    [[maybe_unused]] const ssize_t written = write(mInput, text.data(), text.size());
}

void ChildProcess::Signal(int signal) {
    // An ended program keeps its id until its status is collected, so the signal cannot reach a
    // stranger.
    if (IsRunning()) {
        kill(mId, signal);
    }
    if (signal == SIGSTOP && !mExitCode) {
        // Its threads run on until one of them has taken the signal.
        siginfo_t ignored{};
        // WEXITED ends the wait if it died instead of stopping, and WNOWAIT leaves the status for
        // IsRunning.
        waitid(P_PID, static_cast<id_t>(mId), &ignored, WSTOPPED | WEXITED | WNOWAIT);
    }
}

bool ChildProcess::IsRunning() {
    constexpr int kSignalBase = 128;
    int status = 0;
    // The status can be collected only once, hence the stored code. Death by SIGKILL, signal 9,
    // gives 137.
    if (!mExitCode && waitpid(mId, &status, WNOHANG) == mId) {
        mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
    }
    return !mExitCode;
}

int ChildProcess::Wait(const std::function<void()>& meanwhile) {
    WaitUntil([this] { return !IsRunning(); }, meanwhile);
    return mExitCode.value_or(-1);
}

bool ChildProcess::WaitUntil(const std::function<bool()>& done, const std::function<void()>& meanwhile) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (meanwhile) {
            meanwhile();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Testing
