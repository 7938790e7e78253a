// The whole game, played through standard input: see Commands.cpp. Each line is answered by "[[answer]]". The line
// "until ANSWER|QUESTION" is answered once the question has that answer. With "-draw" it has an offscreen window.

#include "Commands.h"
#include "content/scenes/GameScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "session/CommandLine.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

using namespace Brickvale;
using namespace Engine;

namespace {

constexpr int kVisibilityRange = 6;
constexpr int kFrameMilliseconds = 25;
constexpr double kPatienceSeconds = 90.0;

/// One frame in real time, which input cuts short. True when there is input to read.
bool Frame(Application& app, bool watchInput) {
    static auto last = std::chrono::steady_clock::now();
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    const bool ready = poll(&input, watchInput ? 1 : 0, kFrameMilliseconds) > 0;
    const auto now = std::chrono::steady_clock::now();
    app.Step(std::chrono::duration<float>(now - std::exchange(last, now)).count());
    return ready;
}

std::optional<std::string> ReadLine() {
    std::string line;
    for (char character; read(STDIN_FILENO, &character, 1) == 1; line += character) {
        if (character == '\n') {
            return line;
        }
    }
    return std::nullopt;
}

std::string Answer(Application& app, const std::string& line) {
    constexpr std::string_view kUntil = "until ";
    if (!line.starts_with(kUntil)) {
        return Testing::RunCommand(line);
    }
    const size_t bar = line.find('|');
    const std::string wanted = line.substr(kUntil.size(), bar - kUntil.size());
    for (const double deadline = Time::RealNow() + kPatienceSeconds;; Frame(app, false)) {
        const std::string answer = Testing::RunCommand(line.substr(bar + 1));
        if (answer == wanted || Time::RealNow() > deadline) {
            return answer;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Application app({argv + 1, argv + argc});
    // Ahead of the game's own, so that it is the one that is found.
    app.AddDevice<AudioDevice>(GetArg("-listen") ? AudioOutput::Loopback : AudioOutput::None);
    GameSetup setup = GameSetup::FromEnvironment();
    setup.visibilityRange = kVisibilityRange;
    setup.window.backend = GetArg("-draw") ? WindowBackend::Offscreen : WindowBackend::None;
    BuildGame(app, setup);
    Testing::WatchGame();
    if (Renderer* renderer = FindDevice<Renderer>()) {
        renderer->drawsEveryFrame = false;
    }

    while (!app.IsQuitRequested()) {
        if (!Frame(app, true)) {
            continue;
        }
        const std::optional<std::string> line = ReadLine();
        if (!line || line == "quit") {
            return 0;
        }
        try {
            Log::Info("[[{}]]", Answer(app, *line));
        } catch (const std::exception& error) {
            Log::Info("[[{}]]", error.what());
        }
    }
    return app.ExitCode();
}
