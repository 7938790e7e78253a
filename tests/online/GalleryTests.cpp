#include "OnlineTest.h"
#include "engine/formats/Files.h"
#include "engine/formats/Image.h"
#include "engine/formats/Zip.h"
#include "online/gallery/GalleryButtonLogic.h"
#include "online/gallery/GalleryLogic.h"
#include "online/gallery/RatingMenuLogic.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "storage/Project.h"
#include "storage/StreamHelpers.h"
#include "support/PoolHold.h"
#include "ui/OptionsMenu.h"
#include "ui/WorldMenuLogic.h"
#include "webservice/Database.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr uint32_t kStone = 7;
constexpr Vector3 kMonument{3.0f, 40.0f, 3.0f};

Bytes FirstEditionPackage(const Guid& guid) {
    Brickvale::Project header;
    header.currentGUID = guid;
    header.chunkGenerationType = TerrainGenerationType::TG_FlatLand;
    MemoryStream info;
    header.SaveToStream(info);

    // One chunk at the origin, with a floor of stone at the height of the monument.
    MemoryStream chunk;
    for (const int32_t value : {0, 0, 0, 16, 64, 16 * 16 * 64 * 4}) {
        KVCommon::StreamHelpers::WriteInt32(chunk, value);
    }
    for (int cell = 0; cell < 16 * 16 * 64; ++cell) {
        KVCommon::StreamHelpers::WriteInt32(chunk, cell % 64 == 40 ? kStone : 0);
    }
    return WriteZip(std::array{ZipEntry{"projectstream", info.Data()}, ZipEntry{"datastream", chunk.Data()}});
}

class GalleryTest : public OnlineTest {
protected:
    void SetUp() override {
        SwitchInstallation("ann");
        SignUp("ann@example.org");
    }

    static GalleryLogic& Screen() { return *Scene::Current().FindComponent<GalleryLogic>(Inactive::Include); }

    static std::vector<std::string> Page() {
        std::vector<std::string> names;
        for (const GalleryButtonLogic* button : Screen().galleryButtons) {
            if (button->AssignedProjectInfo()) {
                names.push_back(button->worldName->text);
            }
        }
        return names;
    }

    void GoToLobby() {
        Hub().GotoPlayerLobby();
        Menu::Settle();
    }

    void OpenGallery() {
        GoToLobby();
        ClickAndAwait("Gallery");
    }

    void Upload(const std::string& name) {
        GoToLobby();
        Menu::Click("ChooseWorld");
        Scene::Current().FindComponent<WorldMenuLogic>()->SelectWorld(name);
        ClickAndAwait("Upload");
    }

    /// `confirm` answers the question about a world that exists.
    void Download(const char* button, bool confirm = false) {
        const size_t before = log.Count("Download Result");
        Menu::Click(button);
        if (confirm) {
            Confirm();
        }
        StepWhileWaiting([&] { return log.Count("Download Result") > before; });
        // A package is checked aside from the frames.
        StepWhileWaiting([&] { return log.Count("Checking the download") == log.Count("Checked the download"); });
    }

    /// Behind the service's back, as an operator or a hostile service could.
    template <class... Values>
    void Sql(std::string_view sql, const Values&... values) {
        Brickvale::Web::Connection(service.DataFolder() / "brickvale.db").Run(sql, values...);
    }
};

