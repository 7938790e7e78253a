#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Device.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Text as one value of a query: every byte but letters, digits and "-._~" becomes "%XX".
std::string PercentEncode(std::string_view text);

/// A field of a multipart form or, with a file name, a file.
struct FormPart {
    std::string name;
    Bytes content;
    std::string fileName;
};

struct HttpRequest {
    /// Anything but HTTPS fails, also as the target of a redirect.
    std::string url;
    /// With any part, the request is a POST of this form; otherwise a GET.
    std::vector<FormPart> form;
    /// For the whole transfer, in real time. Zero sets none.
    std::chrono::milliseconds timeout{0};
    /// A longer body fails the request.
    size_t maxBodySize = size_t{1} << 20;
};

struct HttpResponse {
    /// 0 if no answer came.
    int status = 0;
    Bytes body;
    /// Empty on success. An error status is a failure too. It never quotes the URL, which may hold a secret.
    std::string error;

    bool Failed() const { return !error.empty(); }
};

/// A request under way. Destroying it abandons the request.
class HttpTransfer {
public:
    struct State;

    explicit HttpTransfer(std::shared_ptr<State> state) : mState(std::move(state)) {}
    HttpTransfer(const HttpTransfer&) = delete;
    ~HttpTransfer();

    bool IsDone() const;
    /// Only once it is done.
    HttpResponse TakeResponse();

private:
    std::shared_ptr<State> mState;
};

/// Makes HTTPS requests on a thread of its own, so that neither delays the other: a frame or a handshake.
/// Certificates are always validated. Cookies are shared by all requests, and kept in memory only.
class HttpClient final : public Device {
public:
    /// `certificateFile`, unless empty, is trusted beside the system's store.
    explicit HttpClient(std::string certificateFile = {});
    ~HttpClient() override;

    /// Main thread only.
    [[nodiscard]] HttpTransfer Send(HttpRequest request);

private:
    class Worker;

    std::string mCertificateFile;
    /// Made for the first request.
    std::unique_ptr<Worker> mWorker;
};

} // namespace Engine
