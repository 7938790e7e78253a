/*
 * Runs the account exchange from input fields and buttons, with the fields themselves as the
 * working copy of the account. OnStart fills them from the preferences and logs in; OnVerified
 * puts a new password in and stores the lot. SetLoggedIn keeps the state in loggedInToggle, which
 * IsLoggedIn reads back, and switches which controls respond.
 */
#include "online/account/KVAccountTest.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/formats/Preferences.h"
#include "online/account/KeyStore.h"
#include "online/protocol/WebReply.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/InputField.h"
#include "ui/toolkit/Toggle.h"

using namespace Engine;

namespace Brickvale {
namespace {

void SetInteractable(std::initializer_list<Selectable*> controls, bool interactable) {
    for (Selectable* control : controls) {
        control->interactable = interactable;
    }
}

} // namespace

const std::string& KVAccountTest::AccountEmail() const {
    return email->text;
}

const std::string& KVAccountTest::AccountPwd() const {
    return password->text;
}

const std::string& KVAccountTest::AccountUserName() const {
    return username->text;
}

const std::string& KVAccountTest::VerificationCode() const {
    return verificationCode->text;
}

const std::string& KVAccountTest::NativePlatformID() const {
    return nativePlatformID->text;
}

bool KVAccountTest::IsLoggedIn() const {
    return loggedInToggle->isOn;
}

void KVAccountTest::DoRename() {
    if (IsLoggedIn()) {
        Log::Info("Rename");
        SendRename();
    }
}

// The stored name and the fields on screen stay as they are, so a later Store writes the address
// and password back.
void KVAccountTest::ClearData() {
    Preferences preferences;
    preferences.Set(kEmailKey, "");
    preferences.Set(kPasswordKey, "");
    preferences.Save();
}

void KVAccountTest::ShowVerificationDialog() {
    verificationPanel->SetActive(true);
    SetInteractable({verificationCode, sendCode, cancelCode}, true);
}

void KVAccountTest::CloseVerificationDialog() {
    verificationPanel->SetActive(false);
}

void KVAccountTest::Link() {
    Log::Error("Implement : Link");
}

void KVAccountTest::OnToggleAccount() {
    Log::Error("Toggle Account");
}

void KVAccountTest::OnStart() {
    ConnectToWeb();
    const Preferences preferences;
    email->text = preferences.Get(kEmailKey);
    // With no stored address there is nothing to log in with, so only the address field is opened
    // for input.
    if (!preferences.Has(kEmailKey)) {
        email->interactable = true;
        return;
    }

    username->text = preferences.Get(kUserKey);
    password->text = KeyStore::Unprotect(preferences.Get(kPasswordKey));
    // Store writes the three fields, so all of them must be filled by now, or blanks would replace
    // the stored values.
    if (KeyStore::IsPlain(preferences.Get(kPasswordKey))) {
        Store();
    }
    LogInAutomatically();
}

void KVAccountTest::OnVerified(const std::string& newPassword) {
    password->text = newPassword;
    Store();
    CloseVerificationDialog();
}

void KVAccountTest::SetLoggedIn(bool loggedIn) {
    loggedInToggle->isOn = loggedIn;
    // Logged in, the address and password are locked and the name can be edited; logged out, it is
    // the other way round.
    SetInteractable({registerButton, login, email, password}, !loggedIn);
    SetInteractable({username, logout}, loggedIn);
}

void KVAccountTest::SetAccountUserName(std::string name) {
    username->text = std::move(name);
}

bool KVAccountTest::OnRefused(const WebReply& reply) {
    if (reply[1] == "ACCOUNT_ERROR_NOT_VERIFIED" || reply[1] == "VERIFY_ERROR") {
        verificationPanel->SetActive(true);
    } else if (reply[1] == "ACCOUNT_ERROR_ALREADYREGISTERED") {
        // An address that is already registered leads to DoResend instead of a noted refusal.
        DoResend();
    } else {
        NoteRefusal(reply);
    }
    return true;
}

void KVAccountTest::Store() const {
    Guarded("Storing the account", [this] {
        Preferences preferences;
        preferences.Set(kEmailKey, email->text);
        preferences.Set(kUserKey, username->text);
        preferences.Set(kPasswordKey, KeyStore::Protect(password->text));
        preferences.Save();
    });
}

} // namespace Brickvale
