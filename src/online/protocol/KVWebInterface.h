#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
struct HttpRequest;
struct HttpResponse;
} // namespace Engine

namespace Brickvale {

/// The one client of the web service (docs/web-service.md): it makes all requests, and knows who the user is and what
/// they may do. It needs the device `Engine::HttpClient`.
///
/// A request is a routine that the caller starts on a component of its own. If that component's node is deactivated
/// before the reply comes, the request is dropped and its callback never runs.
class KVWebInterface final : public Engine::Singleton<KVWebInterface> {
public:
    /// What identifies the user. `Kelvaris` is the game's own e-mail account, `LocalID` a random id of the
    /// installation.
    enum class Platform : int32_t { None, Oculus, Steam, Sony, Nintendo, Microsoft, Pico, Kelvaris, LocalID };
    enum class SubPlatform : int32_t { None, Desktop_Win, Desktop_OSX, Desktop_Linux, Android, iOS, UWP };

    /// These two get nothing if the request failed.
    using TextCallback = std::function<void(const std::optional<std::string>& reply)>;
    using BytesCallback = std::function<void(std::optional<Engine::Bytes> body)>;
    using UploadCallback = std::function<void(int32_t result, const std::string& reply)>;
    using RenameCallback = std::function<void(int32_t result, int32_t userID, const std::string& name)>;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static constexpr int32_t kNoUser = -1;
    static constexpr size_t kMaxDownloadSize = size_t{64} << 20;

    // Settings.
    Platform activePlatform = Platform::None;
    /// Ends in '/'.
    std::string mainURL = "https://localhost:8443/brickvale/upload/";
    std::string uploadURL = "uploader_test.php";
    std::string accountURL = "check_user.php";
    int32_t protocolVer = 1;
    /// Appended to every user request as it stands.
    std::string additionalUserInfo;
    /// Of requests for text. Uploads and downloads have none.
    std::chrono::milliseconds requestTimeout{2000};
    /// Whether to watch the network and poll the service's status.
    bool checkEnabled = false;
    /// Seconds between polls. Each status reply replaces it.
    float checkIntervall = 1.0f;

    // The identity.
    std::string platformID = "undefined";
    int32_t userID = kNoUser;
    std::string userName;
    /// Of the account that logged in last, in the order of the reply.
    std::vector<std::string> linkedPlatformIDs;
    std::vector<int32_t> linkedUserIDs;
    /// After a logout: requests carry an empty platform id.
    bool anonymous = false;
    /// Asks whether the game's own account is logged in.
    std::function<bool()> kvLoggedInCallback;

    /// True when online.
    Engine::Event<bool> OnlineSystemStatusChanged;
    /// Raised with `RequestPending` whenever a tracked request starts or ends.
    Engine::Event<bool> WebActivityChanged;
    /// A user reply has been taken in.
    Engine::Event<> RightsChanged;

    // Requests: KVWebInterfaceRequests.cpp.

    /// A URL that carries a password or a verification code is never logged.
    Engine::Routine GetURL(std::string url, TextCallback callbackOnFinish, bool showLog = false,
                           bool addPending = true);
    /// A body longer than `maxSize` is a failure.
    Engine::Routine Download(std::string url, BytesCallback callbackOnFinish, size_t maxSize = kMaxDownloadSize);
    /// `fileNames` and `datas` are parallel. A failure gives the result 1. The callback is optional.
    Engine::Routine Upload(std::vector<std::string> fileNames, std::vector<Engine::Bytes> datas,
                           Fields additionalFields, UploadCallback callbackOnFinish);
    /// Asks the service for the user's id, name and rights.
    Engine::Routine SyncOnlineAccount(std::string userPlatformID, std::optional<std::string> desiredUserName);
    /// The callback is optional, and runs only for a well-formed reply.
    Engine::Routine UpdateUser(std::string userPlatformID, std::string newUserName, RenameCallback callbackOnFinish);
    bool RequestPending() const { return mPendingRequests > 0; }

    // Identity and status: KVWebInterface.cpp.

    /// Settles the identity for `activePlatform`, and starts `SyncOnlineAccount`.
    void GetUser();
    void ResetUser();
    /// Takes in a user reply. A fault is logged, and keeps what was set before it.
    void ExtractUserInfo(std::string_view text);
    bool UserValid() const { return !platformID.empty() && userID != kNoUser && !userName.empty(); }
    /// Whether the service has granted a right: "ListGlobal", "Download", "Upload", "Visibility" or "Rate".
    bool Can(std::string_view perm) const;
    bool ServerOK() const { return mServerOK; }
    const std::string& ServerMessage() const { return mServerMessage; }
    std::string StatusURL() const { return mainURL + "get_status.php"; }

    /// The installation's random id, made on first use. Empty while `anonymous`.
    std::string GetPlatformID() const;
    /// The service expects this value from every system.
    static SubPlatform GetSubPlatform() { return SubPlatform::Android; }
    int32_t PlatformNumber() const { return static_cast<int32_t>(activePlatform); }
    std::string AttachPlatformConstant(std::string_view input) const;
    /// Of the first network interface that is up and has one, in upper-case hex digits; else empty.
    static std::string GetMacAddress();
    /// SHA-1, in upper-case hex digits.
    static std::string Hash(std::string_view input);

private:
    class PendingRequest;

    void OnStart() override;
    void OnUpdate() override;

    void OnReachabilityChanged(bool reachable);
    void HandleStatus(const std::optional<std::string>& text);
    Engine::HttpRequest TextRequest(std::string url) const;
    std::string UserURL(std::string_view userPlatformID) const;

    std::map<std::string, bool, std::less<>> mUserPermDic;
    std::string mServerMessage;
    int mPendingRequests = 0;
    /// Seconds since the last poll ended.
    float mLastCheckTime = 0.0f;
    bool mServerOK = false;
    bool mStatusCheckPending = false;
    bool mWasReachable = false;
};

} // namespace Brickvale
