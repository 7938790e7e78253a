#pragma once

#include "engine/core/Event.h"
#include "online/protocol/AccountClient.h"
#include "storage/ValuesDictionary.h"

namespace Engine {
class TextLabel;
}

namespace Brickvale {

class KVButtonLogic;

/// The panel "AccountMenu". The player gives an e-mail address and enters the code that is mailed to it; the service
/// answers with a password, which is kept in "ttsettings/account.cfg" and logs in at every start.
class AccountMenuLogic final : public AccountClient {
public:
    /// Their child labels "EMail", "PWD", "UserName" and "Code" hold the values, the password only masked.
    Engine::Ref<KVButtonLogic> emailButton;
    Engine::Ref<KVButtonLogic> pwdButton;
    Engine::Ref<KVButtonLogic> userNameButton;
    Engine::Ref<KVButtonLogic> codeButton;
    Engine::Ref<KVButtonLogic> resendButton;
    Engine::Ref<KVButtonLogic> logoutButton;
    /// The seconds until a new code may be asked for.
    Engine::Ref<Engine::TextLabel> timerDisplay;

    /// Raised with the state after each reply, whether or not that has changed.
    Engine::Event<bool> LoginStatusChanged;

    /// The one at "Menu/AccountMenu" below the hub.
    static AccountMenuLogic& OfHub();

    /// Once, at start-up: loads the stored account and logs in.
    void Setup();

    const std::string& AccountEmail() const override;
    const std::string& AccountPwd() const override { return mPassword; }
    const std::string& AccountUserName() const override;
    const std::string& VerificationCode() const override;
    bool IsLoggedIn() const override { return mLoggedIn; }
    void SetAccountEmail(std::string email);
    void SetAccountPwd(std::string password);
    void SetAccountUserName(std::string name) override;
    void SetVerificationCode(std::string code);
    void SetLoggedIn(bool loggedIn) override;

    /// Without a password, registers instead.
    void DoLogin();
    /// These four open the keyboard.
    void ChangeEmail();
    void ChangePwd();
    void ChangeUsername();
    void EnterCode();
    void OKCode();
    void Back();

    /// Once a frame while this panel or "CodeWindow" shows.
    void CountDown();

private:
    void OnStart() override { UpdateStatus(); }
    void OnUpdate() override { CountDown(); }

    Engine::Component& Carrier() override;
    void OnVerified(const std::string& password) override;
    void OnCodeSent(const WebReply& reply) override;
    bool OnRefused(const WebReply& reply) override;
    void OnHandled(bool answered) override;

    void TakeEmail(const std::string& email);
    void StartTimer(const WebReply& reply);
    void UpdateStatus();
    void Load();
    void Save();

    std::string mSettingsPath;
    TemplatesDatabase::ValuesDictionary mValues;
    std::string mPassword;
    /// In seconds.
    float mLoginTimer = 0.0f;
    bool mLoggedIn = false;
};

/// The panel "CodeWindow", which stands in for the account panel while a code is awaited.
class CodeWindowLogic final : public Engine::Component {
private:
    void OnUpdate() override { AccountMenuLogic::OfHub().CountDown(); }
};

} // namespace Brickvale
