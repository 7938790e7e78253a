/*
 * Sends the HTTP requests and hands their replies on. Each routine builds a URL or a form, waits
 * in Fetch, which yields frame by frame until the transfer is done, and then logs a failure or
 * passes the body to a callback or to ExtractUserInfo. Apart from downloads and calls of GetURL
 * that opt out, a PendingRequest counts the request for that time and raises WebActivityChanged.
 * Upload and UpdateUser read the reply's fields through WebReply.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/WebReply.h"

using namespace Engine;

namespace Brickvale {
namespace {

bool HasValue(std::string_view url, std::string_view lead) {
    const size_t position = url.find(lead);
    return position != std::string_view::npos && position + lead.size() < url.size();
}

/// A verification code counts, since it buys the password.
bool CarriesSecret(std::string_view url) {
    return HasValue(url, "&password=") || HasValue(url, "?token=");
}

// The response pointer leads into the frame of the awaiting routine, which outlives the wait. At
// least one frame passes, even if the transfer is done at once.
Routine Fetch(HttpRequest request, HttpResponse* response) {
    HttpTransfer transfer = GetDevice<HttpClient>().Send(std::move(request));
    do {
        co_await NextFrame();
    } while (!transfer.IsDone());
    *response = transfer.TakeResponse();
}

std::vector<FormPart> MakeForm(const KVWebInterface::Fields& fields, const std::vector<std::string>& fileNames,
                               std::vector<Bytes> datas) {
    std::vector<FormPart> form;
    Log::Info("form created ");
    for (const auto& [name, value] : fields) {
        form.push_back({name, ToBytes(value)});
    }
    // The files follow the text fields, all under one part name. Fewer datas than fileNames makes
    // at() throw std::out_of_range; a surplus is left out.
    for (size_t i = 0; i < fileNames.size(); ++i) {
        form.push_back({"uploadedfile[]", std::move(datas.at(i)), fileNames[i]});
    }
    Log::Info("binary data added ");
    return form;
}

} // namespace

/// Counts a request as pending for as long as it lives. It lies in the routine's frame, and so also ends with a
/// routine that is dropped.
class KVWebInterface::PendingRequest {
public:
    /// Null tracks nothing.
    explicit PendingRequest(KVWebInterface* web) : mWeb(web) { Count(1); }
    PendingRequest(const PendingRequest&) = delete;
    ~PendingRequest() { End(); }

    // Clearing mWeb makes a second call do nothing, so the destructor does not count off again
    // after an early End.
    void End() {
        Count(-1);
        mWeb = nullptr;
    }

private:
    void Count(int change) const {
        if (mWeb) {
            // Changed before the event, so that listeners already see the new state.
            mWeb->mPendingRequests += change;
            mWeb->WebActivityChanged.Raise(mWeb->RequestPending());
        }
    }

    Ref<KVWebInterface> mWeb;
};

Routine KVWebInterface::GetURL(std::string url, TextCallback callbackOnFinish, bool showLog, bool addPending) {
    const bool loggable = !CarriesSecret(url);
    if (loggable) {
        Log::Info("URL : {}", url);
    }
    const PendingRequest pending(addPending ? this : nullptr);
    HttpResponse response;
    co_await Fetch(TextRequest(url), &response);

    if (response.Failed()) {
        Log::Error("{}", response.error);
        if (loggable) {
            Log::Error("URL was : {}", url);
        }
        callbackOnFinish(std::nullopt);
        co_return;
    }
    if (showLog) {
        Log::Info("GetURL WebRequest - {}", response.status);
    }
    callbackOnFinish(std::string(AsText(response.body)));
}

Routine KVWebInterface::Download(std::string url, BytesCallback callbackOnFinish, size_t maxSize) {
    // There is no PendingRequest here, so a download does not show in RequestPending.
    const HttpRequest request{.url = url, .maxBodySize = maxSize};
    HttpResponse response;
    co_await Fetch(request, &response);

    if (response.Failed()) {
        Log::Error("{}", response.error);
        callbackOnFinish(std::nullopt);
    } else {
        callbackOnFinish(std::move(response.body));
    }
}

Routine KVWebInterface::Upload(std::vector<std::string> fileNames, std::vector<Bytes> datas, Fields additionalFields,
                               UploadCallback callbackOnFinish) {
    HttpRequest request{.url = mainURL + uploadURL, .form = MakeForm(additionalFields, fileNames, std::move(datas))};
    PendingRequest pending(this);
    HttpResponse response;
    co_await Fetch(std::move(request), &response);
    Log::Info("after yield req");

    // These stand if the transfer fails. If a reply comes whose first field is no integer, result
    // stays 1 but reply holds the received text.
    int32_t result = 1;
    std::string reply = "Error";
    if (response.Failed()) {
        Log::Error("{}", response.error);
    } else {
        reply = AsText(response.body);
        Guarded("Upload reply", [&] { result = WebReply(reply).Integer(0); });
    }
    // Counted off before the callback, which thus no longer sees this upload as pending. In GetURL
    // the count lasts until the callback has returned.
    pending.End();
    if (callbackOnFinish) {
        callbackOnFinish(result, reply);
    }
}

Routine KVWebInterface::SyncOnlineAccount(std::string userPlatformID, std::optional<std::string> desiredUserName) {
    // With Kelvaris chosen this adds "&platform=7&subplatform=4", the numbers of the enumerators,
    // so their order is part of the protocol.
    std::string url = fmt::format("{}&platform={}&subplatform={}", UserURL(anonymous ? "" : userPlatformID),
                                  PlatformNumber(), static_cast<int32_t>(GetSubPlatform()));
    // An empty name is still sent, as "&username="; only nullopt leaves the parameter out.
    if (desiredUserName) {
        url += "&username=" + PercentEncode(*desiredUserName);
    }
    url += additionalUserInfo;

    const PendingRequest pending(this);
    HttpResponse response;
    co_await Fetch(TextRequest(url), &response);

    if (response.Failed()) {
        Log::Error("{}", response.error);
    } else {
        Log::Info("SyncOnlineAccount WebRequest - {} {}", response.status, AsText(response.body));
        ExtractUserInfo(AsText(response.body));
    }
}

Routine KVWebInterface::UpdateUser(std::string userPlatformID, std::string newUserName,
                                   RenameCallback callbackOnFinish) {
    const std::string url = UserURL(userPlatformID) + "&username=" + PercentEncode(newUserName);
    const PendingRequest pending(this);
    HttpResponse response;
    co_await Fetch(TextRequest(url), &response);

    if (response.Failed()) {
        Log::Error("UpdateUser Error - {}", response.error);
        co_return;
    }
    Log::Info("UpdateUser - {} {}", response.status, AsText(response.body));
    if (callbackOnFinish) {
        const WebReply reply(AsText(response.body));
        // The fields are read inside the guard: "0;42;Ann" calls back with 0, 42 and Ann, while a
        // missing field ends in the log without a call.
        Guarded("Rename reply", [&] { callbackOnFinish(reply.Integer(0), reply.Integer(1), reply[2]); });
    }
}

HttpRequest KVWebInterface::TextRequest(std::string url) const {
    return {.url = std::move(url), .timeout = requestTimeout};
}

// Ends in a parameter, so callers can append more, each starting with '&'. Encoding turns an '&'
// in the id into %26, which keeps it from starting a parameter of its own.
std::string KVWebInterface::UserURL(std::string_view userPlatformID) const {
    return fmt::format("{}{}?ver=1&user_platform_id={}", mainURL, accountURL, PercentEncode(userPlatformID));
}

} // namespace Brickvale
