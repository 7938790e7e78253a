/*
 * Runs one game process and talks to it in lines of text. A command goes in as a line, and its
 * answer comes back in the output between "[[" and "]]". Ask does one such exchange, and the
 * hosting, joining and waiting helpers are built on it, so a step is answered before the next is
 * sent. A wrong or missing answer ends in Fail, which throws with the end of the game's log.
 */
#include "e2e/multiplayer/Peer.h"

#include <fmt/format.h>

namespace Testing {
namespace {

std::vector<std::string> CommandLine(const Peer::Options& options) {
    std::vector<std::string> command = options.launcher;
    command.push_back(ChildProcess::Built("game-test-peer"));
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    return command;
}

ChildProcess::Environment WithDataHome(ChildProcess::Environment environment, const TemporaryFolder& folder) {
    // An XDG_DATA_HOME that the caller has set is kept, because try_emplace does not overwrite.
    environment.try_emplace("XDG_DATA_HOME", folder.Path());
    return environment;
}

} // namespace

// This reads mDataHome, so that member must stay declared ahead of mProcess. The folder then also
// outlives the process.
Peer::Peer(const Options& options) : mProcess(CommandLine(options), WithDataHome(options.environment, mDataHome)) {}

std::string Peer::Ask(const std::string& question) {
    mProcess.WriteLine(question);
    if (!mProcess.WaitForOutput("]]\n", meanwhile)) {
        Fail(fmt::format("\"{}\" was not answered", question));
    }
    const size_t end = Log().rfind("]]\n");
    // The output keeps earlier answers too, so the search runs backwards: "[[lobby]]" at the end
    // gives "lobby".
    const size_t start = Log().rfind("[[", end) + 2;
    return Log().substr(start, end - start);
}

void Peer::Do(std::initializer_list<std::string> commands) {
    for (const std::string& command : commands) {
        if (const std::string answer = Ask(command); answer != "ok") {
            Fail(fmt::format("\"{}\" failed: {}", command, answer));
        }
    }
}

void Peer::Await(const std::string& question, const std::string& answer) {
    // The repeating is done by the peer, which gives its latest answer when its patience ends.
    // Awaiting "lobby" for "state" sends "until lobby|state".
    if (const std::string last = Ask(fmt::format("until {}|{}", answer, question)); last != answer) {
        Fail(fmt::format("\"{}\" stayed at \"{}\" and never became \"{}\"", question, last, answer));
    }
}

void Peer::HostLobby() {
    Do({"click StartCoop"});
    Await("state", "lobby");
}

void Peer::HostWorld() {
    HostLobby();
    Do({"create Test", "load Test"});
    Await("state", "game");
}

void Peer::Join(uint16_t port) {
    Do({fmt::format("join {}", port)});
    Await("state", "game");
}

void Peer::JoinByCode(const std::string& code) {
    Do({"click Join", "click EnterCode", "type " + code, "click ConnectByCode"});
}

void Peer::Fail(const std::string& what) {
    constexpr size_t kTail = 3000;
    // The min keeps the start at zero for a log shorter than the tail; the unsigned subtraction
    // would wrap otherwise.
    throw std::runtime_error(
        fmt::format("{}. The game's log ends:\n{}", what, Log().substr(Log().size() - std::min(Log().size(), kTail))));
}

} // namespace Testing
