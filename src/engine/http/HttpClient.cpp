/*
 * Sends HTTPS requests through libcurl on one background thread per client. `Send` puts a shared
 * state into the worker's queue and returns a transfer that refers to the same state. The worker
 * turns each queued state into an `Exchange`, runs them all side by side on one multi handle, and
 * marks a state as done when its exchange ends. The caller polls `IsDone` and then takes the
 * response, or drops the transfer to abandon the request.
 */
#include "engine/http/HttpClient.h"

#include "engine/core/Error.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Engine {

/// The request and the response belong to the worker until it sets `done`.
struct HttpTransfer::State {
    HttpRequest request;
    HttpResponse response;
    // Set last by the worker. Whoever reads true also sees the finished response, which is why the
    // response itself needs no lock.
    std::atomic<bool> done = false;
    // Set by the caller's thread and read by the worker, which then drops the exchange.
    std::atomic<bool> abandoned = false;
};

namespace {

using SharedState = std::shared_ptr<HttpTransfer::State>;

constexpr long kMaxRedirects = 5;
constexpr int kFirstErrorStatus = 400;
/// The longest that the worker sleeps, and so the longest that an abandoned request runs on.
constexpr int kPollMilliseconds = 500;

// The deleter is a type that holds the function as a constant, so the pointer is no larger than a
// plain one and needs no deleter passed to it.
template <class T, auto Free>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

// The colon or slash after the host matters: without it, a longer host name that merely begins
// with "localhost" would match as well.
bool IsOnThisMachine(std::string_view url) {
    return url.starts_with("https://localhost:") || url.starts_with("https://localhost/") ||
           url.starts_with("https://127.0.0.1:") || url.starts_with("https://127.0.0.1/");
}

/// One request as the library sees it.
class Exchange {
public:
    Exchange(SharedState state, CURLM* multi, CURLSH* cookies, const std::string& certificateFile)
        : mState(std::move(state)), mMulti(multi) {
        const HttpRequest& request = mState->request;
        Set(CURLOPT_URL, request.url.c_str());
        Set(CURLOPT_PROTOCOLS_STR, "https");
        Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        Set(CURLOPT_FOLLOWLOCATION, 1L);
        Set(CURLOPT_MAXREDIRS, kMaxRedirects);
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_TCP_KEEPALIVE, 1L);
        // Limits the whole transfer, redirects included, and not just the connecting.
        Set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
        Set(CURLOPT_SHARE, cookies);
        Set(CURLOPT_COOKIEFILE, "");
        Set(CURLOPT_WRITEFUNCTION, &Exchange::Receive);
        Set(CURLOPT_WRITEDATA, mState.get());
        if (!certificateFile.empty()) {
            // This replaces the system's bundle, but its folder of the same certificates is still searched.
            Set(CURLOPT_CAINFO, certificateFile.c_str());
        }
        if (IsOnThisMachine(request.url)) {
            Set(CURLOPT_PROXY, "");
        }
        if (!request.form.empty()) {
            AttachForm(request.form);
        }
        // Comes last, as from here on the worker's next `curl_multi_perform` starts the transfer
        // with the options set above.
        curl_multi_add_handle(mMulti, Handle());
    }

    Exchange(const Exchange&) = delete;
    // The handle must leave the multi handle before `mEasy` cleans it up, which happens right
    // after this body.
    ~Exchange() { curl_multi_remove_handle(mMulti, Handle()); }

    CURL* Handle() const { return mEasy.get(); }
    bool IsAbandoned() const { return mState->abandoned; }

    void Finish(CURLcode result) {
        long status = 0;
        curl_easy_getinfo(Handle(), CURLINFO_RESPONSE_CODE, &status);
        HttpResponse& response = mState->response;
        response.status = static_cast<int>(status);
        // libcurl reports this when `Receive` accepts less than it was offered, which it does only
        // for a body that is too long.
        if (result == CURLE_WRITE_ERROR) {
            response.error = fmt::format("The reply is longer than {} bytes", mState->request.maxBodySize);
        } else if (result != CURLE_OK) {
            response.error = curl_easy_strerror(result);
        } else if (status >= kFirstErrorStatus) {
            response.error = fmt::format("HTTP status {}", status);
        }
        // After this the caller may move the response away, so nothing may touch it any more.
        mState->done = true;
    }

private:
    template <class Value>
    void Set(CURLoption option, Value value) {
        // The value passes through C variable arguments without conversion, so numbers must
        // already be `long`, as in `1L`.
        curl_easy_setopt(Handle(), option, value);
    }

    void AttachForm(const std::vector<FormPart>& form) {
        mForm.reset(curl_mime_init(Handle()));
        for (const FormPart& source : form) {
            curl_mimepart* part = curl_mime_addpart(mForm.get());
            curl_mime_name(part, source.name.c_str());
            curl_mime_data(part, source.content.empty() ? "" : AsText(source.content).data(), source.content.size());
            if (!source.fileName.empty()) {
                curl_mime_filename(part, source.fileName.c_str());
                curl_mime_type(part, "application/octet-stream");
            }
        }
        Set(CURLOPT_MIMEPOST, mForm.get());
    }

