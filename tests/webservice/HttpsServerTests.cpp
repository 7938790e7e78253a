#include "engine/core/Text.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Files.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Zip.h"
#include "support/web/WebServiceProcess.h"
#include "webservice/HttpsServer.h"
#include "webservice/Mailer.h"
#include "webservice/Service.h"

#include <curl/curl.h>
#include <gmock/gmock.h>

#include <future>
#include <set>
#include <thread>

using namespace Brickvale::Web;
using namespace Engine;
using namespace Testing;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

struct Reply {
    long status = 0;
    std::string body;
    std::string cookie;
};

/// One request through a TLS client, as the game makes it; status 0 when it failed.
struct Client {
    std::string certificate;
    std::string cookie;
    std::chrono::milliseconds timeout = 10s;
    /// Called for each byte of the body, before it is sent.
    std::function<void()> beforeEachByte;

    Reply Fetch(const std::string& url, const std::optional<std::string>& body = {},
                const std::string& contentType = {}) const {
        Reply reply;
        CURL* curl = curl_easy_init();
        curl_slist* headers = contentType.empty() ? nullptr : curl_slist_append(nullptr, contentType.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, certificate.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        const auto keep = +[](char* data, size_t, size_t count, void* target) {
            static_cast<std::string*>(target)->append(data, count);
            return count;
        };
        const auto keepCookie = +[](char* data, size_t, size_t count, void* target) {
            const std::string_view line(data, count);
            if (line.starts_with("Set-Cookie: ")) {
                const std::string_view value = line.substr(12);
                *static_cast<std::string*>(target) = value.substr(0, value.find(';'));
            }
            return count;
        };
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepCookie);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.cookie);

        struct Source {
            std::string_view left;
            const Client* client;
        } source{body ? std::string_view(*body) : std::string_view(), this};
        if (body) {
            const auto read = +[](char* target, size_t, size_t room, void* from) -> size_t {
                auto& source = *static_cast<Source*>(from);
                if (source.client->beforeEachByte) {
                    source.client->beforeEachByte();
                    room = std::min<size_t>(room, 1);
                }
                const size_t count = std::min(room, source.left.size());
                std::copy_n(source.left.data(), count, target);
                source.left.remove_prefix(count);
                return count;
            };
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, read);
            curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        }
        if (curl_easy_perform(curl) == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return reply;
    }
};

