/*
 * Draws the status column and the local worlds, and carries out what the local buttons ask for. A
 * press on the load button fills two lists, one of records and one of previews, and the drawing
 * reads both with the same index. Deleting goes through the message box: the box holds the action,
 * the action removes the files and marks the record's index, and the next pass over the local
 * column takes the marked entry out of both lists. Uploads answer through a callback that updates
 * the shared record.
 */
#include "tools/WorldGalleryGUI.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/formats/Image.h"
#include "engine/formats/MemoryStream.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "online/gallery/WorldGallery.h"
#include "online/gallery/WorldPackage.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/WebReply.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "ui/widgets/GUIMessageBox.h"

#include <fmt/format.h>

#include <algorithm>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr float kStatusWidth = 150;
// Counted from zero, so this is the sixth field of the reply to an upload.
constexpr size_t kChecksumField = 5;
constexpr Color kGood{0, 1, 0, 1};
constexpr Color kBad{1, 0, 0, 1};

using Version = WorldGallery::WorldVersion;

} // namespace

void WorldGalleryGUI::OnCreate() {
    // The gallery has to be assigned before creation, since its web interface is read here
    // straight away.
    webInterface = wGallery->webInterface;
    // The game's account, where there is one, knows best whether it is logged in.
    if (showGUI && webInterface && !webInterface->kvLoggedInCallback) {
        webInterface->kvLoggedInCallback = [web = webInterface] {
            Log::Info("KVLoggedInCallback ");
            return web && web->UserValid();
        };
    }
}

void WorldGalleryGUI::OnStart() {
    // The box may be missing. The methods that use it test for that first.
    msgBox = GUIMessageBox::Instance();
}

float WorldGalleryGUI::ColumnHeight() const {
    return static_cast<float>(Screen::Height());
}

void WorldGalleryGUI::OnGui() {
    // The columns use the gallery and the web interface without testing them again, so this check
    // stands for all three.
    if (!showGUI || !wGallery || !webInterface) {
        return;
    }
    DrawLocalColumn();
    DrawStatusColumn();
    DrawOnlineColumn();
}

// ----- Local worlds

void WorldGalleryGUI::LoadLocalWorlds() {
    // Entry i of one list belongs to entry i of the other, so whoever clears, adds to or erases
    // from one must do the same to the other.
    projectListLocal.clear();
    previewListLocal.clear();
    const std::string folder = wGallery->WorldDataPath();
    const bool secondEdition = wGallery->fileVersion == Version::Brickvale2;
    const std::string pattern = secondEdition ? "*.rle" : std::string("*") + std::string(WorldPackage::kExtension);
    for (const std::string& file : ApplicationStorage::GetDirectoryFiles(folder, pattern)) {
        Log::Info("{}", file);
        Guarded("Reading a local world", [&] { ReadLocalWorld(file); });
    }
}

void WorldGalleryGUI::ReadLocalWorld(const std::string& file) {
    const std::string folder = wGallery->WorldDataPath();
    const std::filesystem::path path(file);
    if (wGallery->fileVersion == Version::Brickvale2) {
        // For "castle.rle" the stem is "castle": the record is read from "castle.info" and the
        // preview from "castle.jpg". Without the info file the world is left out of the list.
        const std::string stem = path.stem().string();
        const std::string info = folder + stem + ".info";
        if (!ApplicationStorage::ExistsFile(info)) {
            return;
        }
        MemoryStream stream(ReadFile(info));
        auto world = std::make_shared<ProjectInfo>(ParseWorld(stream));
        // The stem replaces the name in the record, because DeleteLocalWorld finds the files again
        // by this name.
        world->name = stem;
        world->fileVersion = ProjectInfo::kSecondEdition;
        projectListLocal.push_back(world);
        previewListLocal.push_back(wGallery->LoadTextureFile(folder + stem + ".jpg"));
        return;
    }
    WorldPackage package = WorldPackage::Unpack(ReadFile(path));
    // A package without project info has nothing to list and is passed over.
    if (package.projectInfo.Length() == 0) {
        return;
    }
    auto world = std::make_shared<ProjectInfo>(ParseWorld(package.projectInfo));
    projectListLocal.push_back(world);
    previewListLocal.push_back(wGallery->LoadTextureFile(folder + world->previewPic + ".png"));
}