    static size_t Receive(char* data, size_t, size_t size, void* context) {
        auto& state = *static_cast<HttpTransfer::State*>(context);
        Bytes& body = state.response.body;
        // The body never exceeds the maximum, so the subtraction cannot wrap. With a maximum of
        // 1000 and 900 received, 100 more bytes are taken, while 101 end the transfer.
        if (size > state.request.maxBodySize - body.size()) {
            return 0;
        }
        body.insert(body.end(), data, data + size);
        return size;
    }

    SharedState mState;
    CURLM* mMulti;
    // Declared before `mEasy` and so destroyed after it, since the easy handle refers to the form
    // until it is cleaned up.
    Owned<curl_mime, &curl_mime_free> mForm;
    Owned<CURL, &curl_easy_cleanup> mEasy{curl_easy_init()};
};

} // namespace

class HttpClient::Worker {
public:
    explicit Worker(std::string certificateFile) : mCertificateFile(std::move(certificateFile)) {
        BV_ASSERT(mCookies && mMulti);
        curl_share_setopt(mCookies.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // Started once the other members exist, as `Run` uses them at once. The cookie share has
        // no lock functions, so only this thread may use it from here on.
        mThread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    }

    void Add(SharedState state) {
        const std::scoped_lock lock(mMutex);
        mWaiting.push_back(std::move(state));
        // This is the one multi function that may be called from another thread. A wake-up before
        // the worker sleeps is not lost: it makes the next poll return at once.
        curl_multi_wakeup(mMulti.get());
    }

private:
    void Run(const std::stop_token& stop) {
        // Destroying the thread requests a stop, and this ends the poll early instead of after up
        // to half a second.
        const std::stop_callback wake(stop, [this] { curl_multi_wakeup(mMulti.get()); });
        while (!stop.stop_requested()) {
            StartWaiting();
            std::erase_if(mRunning, [](const auto& entry) { return entry.second->IsAbandoned(); });
            int count = 0;
            curl_multi_perform(mMulti.get(), &count);
            while (const CURLMsg* message = curl_multi_info_read(mMulti.get(), &count)) {
                // The extracted entry lives until the end of this statement, so the exchange is
                // destroyed right after `Finish`. The result is read before that, as the message
                // does not outlive the handle's removal.
                mRunning.extract(message->easy_handle).mapped()->Finish(message->data.result);
            }
            curl_multi_poll(mMulti.get(), nullptr, 0, kPollMilliseconds, nullptr);
        }
    }

    std::vector<SharedState> TakeWaiting() {
        const std::scoped_lock lock(mMutex);
        // Empties the queue under the lock but leaves the setting up of the exchanges to the
        // caller, so that `Add` is not held up by it.
        return std::exchange(mWaiting, {});
    }

    void StartWaiting() {
        for (SharedState& state : TakeWaiting()) {
            auto exchange =
                std::make_unique<Exchange>(std::move(state), mMulti.get(), mCookies.get(), mCertificateFile);
            CURL* handle = exchange->Handle();
            mRunning.emplace(handle, std::move(exchange));
        }
    }

    std::string mCertificateFile;
    Owned<CURLSH, &curl_share_cleanup> mCookies{curl_share_init()};
    Owned<CURLM, &curl_multi_cleanup> mMulti{curl_multi_init()};
    // Keyed by the easy handle, which is how libcurl's messages name a transfer. Declared after
    // `mMulti` and `mCookies`, as the exchanges must be gone before either is cleaned up.
    std::map<CURL*, std::unique_ptr<Exchange>> mRunning;
    /// Guards `mWaiting`.
    std::mutex mMutex;
    std::vector<SharedState> mWaiting;
    // Must stay the last member: it is destroyed first, which stops and joins the thread while
    // everything it uses still exists.
    std::jthread mThread;
};

// Meant for a single part of a URL, since "/" and "&" are encoded too. It works byte by byte: a
// space becomes "%20", and "é" in UTF-8 becomes "%C3%A9".
std::string PercentEncode(std::string_view text) {
    constexpr std::string_view kUnreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::string encoded;
    for (const char character : text) {
        if (kUnreserved.find(character) != std::string_view::npos) {
            encoded += character;
        } else {
            // The cast keeps bytes from 0x80 up from being formatted as negative numbers where
            // `char` is signed.
            encoded += fmt::format("%{:02X}", static_cast<uint8_t>(character));
        }
    }
    return encoded;
}

HttpTransfer::~HttpTransfer() {
    // Does not wait for the worker, whose exchange shares ownership of the state and may still
    // write to it.
    mState->abandoned = true;
}

bool HttpTransfer::IsDone() const {
    return mState->done;
}

HttpResponse HttpTransfer::TakeResponse() {
    BV_ASSERT(IsDone());
    // Moves the response out, so it can be taken only once.
    return std::move(mState->response);
}

HttpClient::HttpClient(std::string certificateFile) : mCertificateFile(std::move(certificateFile)) {}

HttpClient::~HttpClient() = default;

HttpTransfer HttpClient::Send(HttpRequest request) {
    if (!mWorker) {
        // Being static, this runs once per process, and before the first worker makes its handles.
        // A client that never sends starts no thread.
        [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
        mWorker = std::make_unique<Worker>(mCertificateFile);
    }
    auto state = std::make_shared<HttpTransfer::State>();
    state->request = std::move(request);
    mWorker->Add(state);
    return HttpTransfer(std::move(state));
}

} // namespace Engine
