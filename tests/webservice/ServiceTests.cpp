/*
 * Drives a whole Service inside the test process, with a temporary folder for its data. The
 * fixture is also the service's Mailer, so a code that is mailed out lands in a list, from which
 * the next request takes it. The helpers build on one another: registering and verifying yield a
 * password, the password yields a session, and the session goes with uploads and queries. Time is
 * a plain number sent with the requests, and it moves when a test or an upload advances it. The
 * last test runs the built program as a child process instead.
 */
#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Zip.h"
#include "support/web/WebServiceProcess.h"
#include "webservice/Gallery.h"
#include "webservice/Mailer.h"
#include "webservice/Service.h"

#include <gmock/gmock.h>

using namespace Brickvale::Web;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::StartsWith;

namespace {

// A different terrainEntry gives an archive that opens but has no "datastream" entry, which the
// service must refuse.
std::string Package(std::string_view terrain, const char* terrainEntry = "datastream") {
    const std::array entries = {ZipEntry{"projectstream", ToBytes("info")}, ZipEntry{terrainEntry, ToBytes(terrain)}};
    return std::string(AsText(WriteZip(entries)));
}

// Default initializers run in declaration order, so unless a test gives a checksum, it is computed
// from the package the test passed: World{.package = Package("towers")} carries the MD5 of that
// archive. Keep checksum below package, and note that assigning package later leaves the checksum
// stale. Each object gets its own random guid, so a test must copy the guid to send the same world
// again.
struct World {
    std::string name = "Castle";
    std::string guid = Guid::Random().ToString();
    std::string package = Package("land");
    std::string checksum = ToHex(Md5(AsBytes(package)));
    // A JPEG begins with the bytes FF D8 FF. The rest is no image data, so the tests rely on the
    // service not decoding it.
    std::string preview = "\xFF\xD8\xFF picture";
    std::string version = "3";
};

// GoogleTest creates a new fixture for each test, so accounts and worlds are numbered from 1 every
// time. The ids written into the tests depend on that.
class WebService : public testing::Test, public Mailer {
protected:
    TemporaryFolder folder;
    // Must stay below folder, whose path it takes during construction. Destruction runs in
    // reverse, so the service is gone before its folder.
    Service service{folder.Path(), *this};
    std::vector<Mail> mails;
    int64_t now = 1'800'000'000;

    void Send(Mail mail) override { mails.push_back(std::move(mail)); }

    /// The target is "endpoint&key=value&key=value".
    Response Call(const std::string& target, const std::string& session = {}) {
        // Nothing is percent-decoded: a value may hold spaces, quotes, semicolons or line breaks,
        // but an '&' would end it.
        const std::vector<std::string> pieces = Text::Split(target, '&');
        Request request{.path = std::string(kBasePath) + pieces[0], .session = session, .time = now};
        for (const std::string& piece : pieces | std::views::drop(1)) {
            // Only the first '=' separates, so "username=<color=red>" keeps "<color=red>" whole.
            // Assigning through [] lets a repeated key overwrite the earlier one.
            request.query[piece.substr(0, piece.find('='))] = piece.substr(piece.find('=') + 1);
        }
        return service.Handle(request);
    }

    std::string Get(const std::string& target, const std::string& session = {}) { return Call(target, session).body; }
    std::string Register(const std::string& email) { return Get("account.php&action=register&email=" + email); }
    // Reads the newest mail and leaves it in the list, so a second call replays the same code. At
    // least one mail must have been sent, because back() is undefined on an empty vector.
    std::string Verify() { return Get("finishregistration.php&token=" + CodeIn(mails.back().text)); }

    std::string NewPassword(const std::string& email) {
        Register(email);
        // The password is the third field. A failure such as "1;VERIFY_ERROR" has only two, so
        // at() throws instead of returning a wrong password.
        return Text::Split(Verify(), ';').at(2);
    }

    /// The session, or empty.
    std::string LogIn(const std::string& email, const std::string& password) {
        return Call("account.php&action=login&email=" + email + "&password=" + password).session.value_or("");
    }

