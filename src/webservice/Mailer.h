#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace Brickvale::Web {

struct Mail {
    /// A bare address that has been checked: it goes into a header as it stands.
    std::string to;
    std::string subject;
    std::string text;
};

class Mailer {
public:
    virtual ~Mailer() = default;
    /// Returns promptly. Any thread.
    virtual void Send(Mail mail) = 0;
};

/// Writes each message into a file that only its owner can read. The names sort by age.
class FolderMailer final : public Mailer {
public:
    explicit FolderMailer(std::filesystem::path folder) : mFolder(std::move(folder)) {}

    void Send(Mail mail) override;

private:
    std::filesystem::path mFolder;
};

struct SmtpSettings {
    /// "smtp://host:port" or "smtps://host:port".
    std::string url;
    std::string from;
    /// Empty for no login. A login is sent over TLS only.
    std::string user;
    std::string password;
};

/// Hands messages to a mail server on a thread of its own. One that fails is logged and dropped.
class SmtpMailer final : public Mailer {
public:
    explicit SmtpMailer(SmtpSettings settings);

    void Send(Mail mail) override;

private:
    void Run(const std::stop_token& stop);
    void Deliver(const Mail& mail) const;

    SmtpSettings mSettings;
    std::mutex mMutex;
    std::condition_variable_any mArrived;
    std::deque<Mail> mQueue;
    std::jthread mThread;
};

} // namespace Brickvale::Web
