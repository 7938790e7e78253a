/*
 * Runs the host as a child process and turns trouble in its output into exceptions. Starting,
 * checking and stopping all go on reading the log where the last read ended, so a fault surfaces
 * at the next of these calls. Failures keep the log's tail and then drop the process, after which
 * a new one can be started.
 */
#include "e2e/monkey/DedicatedHost.h"

#include "e2e/monkey/Witness.h"

#include <fmt/format.h>

#include <csignal>

namespace Testing {

namespace {

constexpr const char* kWorld = "Monkey";
constexpr size_t kTail = 3000;

} // namespace

void DedicatedHost::Start() {
    if (mProcess) {
        return;
    }
    mProcess.emplace(
        std::vector<std::string>{ChildProcess::Built("brickvale"), "-batchmode", "-world", kWorld},
        ChildProcess::Environment{{"XDG_DATA_HOME", mDataHome.Path()}, {"BRICKVALE_PORT", std::to_string(mPort)}});
    // The new process has output of its own, so the old offset would skip its first lines.
    mCheckedLength = 0;
    if (!mProcess->WaitForOutput(fmt::format("World loaded : {}", kWorld))) {
        Fail("The host did not load its world");
    }
    Check();
}

void DedicatedHost::Stop() {
    if (!mProcess) {
        return;
    }
    mProcess->Signal(SIGTERM);
    const int code = mProcess->Wait();
    // Read after the wait, so that lines logged while it shut down are checked too.
    ReadLog();
    if (code != 0) {
        Fail(fmt::format("Asked to end, the host ended with {}", code));
    }
    // Stores the tail while the process still exists, for calls that come after the reset.
    EndOfLog();
    mProcess.reset();
}

void DedicatedHost::Check() {
    if (!mProcess) {
        return;
    }
    ReadLog();
    if (!mProcess->IsRunning()) {
        Fail(fmt::format("The host ended by itself with {}", mProcess->Wait()));
    }
}

void DedicatedHost::ReadLog() {
    const std::string& output = mProcess->Output();
    // Judges whole lines only: of "ab\ncd" it checks "ab" and moves to 3, and "cd" waits for its
    // line break.
    for (size_t end = output.find('\n', mCheckedLength); end != std::string::npos;
         mCheckedLength = end + 1, end = output.find('\n', mCheckedLength)) {
        if (const std::string_view line(output.data() + mCheckedLength, end - mCheckedLength); Witness::IsFault(line)) {
            Fail(fmt::format("The host logged \"{}\"", line));
        }
    }
}

std::string DedicatedHost::EndOfLog() {
    if (mProcess) {
        const std::string& output = mProcess->Output();
        mEndOfLog = output.substr(output.size() - std::min(output.size(), kTail));
    }
    return mEndOfLog;
}

void DedicatedHost::Fail(std::string_view what) {
    const std::string tail = EndOfLog();
    mProcess.reset();
    throw std::runtime_error(fmt::format("{}. Its log ends:\n{}", what, tail));
}

} // namespace Testing
