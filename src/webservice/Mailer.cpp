/*
 * Delivers messages in one of two ways: as files in a folder, or through libcurl to an SMTP
 * server. Both build the same text with Compose. The SMTP sender's Send puts a message in a queue
 * under the mutex and wakes a worker thread, which takes messages out in order and talks to the
 * server with the mutex released, so callers do not wait for the network.
 */
#include "webservice/Mailer.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/formats/Guid.h"

#include <curl/curl.h>
#include <fmt/chrono.h>

using namespace Engine;

namespace Brickvale::Web {
namespace {

constexpr long kSmtpTimeoutSeconds = 30;

// Lines end in a bare LF here; Deliver turns them into CR LF. The Message-ID takes its domain from
// the sender: "brickvale@localhost" gives "localhost", and a sender without '@' is used whole,
// since npos + 1 wraps to 0.
std::string Compose(const Mail& mail, std::string_view from) {
    return fmt::format("Date: {:%a, %d %b %Y %H:%M:%S} +0000\nMessage-ID: <{}@{}>\nFrom: {}\nTo: {}\nSubject: {}\n\n{}",
                       fmt::gmtime(std::time(nullptr)), Guid::Random().ToString(), from.substr(from.find('@') + 1),
                       from, mail.to, mail.subject, mail.text);
}

size_t TakeText(char* target, size_t, size_t room, void* context) {
    auto& rest = *static_cast<std::string_view*>(context);
    const size_t count = rest.copy(target, room);
    rest.remove_prefix(count);
    // Zero, once the text is used up, tells libcurl that the upload is complete.
    return count;
}

} // namespace

void FolderMailer::Send(Mail mail) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::filesystem::path file = mFolder / fmt::format("{}.eml", std::chrono::nanoseconds(now).count());
    ReplaceFile(file, AsBytes(Compose(mail, "brickvale@localhost")), kOwnerOnly);
    Log::Info("A message has been left in {}", file.native());
}

SmtpMailer::SmtpMailer(SmtpSettings settings) : mSettings(std::move(settings)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    mThread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

void SmtpMailer::Send(Mail mail) {
    const std::scoped_lock lock(mMutex);
    mQueue.push_back(std::move(mail));
    mArrived.notify_one();
}

void SmtpMailer::Run(const std::stop_token& stop) {
    std::unique_lock lock(mMutex);
    // After a stop request the wait returns whether the queue still holds something, so waiting
    // messages are tried before the thread ends.
    while (mArrived.wait(lock, stop, [this] { return !mQueue.empty(); })) {
        const Mail mail = std::move(mQueue.front());
        mQueue.pop_front();
        lock.unlock();
        Deliver(mail);
        lock.lock();
    }
}

void SmtpMailer::Deliver(const Mail& mail) const {
    const std::string message = Text::ReplaceAll(Compose(mail, mSettings.from), "\n", "\r\n");
    std::string_view unsent = message;
    const bool logsIn = !mSettings.user.empty();

    curl_slist* recipients = curl_slist_append(nullptr, mail.to.c_str());
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, mSettings.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With a login, the transfer fails if TLS cannot be had; without one, TLS is tried and plain
    // text is accepted.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(logsIn ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (logsIn) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, mSettings.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, mSettings.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mSettings.from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &TakeText);
    curl_easy_setopt(curl, CURLOPT_READDATA, &unsent);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kSmtpTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(recipients);

    if (result == CURLE_OK) {
        Log::Info("A message has been handed to the mail server");
    } else {
        Log::Error("A message could not be sent: {}", curl_easy_strerror(result));
    }
}

} // namespace Brickvale::Web
