/*
 * Tests the HTTP client against a real local web service over TLS, covering certificates, limits,
 * timeouts and redirects. Requests go through one helper that waits for the transfer, and failures
 * are read from the response's error text instead of being caught.
 */
#include "engine/formats/Files.h"
#include "engine/http/HttpClient.h"
#include "support/web/WebServiceProcess.h"

#include <gmock/gmock.h>

using namespace Engine;
using namespace Testing;
using testing::HasSubstr;
using testing::Not;

namespace {

HttpResponse Fetch(HttpClient& client, HttpRequest request) {
    HttpTransfer transfer = client.Send(std::move(request));
    Await([&] { return transfer.IsDone(); });
    return transfer.TakeResponse();
}

class Https : public testing::Test {
protected:
    // The order matters: the client needs the service's certificate file and the status address
    // needs its URL. Destruction runs backwards, so the client goes before the service.
    WebServiceProcess service;
    HttpClient client{service.CertificateFile()};
    const std::string status = service.Url() + "get_status.php";
};

TEST_F(Https, AnUntrustedOrMisnamedCertificateGetsNoRequest) {
    HttpClient wary;
    EXPECT_THAT(Fetch(wary, {status}).error, HasSubstr("certificate"));
    // Takes the port and path from the last colon on. The certificate is trusted here but doesn't
    // match the bare address.
    const std::string byAddress = "https://127.0.0.1" + status.substr(status.rfind(':'));
    EXPECT_THAT(Fetch(client, {byAddress}).error, HasSubstr("certificate"));
    // Must come before the successful fetch below, which does leave a GET in the output.
    EXPECT_THAT(service.Output(), Not(HasSubstr("GET")));

    EXPECT_EQ(AsText(Fetch(client, {status}).body), "0;30;OK");
    EXPECT_THAT(service.Output(), HasSubstr("GET get_status.php"));
}

TEST_F(Https, ErrorStatusesLongBodiesAndSilenceAreFailures) {
    const HttpResponse missing = Fetch(client, {service.Url() + "secret.php?token=12345"});
    EXPECT_EQ(missing.error, "HTTP status 404");
    // The body "0;30;OK" has 7 bytes, so a cap of 6 fails and 7 passes.
    EXPECT_THAT(Fetch(client, {.url = status, .maxBodySize = 6}).error, HasSubstr("longer than 6"));
    EXPECT_FALSE(Fetch(client, {.url = status, .maxBodySize = 7}).Failed());

    service.Freeze();
    // This transfer is still open when the test ends, so destroying it must not wait for an
    // answer.
    const HttpTransfer stillRunningAtTheEnd = client.Send({status});
    EXPECT_THAT(Fetch(client, {.url = status, .timeout = std::chrono::milliseconds(50)}).error, HasSubstr("Timeout"));
    EXPECT_FALSE(stillRunningAtTheEnd.IsDone());
}

TEST_F(Https, TheServiceRefusesABodyBeyondItsCap) {
    const HttpRequest upload{service.Url() + "uploader_test.php", {{"file", Bytes(size_t{67} << 20), "huge"}}};
    EXPECT_EQ(Fetch(client, upload).status, 413);
}

TEST_F(Https, RedirectsAreFollowedOnlyToHttps) {
    const TemporaryFolder pages;
    for (const auto& [page, target] : {std::pair{"safe", status}, {"plain", "http" + status.substr(5)}}) {
        // With -HTTP, openssl sends a file as the complete response, so each page holds its own
        // status line and headers. It looks in the working directory, which env -C sets.
        ReplaceFile(pages / page,
                    AsBytes("HTTP/1.0 302 Found\r\nContent-Length: 0\r\nLocation: " + target + "\r\n\r\n"));
    }
    const std::string port = std::to_string(FreePort());
    ChildProcess server({"env", "-C", pages.Path(), "openssl", "s_server", "-HTTP", "-accept", "127.0.0.1:" + port,
                         "-cert", service.CertificateFile(), "-key", service.KeyFile()});
    ASSERT_TRUE(server.WaitForOutput("ACCEPT"));

    EXPECT_EQ(AsText(Fetch(client, {"https://localhost:" + port + "/safe"}).body), "0;30;OK");
    EXPECT_EQ(Fetch(client, {"https://localhost:" + port + "/plain"}).error, "Unsupported protocol");
}

TEST(PercentEncoding, LeavesNothingThatAQueryGivesAMeaning) {
    // The percent sign itself is encoded, or a decoder would misread it. The é becomes two
    // escapes, one per UTF-8 byte.
    EXPECT_EQ(PercentEncode("a+b &c=d#?/%é-._~"), "a%2Bb%20%26c%3Dd%23%3F%2F%25%C3%A9-._~");
}

} // namespace
