#pragma once

#include "engine/core/Component.h"

#include <optional>
#include <string>
#include <vector>

namespace Brickvale {

class WebReply;

/// What a successful login tells.
struct LoginReply {
    int32_t userID = 0;
    std::string userName;
    /// Parallel, and never empty.
    std::vector<int32_t> linkedUserIDs;
    std::vector<std::string> linkedPlatformIDs;

    /// Nothing, and a line in the error log, if the reply is malformed.
    static std::optional<LoginReply> Parse(const WebReply& reply);
};

/// The account protocol (docs/web-service.md), for a panel that holds the account and acts on the replies.
class AccountClient : public Engine::Component {
public:
    /// Log in at the start if an address and a password are stored.
    bool autoLogin = true;

    virtual const std::string& AccountEmail() const = 0;
    virtual const std::string& AccountPwd() const = 0;
    virtual const std::string& AccountUserName() const = 0;
    virtual const std::string& VerificationCode() const = 0;
    virtual bool IsLoggedIn() const = 0;

    /// Has a code mailed, for a new account or a new password. Only while the panel shows.
    void DoRegister();
    void DoResend();
    void DoLogout();
    void ValidateCode();

    /// Acts on a reply, or on the lack of one. A fault is logged.
    void HandleServerResponse(const std::optional<std::string>& text);

protected:
    /// The key of each stored value.
    static constexpr const char* kEmailKey = "AccountEmail";
    static constexpr const char* kUserKey = "AccountUser";
    static constexpr const char* kPasswordKey = "AccountPwd";

    /// Makes this the panel that the web layer asks about the login.
    void ConnectToWeb();
    void LogInAutomatically();
    void SendLogin();
    void SendRename();

    /// The component that carries all requests but the one to register.
    virtual Engine::Component& Carrier() { return *this; }
    virtual void OnVerified(const std::string& password) = 0;
    virtual void OnCodeSent(const WebReply& reply) = 0;
    virtual void SetLoggedIn(bool loggedIn) = 0;
    virtual void SetAccountUserName(std::string name) = 0;
    /// Returns false to end the handling at once.
    virtual bool OnRefused(const WebReply& reply) = 0;
    /// Last, also after a fault. `answered` is false if the request failed.
    virtual void OnHandled(bool /*answered*/) {}

    /// What every panel does about a refusal for which it has no treatment of its own.
    void NoteRefusal(const WebReply& reply);

private:
    void Send(Engine::Component& carrier, std::string url, bool logReply = true);
    std::string ActionURL(std::string_view action, std::string_view password, std::string_view more = {}) const;
    void OnSuccess(const WebReply& reply);
    void AcceptLogin(const LoginReply& login);
    void AcceptLogout();

    std::string mBaseURL;
};

} // namespace Brickvale