    std::string NewUser(const std::string& email) { return LogIn(email, NewPassword(email)); }

    // The UserID field stays "1" whoever uploads, so the owner has to come from the session. The
    // clock advances before each upload, so no two share a time and sorting by last update is
    // unambiguous. bytesLost cuts that many bytes off the end of the form.
    std::string Upload(const World& world, const std::string& session, size_t bytesLost = 0) {
        const auto part = [](const std::string& names, const std::string& content) {
            return "--edge\r\nContent-Disposition: form-data; name=\"" + names + "\"\r\n\r\n" + content + "\r\n";
        };
        // Closes the quote of name and opens that of filename, which part() then closes:
        // name="uploadedfile[]"; filename="Castle.bvwazip".
        const std::string file = "uploadedfile[]\"; filename=\"";
        const std::string body = part("UserID", "1") + part("GUID", world.guid) + part("file_version", world.version) +
                                 part("visibility", "0") + part("chksum", world.checksum) +
                                 part(file + world.name + ".bvwazip", world.package) +
                                 part(file + world.guid + ".jpg", world.preview) + "--edge--";
        const Request request{.method = "POST",
                              .path = std::string(kBasePath) + "uploader_test.php",
                              .session = session,
                              .contentType = "multipart/form-data; boundary=edge",
                              .body = body.substr(0, body.size() - bytesLost),
                              .time = ++now};
        return service.Handle(request).body;
    }

