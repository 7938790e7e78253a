/*
 * Drives the player's account from the stored file through registration and code entry to login.
 * Setup loads the address, name and password and starts a login; DoLogin registers instead while
 * there is no password. The replies arrive in OnCodeSent, OnVerified and OnRefused, and OnHandled
 * refreshes the buttons and raises LoginStatusChanged. The button labels are themselves the
 * storage for address, name and code, while the password lives in mPassword.
 */
#include "online/account/AccountMenuLogic.h"

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/formats/Files.h"
#include "engine/formats/MailAddress.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "online/account/KeyStore.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/WebReply.h"
#include "session/GameLogic.h"
#include "storage/ApplicationStorage.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/KeyboardLogic.h"

#include <array>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr int kMaxEmailLength = 60;
/// The same for every password, so that it does not tell the length.
constexpr const char* kMask = "••••••••••";

GameLogic& Hub() {
    return *GameLogic::Instance();
}

// Gives the label's own text, so callers read and write the displayed value through one reference.
// The named child must exist and carry a TextLabel.
std::string& TextOf(const KVButtonLogic& button, std::string_view label) {
    return button.GetNode().Find(label)->GetComponent<TextLabel>()->text;
}

/// Empty if it cannot be read, or could not be saved again with `keysOfSave`. Most players have none, which is no
/// error.
TemplatesDatabase::ValuesDictionary ReadAccountFile(const std::string& path,
                                                    std::span<const std::string_view> keysOfSave) {
    const bool exists = ApplicationStorage::ExistsFile(path);
    try {
        if (exists) {
            TemplatesDatabase::ValuesDictionary values;
            FileStream file = ApplicationStorage::GetFile(path, FileMode::Open);
            values.LoadFromStream(file);
            values.RequireRoomFor({.keys = keysOfSave});
            return values;
        }
    } catch (const std::runtime_error&) {
        Log::CurrentException("Account file");
    }
    // Both failures end here: a missing file is logged as information, one that exists but cannot
    // be used as an error.
    Log::Write(exists ? Log::Level::Error : Log::Level::Info, "Account file not exist or corrupt.");
    return {};
}

} // namespace

AccountMenuLogic& AccountMenuLogic::OfHub() {
    return *Hub().GetNode().Find("Menu/AccountMenu")->GetComponent<AccountMenuLogic>();
}

void AccountMenuLogic::Setup() {
    const std::string folder = ApplicationStorage::PersistentDataPath() + "/ttsettings";
    mSettingsPath = folder + "/account.cfg";
    // The folder has to be there before Load, which may already write the file back through Save.
    Guarded("Settings folder", [&] { ApplicationStorage::CreateDirectory(folder); });
    ConnectToWeb();
    Load();
    LogInAutomatically();
}

const std::string& AccountMenuLogic::AccountEmail() const {
    return TextOf(*emailButton, "EMail");
}

const std::string& AccountMenuLogic::AccountUserName() const {
    return TextOf(*userNameButton, "UserName");
}

const std::string& AccountMenuLogic::VerificationCode() const {
    return TextOf(*codeButton, "Code");
}

void AccountMenuLogic::SetAccountEmail(std::string email) {
    TextOf(*emailButton, "EMail") = std::move(email);
}

void AccountMenuLogic::SetAccountPwd(std::string password) {
    mPassword = std::move(password);
    // The label gets the mask, or nothing when there is no password, so an empty field still shows
    // as empty.
    TextOf(*pwdButton, "PWD") = mPassword.empty() ? "" : kMask;
}

void AccountMenuLogic::SetAccountUserName(std::string name) {
    TextOf(*userNameButton, "UserName") = std::move(name);
}

void AccountMenuLogic::SetVerificationCode(std::string code) {
    TextOf(*codeButton, "Code") = std::move(code);
}

void AccountMenuLogic::SetLoggedIn(bool loggedIn) {
    mLoggedIn = loggedIn;
    if (loggedIn) {
        mLoginTimer = 0.0f;
    }
}

void AccountMenuLogic::DoLogin() {
    mPassword.empty() ? DoRegister() : SendLogin();
}

void AccountMenuLogic::ChangeEmail() {
    Log::Info("Change Email");
    Hub().OpenKeyboardInput([this] { TakeEmail(Hub().inputText); }, TextContentType::EmailAddress, AccountEmail());
    KeyboardLogic::Instance()->maxLength = kMaxEmailLength;
}

void AccountMenuLogic::ChangePwd() {
    Log::Info("Change PWD");
    Hub().OpenKeyboardInput([this] { SetAccountPwd(Hub().inputText); }, TextContentType::Password, mPassword);
}

void AccountMenuLogic::ChangeUsername() {
    Log::Info("Change Username");
    const auto rename = [this] {
        // The label changes first, so that AccountUserName already gives the new name when
        // SendRename runs.
        SetAccountUserName(Hub().inputText);
        SendRename();
    };
    Hub().OpenKeyboardInput(rename, TextContentType::Alphanumeric, AccountUserName());
}

void AccountMenuLogic::EnterCode() {
    Log::Info("Enter Code");
    // Starts empty rather than from the label, which may hold the hint that OnCodeSent puts there.
    Hub().OpenKeyboardInput([this] { SetVerificationCode(Hub().inputText); }, TextContentType::DecimalNumber, {});
}

