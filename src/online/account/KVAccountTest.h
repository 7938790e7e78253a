#pragma once

#include "online/protocol/AccountClient.h"

namespace Brickvale {

class Button;
class InputField;
class Toggle;

/// An earlier account panel, made of plain controls, that keeps the account in the preferences. The game's scene has
/// none; it works wherever it is placed and wired.
class KVAccountTest final : public AccountClient {
public:
    Engine::Ref<Button> login;
    Engine::Ref<Button> logout;
    Engine::Ref<Button> registerButton;
    Engine::Ref<Button> sendCode;
    Engine::Ref<Button> cancelCode;
    Engine::Ref<InputField> email;
    Engine::Ref<InputField> username;
    Engine::Ref<InputField> password;
    Engine::Ref<InputField> verificationCode;
    Engine::Ref<InputField> nativePlatformID;
    /// On while logged in.
    Engine::Ref<Toggle> loggedInToggle;
    Engine::Ref<Engine::Node> verificationPanel;

    const std::string& AccountEmail() const override;
    const std::string& AccountPwd() const override;
    const std::string& AccountUserName() const override;
    const std::string& VerificationCode() const override;
    const std::string& NativePlatformID() const;
    bool IsLoggedIn() const override;

    /// Also with an empty password.
    void DoLogin() { SendLogin(); }
    /// Only while logged in.
    void DoRename();
    /// Forgets the stored address and password.
    void ClearData();
    void ShowVerificationDialog();
    void CloseVerificationDialog();
    void CancelCode() { CloseVerificationDialog(); }
    /// These two only write to the error log.
    void Link();
    void OnToggleAccount();

private:
    void OnStart() override;

    void OnVerified(const std::string& newPassword) override;
    void OnCodeSent(const WebReply&) override { ShowVerificationDialog(); }
    void SetLoggedIn(bool loggedIn) override;
    void SetAccountUserName(std::string name) override;
    bool OnRefused(const WebReply& reply) override;

    void Store() const;
};

} // namespace Brickvale
