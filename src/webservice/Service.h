#pragma once

#include "webservice/Accounts.h"
#include "webservice/Database.h"
#include "webservice/Messages.h"

namespace Brickvale::Web {

/// The web service apart from its transport: accounts and the world gallery (docs/web-service.md). Any thread.
class Service {
public:
    /// Keeps all its data in one file in `folder`. Throws `Engine::SystemError`.
    Service(const std::filesystem::path& folder, Mailer& mailer);

    /// Whether the body of a request, of which only the head has come, is worth receiving.
    bool WantsBody(const Request& head);
    Response Handle(const Request& request);

    Database& GetDatabase() { return mDatabase; }

private:
    Response Dispatch(std::string_view endpoint, const Request& request);

    Database mDatabase;
    Accounts mAccounts;
};

} // namespace Brickvale::Web
