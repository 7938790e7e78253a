/*
 * Logging in takes two steps. `SendCode` mails a code and stores its digest, and `Verify` trades
 * that code for a new password, making the account if needed. `LogIn` then trades the password for
 * a session token, again stored only as a digest. `Identify` turns the token of a later request
 * into the `Caller` that `Act` and `CheckUser` work with. The rate limiters live in the `Accounts`
 * object, while the rest of the state is in the database.
 */
#include "webservice/Accounts.h"

#include "engine/formats/Guid.h"
#include "engine/formats/MailAddress.h"
#include "webservice/Database.h"
#include "webservice/Mailer.h"
#include "webservice/Secrets.h"

#include <algorithm>
#include <array>

using namespace Engine;

namespace Brickvale::Web {
namespace {

constexpr std::array<std::string_view, 5> kRights = {"ListGlobal", "Download", "Upload", "Visibility", "Rate"};
constexpr size_t kMaxNameLength = 20;
constexpr int kMaxSessionsPerAccount = 16;
/// A new account is called this, followed by its id. Nobody else may take such a name.
constexpr std::string_view kDefaultName = "Builder ";

constexpr const char* kCodeMail = R"(Enter this code in Brickvale to finish logging in:

{}

It works once, within {} minutes. If you did not ask for it, ignore this message.
)";

/// The game's keyboard types capitals only.
std::string EmailOf(const Request& request) {
    return Text::ToLower(request.Value("email"));
}

// "Builder 7" is usable by account 7 alone, in upper or lower case. "Builder Bob" has no number
// after the prefix, so the fallback to the caller's own id lets it through.
bool IsUsableName(std::string_view name, int64_t account) {
    const std::string lower = Text::ToLower(name);
    if (lower.starts_with(Text::ToLower(kDefaultName)) &&
        Text::Parse<int64_t>(name.substr(kDefaultName.size())).value_or(account) != account) {
        return false;
    }
    // The length counts bytes, which equal characters here because only ASCII letters, digits and
    // spaces pass.
    return !name.empty() && name.size() <= kMaxNameLength &&
           lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 ") == std::string::npos;
}

/// Returns the new name; nothing if it is unusable or taken.
std::optional<std::string> Rename(Connection& db, const Request& request, const Caller& caller) {
    const std::string name(Text::Trim(request.Value("username")));
    // With OR IGNORE, a name that would break a uniqueness constraint changes no row instead of
    // failing, so a count of 0 means refusal.
    const bool renamed = IsUsableName(name, caller.id) &&
                         db.Run("UPDATE OR IGNORE accounts SET name = ? WHERE id = ?", name, caller.id) > 0;
    return renamed ? std::optional(name) : std::nullopt;
}

/// Empty unless the code is a live one.
std::string EmailOfCode(Connection& db, const std::string& digest, int64_t now) {
    // A code sent exactly `kCodeLifeSeconds` ago is already dead, which matches the `sent <=` in
    // the clean-up of `SendCode`.
    Rows code =
        db.Query("SELECT email FROM codes WHERE digest = ? AND sent > ?", digest, now - Accounts::kCodeLifeSeconds);
    return code.Next() ? code.Text(0) : std::string();
}

/// Makes the account if there is none, and ends its sessions if there is.
void SetPassword(Connection& db, const std::string& email, const std::string& hash) {
    // The number of changed rows tells whether the account exists, without a query beforehand.
    if (db.Run("UPDATE accounts SET password_hash = ? WHERE email = ?", hash, email) > 0) {
        db.Run("DELETE FROM sessions WHERE account = (SELECT id FROM accounts WHERE email = ?)", email);
        return;
    }
    db.Run("INSERT INTO accounts (email, platform_id, password_hash) VALUES (?, ?, ?)", email,
           Guid::Random().ToString(), hash);
    // The default name contains the id, which is known only once the row is inserted.
    db.Run("UPDATE accounts SET name = ? || id WHERE email = ?", kDefaultName, email);
}

// A copy of the account's row as read at login. `StartSession` compares `passwordHash` with the
// stored one to notice a change since then.
struct Account {
    int64_t id = 0;
    std::string name;
    std::string platformId;
    std::string passwordHash;
};

std::optional<Account> FindAccount(Connection& db, const std::string& email) {
    Rows row = db.Query("SELECT id, name, platform_id, password_hash FROM accounts WHERE email = ?", email);
    return row.Next() ? std::optional(Account{row.Integer(0), row.Text(1), row.Text(2), row.Text(3)}) : std::nullopt;
}

/// Returns the token; nothing if the password has changed since it was checked.
std::optional<std::string> StartSession(Connection& db, const Account& account, int64_t now) {
    const std::string token = Secrets::NewSessionToken();
    Transaction transaction(db);
    // The row is selected from `accounts` by id and hash, so if `Verify` has set another password
    // meanwhile, nothing is inserted and the token is never handed out.
    const int added = db.Run("INSERT INTO sessions SELECT ?, id, ? FROM accounts WHERE id = ? AND password_hash = ?",
                             Secrets::Digest(token), now, account.id, account.passwordHash);
    // Skips the newest 16 sessions and deletes the rest, as LIMIT -1 sets no upper bound. A
    // seventeenth login thus ends the oldest session.
    db.Run("DELETE FROM sessions WHERE rowid IN "
           "(SELECT rowid FROM sessions WHERE account = ? ORDER BY rowid DESC LIMIT -1 OFFSET ?)",
           account.id, kMaxSessionsPerAccount);
    transaction.Commit();
    return added > 0 ? std::optional(token) : std::nullopt;
}

Response LogOut(Connection& db, const Request& request) {
    // Ends this session alone; other sessions of the same account go on.
    db.Run("DELETE FROM sessions WHERE digest = ?", Secrets::Digest(request.session));
    Response response = Success("ACCOUNT_SUCCESS_LOGOUT");
    response.session = "";
    return response;
}

} // namespace

