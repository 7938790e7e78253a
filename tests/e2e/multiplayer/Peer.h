#pragma once

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

namespace Testing {

/// A player's game in a process and a data folder of its own, which runs in real time. The commands are those of
/// peer/Commands.cpp. Whatever does not go as asked throws, which ends the test.
class Peer {
public:
    struct Options {
        std::vector<std::string> arguments;
        ChildProcess::Environment environment;
        /// The start of a command line that runs the game somewhere else.
        std::vector<std::string> launcher;
    };

    /// Called again and again during every wait.
    std::function<void()> meanwhile;

    explicit Peer(const Options& options = {});

    std::string Ask(const std::string& question);
    void Do(std::initializer_list<std::string> commands);
    void Await(const std::string& question, const std::string& answer);
    const std::string& Log() { return mProcess.Output(); }

    /// From the main menu to the lobby, and on into a new flat world called "Test".
    void HostLobby();
    void HostWorld();
    /// From the main menu straight into the running game at that port of this machine.
    void Join(uint16_t port);
    void JoinByCode(const std::string& code);

private:
    [[noreturn]] void Fail(const std::string& what);

    TemporaryFolder mDataHome;
    ChildProcess mProcess;
};

} // namespace Testing
