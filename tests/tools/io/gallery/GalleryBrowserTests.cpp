/*
 * Drives the gallery browser against the online test service and the world files on disk, signed
 * in as one account. A world goes from disk into projectListLocal through LoadLocalWorlds, to the
 * service through Upload, and returns through RequestOnlinePage in projectList2. Download or
 * SaveDownload then turns a listed entry back into files. The helpers read those lists as they
 * stand, so a test must load or request a list before it looks a world up. Replies come in later
 * steps, hence the waits after the online calls.
 */
#include "engine/core/Error.h"
#include "engine/formats/Files.h"
#include "engine/formats/Guid.h"
#include "engine/formats/MemoryStream.h"
#include "online/OnlineTest.h"
#include "online/gallery/WorldGallery.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "storage/BrickvaleNGProject.h"
#include "tools/WorldGalleryGUI.h"
#include "ui/widgets/GUIMessageBox.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

namespace {

class GalleryBrowser : public OnlineTest {
protected:
    // wGallery is set inside the callback, so the browser already has its gallery when the first
    // Step runs.
    void SetUp() override {
        SwitchInstallation("ann");
        SignUp("ann@example.org");
        Hub().GetNode().AddChild("GalleryTest", [&](Node& node) {
            node.AddComponent<GUIMessageBox>();
            browser = &node.AddComponent<WorldGalleryGUI>();
            browser->wGallery = Gallery();
        });
        Step();
    }

    // The result is dereferenced unchecked, so the scene must hold a gallery; one on an inactive
    // node is found as well.
    static WorldGallery& Gallery() { return *Scene::Current().FindComponent<WorldGallery>(Inactive::Include); }

    std::vector<std::string> LocalNames() const {
        std::vector<std::string> names;
        for (const ProjectInfo::Shared& world : browser->projectListLocal) {
            names.push_back(world->name);
        }
        return names;
    }

    // Throws instead of returning null, so a test that forgot LoadLocalWorlds stops here with the
    // name in the message.
    ProjectInfo::Shared Local(const std::string& name) const {
        for (const ProjectInfo::Shared& world : browser->projectListLocal) {
            if (world->name == name) {
                return world;
            }
        }
        throw std::runtime_error("No local world " + name);
    }

    /// A world of the signed-in user, as the world menu makes one before it uploads it.
    static void CreateOwnWorld(const std::string& name) {
        // The info file is read back and saved again, so that apart from the creator and the GUID
        // the project keeps what CreateWorld wrote. A failed ASSERT leaves this helper alone; the
        // calling test runs on.
        CreateWorld(name);
        BrickvaleNGProject project;
        MemoryStream info(ReadFile(WorldFiles::Of(name).info));
        project.Read(info);
        project.creatorAccountID = Web().userID;
        project.creatorUUID = Web().platformID;
        project.currentGUID = Guid::Random();
        ASSERT_TRUE(Hub().SaveProjectOnly(name, project, true));
    }

    /// Uploads the local world and fetches the first page with its previews.
    ProjectInfo::Shared Publish(const std::string& name) {
        CreateOwnWorld(name);
        browser->LoadLocalWorlds();
        browser->Upload(Local(name));
        AwaitReplies();
        browser->RequestOnlinePage(true);
        // The empty check has to come first, because front() on an empty list is undefined.
        StepWhileWaiting([&] {
            return !browser->projectList2.empty() &&
                   Gallery().GetPreviewTexture(browser->projectList2.front()->previewPic) != nullptr;
        });
        // Takes the front entry without comparing names, so it suits the first upload of a test,
        // when no other world is listed.
        return browser->projectList2.front();
    }