void WorldGalleryGUI::DrawLocalColumn() {
    const Rect area{static_cast<float>(localStart), 0, static_cast<float>(previewWidth) + kColumnExtra, ColumnHeight()};
    Gui::Fill(area, kBackdrop);
    Gui::Area(area, [this] {
        Gui::Column([this] {
            if (Gui::Button("Get World Files Locally", Gui::Place::Sized(kWideButton, static_cast<float>(butWidth)))) {
                LoadLocalWorlds();
            }
            Gui::ScrollView({}, scrollPosition, [this] {
                Gui::Column([this] {
                    for (size_t index = 0; index < projectListLocal.size(); ++index) {
                        DrawLocalWorld(index);
                    }
                });
            });
        });
    });
    // The marks are applied here, after the loop above has finished indexing the lists. An index
    // outside the list is passed over.
    for (const int32_t index : projectsToRemove) {
        if (index >= 0 && static_cast<size_t>(index) < projectListLocal.size()) {
            projectListLocal.erase(projectListLocal.begin() + index);
            previewListLocal.erase(previewListLocal.begin() + index);
        }
    }
    projectsToRemove.clear();
}

void WorldGalleryGUI::DrawLocalWorld(size_t index) {
    // A copy of the shared pointer, so the record outlives its list entry for as long as a
    // button's action or a callback holds it.
    const ProjectInfo::Shared world = projectListLocal[index];
    const auto width = static_cast<float>(previewWidth);
    const auto small = static_cast<float>(butWidth);
    if (Gui::PictureButton(previewListLocal[index], Gui::Place::Sized(width, width / 2))) {
        Log::Info("Pressed : {}", world->name);
    }
    Gui::Label(fmt::format("{} - {} - {}", world->name, world->guid, world->fileVersion), Gui::Place::Sized(width, 0));
    Gui::Label(fmt::format("{} - {}", world->ownerID, world->ownerAnonID), Gui::Place::Sized(width, 0));
    Gui::Row([&] {
        if (Gui::Button("Upload", Gui::Place::Sized(kWideButton, small))) {
            Upload(world);
        }
        Gui::Space(small);
        if (Gui::Button("0", Gui::Place::Sized(small, small))) {
            Log::Info("Rate 0-Star World : {}", world->name);
        }
        Gui::Space(small);
        if (Gui::Button("X", Gui::Place::Sized(small, small))) {
            Log::Info("Delete World Request: {}", world->name);
            AskToDelete("Delete World Local", world->name, [this, world] { DeleteLocalWorld(world); });
        }
    });
    Gui::Space(small);
}

void WorldGalleryGUI::Upload(const ProjectInfo::Shared& world) {
    Log::Info("Upload : {}", world->name);
    // Ownership is tested before anything is sent. The warning below puts the owner's anonymous ID
    // beside this player's platform ID, so that the log shows why they did not match.
    if (!wGallery->IsProjectOwner(*world)) {
        if (msgBox) {
            msgBox->Tell("Not allowed", "You're not the creator of this world");
        }
        Log::Warning("{} - {}", world->ownerAnonID, webInterface->GetPlatformID());
        return;
    }
    // The callback holds the record and not the window, so it does not matter to it whether the
    // window is still there when the reply comes.
    const auto done = [world](int32_t result, const std::string& reply) {
        if (result != 0) {
            Log::Info("Upload Error. Server Returned : {}", reply);
            return;
        }
        Log::Info("Uploaded file. Server Returned : {}", reply);
        const std::vector<std::string> fields = Text::Split(reply, ';');
        // A reply of "a;b;c;d;e;f" sets the checksum to "f". One with fewer than six fields leaves
        // the old checksum standing.
        if (fields.size() > kChecksumField) {
            world->chksum = fields[kChecksumField];
        }
    };
    try {
        // An upload can fail in three ways: an exception is caught below, a refusal comes back as
        // false, and an error from the server reaches the callback as a result other than 0.
        if (!wGallery->UploadWorld(*world, done)) {
            Log::Warning("Upload Not Allowed Or Local and Online Files are identical. Cancel Upload");
        }
    } catch (const std::exception& error) {
        Log::Error("Upload : {}", error.what());
    }
}