TEST_F(GalleryTest, APublishedWorldIsFoundRatedDownloadedAndPlayedByAnother) {
    const std::string name = "Tom & Jerry's #1";
    CreateWorld(name);
    EnterWorld(name);
    Terrain().SetBlock(kMonument, kStone);
    Hub().SaveGame();
    StepSeconds(1.0f);
    ReplaceFile(WorldFiles::Of(name).thumbnail, EncodeJpeg(Image(64, 36, {200, 0, 0, 255}), 90));
    Upload(name);
    EXPECT_THAT(LastNotice(), HasSubstr("has been uploaded"));
    ClickAndAwait("Upload");
    EXPECT_THAT(LastNotice(), HasSubstr("has not changed"));
    service.Kill();
    service.Start();

    SwitchInstallation("bob");
    SignUp("bob@example.org");
    OpenGallery();
    EXPECT_THAT(Menu::TextOf("Status"), HasSubstr("no worlds"));

    SwitchInstallation("ann");
    OpenGallery();
    ClickAndAwait("Search");
    Menu::Click("World0");
    EXPECT_EQ(Menu::TextOf("Visibility", "Label"), "Private");
    EXPECT_TRUE(Menu::IsAvailable("Remove") && !Menu::IsAvailable("Rate4"));
    ClickAndAwait("Visibility");
    EXPECT_EQ(Menu::TextOf("Visibility", "Label"), "Public");

    SwitchInstallation("bob");
    OpenGallery();
    EXPECT_THAT(Page(), ElementsAre(name));
    StepWhileWaiting([] { return Screen().galleryButtons[0]->PreviewImage() != nullptr; });
    Menu::Click("World0");
    EXPECT_FALSE(Menu::IsAvailable("Remove") || Menu::IsAvailable("Visibility"));
    ClickAndAwait("Rate4");
    Download("Download");
    EXPECT_THAT(LastNotice(), HasSubstr("among your worlds"));
    EXPECT_NEAR(LoadImage(WorldFiles::Of(name).thumbnail).At(5, 5).r, 200, 8);

    ClickAndAwait("Sort");
    Menu::Click("World0");
    EXPECT_EQ(Menu::TextOf("World0", "Sum"), "4.00");
    EXPECT_EQ(Menu::TextOf("World0", "Count"), "1");
    EXPECT_EQ(Screen().ratingLogic->Rating(), 4);
    EXPECT_NE(Screen().galleryButtons[0]->PreviewImage(), nullptr);
    for (size_t i = 0; i < OptionsMenu::kSupportedLanguages.size(); ++i) {
        Hub().optionsMenu->OnToggleLanguage();
        EXPECT_THAT(Menu::MisfitTexts(), IsEmpty()) << Localization::Language();
    }

    Download("Start");
    StepUntilInGame();
    EXPECT_EQ(Terrain().GetBlock(kMonument), kStone);
    EXPECT_TRUE(Terrain().volatileMode);
    Upload(name);
    EXPECT_THAT(OpenMessage(), HasSubstr("Only the creator"));
}

TEST_F(GalleryTest, PagesTurnSortAndShrinkAndALateOneIsIgnored) {
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
        CreateWorld(name);
        Upload(name);
    }
    Sql("UPDATE worlds SET visibility = 0, downloads = 10 - id");
    OpenGallery();
    EXPECT_THAT(Page(), ElementsAre("G", "F", "E", "D", "C", "B"));
    EXPECT_FALSE(Menu::IsAvailable("PreviousPage"));
    ClickAndAwait("NextPage");
    EXPECT_THAT(Page(), ElementsAre("A"));
    EXPECT_FALSE(Menu::IsAvailable("NextPage") || Menu::IsAvailable("World1"));
    ClickAndAwait("Sort");
    EXPECT_EQ(Menu::TextOf("Sort", "Label"), "Most downloaded");
    EXPECT_THAT(Page(), ElementsAre("A", "B", "C", "D", "E", "F"));

    // The question is about B, though the page changes while it is open.
    Menu::Click("World1");
    Menu::Click("Remove");
    Screen().Scroll(1);
    AwaitReplies();
    Confirm();
    AwaitReplies();
    ClickAndAwait("PreviousPage");
    EXPECT_THAT(Page(), ElementsAre("A", "C", "D", "E", "F", "G"));

    // The second request is refused at once, so the reply to the first comes after it.
    Screen().RefreshGalleryList();
    Web().ResetUser();
    Screen().RefreshGalleryList();
    AwaitReplies();
    EXPECT_THAT(Page(), IsEmpty());
    EXPECT_THAT(Menu::TextOf("Status"), HasSubstr("Log in"));
    Account().DoLogin();
    AwaitReplies();
    EXPECT_EQ(Page().size(), 6u);
}

TEST_F(GalleryTest, AFirstEditionWorldIsConvertedWithoutTouchingTheLiveTerrain) {
    const Guid guid = Guid::Random();
    WorldGallery& uploader = Hub().GetNode().AddChild("OldClient").AddComponent<WorldGallery>();
    uploader.webInterface = Web();
    uploader.fileVersion = WorldGallery::WorldVersion::Brickvale1;
    Step();
    ReplaceFile(uploader.WorldDataPath() + "Old.bvwazip", FirstEditionPackage(guid));
    ASSERT_TRUE(uploader.UploadWorld({.guid = guid.ToString(), .name = "Old", .previewPic = "Old"}, {}));
    AwaitReplies();

    OpenGallery();
    ClickAndAwait("Search");
    Menu::Click("World0");
    const uint64_t revision = Terrain().chunkStoreBuffers.Revision();
    Download("Download");
    EXPECT_EQ(Terrain().chunkStoreBuffers.Revision(), revision);

    Download("Start");
    StepUntilInGame();
    EXPECT_EQ(Hub().info.currentGUID, guid);
    EXPECT_EQ(Terrain().GetBlock(kMonument), kStone);

    EnterWorld("Old");
    EXPECT_NE(Hub().info.currentGUID, guid);
    EXPECT_EQ(Terrain().GetBlock(kMonument), kStone);
}

