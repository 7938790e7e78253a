/*
 * Runs the web service as a child process for tests that talk to it over HTTPS. The constructor
 * makes a certificate and starts the service, and `Kill` followed by `Start` simulates a restart
 * on the same data.
 */
#include "support/web/WebServiceProcess.h"

#include "engine/core/Text.h"
#include "engine/formats/Files.h"

#include <csignal>
#include <set>
#include <thread>

using namespace Engine;

namespace Testing {

WebServiceProcess::WebServiceProcess() {
    // The key and certificate must exist before `Start` passes them on. The name localhost has to
    // match the host in `Url`, or clients that verify it would refuse the connection.
    ChildProcess({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc", "-subj",
                  "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout", KeyFile(), "-out",
                  CertificateFile()})
        .Wait();
    Start();
}

void WebServiceProcess::Start() {
    mProcess.emplace(std::vector<std::string>{ChildProcess::Built("brickvale-web"), "--listen",
                                              fmt::format("127.0.0.1:{}", mPort), "--data", DataFolder(), "--cert",
                                              CertificateFile(), "--key", KeyFile()});
    if (!mProcess->WaitForOutput("Listening")) {
        throw std::runtime_error("the web service did not start: " + Output());
    }
}

void WebServiceProcess::Kill() {
    mProcess->Signal(SIGKILL);
    // Waiting makes sure that the process is gone, and its port released, before a new `Start`.
    mProcess->Wait();
}

void WebServiceProcess::Freeze() {
    // A stopped process keeps its sockets open, so clients run into timeouts rather than refused
    // connections.
    mProcess->Signal(SIGSTOP);
}

std::string WebServiceProcess::Url() const {
    return fmt::format("https://localhost:{}/brickvale/upload/", mPort);
}

std::string WebServiceProcess::LastCode() const {
    // The set sorts the paths, so the last one has the greatest name. At least one message must be
    // there.
    const std::set<std::filesystem::path> files(std::filesystem::directory_iterator(DataFolder() / "mail"), {});
    return CodeIn(ReadTextFile(*files.rbegin()));
}

std::string CodeIn(std::string_view mail) {
    for (const std::string& line : Text::Split(mail, '\n')) {
        // The whole line must be digits: "482913" is taken, "Code: 482913" is not.
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            return line;
        }
    }
    throw std::runtime_error("the message holds no code");
}

void Await(const std::function<bool()>& done, const std::function<void()>& meanwhile) {
    const auto deadline = std::chrono::steady_clock::now() + ChildProcess::kPatience;
    // The condition is tested before the deadline, so one that already holds returns without
    // calling `meanwhile`.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("what was awaited never came");
        }
        if (meanwhile) {
            meanwhile();
        }
        std::this_thread::yield();
    }
}

} // namespace Testing
