/*
 * Keeps the user's identity and rights and the state of the web service up to date. Updates watch
 * the network and poll the status; a change between online and offline leads to GetUser, which may
 * start an account sync, or to ResetUser, which clears the identity. The sync's reply comes back
 * through ExtractUserInfo, which fills the rights that Can looks up. OnStart has to run before the
 * updates, since it sets the state against which they notice a change.
 */
#include "online/protocol/KVWebInterface.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Preferences.h"
#include "engine/network/socket/Reachability.h"
#include "online/protocol/WebReply.h"

#include <array>

using namespace Engine;

namespace Brickvale {
namespace {

/// In the order of `KVWebInterface::Platform`.
constexpr std::array kPlatformNames = {"None",      "Oculus", "Steam",    "Sony",   "Nintendo",
                                       "Microsoft", "Pico",   "Kelvaris", "LocalID"};

constexpr int32_t kNoSuchUser = 1;
constexpr int32_t kStopPolling = -1;
constexpr std::string_view kStatusOfFailedPoll = "-1;1";

} // namespace

void KVWebInterface::GetUser() {
    const char* platformName = kPlatformNames.at(static_cast<size_t>(activePlatform));
    Log::Info("GetUser : {}", platformName);
    switch (activePlatform) {
    case Platform::None:
    case Platform::Oculus:
    case Platform::Steam:
        return;
    case Platform::Kelvaris:
        // An anonymous user passes without a login. Otherwise an unset callback counts as not
        // logged in, and the identity is cleared instead of synced.
        if (!anonymous && !(kvLoggedInCallback && kvLoggedInCallback())) {
            ResetUser();
            return;
        }
        break;
    default:
        Log::Error("Using LocalID webinterface for Platform : {}", platformName);
        platformID = GetPlatformID();
    }
    StartRoutine(SyncOnlineAccount(platformID, userName));
}

void KVWebInterface::ResetUser() {
    platformID.clear();
    userName.clear();
    userID = kNoUser;
    mUserPermDic.clear();
}

// "0;42;Ann;Upload=true,Rate=false" sets the id 42 and the name Ann, grants Upload and denies
// Rate. The old rights go before field 1 is read, so a reply that breaks off there leaves no
// rights but the old id.
void KVWebInterface::ExtractUserInfo(std::string_view text) {
    Guarded("User reply", [&] {
        const WebReply reply(text);
        const int32_t code = reply.Integer(0);
        mUserPermDic.clear();
        if (code == kNoSuchUser) {
            userID = kNoUser;
            userName.clear();
            return;
        }
        userID = reply.Integer(1);
        userName = reply[2];
        for (const std::string& entry : Text::Split(reply[3], ',')) {
            // An entry without '=' is skipped, and a right is granted only by the exact text
            // "true".
            if (const std::vector<std::string> sides = Text::Split(entry, '='); sides.size() >= 2) {
                mUserPermDic[sides[0]] = sides[1] == "true";
            }
        }
    });
    // Lies outside the guard, so listeners also hear of an unknown user or a faulty reply.
    RightsChanged.Raise();
}

bool KVWebInterface::Can(std::string_view perm) const {
    const auto found = mUserPermDic.find(perm);
    return found != mUserPermDic.end() && found->second;
}

std::string KVWebInterface::GetPlatformID() const {
    if (anonymous) {
        return {};
    }
    Preferences preferences;
    if (!preferences.Has("PlatformID")) {
        preferences.Set("PlatformID", Guid::Random().ToString());
        preferences.Save();
    }
    return preferences.Get("PlatformID");
}

std::string KVWebInterface::AttachPlatformConstant(std::string_view input) const {
    std::string attached = fmt::format("{}_{}", input, PlatformNumber());
    Log::Info("{}", attached);
    return attached;
}

std::string KVWebInterface::GetMacAddress() {
    return Text::ToUpper(ToHex(Reachability::HardwareAddress()));
}

std::string KVWebInterface::Hash(std::string_view input) {
    return Text::ToUpper(ToHex(Sha1(AsBytes(input))));
}

void KVWebInterface::OnStart() {
    Log::Info("Trying to get currently logged in user");
    // Counts the interval as already over, so the first update can poll without a wait.
    mLastCheckTime = checkIntervall;
    mServerOK = mWasReachable = Reachability::IsNetworkReachable();
    GetUser();
}

void KVWebInterface::OnUpdate() {
    if (mStatusCheckPending || !checkEnabled) {
        return;
    }
    mLastCheckTime += Time::Delta();
    const bool reachable = Reachability::IsNetworkReachable();
    if (reachable != mWasReachable) {
        OnReachabilityChanged(reachable);
    }
    if (!reachable || mLastCheckTime < checkIntervall) {
        return;
    }

    const auto finish = [this](const std::optional<std::string>& text) {
        // The guard keeps a malformed reply from skipping the two lines below; with the flag left
        // set, OnUpdate would poll no more.
        Guarded("Status reply", [&] { HandleStatus(text); });
        mStatusCheckPending = false;
        mLastCheckTime = 0.0f;
    };
    mStatusCheckPending = true;
    // The last argument keeps these polls out of RequestPending.
    StartRoutine(GetURL(StatusURL(), finish, false, false));
}

void KVWebInterface::OnReachabilityChanged(bool reachable) {
    // mServerOK follows the network at once, so a first status of 0 after a reconnect is no change
    // and raises no second event.
    mServerOK = mWasReachable = reachable;
    OnlineSystemStatusChanged.Raise(reachable);
    if (reachable) {
        mLastCheckTime = checkIntervall;
        GetUser();
    } else {
        mServerMessage = "Internet Not Reachable";
        ResetUser();
    }
}

void KVWebInterface::HandleStatus(const std::optional<std::string>& text) {
    // A failed poll reads as result -1, so offline, with the next try after 1 second; the last
    // server message stays.
    const WebReply reply(text ? *text : kStatusOfFailedPoll);
    if (text) {
        mServerMessage = reply[2];
    }
    const bool online = GetIntFromString(reply[0]) == 0;
    if (online != std::exchange(mServerOK, online)) {
        online ? GetUser() : ResetUser();
        OnlineSystemStatusChanged.Raise(online);
    }

    const int32_t interval = GetIntFromString(reply[1]);
    if (interval == kStopPolling) {
        SetEnabled(false);
    }
    checkIntervall = static_cast<float>(interval);
}

} // namespace Brickvale