TEST_F(GalleryTest, ABadDownloadHarmsNoLocalWorld) {
    CreateWorld("Home");
    Upload("Home");
    Sql("UPDATE worlds SET visibility = 0");
    const WorldFiles files = WorldFiles::Of("Home");
    const ZipEntry info{"projectstream", ReadFile(files.info)};
    const ZipEntry terrain{"datastream", ReadFile(files.terrain)};
    const auto zip = [](std::vector<ZipEntry> entries) { return WriteZip(entries); };
    ZipEntry otherVersion = terrain;
    otherVersion.data[0] = 1;
    // Half of a surrogate pair, which has no text to be saved as.
    std::string unwritable(AsText(info.data));
    unwritable.insert(unwritable.rfind("</Root>"), R"(<Element Name="Sign" Type="char" Value="😀" />)");
    const std::pair<int, Bytes> packages[] = {{3, zip({info})},
                                              {3, zip({terrain})},
                                              {3, zip({info, {"datastream", ToBytes("rubbish")}})},
                                              {3, ToBytes("no archive")},
                                              {2, zip({info})},
                                              {1, zip({info, terrain})},
                                              {3, zip({info, {"datastream", Bytes(size_t{20} << 20, 0)}})},
                                              {3, zip({info, otherVersion})},
                                              {3, zip({{"projectstream", ToBytes(unwritable)}, terrain})}};
    OpenGallery();
    for (const auto& [version, package] : packages) {
        Sql("UPDATE worlds SET file_version = ?", version);
        Sql("UPDATE files SET package = ?, preview = 'no picture'", ByteSpan(package));
        ClickAndAwait("Sort");
        Menu::Click("World0");
        Download("Download", true);
        EXPECT_THAT(LastNotice(), HasSubstr("could not be downloaded"));
        Download("Start");
        StepSeconds(1.0f);
        EXPECT_EQ(Menu::PanelName(), "GalleryMenu");
        EXPECT_TRUE(ReadFile(files.info) == info.data && ReadFile(files.terrain) == terrain.data);
    }

    Sql("UPDATE worlds SET file_version = 3, name = '../escape'");
    ClickAndAwait("Sort");
    Menu::Click("World0");
    Menu::Click("Download");
    EXPECT_THAT(LastNotice(), HasSubstr("../escape</color> could not be downloaded"));
}

TEST_F(GalleryTest, LeavingTheGalleryWhileADownloadIsCheckedStoresItButPlaysNothing) {
    CreateWorld("Away");
    Upload("Away");
    Sql("UPDATE worlds SET visibility = 0");
    const WorldFiles files = WorldFiles::Of("Away");
    const Bytes info = ReadFile(files.info);
    const Bytes terrain = ReadFile(files.terrain);
    const auto leaveWhileChecking = [&](const char* button) {
        OpenGallery();
        ClickAndAwait("Sort");
        Menu::Click("World0");
        // The pool is held until the player has left, so that the check cannot end before.
        PoolHold hold;
        const size_t before = log.Count("Checking the download");
        Menu::Click(button);
        StepWhileWaiting([&] { return log.Count("Checking the download") > before; });
        GoToLobby();
        hold.Release();
    };

    std::filesystem::remove(files.info);
    std::filesystem::remove(files.terrain);
    leaveWhileChecking("Download");
    StepWhileWaiting([&] { return log.Count("Checked the download") == log.Count("Checking the download"); });
    EXPECT_TRUE(ReadFile(files.info) == info && ReadFile(files.terrain) == terrain);

    leaveWhileChecking("Start");
    StepSeconds(1.0f);
    EXPECT_FALSE(Hub().InGame());
    EXPECT_EQ(Menu::PanelName(), "LobbyMenu");
    EXPECT_TRUE(log.Problems().empty()) << log.Problems().front();
}

TEST_F(GalleryTest, WithTheServiceDownTheGalleryTellsAndTheGamePlaysOn) {
    OpenGallery();
    service.Kill();
    ClickAndAwait("Sort");
    EXPECT_THAT(Menu::TextOf("Status"), HasSubstr("cannot be reached"));

    SwitchInstallation("ann");
    OpenGallery();
    EXPECT_THAT(Menu::TextOf("Status"), HasSubstr("cannot be reached"));
    EnterNewWorld();
}

} // namespace
