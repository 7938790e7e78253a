/*
 * Starts the HTTPS service from command line options and keeps it up until a quit signal is
 * raised. ParseOptions accepts either a complete, consistent set of options or nothing, so the
 * code after it need not check them again. Serve then builds a chain in which each part rests on
 * the one before: the mailer, the service that uses it, and the server that passes requests to the
 * service.
 */
#include "engine/core/Log.h"
#include "engine/core/QuitSignal.h"
#include "engine/formats/MailAddress.h"
#include "webservice/HttpsServer.h"
#include "webservice/Mailer.h"
#include "webservice/Service.h"

#include <chrono>
#include <thread>

using namespace Brickvale::Web;
using namespace Engine;

namespace {

constexpr std::string_view kUsage =
    R"(Usage: brickvale-web --listen ADDRESS:PORT --data DIR --cert FILE --key FILE [--smtp URL --mail-from ADDRESS]

Serves Brickvale's accounts and world gallery over HTTPS, under /brickvale/upload/.

  --listen ADDRESS:PORT  The IPv4 address and TCP port to listen on
  --data DIR             Where accounts and worlds are kept; made if it is missing
  --cert FILE            The server's certificate chain, in PEM form
  --key FILE             Its private key, in PEM form
  --smtp URL             The mail server for verification codes: smtp://HOST:PORT or smtps://HOST:PORT. Its login is
                         taken from BRICKVALE_SMTP_USER and BRICKVALE_SMTP_PASSWORD. Without this option, messages
                         are left in DIR/mail/
  --mail-from ADDRESS    The sender of those messages
  --help                 Show this text
)";

constexpr int kUsageExitCode = 2;
constexpr std::chrono::milliseconds kQuitCheckInterval{100};

struct Options {
    HttpsServer::Settings server;
    std::filesystem::path data;
    SmtpSettings smtp;
};

std::string Variable(const char* name) {
    // getenv gives null for an unset variable, from which no string may be built. Unset and empty
    // therefore look the same to the caller.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments) {
    std::map<std::string, std::string> values;
    // Arguments are read as pairs of name and value. A last word without a partner is skipped here
    // and refused by the parity test at the end; a name given twice keeps its later value.
    for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
        values[arguments[i]] = arguments[i + 1];
    }
    // Removes the entry it returns, so that whatever is left in the map after all options are
    // taken is an unknown name. A missing option gives an empty string.
    const auto take = [&](const std::string& name) {
        const auto entry = values.extract(name);
        return entry ? entry.mapped() : std::string();
    };
    const Options options{
        .server = {HostAndPort::Parse(take("--listen")).value_or(HostAndPort()), take("--cert"), take("--key")},
        .data = take("--data"),
        .smtp = {take("--smtp"), take("--mail-from"), Variable("BRICKVALE_SMTP_USER"),
                 Variable("BRICKVALE_SMTP_PASSWORD")}};

    const auto& [server, data, smtp] = options;
    const bool isComplete =
        server.listen.port != 0 && !server.certificateFile.empty() && !server.keyFile.empty() && !data.empty();
    // Mail is all or nothing: without a URL there must be no sender either, and with one the
    // sender must be a mail address. The prefix "smtp" also admits "smtps".
    const bool canMail =
        smtp.url.empty() ? smtp.from.empty() : smtp.url.starts_with("smtp") && IsMailAddress(smtp.from);
    return arguments.size() % 2 == 0 && values.empty() && isComplete && canMail ? std::optional(options) : std::nullopt;
}

std::unique_ptr<Mailer> MakeMailer(const Options& options) {
    if (options.smtp.url.empty()) {
        return std::make_unique<FolderMailer>(options.data / "mail");
    }
    return std::make_unique<SmtpMailer>(options.smtp);
}

void Serve(const Options& options) {
    // Locals are destroyed in reverse order, so the server goes first, then the service, and the
    // mailer last. Keep the three in this order.
    const std::unique_ptr<Mailer> mailer = MakeMailer(options);
    Service service(options.data, *mailer);
    const HttpsServer server(service, options.server);
    Log::Info("Listening on https://{}:{}{}", options.server.listen.host, options.server.listen.port, kBasePath);
    // This thread has nothing left to do but look at the flag, so a quit is noticed after about
    // 100 ms at most.
    while (!QuitSignal::IsRaised()) {
        std::this_thread::sleep_for(kQuitCheckInterval);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help wins wherever it stands, even among options that would be refused.
    if (std::ranges::count(arguments, "--help") > 0) {
        fmt::print("{}", kUsage);
        return 0;
    }
    const std::optional<Options> options = ParseOptions(arguments);
    if (!options) {
        fmt::print(stderr, "{}", kUsage);
        return kUsageExitCode;
    }

    QuitSignal::Install();
    try {
        Serve(*options);
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        return 1;
    }
    return 0;
}