/// A TLS connection from 127.0.0.`host` that sends and reads as slowly as it likes.
class Trickler {
public:
    Trickler(uint8_t host, const std::string& url, const std::string& certificate) : mCurl(curl_easy_init()) {
        const std::string from = fmt::format("host!127.0.0.{}", host);
        curl_easy_setopt(mCurl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(mCurl, CURLOPT_CAINFO, certificate.c_str());
        curl_easy_setopt(mCurl, CURLOPT_INTERFACE, from.c_str());
        curl_easy_setopt(mCurl, CURLOPT_CONNECT_ONLY, 1L);
        curl_easy_setopt(mCurl, CURLOPT_NOSIGNAL, 1L);
        mOpen = curl_easy_perform(mCurl) == CURLE_OK;
    }
    Trickler(const Trickler&) = delete;
    ~Trickler() { curl_easy_cleanup(mCurl); }

    /// False once the server has ended the connection.
    bool Open() const { return mOpen; }

    /// The next byte of a request's head that never ends.
    void SendByte() {
        static constexpr std::string_view kHead =
            "GET /brickvale/upload/get_status.php HTTP/1.1\r\nHost: localhost\r\n";
        std::array<char, 256> buffer{};
        size_t count = 0;
        mOpen = mOpen && curl_easy_recv(mCurl, buffer.data(), buffer.size(), &count) == CURLE_AGAIN &&
                curl_easy_send(mCurl, &kHead[mSent++ % kHead.size()], 1, &count) == CURLE_OK;
    }

    void Send(std::string_view request) {
        size_t count = 0;
        ASSERT_EQ(curl_easy_send(mCurl, request.data(), request.size(), &count), CURLE_OK);
        ASSERT_EQ(count, request.size());
    }

    /// The first `size` bytes of the reply, or fewer when the server ends the connection before.
    std::string Receive(size_t size) {
        std::string received(size, '\0');
        size_t done = 0;
        const auto giveUp = std::chrono::steady_clock::now() + ChildProcess::kPatience;
        while (done < size && std::chrono::steady_clock::now() < giveUp) {
            size_t count = 0;
            const CURLcode result = curl_easy_recv(mCurl, &received[done], size - done, &count);
            if (result == CURLE_AGAIN) {
                std::this_thread::sleep_for(1ms);
            } else if (result != CURLE_OK || count == 0) {
                break;
            }
            done += count;
        }
        received.resize(done);
        return received;
    }

private:
    CURL* mCurl;
    bool mOpen = false;
    size_t mSent = 0;
};

std::string UploadForm(const std::string& package) {
    const auto part = [](const std::string& names, const std::string& content) {
        return "--edge\r\nContent-Disposition: form-data; name=\"" + names + "\"\r\n\r\n" + content + "\r\n";
    };
    const std::string file = "uploadedfile[]\"; filename=\"";
    const std::string guid = Guid::Random().ToString();
    return part("GUID", guid) + part("file_version", "3") + part("chksum", ToHex(Md5(AsBytes(package)))) +
           part(file + "Bomb.bvwazip", package) + part(file + guid + ".jpg", "\xFF\xD8\xFF") + "--edge--";
}

/// A new account's, with the code that the service has sent last.
Client LoggedIn(const std::string& url, const std::string& certificate, const std::function<std::string()>& lastCode) {
    Client client{.certificate = certificate, .timeout = ChildProcess::kPatience};
    client.Fetch(url + "account.php?ver=1&action=register&email=ann@example.org");
    const std::string password =
        Text::Split(client.Fetch(url + "finishregistration.php?token=" + lastCode()).body, ';').at(2);
    client.cookie =
        client.Fetch(url + "account.php?ver=1&action=login&email=ann@example.org&password=" + password).cookie;
    EXPECT_FALSE(client.cookie.empty());
    return client;
}

Client LoggedIn(WebServiceProcess& web) {
    return LoggedIn(web.Url(), web.CertificateFile(), [&] { return web.LastCode(); });
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif

/// A package of a world that does not shrink when it is packed, public in the gallery as world 1.
std::string PublishIncompressibleWorld(const Client& owner, const std::string& url, size_t size) {
    Bytes terrain(size);
    uint64_t state = 88172645463325252u;
    for (uint8_t& byte : terrain) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<uint8_t>(state);
    }
    const std::array entries = {ZipEntry{"projectstream", ToBytes("info")}, ZipEntry{"datastream", std::move(terrain)}};
    std::string package(AsText(WriteZip(entries)));
    const Reply upload =
        owner.Fetch(url + "uploader_test.php", UploadForm(package), "Content-Type: multipart/form-data; boundary=edge");
    EXPECT_THAT(upload.body, StartsWith("0;OK;1;"));
    EXPECT_THAT(owner.Fetch(url + "set_visibility.php?ver=1&visibility=0&file_id=1").body, StartsWith("0;"));
    return package;
}

/// The service over HTTPS in this process, with deadlines short enough to be waited for.
class SlowClients : public testing::Test {
protected:
    TemporaryFolder folder;
    FolderMailer mailer{folder / "mail"};
    Service service{folder.Path(), mailer};
    uint16_t port = FreePort();
    std::optional<HttpsServer> server;
    Client client;
    /// The checkers slow the service down many times over, so that an upload of tens of megabytes takes seconds.
    static constexpr std::chrono::seconds kBodyGrace{kChecked ? 8 : 1};

    void SetUp() override {
        const std::string certificate = folder / "cert.pem";
        ChildProcess({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc",
                      "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout",
                      folder / "key.pem", "-out", certificate})
            .Wait();
        server.emplace(service, HttpsServer::Settings{.listen = {"127.0.0.1", port},
                                                      .certificateFile = certificate,
                                                      .keyFile = folder / "key.pem",
                                                      .headDeadline = 2s,
                                                      .bodyGrace = kBodyGrace,
                                                      .slowestBodyRate = size_t{16} << 20});
        client.certificate = certificate;
    }

    std::string Url(const std::string& endpoint) const {
        return fmt::format("https://localhost:{}{}{}", port, kBasePath, endpoint);
    }