void AccountMenuLogic::OKCode() {
    Log::Info("OK Code -> Validate!");
    ValidateCode();
}

void AccountMenuLogic::Back() {
    Log::Info("Back Account");
    Hub().menuLogic->GoBack();
}

// Takes the frame's time off the wait and shows it rounded up: 29.4 seconds left read as 30, and
// 0.2 as 1. At 0 or below the display is hidden and, unless the player is logged in, resendButton
// becomes available.
void AccountMenuLogic::CountDown() {
    mLoginTimer -= Time::UnscaledDelta();
    const bool waiting = mLoginTimer > 0.0f;
    resendButton->SetAvailable(!waiting && !mLoggedIn);
    timerDisplay->GetNode().SetActive(waiting);
    timerDisplay->text = std::to_string(CeilToInt(mLoginTimer));
}

Component& AccountMenuLogic::Carrier() {
    // Always active, and unlike the hub it does not stop its routines when the scene changes.
    return *KVWebInterface::Instance();
}

void AccountMenuLogic::OnVerified(const std::string& password) {
    // The new password must be in place before Save stores it and before DoLogin, which would
    // register again if it were still empty.
    SetAccountPwd(password);
    Save();
    Back();
    DoLogin();
}

void AccountMenuLogic::OnCodeSent(const WebReply& reply) {
    SetVerificationCode(Localization::Get("CODE_CHECKEMAIL"));
    StartTimer(reply);
    Hub().menuLogic->ShowPanel("CodeWindow");
}

// Sorts a refusal by its code. Returns false only where a new registration takes over, with no
// notice shown; the other codes end in a notification and true. Example: ACCOUNT_ERROR_RESEND_WAIT
// with 30 in reply[2] starts a 30-second wait, goes to NoteRefusal, and is then shown.
bool AccountMenuLogic::OnRefused(const WebReply& reply) {
    const std::string& code = reply[1];
    if (code == "ACCOUNT_ERROR_WRONG_PASSWORD" || code == "ACCOUNT_ERROR_AWAITINGVERIFICATION") {
        DoRegister();
        return false;
    }
    if (code == "ACCOUNT_ERROR_RESEND_WAIT") {
        StartTimer(reply);
    }
    if (code == "ACCOUNT_ERROR_NOT_VERIFIED" || code == "VERIFY_ERROR") {
        Back();
    } else {
        NoteRefusal(reply);
    }
    Hub().ShowNotification(code, GameLogic::kNoticeSeconds, true);
    return true;
}

void AccountMenuLogic::OnHandled(bool answered) {
    // The login at start-up fails quietly: the game does not need the service.
    if (!answered && (GetNode().IsActiveInTree() || codeButton->GetNode().IsActiveInTree())) {
        Hub().ShowNotification(Localization::Get("ONLINE_UNAVAILABLE"), GameLogic::kNoticeSeconds, true);
    }
    UpdateStatus();
}

void AccountMenuLogic::TakeEmail(const std::string& email) {
    if (!IsMailAddress(email)) {
        Log::Error("Email wrong format");
        Hub().ShowNotification("ERROR: Email wrong format", GameLogic::kNoticeSeconds, true);
    } else if (email != AccountEmail()) {
        SetAccountEmail(email);
        // The password belonged to the former address. Without it, DoLogin registers the new one.
        // Entering the same address again keeps it.
        SetAccountPwd({});
    }
}

void AccountMenuLogic::StartTimer(const WebReply& reply) {
    // Text that is not a number counts as 0, which means no wait.
    mLoginTimer = Text::Parse<float>(reply[2]).value_or(0.0f);
}

void AccountMenuLogic::UpdateStatus() {
    for (KVButtonLogic* button : {resendButton, emailButton, pwdButton}) {
        button->SetAvailable(!mLoggedIn);
    }
    for (KVButtonLogic* button : {userNameButton, logoutButton}) {
        button->SetAvailable(mLoggedIn);
    }
    LoginStatusChanged.Raise(mLoggedIn);
}

void AccountMenuLogic::Load() {
    mValues = ReadAccountFile(mSettingsPath, std::array<std::string_view, 3>{kEmailKey, kUserKey, kPasswordKey});
    const std::string stored = mValues.GetValue(kPasswordKey, "");
    SetAccountEmail(mValues.GetValue(kEmailKey, ""));
    if (!AccountEmail().empty()) {
        SetAccountUserName(mValues.GetValue(kUserKey, "NONE"));
        SetAccountPwd(KeyStore::Unprotect(stored));
    }
    // A password still stored in the clear is written back encrypted at once. This follows
    // SetAccountPwd because Save stores mPassword, not the text read.
    if (KeyStore::IsPlain(stored)) {
        Save();
    }
}

// Updates the loaded dictionary instead of building a new one, so its other entries stay in it. A
// runtime_error is only logged, and the values in memory stay in use.
void AccountMenuLogic::Save() {
    try {
        mValues.SetValue(kEmailKey, AccountEmail());
        mValues.SetValue(kUserKey, AccountUserName());
        mValues.SetValue(kPasswordKey, KeyStore::Protect(mPassword));
        ApplicationStorage::WriteAllBytes(mSettingsPath, mValues.SaveToBytes(), kOwnerOnly);
    } catch (const std::runtime_error&) {
        Log::Error("Account file could not be written.");
    }
}

} // namespace Brickvale