bool WorldGalleryGUI::DeleteLocalWorld(const ProjectInfo::Shared& world) {
    try {
        const std::string folder = wGallery->WorldDataPath();
        if (wGallery->fileVersion == Version::Brickvale2) {
            const WorldFiles files = WorldFiles::Of(world->name);
            for (const std::string& file : {files.info, files.terrain, files.thumbnail}) {
                ApplicationStorage::DeleteFile(file);
            }
        } else {
            // Both names come from a package that may have come from outside.
            if (!ApplicationStorage::IsSafeFileName(world->name) || !ApplicationStorage::IsSafeFileName(world->guid)) {
                // Caught just below, so an unfit name ends as a log entry and a return of false
                // before any file is touched.
                throw DataError(fmt::format("\"{}\" cannot be the name of a file", world->name));
            }
            ApplicationStorage::DeleteFile(folder + world->name + std::string(WorldPackage::kExtension));
            ApplicationStorage::DeleteFile(folder + world->guid + ".png");
        }
    } catch (const std::exception& error) {
        Log::Error("Deleting {}: {}", world->name, error.what());
        return false;
    }
    Log::Info("Deleted {}", world->name);
    // By the record rather than a position, as the list may have been read again since the question was asked.
    const auto found = std::ranges::find(projectListLocal, world);
    if (found != projectListLocal.end()) {
        // The entry is marked and not erased, since DrawLocalColumn takes it out of both lists
        // together. A world that is no longer listed still counts as deleted.
        projectsToRemove.push_back(static_cast<int32_t>(found - projectListLocal.begin()));
    }
    return true;
}

void WorldGalleryGUI::AskToDelete(const std::string& caption, const std::string& name, std::function<void()> onOk) {
    // Without a box nobody can confirm, so the action is dropped and nothing is deleted.
    if (!msgBox) {
        return;
    }
    // The box holds one action, so a new question replaces that of the one before. It is set
    // before the box opens, so that the question shown and the action belong together.
    msgBox->onOk = std::move(onOk);
    msgBox->Open(caption, Text::Substitute("Really delete : {0}", name));
}

// ----- The web layer's status

void WorldGalleryGUI::DrawStatusColumn() {
    Gui::Fill({0, 0, kStatusWidth, ColumnHeight()}, kBackdrop);
    Gui::Area({0, 0, kStatusWidth, ColumnHeight()}, [this] {
        Gui::Column([this] {
            const bool ok = webInterface->ServerOK();
            const Color color = ok ? kGood : kBad;
            const Gui::Place wrapped = Gui::Place::Sized(kStatusWidth, 0);
            Gui::Label("Status : " + Text::FromBool(ok), wrapped, color);
            Gui::Label("ServerMessage : " + webInterface->ServerMessage(), wrapped, color);
            Gui::Label(fmt::format("User ID : {}", webInterface->userID), wrapped);
            Gui::Label("Username : " + webInterface->userName, wrapped);
            Gui::Label("Platform-ID : " + webInterface->GetPlatformID(), wrapped);
            // StoreAside adds a name when its check starts and takes it out when the check is
            // done, so these lines come and go with the downloads.
            for (const std::string& name : mStoring) {
                Gui::Label("Checking the download of " + name + " ...", wrapped);
            }
        });
    });
}

} // namespace Brickvale
