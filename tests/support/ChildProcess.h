#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

/// A program started by a test, with its output and error streams captured together. It is killed when this object
/// or the test ends. Time-outs only bound a failure, so they are generous.
class ChildProcess {
public:
    /// Added to the test's own environment; an empty value removes the variable.
    using Environment = std::map<std::string, std::string>;
    static constexpr std::chrono::seconds kPatience{120};

    /// `command` is the program, as a path or a name on the search path, and its arguments.
    explicit ChildProcess(const std::vector<std::string>& command, const Environment& environment = {});
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();

    /// The path of one of this build's programs, such as "brickvale".
    static std::string Built(std::string_view program);

    pid_t Id() const { return mId; }
    /// All that it has printed so far.
    const std::string& Output();
    /// Waits for the text to be printed after what the last such wait found; false if the program ends first.
    /// `meanwhile` is called about every millisecond, so that the test's own peer can keep running.
    [[nodiscard]] bool WaitForOutput(std::string_view text, const std::function<void()>& meanwhile = {});
    /// Sends a line to its standard input.
    void WriteLine(std::string_view line);
    void Signal(int signal);
    bool IsRunning();
    /// The exit code, 128 plus the number of the signal that ended it, or -1 if it would not end.
    int Wait(const std::function<void()>& meanwhile = {});

private:
    bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& meanwhile);

    pid_t mId = -1;
    int mInput = -1;
    /// A file in memory rather than a pipe, which would block the program when nobody reads.
    int mOutputFile = -1;
    std::string mOutput;
    size_t mSearchFrom = 0;
    std::optional<int> mExitCode;
};

} // namespace Testing