    /// One field, by default the name, of each world on a page. Later keys replace earlier ones.
    std::vector<std::string> List(const std::string& keys, const std::string& session = {}, size_t field = 2) {
        const std::vector<std::string> fields = Text::Split(
            Get("get_pic_id.php&account_id=1&perm=8&searchmode=1&fileversion=3&startindex=0&endindex=9" + keys,
                session),
            ';');
        // A page has three leading fields, the third being the number of worlds, then 15 fields
        // for each world: two worlds make 33. A ';' left inside a name would break this count.
        EXPECT_EQ(fields.size(), 3 + 15 * std::stoul(fields.at(2)));
        std::vector<std::string> values;
        for (size_t i = 3 + field; i < fields.size(); i += 15) {
            values.push_back(fields[i]);
        }
        return values;
    }
};

TEST_F(WebService, ACodeWorksOnceAndInTimeAndOnlyThenChangesThePassword) {
    const std::string password = NewPassword("ANN@EXAMPLE.ORG");
    EXPECT_THAT(password, MatchesRegex("[A-Z0-9]{20}"));
    EXPECT_EQ(Verify(), "1;VERIFY_ERROR");
    // Registered in capitals but used here in lower case: both spellings reach the same account.
    const std::string session = LogIn("ann@example.org", password);
    EXPECT_THAT(Get("check_user.php&platform=7", session), StartsWith("0;1;Builder 1;ListGlobal=true,"));
    EXPECT_EQ(LogIn("ann@example.org", ""), "");

    Register("ann@example.org");
    // Asking for a new code changes nothing yet; the old password works until a code is verified.
    EXPECT_NE(LogIn("ann@example.org", password), "");
    // Lands exactly on the end of the code's life, at which it must already be void.
    now += Accounts::kCodeLifeSeconds;
    EXPECT_EQ(Verify(), "1;VERIFY_ERROR");

    EXPECT_NE(LogIn("ann@example.org", NewPassword("ann@example.org")), "");
    EXPECT_EQ(LogIn("ann@example.org", password), "");
    EXPECT_EQ(Get("check_user.php&platform=7", session), "1;-1;;");
}

TEST_F(WebService, CodesCanNeitherBeFloodedNorGuessed) {
    // A line break in the address could otherwise add a header line to the mail.
    EXPECT_EQ(Register("ann@example.org\r\nBcc: all@example.org"), "1;ACCOUNT_ERROR_INVALID_EMAIL");
    EXPECT_EQ(Register("ann@example.org"), "0;ACCOUNT_SUCCESS_REGISTERMAILSENT.NEW_ACCOUNT_CODE;60");
    now += 45;
    // Of the 60 seconds to wait, 45 have passed, which leaves 15.
    EXPECT_EQ(Register("ann@example.org"), "1;ACCOUNT_ERROR_RESEND_WAIT;15");
    for (int minute = 0; minute < 10; ++minute) {
        now += 60;
        Register("ann@example.org");
    }
    // Eleven requests, each at least a minute after the one before, yield just five mails, so a
    // limit applies besides the wait.
    EXPECT_EQ(mails.size(), 5u);

    for (int guess = 0; guess < 30; ++guess) {
        Get("finishregistration.php&token=" + std::to_string(guess));
    }
    // After 30 wrong guesses even the right code is refused. The refusal must not use it up, since
    // the same mail is verified 600 seconds later.
    EXPECT_EQ(Verify(), "1;ACCOUNT_ERROR_TOO_MANY_ATTEMPTS");
    now += 600;
    EXPECT_THAT(Verify(), StartsWith("0;"));
}

TEST_F(WebService, ANameIsChangedOnlyForTheSessionAndSessionsEnd) {
    const std::string ann = NewUser("ann@example.org");
    const std::string bob = NewUser("bob@example.org");
    const std::string rename = "account.php&action=setname&email=ann@example.org&username=";
    EXPECT_EQ(Get(rename + "ANN", ann), "0;ACCOUNT_USER_RENAMED;ANN");
    // "ann" differs from the taken "ANN" only in case, "BUILDER 3" resembles the names given to
    // new accounts, and the last entry has 21 characters. Each reply still shows Bob's old name.
    for (const char* name : {"ann", "", "A;B", "<color=red>", "BUILDER 3", "x' OR '1", "TWENTYONE CHARACTERS1"}) {
        EXPECT_EQ(Get(rename + name, bob), "1;ACCOUNT_ERROR_INVALIDORNOUSER;Builder 2") << name;
    }
    EXPECT_THAT(Get(rename + "EVE"), StartsWith("1;"));
    EXPECT_EQ(Get("check_user.php&username=BOB", bob), "0;2;BOB");

    // Uses Call because the reply must set an empty session; LogIn's value_or would hide the
    // difference from setting none.
    EXPECT_EQ(Call("account.php&action=logout", bob).session, "");
    EXPECT_EQ(Get("check_user.php&platform=7", bob), "1;-1;;");
    EXPECT_THAT(Get("check_user.php&platform=7", ann), StartsWith("0;1;ANN;"));
    now += Accounts::kSessionLifeSeconds;
    EXPECT_EQ(Get("check_user.php&platform=7", ann), "1;-1;;");
}

TEST_F(WebService, NamingTheOwnerGivesNobodyElseTheirWorld) {
    const std::string ann = NewUser("ann@example.org");
    const std::string bob = NewUser("bob@example.org");
    const World world;
    ASSERT_EQ(Text::Split(Upload(world, ann), ';').at(5), world.checksum);
    // Claims account 1 through every id parameter at once, while the session belongs to somebody
    // else.
    const std::string asAnn = "&account_id=1&owner_id=1&downloader_id=1&perm=8&file_id=1";
    const std::string preview = "get_file_bv2.php&owner_id=1&f=" + world.guid + ".jpg";

    for (const std::string& stranger : {bob, std::string(), std::string("FORGED")}) {
        for (const char* keys : {"", "&searchmode=0", "&searchmode=2&file_id=1"}) {
            EXPECT_THAT(List(keys, stranger), IsEmpty());
        }
        EXPECT_EQ(Call("get_file_bv2.php" + asAnn, stranger).status, Status::NotFound);
        EXPECT_EQ(Call(preview, stranger).status, Status::NotFound);
        for (const char* edit : {"set_visibility.php&visibility=0", "set_rating.php&rating=1", "delete_id.php"}) {
            EXPECT_THAT(Get(edit + asAnn, stranger), StartsWith("1;")) << edit;
        }
    }
    EXPECT_THAT(List("&searchmode=2&file_id=1", ann), ElementsAre("Castle"));

    // The upload form already said visibility 0, yet the world stayed hidden; this request is what
    // publishes it.
    EXPECT_EQ(Get("set_visibility.php&visibility=0" + asAnn, ann), "0;OK;0");
    EXPECT_THAT(Get("set_visibility.php&visibility=1" + asAnn, bob), StartsWith("1;"));
    EXPECT_THAT(Get("delete_id.php" + asAnn, bob), StartsWith("1;"));
    EXPECT_EQ(Upload({.guid = world.guid, .package = Package("ruins")}, bob), "1;ERROR_NOT_OWNER");
    EXPECT_EQ(Get("get_file_bv2.php" + asAnn, bob), world.package);
    EXPECT_EQ(Get(preview, bob), world.preview);

    const World rebuilt{.name = "Keep; new", .guid = world.guid, .package = Package("towers")};
    EXPECT_THAT(Upload(rebuilt, ann), StartsWith("0;OK;1;"));
    // The world is still listed, so replacing it kept it public. The ';' of its name became a
    // comma because ';' separates fields.
    EXPECT_THAT(List(""), ElementsAre("Keep, new"));
    EXPECT_EQ(Get("get_file_bv2.php" + asAnn, bob), rebuilt.package);

    EXPECT_EQ(Get("delete_id.php" + asAnn, ann), "0;OK");
    EXPECT_FALSE(service.GetDatabase().Borrow()->Query("SELECT 1 FROM files").Next());
}

TEST_F(WebService, ABadUploadLeavesNothing) {
    const std::string ann = NewUser("ann@example.org");
    // Each entry spoils one thing. The checksum follows the package, so "no archive" has a
    // matching one and fails for not being a ZIP.
    const World bad[] = {{.name = "../Castle"},     {.name = ""},         {.guid = "1' OR '1"},
                         {.package = "no archive"}, {.checksum = "0123"}, {.package = Package("land", "other")},
                         {.preview = "<html>"},     {.version = "4"}};
    for (const World& world : bad) {
        EXPECT_THAT(Upload(world, ann), StartsWith("1;ERROR_BAD_UPLOAD")) << &world - bad;
    }
    // Twelve bytes are the 8 of "--edge--", the line break before it and the last two of the
    // preview.
    EXPECT_THAT(Upload({}, ann, 12), StartsWith("1;ERROR_BAD_UPLOAD"));
    EXPECT_EQ(Upload({}, ""), "1;ERROR_NOT_PERMITTED");
    // Ann keeps her session, so rights must be looked up at the upload and not remembered from the
    // login.
    service.GetDatabase().Borrow()->Run("UPDATE accounts SET rights = 'Download'");
    EXPECT_EQ(Upload({}, ann), "1;ERROR_NOT_PERMITTED");
    EXPECT_THAT(List("&searchmode=0", ann), IsEmpty());
}

TEST_F(WebService, OnlyNamesThatTheGameCanSaveAndPreviewsThatItFetchesAreTaken) {
    const std::string ann = NewUser("ann@example.org");
    for (const std::string& name : {std::string("A\\B"), std::string("A\tB"), std::string("A\u0085Z"),
                                    std::string(".."), std::string(201, 'A')}) {
        EXPECT_THAT(Upload({name}, ann), StartsWith("1;ERROR_BAD_UPLOAD")) << name;
    }

    World world{"Château \u00C5"};
    world.preview.resize(Gallery::kMaxPreviewSize + 1);
    EXPECT_THAT(Upload(world, ann), StartsWith("1;ERROR_BAD_UPLOAD"));
    // Now exactly kMaxPreviewSize bytes long, so the limit itself is allowed.
    world.preview.pop_back();
    EXPECT_THAT(Upload(world, ann), StartsWith("0;OK"));
    EXPECT_THAT(List("&searchmode=0", ann), ElementsAre(world.name));
}

TEST_F(WebService, PagesFollowDownloadsRatingsAndChanges) {
    const std::string ann = NewUser("ann@example.org");
    const std::string bob = NewUser("bob@example.org");
    const std::string cat = NewUser("cat@example.org");
    const World worlds[] = {{"A"}, {"B"}, {.name = "C", .version = "2"}};
    for (int id = 0; const World& world : worlds) {
        Upload(world, ann);
        Get("set_visibility.php&visibility=0&file_id=" + std::to_string(++id), ann);
    }
    // Makes A the last updated while its id stays 1, which separates the default order from
    // LastUpdated.
    Upload(worlds[0], ann);
    Get("get_file_bv2.php&file_id=2", bob);
    Get("get_file_bv2.php&file_id=1", ann);
    Get("set_rating.php&file_id=1&rating=1", bob);
    Get("set_rating.php&file_id=1&rating=5", bob);
    // Bob's 5 replaced his 1, so the average is (5 + 2) / 2 = 3.5 from two ratings.
    EXPECT_EQ(Get("set_rating.php&file_id=1&rating=2", cat), "0;2;3.5;2");
    Get("set_rating.php&file_id=2&rating=3", cat);
    EXPECT_THAT(Get("set_rating.php&file_id=2&rating=6", bob), StartsWith("1;"));
    EXPECT_THAT(Get("set_rating.php&file_id=2&rating=5", ann), StartsWith("1;"));

    EXPECT_THAT(List(""), ElementsAre("C", "B", "A"));
    // Ann's download of her own world does not count, so A ties with C at zero and the higher id
    // goes first.
    EXPECT_THAT(List("&sort=MostDownloaded"), ElementsAre("B", "C", "A"));
    EXPECT_THAT(List("&sort=BestRated"), ElementsAre("A", "B", "C"));
    EXPECT_THAT(List("&sort=LastUpdated&startindex=1&endindex=3"), ElementsAre("C", "B"));
    EXPECT_THAT(List("&fileversion=2"), ElementsAre("C"));
    // Field 14 is the caller's own rating: Cat gave C none, B 3 and A 2.
    EXPECT_THAT(List("", cat, 14), ElementsAre("0", "3", "2"));
    EXPECT_EQ(Get("set_rating.php&file_id=2&rating=0", cat), "0;0;0.0;0");
    // This is the smallest int64_t, so 9 minus it does not fit the type; the reply must still be a
    // well-formed empty page.
    EXPECT_THAT(List("&startindex=-9223372036854775808"), IsEmpty());
}

TEST_F(WebService, ADownloadCountsOncePerAccountAndNotWithoutOne) {
    const std::string ann = NewUser("ann@example.org");
    const std::string bob = NewUser("bob@example.org");
    Upload({}, ann);
    Get("set_visibility.php&visibility=0&file_id=1", ann);
    for (int fetch = 0; fetch < 50; ++fetch) {
        ASSERT_EQ(Call("get_file_bv2.php&file_id=1").status, Status::Ok);
        // Ann, the owner, fetches in rounds 0, 10, 20, 30 and 40 and Bob in the other 45, so Bob
        // alone accounts for the one download.
        Get("get_file_bv2.php&file_id=1", fetch % 10 ? bob : ann);
    }
    EXPECT_THAT(List("", {}, 9), ElementsAre("1"));
}

TEST(WebProgram, ExplainsItsOptionsAndRefusesBadOnes) {
    const std::string program = ChildProcess::Built("brickvale-web");
    const TemporaryFolder data;
    EXPECT_EQ(ChildProcess({program, "--help"}).Wait(), 0);
    // Incomplete options exit with 2, whereas a certificate that cannot be loaded exits with 1 and
    // is named in the output.
    EXPECT_EQ(ChildProcess({program, "--listen", "127.0.0.1:1"}).Wait(), 2);
    ChildProcess uncertified(
        {program, "--listen", "127.0.0.1:1", "--data", data.Path(), "--cert", "no.pem", "--key", "no"});
    EXPECT_TRUE(uncertified.WaitForOutput("no.pem"));
    EXPECT_EQ(uncertified.Wait(), 1);
}

} // namespace