    std::string LastCode() const {
        const std::set<std::filesystem::path> mails(std::filesystem::directory_iterator(folder / "mail"), {});
        return CodeIn(ReadTextFile(*mails.rbegin()));
    }
};

TEST_F(SlowClients, TricklingConnectionsFromAFewAddressesLeaveRoomForOthersAndAreEndedAtTheHeadDeadline) {
    std::vector<std::unique_ptr<Trickler>> slow;
    for (uint8_t host = 2; host < 10; ++host) {
        for (int connection = 0; connection < 32; ++connection) {
            if (auto trickler = std::make_unique<Trickler>(host, Url(""), client.certificate); trickler->Open()) {
                slow.push_back(std::move(trickler));
            }
        }
    }
    ASSERT_GE(slow.size(), 100u) << "as many as their addresses may hold";
    client.timeout = 2s;
    std::future<Reply> honest = std::async(std::launch::async, [&] { return client.Fetch(Url("get_status.php")); });

    // A byte every 100 ms, which would keep them open for ever if only idle time counted.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    const auto open = [&] { return std::ranges::count_if(slow, &Trickler::Open); };
    while (open() > 0 && std::chrono::steady_clock::now() < giveUp) {
        for (const auto& trickler : slow) {
            trickler->SendByte();
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(honest.get().status, 200);
    EXPECT_EQ(open(), 0);
}

TEST_F(SlowClients, ABodyThatTricklesIsEndedAtItsDeadline) {
    client.beforeEachByte = [] { std::this_thread::sleep_for(100ms); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Fetch(Url("get_status.php"), std::string(kChecked ? 200 : 100, 'x')).status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBodyGrace + 3s) << "sending it all would take far longer";
}

TEST_F(SlowClients, AReplyThatIsReadTooSlowlyIsEndedAtItsDeadline) {
    const std::string package = PublishIncompressibleWorld(
        LoggedIn(Url(""), client.certificate, [&] { return LastCode(); }), Url(""), size_t{32} << 20);
    Trickler reader(2, Url(""), client.certificate);
    reader.Send("GET /brickvale/upload/get_file_bv2.php?ver=1&file_id=1 HTTP/1.1\r\nHost: localhost\r\n\r\n");
    ASSERT_EQ(reader.Receive(12), "HTTP/1.1 200");
    // It has the grace and two seconds more for its 32 MiB, far less than the idle time-out.
    std::this_thread::sleep_for(kBodyGrace + 4s);
    EXPECT_LT(reader.Receive(package.size()).size(), package.size() / 2) << "the rest was sent after all";
}

/// An archive of about 100 KB whose entries inflate to 100 MiB.
std::string Bomb() {
    const std::array entries = {ZipEntry{"projectstream", ToBytes("info")},
                                ZipEntry{"datastream", Bytes(size_t{100} << 20, 0)}};
    return std::string(AsText(WriteZip(entries)));
}

/// The address checker holds what was freed aside for a while, and the thread checker shadows what is used, so that
/// what the service holds now says little under either.
constexpr bool kHeldMemoryIsTold = !kChecked;

/// A field of /proc/PID/status such as "VmHWM", the peak, or "VmRSS", what is held now.
size_t MemoryOf(pid_t process, std::string_view field) {
    for (const std::string& line : Text::Split(ReadTextFile(fmt::format("/proc/{}/status", process)), '\n')) {
        if (line.starts_with(field) && line.size() > field.size() + 3) {
            return Text::Parse<size_t>(Text::Trim(line.substr(field.size() + 1, line.size() - field.size() - 4)))
                       .value_or(0)
                   << 10;
        }
    }
    return 0;
}

TEST(UploadBombs, ConcurrentOnesStayWithinTheMemoryBudgetAndAreRefused) {
    WebServiceProcess web;
    const Client client = LoggedIn(web);

    const std::string form = UploadForm(Bomb());
    ASSERT_LT(form.size(), size_t{1} << 20);
    const size_t before = MemoryOf(web.Id(), "VmHWM");
    std::vector<std::future<Reply>> uploads;
    for (int upload = 0; upload < 8; ++upload) {
        uploads.push_back(std::async(std::launch::async, [&] {
            return client.Fetch(web.Url() + "uploader_test.php", form,
                                "Content-Type: multipart/form-data; boundary=edge");
        }));
    }
    for (auto& upload : uploads) {
        const Reply reply = upload.get();
        EXPECT_THAT(reply.body, StartsWith("1;ERROR_BAD_UPLOAD")) << reply.status << web.Output();
    }
    EXPECT_LT(MemoryOf(web.Id(), "VmHWM"), before + (size_t{64} << 20)) << "each of the eight would take 100 MiB";
}

TEST(SlowReaders, PackagesBeingSentShareOneMemoryBudget) {
    WebServiceProcess web;
    const Client client = LoggedIn(web);
    PublishIncompressibleWorld(client, web.Url(), size_t{60} << 20);

    // Readers that take the start of the reply and no more.
    const size_t before = MemoryOf(web.Id(), "VmRSS");
    const std::string url = web.Url() + "get_file_bv2.php?ver=1&file_id=1";
    std::vector<std::unique_ptr<Trickler>> readers;
    std::multiset<std::string> statuses;
    for (uint8_t host = 2; host < 6; ++host) {
        readers.push_back(std::make_unique<Trickler>(host, url, client.certificate));
        ASSERT_TRUE(readers.back()->Open());
        readers.back()->Send(
            "GET /brickvale/upload/get_file_bv2.php?ver=1&file_id=1 HTTP/1.1\r\nHost: localhost\r\n\r\n");
        statuses.insert(readers.back()->Receive(12));
    }
    EXPECT_THAT(statuses, ElementsAre("HTTP/1.1 200", "HTTP/1.1 200", "HTTP/1.1 503", "HTTP/1.1 503"));
    const Client anybody{.certificate = client.certificate};
    EXPECT_EQ(anybody.Fetch(url).status, 503) << "while the two are being read";
    EXPECT_EQ(anybody.Fetch(web.Url() + "get_status.php").status, 200);
    if (kHeldMemoryIsTold) {
        EXPECT_LT(MemoryOf(web.Id(), "VmRSS"), before + (size_t{160} << 20)) << "each of the four would hold 60 MiB";
    }
}

} // namespace