bool Caller::Can(std::string_view right) const {
    return std::ranges::find(rights, right) != rights.end();
}

Caller Accounts::Identify(Connection& db, const Request& request) {
    // Age counts from `started`, the time of the login.
    Rows row = db.Query("SELECT id, name, rights FROM sessions JOIN accounts ON id = account "
                        "WHERE digest = ? AND started > ?",
                        Secrets::Digest(request.session), request.time - kSessionLifeSeconds);
    // The stored rights replace the default ones of `Caller` rather than adding to them, so an
    // account needs "Download" in its own list to keep it.
    return row.Next() ? Caller{row.Integer(0), row.Text(1), Text::Split(row.Text(2), ',')} : Caller();
}

// `register` and `resend` are the same request: whether the account exists matters only in
// `SetPassword`.
Response Accounts::Act(Connection& db, const Request& request, const Caller& caller) {
    const std::string_view action = request.Value("action");
    if (action == "register" || action == "resend") {
        return SendCode(db, request);
    }
    if (action == "login") {
        return LogIn(db, request);
    }
    if (action == "logout") {
        return LogOut(db, request);
    }
    if (action == "setname") {
        const std::optional<std::string> name = Rename(db, request, caller);
        return name ? Success("ACCOUNT_USER_RENAMED", *name) : Refusal("ACCOUNT_ERROR_INVALIDORNOUSER", caller.name);
    }
    return Refusal("ACCOUNT_ERROR_UNKNOWN_ACTION");
}

Response Accounts::Verify(Connection& db, const Request& request) {
    // Asked before the code is looked up, so right and wrong codes alike go through the limiter.
    if (mGuessesByAddress.Attempt(request.address, request.time) > 0) {
        return Refusal("ACCOUNT_ERROR_TOO_MANY_ATTEMPTS");
    }
    const std::string digest = Secrets::Digest(request.Value("token"));
    const std::string email = EmailOfCode(db, digest, request.time);
    if (email.empty()) {
        return Refusal("VERIFY_ERROR");
    }

    const std::string password = Secrets::NewPassword();
    // Hashed before the transaction begins, so that the database is not held up meanwhile.
    const std::string hash = Secrets::HashPassword(password);
    Transaction transaction(db);
    // Two requests may both have found the code above. Only the one that deletes its row goes on,
    // which makes the code work once.
    if (db.Run("DELETE FROM codes WHERE digest = ?", digest) == 0) {
        return Refusal("VERIFY_ERROR");
    }
    SetPassword(db, email, hash);
    transaction.Commit();
    // The reply carries the password in plain text, since the database keeps only its hash and
    // cannot give it again.
    return Success("VERIFY_SUCCESS", password);
}

