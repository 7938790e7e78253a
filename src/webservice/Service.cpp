/*
 * Routes a request to the code that answers it. Handle cuts the endpoint's name out of the path,
 * checks the method and passes on to Dispatch, which borrows a database connection, identifies the
 * caller and picks the handler by name. WantsBody makes the same checks earlier, from the head
 * alone, so that an unwanted upload need not be received.
 */
#include "webservice/Service.h"

#include "engine/core/Log.h"
#include "webservice/Gallery.h"

using namespace Engine;

namespace Brickvale::Web {
namespace {

constexpr std::string_view kUploadEndpoint = "uploader_test.php";
constexpr int kStatusPollSeconds = 30;

using Handler = Response (*)(Connection&, const Request&, const Caller&);

const std::map<std::string_view, Handler> kStatelessEndpoints = {
    {"check_user.php", &Accounts::CheckUser}, {"get_pic_id.php", &Gallery::List},
    {"get_file_bv2.php", &Gallery::GetFile},  {kUploadEndpoint, &Gallery::Upload},
    {"delete_id.php", &Gallery::Delete},      {"set_visibility.php", &Gallery::SetVisibility},
    {"set_rating.php", &Gallery::SetRating},
};

// "/brickvale/upload/set_rating.php" gives "set_rating.php"; a path outside the base gives an
// empty name, which matches no endpoint. The view points into the request, which must outlive it.
std::string_view EndpointOf(const Request& request) {
    const std::string_view path = request.path;
    return path.starts_with(kBasePath) ? path.substr(kBasePath.size()) : std::string_view();
}

} // namespace

Service::Service(const std::filesystem::path& folder, Mailer& mailer)
    : mDatabase(folder / "brickvale.db"), mAccounts(mailer) {}

bool Service::WantsBody(const Request& head) {
    // The cheap tests come first, so a connection is borrowed only for a POST to the upload
    // endpoint.
    return head.method == "POST" && EndpointOf(head) == kUploadEndpoint &&
           Accounts::Identify(*mDatabase.Borrow(), head).Can("Upload");
}

Response Service::Handle(const Request& request) {
    const std::string_view endpoint = EndpointOf(request);
    // This comes before the lookup, so an unknown path is answered with 405 for a POST and with
    // 404 for a GET.
    if (request.method != (endpoint == kUploadEndpoint ? "POST" : "GET")) {
        return {Status::WrongMethod};
    }
    Response response = Dispatch(endpoint, request);
    // Only our own names reach the log: a query may hold a secret, and an unknown path anything.
    if (response.status == Status::Ok) {
        Log::Info("{} {}", request.method, endpoint);
    }
    return response;
}

Response Service::Dispatch(std::string_view endpoint, const Request& request) {
    const std::shared_ptr<Connection> db = mDatabase.Borrow();
    const Caller caller = Accounts::Identify(*db, request);
    if (endpoint == "get_status.php") {
        // The body becomes "0;30;OK".
        return Success(kStatusPollSeconds, "OK");
    }
    if (endpoint == "account.php") {
        return mAccounts.Act(*db, request, caller);
    }
    if (endpoint == "finishregistration.php") {
        return mAccounts.Verify(*db, request);
    }
    const auto found = kStatelessEndpoints.find(endpoint);
    return found == kStatelessEndpoints.end() ? Response{Status::NotFound} : found->second(*db, request, caller);
}

} // namespace Brickvale::Web
