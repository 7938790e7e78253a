#pragma once

#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/TemporaryFolder.h"

#include <functional>
#include <optional>
#include <string>

namespace Testing {

/// The real web service on a port of its own, with a new certificate and no data. It starts at once.
class WebServiceProcess {
public:
    WebServiceProcess();

    /// After a `Kill`, on the same port and data.
    void Start();
    void Kill();
    /// It keeps its port, but answers nothing any more.
    void Freeze();

    std::string Url() const;
    std::string CertificateFile() const { return mFolder / "cert.pem"; }
    std::string KeyFile() const { return mFolder / "key.pem"; }
    std::filesystem::path DataFolder() const { return mFolder / "data"; }
    const std::string& Output() { return mProcess->Output(); }
    pid_t Id() const { return mProcess->Id(); }
    uint16_t Port() const { return mPort; }
    /// From the newest message.
    std::string LastCode() const;

private:
    TemporaryFolder mFolder;
    uint16_t mPort = FreePort();
    std::optional<ChildProcess> mProcess;
};

/// The line of a message that holds only digits.
std::string CodeIn(std::string_view mail);

/// Calls `meanwhile` until `done` holds, which depends on another thread or process. Throws if it never does.
void Await(const std::function<bool()>& done, const std::function<void()>& meanwhile = {});

} // namespace Testing