Response Accounts::CheckUser(Connection& db, const Request& request, const Caller& caller) {
    // Only the request to rename comes without a platform.
    if (!request.query.contains("platform") && request.query.contains("username")) {
        const std::optional<std::string> name = Rename(db, request, caller);
        // A refusal returns the name the caller still has.
        return name ? Success(caller.id, *name) : Refusal(caller.id, caller.name);
    }
    if (!caller.IsLoggedIn()) {
        return Refusal(Caller::kNobody, "", "");
    }
    std::vector<std::string> rights;
    for (const std::string_view right : kRights) {
        // Gives entries such as `Upload=false`, one for each known right whether held or not.
        rights.push_back(fmt::format("{}={}", right, caller.Can(right)));
    }
    return Success(caller.id, caller.name, Text::Join(rights, ","));
}

Response Accounts::SendCode(Connection& db, const Request& request) {
    const std::string email = EmailOf(request);
    if (!IsMailAddress(email)) {
        return Refusal("ACCOUNT_ERROR_INVALID_EMAIL");
    }

    Transaction transaction(db);
    int64_t wait = 0;
    if (Rows last = db.Query("SELECT sent FROM codes WHERE email = ?", email); last.Next()) {
        // If the last code went out 20 seconds ago, this is 60 - 20 = 40 seconds to wait. Zero or
        // less means no wait.
        wait = last.Integer(0) + kResendSeconds - request.time;
    }
    // Each limiter is asked only if nothing before it demands a wait. An early resend therefore
    // uses up no attempts, and an address over its limit uses up none of the mail address's.
    wait = wait > 0 ? wait : mCodesByAddress.Attempt(request.address, request.time);
    wait = wait > 0 ? wait : mCodesByEmail.Attempt(email, request.time);
    if (wait > 0) {
        return Refusal("ACCOUNT_ERROR_RESEND_WAIT", wait);
    }

    const std::string code = Secrets::NewCode();
    // Leaves at most one code for each mail address, and sweeps out everybody's expired ones on
    // the way.
    db.Run("DELETE FROM codes WHERE email = ? OR sent <= ?", email, request.time - kCodeLifeSeconds);
    db.Run("INSERT INTO codes (email, digest, sent) VALUES (?, ?, ?)", email, Secrets::Digest(code), request.time);
    transaction.Commit();
    // Sent after the commit, so that the code is already valid when the mail arrives.
    mMailer.Send({email, "Your Brickvale code", fmt::format(kCodeMail, code, kCodeLifeSeconds / 60)});
    return Success("ACCOUNT_SUCCESS_REGISTERMAILSENT.NEW_ACCOUNT_CODE", kResendSeconds);
}

Response Accounts::LogIn(Connection& db, const Request& request) {
    if (mLoginsByAddress.Attempt(request.address, request.time) > 0) {
        return Refusal("ACCOUNT_ERROR_TOO_MANY_ATTEMPTS");
    }
    const std::optional<Account> account = FindAccount(db, EmailOf(request));
    const bool isRight = account && Secrets::MatchesPassword(account->passwordHash, request.Value("password"));
    const std::optional<std::string> token = isRight ? StartSession(db, *account, request.time) : std::nullopt;
    if (!token) {
        // An unknown mail address, a wrong password and a password changed during the login all
        // end here with the same answer.
        return Refusal("ACCOUNT_ERROR_WRONG_PASSWORD");
    }

    constexpr int kLinkedAccounts = 1;
    Response response =
        Success("ACCOUNT_SUCCESS_LOGIN", account->id, account->name, kLinkedAccounts, account->id, account->platformId);
    response.session = token;
    return response;
}

} // namespace Brickvale::Web