    WorldGalleryGUI* browser = nullptr;
};

TEST_F(GalleryBrowser, ListsLocalWorldsAndDeletesOneWithItsFiles) {
    CreateWorld("Two");
    CreateWorld("One");
    browser->LoadLocalWorlds();
    // The worlds were made in the order Two, One, so a list in order of creation would fail here.
    EXPECT_THAT(LocalNames(), ElementsAre("One", "Two"));
    EXPECT_EQ(Local("One")->fileVersion, ProjectInfo::kSecondEdition);
    EXPECT_EQ(browser->previewListLocal.size(), 2u);
    // Puts a thumbnail in place, so that the check for its removal below cannot pass merely
    // because there never was one.
    ReplaceFile(WorldFiles::Of("One").thumbnail, Bytes{1});

    EXPECT_TRUE(browser->DeleteLocalWorld(Local("One")));
    Step();
    EXPECT_THAT(LocalNames(), ElementsAre("Two"));
    EXPECT_EQ(browser->previewListLocal.size(), 1u);
    const WorldFiles files = WorldFiles::Of("One");
    for (const std::string& file : {files.info, files.terrain, files.thumbnail}) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    EXPECT_TRUE(WorldFiles::Exists("Two"));
}

TEST_F(GalleryBrowser, AnUploadedWorldIsListedMadePublicAndDownloaded) {
    // The pointer is taken before the upload and kept, so the checksum of this same local entry
    // can be compared with the one the service lists.
    const ProjectInfo::Shared local = [&] {
        CreateOwnWorld("Mine");
        browser->LoadLocalWorlds();
        return Local("Mine");
    }();
    browser->Upload(local);
    AwaitReplies();
    browser->RequestOnlinePage(true);
    StepWhileWaiting([&] { return !browser->projectList2.empty(); });
    const ProjectInfo::Shared online = browser->projectList2.front();
    // The download writes the preview that is shown.
    StepWhileWaiting([&] { return Gallery().GetPreviewTexture(online->previewPic) != nullptr; });
    EXPECT_FALSE(local->chksum.empty());
    EXPECT_EQ(online->name, "Mine");
    EXPECT_EQ(online->chksum, local->chksum);

    // A new world is private; one whose visibility is not known is sent "public" as well.
    for (const int32_t before : {ProjectInfo::kPrivate, -1}) {
        // Changes the listed object on the client, so the second round starts from -1 although the
        // first has just left it at kPublic.
        online->visibility = before;
        browser->SwitchVisibility(online);
        AwaitReplies();
        EXPECT_EQ(online->visibility, ProjectInfo::kPublic) << before;
    }

    // The service lets nobody rate their own world, and the refusal leaves the rating as it was.
    online->userrating = 0;
    browser->Rate(online, 4);
    AwaitReplies();
    EXPECT_EQ(online->userrating, 0);

    const WorldFiles files = WorldFiles::Of("Mine");
    // With all three files gone, their presence at the end can come from the download alone.
    for (const std::string& file : {files.info, files.terrain, files.thumbnail}) {
        std::filesystem::remove(file);
    }
    browser->Download(online);
    StepWhileWaiting([&] { return log.Contains("Stored the download of Mine"); });
    EXPECT_TRUE(WorldFiles::Exists("Mine"));
    EXPECT_TRUE(std::filesystem::exists(files.thumbnail));
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Problems().empty()) << log.Problems().front();
}

TEST_F(GalleryBrowser, ADownloadUnderANameThatLeavesTheWorldFolderWritesNothing) {
    const ProjectInfo::Shared online = Publish("Fine");
    // The package is a valid one, which leaves the name as the reason for the DataError.
    const Bytes package = WorldPackage::Pack(WorldFiles::Of("Fine").info, WorldFiles::Of("Fine").terrain);
    // parent_path merely drops a trailing separator if there is one: "/data/Worlds/" gives
    // "/data/Worlds", but "/data/Worlds" gives "/data". "../Escaped" would land in "/data" in both
    // cases, so the checks below look in this folder and in its parent.
    const std::filesystem::path outside = std::filesystem::path(WorldFiles::Folder()).parent_path();
    for (const char* name : {"../Escaped", "..", "a/b", ""}) {
        const auto hostile = std::make_shared<ProjectInfo>(*online);
        hostile->name = name;
        EXPECT_THROW(browser->SaveDownload(hostile, package), DataError) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(outside.parent_path() / "Escaped.info"));
    EXPECT_FALSE(std::filesystem::exists(outside / "Escaped.info"));
}

TEST_F(GalleryBrowser, PagesFollowTheClientsPageSize) {
    // Must be set before the first request: with one world to a page, two worlds fill two pages.
    Gallery().preloadWidth = 1;
    Publish("First");
    CreateOwnWorld("Second");
    browser->LoadLocalWorlds();
    browser->Upload(Local("Second"));
    AwaitReplies();

    // Pages count from 0 and the request goes by curPage, so it is set first.
    browser->curPage = 1;
    browser->RequestOnlinePage(false);
    AwaitReplies();
    ASSERT_EQ(browser->projectList2.size(), 1u);
    const std::string secondPage = browser->projectList2.front()->name;
    browser->curPage = 0;
    browser->RequestOnlinePage(false);
    AwaitReplies();
    ASSERT_EQ(browser->projectList2.size(), 1u);
    // Compares the names with each other, so the test does not depend on which world the service
    // lists first.
    EXPECT_NE(browser->projectList2.front()->name, secondPage);
}

} // namespace
