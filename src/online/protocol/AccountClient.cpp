/*
 * Carries out the account actions: each becomes a URL that is fetched, and the reply is sorted by
 * its first two fields. Control runs from `Send` through `HandleServerResponse` to `OnSuccess` or
 * the panel's `OnRefused`, and normally ends in `OnHandled`. The login state is kept in two
 * places, the panel, reached through virtual setters, and the shared `KVWebInterface`, and
 * accepting a login or logout updates both. `ConnectToWeb` has to come before any request, because
 * it supplies the base URL.
 */
#include "online/protocol/AccountClient.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Text.h"
#include "engine/http/HttpClient.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/WebReply.h"

using namespace Engine;

namespace Brickvale {
namespace {

KVWebInterface& Web() {
    return *KVWebInterface::Instance();
}

// The reply holds the user ID in field 2, the name in 3, the number of linked accounts in 4, and
// from 5 on a user ID and a platform ID for each. With a count of 2, the user IDs are fields 5 and
// 7 and the platform IDs 6 and 8.
std::optional<LoginReply> ReadLogin(const WebReply& reply) {
    constexpr size_t kFirstPair = 5;
    const std::optional<int32_t> userID = Text::Parse<int32_t>(reply[2]);
    if (!userID) {
        Log::Error("Couldn't parse user id : {}", reply[2]);
        return std::nullopt;
    }
    const std::optional<int32_t> pairs = Text::Parse<int32_t>(reply[4]);
    // An unreadable count is treated as 0 and refused with zero and negative ones. `AcceptLogin`
    // relies on this, since it takes the first linked platform without a test.
    if (pairs.value_or(0) < 1) {
        Log::Error("Wrong format! : ");
        return std::nullopt;
    }

    LoginReply login{*userID, reply[3]};
    for (size_t pair = 0; std::cmp_less(pair, *pairs); ++pair) {
        login.linkedUserIDs.push_back(reply.Integer(kFirstPair + 2 * pair));
        login.linkedPlatformIDs.push_back(reply[kFirstPair + 2 * pair + 1]);
    }
    return login;
}

} // namespace

std::optional<LoginReply> LoginReply::Parse(const WebReply& reply) {
    std::optional<LoginReply> login;
    // If reading throws, the assignment is not reached and the result stays empty.
    Guarded("Login reply", [&] { login = ReadLogin(reply); });
    return login;
}

void AccountClient::DoRegister() {
    Log::Info("Register");
    Send(*this, ActionURL("register", ""));
}

void AccountClient::DoResend() {
    Log::Info("Request Code");
    Send(Carrier(), ActionURL("resend", ""));
}

void AccountClient::DoLogout() {
    Log::Info("Logout");
    Send(Carrier(), ActionURL("logout", AccountPwd()));
}

void AccountClient::ValidateCode() {
    // The reply carries the password.
    Send(Carrier(), mBaseURL + "finishregistration.php?token=" + PercentEncode(VerificationCode()), false);
}

void AccountClient::HandleServerResponse(const std::optional<std::string>& text) {
    try {
        if (!text) {
            // Thrown so that a lost reply takes the same path as a malformed one. `OnHandled`
            // still learns the difference from `text`.
            throw DataError("The service did not answer");
        }
        const WebReply reply(*text);
        // "0" is success and "1" a refusal. Any other first field is passed over and goes straight
        // to `OnHandled`.
        if (reply[0] == "0") {
            OnSuccess(reply);
        } else if (reply[0] == "1" && !OnRefused(reply)) {
            // This is the one way past `OnHandled` when no exception escapes: a panel whose
            // `OnRefused` returns false must finish its own work there.
            return;
        }
    } catch (const DataError& fault) {
        Log::Info("-------------------------");
        Log::Info("{}", fault.what());
    }
    OnHandled(text.has_value());
}

void AccountClient::ConnectToWeb() {
    mBaseURL = Web().mainURL;
    // The callback outlasts this call, so it holds a `Ref` and tests it; without a panel the
    // answer is "not logged in". A panel that connects later replaces this one.
    Web().kvLoggedInCallback = [self = Ref<AccountClient>(this)] { return self && self->IsLoggedIn(); };
}

void AccountClient::LogInAutomatically() {
    if (autoLogin && !AccountEmail().empty() && !AccountPwd().empty()) {
        SendLogin();
    }
}

void AccountClient::SendLogin() {
    Log::Info("Login");
    Send(Carrier(), ActionURL("login", AccountPwd()));
}

void AccountClient::SendRename() {
    Send(Carrier(), ActionURL("setname", AccountPwd(), "&username=" + PercentEncode(AccountUserName())));
}

void AccountClient::NoteRefusal(const WebReply& reply) {
    if (reply[1] == "ACCOUNT_ERROR_RESEND_WAIT") {
        Log::Info("Resend too often. Wait for : {} seconds", reply[2]);
    } else if (reply[1] == "ACCOUNT_ERROR_INVALIDORNOUSER") {
        // The service sends back a user name in field 2, which overwrites the one the panel holds.
        SetAccountUserName(reply[2]);
        Log::Info("Reset username to : {}", reply[2]);
    } else {
        Log::Info("ERROR - Unknown ActionRC : {}", reply[1]);
    }
}

void AccountClient::Send(Component& carrier, std::string url, bool logReply) {
    // The carrier can be another component and outlive this client. A reply that comes too late is
    // then logged, if that is allowed, but not handled.
    const auto receive = [self = Ref<AccountClient>(this), logReply](const std::optional<std::string>& text) {
        if (text && logReply) {
            Log::Info("{}", *text);
        }
        if (self) {
            self->HandleServerResponse(text);
        }
    };
    // On an inactive node the request is dropped without a word: neither `HandleServerResponse`
    // nor `OnHandled` follows, so nothing should wait for them.
    if (carrier.GetNode().IsActiveInTree()) {
        carrier.StartRoutine(Web().GetURL(std::move(url), receive));
    }
}

// `more` is inserted as it stands, so it must start with "&" and have its values encoded already.
// For "&username=Ann" the query ends in the address, then "&username=Ann", then the password. The
// base URL must bring its own final slash.
std::string AccountClient::ActionURL(std::string_view action, std::string_view password, std::string_view more) const {
    return fmt::format("{}account.php?ver=1&action={}&platform={}&email={}{}&password={}", mBaseURL, action,
                       Web().PlatformNumber(), PercentEncode(AccountEmail()), more, PercentEncode(password));
}

void AccountClient::OnSuccess(const WebReply& reply) {
    const std::string& code = reply[1];
    if (code == "VERIFY_SUCCESS") {
        Log::Info("Account Verified. Your account has been successfully verified.");
        OnVerified(reply[2]);
    } else if (code == "ACCOUNT_SUCCESS_REGISTERMAILSENT.NEW_ACCOUNT_CODE") {
        OnCodeSent(reply);
    } else if (code == "ACCOUNT_SUCCESS_LOGIN") {
        // A malformed login reply changes no login state; it only leaves a line in the log.
        if (const std::optional<LoginReply> login = LoginReply::Parse(reply)) {
            AcceptLogin(*login);
        }
    } else if (code == "ACCOUNT_SUCCESS_LOGOUT") {
        AcceptLogout();
    } else if (code == "ACCOUNT_USER_RENAMED") {
        Web().userName = reply[2];
    } else {
        Log::Error("SUCCESS - Unknown ActionRC : {}", code);
    }
}

// The first linked platform becomes the current one. `GetUser` comes last, when the new identity
// is complete and no longer anonymous.
void AccountClient::AcceptLogin(const LoginReply& login) {
    SetLoggedIn(true);
    SetAccountUserName(login.userName);
    KVWebInterface& web = Web();
    web.linkedUserIDs = login.linkedUserIDs;
    web.linkedPlatformIDs = login.linkedPlatformIDs;
    web.userID = login.userID;
    web.userName = login.userName;
    web.platformID = login.linkedPlatformIDs.front();
    web.anonymous = false;
    web.GetUser();
}

void AccountClient::AcceptLogout() {
    SetLoggedIn(false);
    KVWebInterface& web = Web();
    web.ResetUser();
    // Set after the reset and before `GetUser`, so that the call finds the anonymous state in
    // place.
    web.anonymous = true;
    web.GetUser();
}

} // namespace Brickvale
