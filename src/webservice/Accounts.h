#pragma once

#include "webservice/Messages.h"
#include "webservice/RateLimiter.h"

#include <vector>

namespace Brickvale::Web {

class Connection;
class Mailer;

/// Who is asking, as far as the login cookie proves it.
struct Caller {
    static constexpr int64_t kNobody = -1;

    int64_t id = kNobody;
    std::string name;
    /// Somebody who is not logged in may look at what is public.
    std::vector<std::string> rights{"ListGlobal", "Download"};

    bool IsLoggedIn() const { return id != kNobody; }
    bool Can(std::string_view right) const;
};

/// Registration, logins and user names (docs/web-service.md). Any thread.
class Accounts {
public:
    static constexpr int64_t kResendSeconds = 60;
    static constexpr int64_t kCodeLifeSeconds = 30 * 60;
    static constexpr int64_t kSessionLifeSeconds = 30 * 24 * 3600;

    explicit Accounts(Mailer& mailer) : mMailer(mailer) {}

    static Caller Identify(Connection& db, const Request& request);

    // One for each endpoint.
    Response Act(Connection& db, const Request& request, const Caller& caller);
    Response Verify(Connection& db, const Request& request);
    static Response CheckUser(Connection& db, const Request& request, const Caller& caller);

private:
    Response SendCode(Connection& db, const Request& request);
    Response LogIn(Connection& db, const Request& request);

    Mailer& mMailer;
    RateLimiter mCodesByEmail{5, 3600};
    RateLimiter mCodesByAddress{30, 3600};
    RateLimiter mGuessesByAddress{30, 600};
    RateLimiter mLoginsByAddress{60, 60};
};

} // namespace Brickvale::Web
