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
#include <thread>

using namespace Brickvale::Web;
using namespace Engine;
using namespace Testing;
using namespace std::chrono_literals;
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

/// A TLS connection from 127.0.0.`host` that sends the head of a request a byte at a time, as slowly as it likes.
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

    void SendByte() {
        static constexpr std::string_view kHead = "GET /brickvale/upload/get_status.php HTTP/1.1\r\nHost: localhost\r\n";
        std::array<char, 256> buffer{};
        size_t count = 0;
        mOpen = mOpen && curl_easy_recv(mCurl, buffer.data(), buffer.size(), &count) == CURLE_AGAIN &&
                curl_easy_send(mCurl, &kHead[mSent++ % kHead.size()], 1, &count) == CURLE_OK;
    }

private:
    CURL* mCurl;
    bool mOpen = false;
    size_t mSent = 0;
};

class NoMail : public Mailer {
public:
    void Send(Mail) override {}
};

/// The service over HTTPS in this process, with deadlines short enough to be waited for.
class SlowClients : public testing::Test {
protected:
    TemporaryFolder folder;
    NoMail mailer;
    Service service{folder.Path(), mailer};
    uint16_t port = FreePort();
    std::optional<HttpsServer> server;
    Client client;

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
                                                      .bodyGrace = 1s});
        client.certificate = certificate;
    }

    std::string Url(const std::string& endpoint) const {
        return fmt::format("https://localhost:{}{}{}", port, kBasePath, endpoint);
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
    EXPECT_EQ(client.Fetch(Url("get_status.php"), std::string(100, 'x')).status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "sending it all would take ten seconds";
}

/// An archive of about 100 KB whose entries inflate to 100 MiB.
std::string Bomb() {
    const std::array entries = {ZipEntry{"projectstream", ToBytes("info")},
                                ZipEntry{"datastream", Bytes(size_t{100} << 20, 0)}};
    return std::string(AsText(WriteZip(entries)));
}

std::string UploadForm(const std::string& package) {
    const auto part = [](const std::string& names, const std::string& content) {
        return "--edge\r\nContent-Disposition: form-data; name=\"" + names + "\"\r\n\r\n" + content + "\r\n";
    };
    const std::string file = "uploadedfile[]\"; filename=\"";
    const std::string guid = Guid::Random().ToString();
    return part("GUID", guid) + part("file_version", "3") + part("chksum", ToHex(Md5(AsBytes(package)))) +
           part(file + "Bomb.bvwazip", package) + part(file + guid + ".jpg", "\xFF\xD8\xFF") + "--edge--";
}

size_t PeakMemory(pid_t process) {
    for (const std::string& line : Text::Split(ReadTextFile(fmt::format("/proc/{}/status", process)), '\n')) {
        if (line.starts_with("VmHWM:")) {
            return Text::Parse<size_t>(Text::Trim(line.substr(6, line.size() - 6 - 3))).value_or(0) << 10;
        }
    }
    return 0;
}

TEST(UploadBombs, ConcurrentOnesStayWithinTheMemoryBudgetAndAreRefused) {
    WebServiceProcess web;
    Client client{.certificate = web.CertificateFile(), .timeout = ChildProcess::kPatience};
    client.Fetch(web.Url() + "account.php?ver=1&action=register&email=ann@example.org");
    const std::string password =
        Text::Split(client.Fetch(web.Url() + "finishregistration.php?token=" + web.LastCode()).body, ';').at(2);
    client.cookie =
        client.Fetch(web.Url() + "account.php?ver=1&action=login&email=ann@example.org&password=" + password).cookie;
    ASSERT_FALSE(client.cookie.empty());

    const std::string form = UploadForm(Bomb());
    ASSERT_LT(form.size(), size_t{1} << 20);
    const size_t before = PeakMemory(web.Id());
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
    EXPECT_LT(PeakMemory(web.Id()), before + (size_t{64} << 20)) << "each of the eight would take 100 MiB";
}

} // namespace
