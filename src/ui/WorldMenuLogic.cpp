/*
 * Lists the world files of a folder in pages of slots and carries out the menu's actions on the
 * selected world. RefreshWorldList rebuilds mWorlds, then ScrollPage settles the page and redraws
 * the slots through UpdateLoadButtons, which drops the highlight and disables the actions until
 * Select is called. The actions find their world through mFileIndex, a position in the sorted
 * mWorlds, so a pointer from SelectedWorld lasts only until the next refresh. Upload first makes
 * sure that the world has a creator and a GUID, and the server's answer arrives in OnUploaded.
 */
#include "ui/WorldMenuLogic.h"

#include "engine/core/Text.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Zip.h"
#include "engine/math/SeededRandom.h"
#include "engine/render/Texture.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "foundation/KVCommonHelper.h"
#include "input/vr/VRManager.h"
#include "online/gallery/WorldGallery.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/WebReply.h"
#include "session/GameLogic.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/DetailMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/LevelButtonLogic.h"
#include "ui/MessageBox.h"

#include <fmt/chrono.h>

#include <algorithm>
#include <array>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr std::string_view kInfoExtension = ".info";

GameLogic& Hub() {
    return *GameLogic::Instance();
}

KVButtonLogic& ButtonOf(const LevelButtonLogic& slot) {
    return *slot.GetNode().GetComponent<KVButtonLogic>();
}

void ShowNotice(std::string text) {
    Hub().ShowNotification(std::move(text), GameLogic::kNoticeSeconds, true);
}

std::string Highlighted(std::string_view worldName) {
    return KVCommonHelper::ColorString(worldName, KVCommonHelper::kHighlightColor);
}

void ShowUploadFailure(std::string_view reason) {
    ShowNotice(Localization::Format("ERROR_UPLOADSERVERMSG", KVCommonHelper::ColorString(reason, Color::Red())));
}

void ShowError(std::string_view text) {
    ShowNotice(KVCommonHelper::ColorString(text, Color::Red()));
}

/// A file that cannot be read gives a project that is not valid.
BrickvaleNGProject ReadProject(const std::string& path) {
    BrickvaleNGProject project;
    Guarded(path, [&] {
        MemoryStream stream(ApplicationStorage::ReadAllBytes(path));
        project.Read(stream);
    });
    // A read that breaks off can leave the project partly filled, so a fresh one is returned in
    // place of any that is not valid.
    return project.IsValid() ? project : BrickvaleNGProject();
}

/// Null if there is none that can be shown.
std::shared_ptr<Texture> ReadThumbnail(std::string_view worldName) {
    constexpr TextureSettings kSettings{.filter = TextureFilter::Trilinear,
                                        .mipLevels = TextureSettings::kAllMipLevels};
    std::shared_ptr<Texture> thumbnail;
    Guarded(worldName, [&] {
        const std::string path = WorldFiles::Of(worldName).thumbnail;
        // A missing file is no error: the result just stays null, and ShowWorld puts
        // defaultThumbnail in its place.
        if (ApplicationStorage::ExistsFile(path)) {
            thumbnail = std::make_shared<Texture>(LoadImage(path), kSettings);
        }
    });
    return thumbnail;
}

std::string FirstUnusedName() {
    // Only the info file decides whether a name is taken: with Unnamed0 and Unnamed1 on disk, the
    // result is Unnamed2.
    for (int number = 0;; ++number) {
        std::string name = fmt::format("Unnamed{}", number);
        if (!ApplicationStorage::ExistsFile(WorldFiles::Of(name).info)) {
            return name;
        }
    }
}

void WriteBackup(const std::string& worldName) {
    const WorldFiles files = WorldFiles::Of(worldName);
    const std::time_t now = std::time(nullptr);
    const std::array entries = {ZipEntry{worldName + ".info", ApplicationStorage::ReadAllBytes(files.info), now},
                                ZipEntry{worldName + ".rle", ApplicationStorage::ReadAllBytes(files.terrain), now}};
    const std::string path =
        fmt::format("{}{:%Y%m%d_%H%M%S}_{}.zip", WorldFiles::BackupFolder(), fmt::localtime(now), worldName);
    ApplicationStorage::WriteAllBytes(path, WriteZip(entries));
}

} // namespace

std::string GameModeText(const BrickvaleNGProject& project) {
    const bool friendly = project.gameMode == BrickvaleNGProject::GameMode::GAMEMODE_FRIENDLY;
    return Localization::Get(friendly ? "GAMEMODE_FRIENDLY" : "GAMEMODE_CREATIVE");
}

void WorldMenuLogic::RefreshWorldList() {
    const std::string folder = WorldFiles::Folder();
    std::vector<std::string> paths;
    // If the folder cannot be created or listed, paths stays empty, and the panel shows emptyHint
    // as it does for a folder without worlds.
    Guarded("World folder", [&] {
        ApplicationStorage::CreateDirectory(folder);
        paths = ApplicationStorage::GetDirectoryFiles(folder, "*.info");
    });
    Log::Info("RefreshWorldList - Found Files: {} in path : {}", paths.size(), folder);

    mWorlds.clear();
    for (const std::string& path : paths) {
        const std::string file = std::filesystem::path(path).filename();
        // Cuts off the five characters of the extension: Castle.info becomes Castle. A project
        // that cannot be read is listed all the same, as an invalid one.
        mWorlds.push_back({file.substr(0, file.size() - kInfoExtension.size()), path, ReadProject(path)});
    }
    std::ranges::stable_sort(mWorlds, {}, [](const World& world) { return Text::ToLower(world.name); });

    // The index keeps its place in the list, not its world: after the last of five worlds is
    // deleted, 4 becomes 3. From -1 it moves to 0, so a filled list has a current world even
    // before a slot is highlighted.
    mFileIndex = mWorlds.empty() ? -1 : std::clamp(mFileIndex, 0, WorldCount() - 1);
    emptyHint->SetActive(mWorlds.empty());
    ScrollPage(0);
}

void WorldMenuLogic::ScrollPage(int pages) {
    // Nine worlds on pages of four end at page 8 / 4 = 2, eight at 7 / 4 = 1, and an empty list at
    // page 0. There must be at least one level button, as the page size is the divisor.
    const int lastPage = std::max(WorldCount() - 1, 0) / PageSize();
    mPageIndex = std::clamp(mPageIndex + pages, 0, lastPage);
    previousPageButton->SetAvailable(mPageIndex > 0);
    nextPageButton->SetAvailable(mPageIndex < lastPage);
    UpdateLoadButtons();
}

void WorldMenuLogic::Select(LevelButtonLogic& slot) {
    mFileIndex = slot.FileIndex();
    if (mSelectedButton) {
        mSelectedButton->SetState(KVButtonLogic::State::Default);
    }
    mSelectedButton = ButtonOf(slot);
    mSelectedButton->Select();
    SetActionsAvailable(true);
    ShowCounter();
    Log::Info("Select : {} FileIndex : {}", slot.worldName->text, mFileIndex);
}

void WorldMenuLogic::SelectWorld(std::string_view name) {
    const auto world = std::ranges::find(mWorlds, name, &World::name);
    if (world != mWorlds.end() && world->project.IsValid()) {
        const auto index = static_cast<int>(world - mWorlds.begin());
        // ScrollPage comes first, since its redraw clears the selection. It takes a difference:
        // with four slots, world 9 seen from page 0 needs 2 pages and then sits in slot 1.
        ScrollPage(index / PageSize() - mPageIndex);
        Select(*levelButtons.at(static_cast<size_t>(index % PageSize())));
    }
}

void WorldMenuLogic::CreateNew() {
    BrickvaleNGProject project;
    project.currentGUID = Guid::Random();
    project.terrainSeed = SeededRandom::Unpredictable().NextInt();
    detailMenu->SetupFromProject(FirstUnusedName(), std::move(project));
    Hub().menuLogic->ShowPanel("DetailMenu");
}

void WorldMenuLogic::StartWorld() {
    if (VRManager::IsVREnabled()) {
        Hub().menuLogic->ShowPanel("ModeSelectionMenu");
    } else {
        Hub().TableTopFlag(false);
        Load();
    }
}

void WorldMenuLogic::Load() {
    if (const World* world = SelectedWorld()) {
        LogAction("Load current slot", *world);
        Hub().LoadSlot(std::string(world->name));
    }
}

void WorldMenuLogic::Edit() {
    Log::Info("Edit World");
    const World* world = SelectedWorld();
    if (!world) {
        return;
    }
    BrickvaleNGProject project = ReadProject(world->path);
    if (!project.IsValid()) {
        ShowError(fmt::format("ERROR: No project file for World '{}' found.", world->name));
        return;
    }
    project.worldNameTemp = world->name;
    detailMenu->SetupFromProject(world->name, std::move(project));
    Hub().menuLogic->ShowPanel("DetailMenu");
}

void WorldMenuLogic::Delete() {
    if (const World* world = SelectedWorld()) {
        LogAction("Delete slot", *world);
        // Either refresh rebuilds mWorlds and leaves world dangling, so the name is handed over as
        // a copy and world must not be used below.
        Hub().DeleteSlot(std::string(world->name), [this] { RefreshWorldList(); });
        RefreshWorldList();
    }
}

void WorldMenuLogic::MakeBackup() {
    const World* world = SelectedWorld();
    if (!world) {
        return;
    }
    LogAction("Backup slot", *world);
    try {
        WriteBackup(world->name);
        ShowNotice(fmt::format("World '{}' has been backup-ed.", Highlighted(world->name)));
    } catch (const std::exception&) {
        Log::CurrentException("Backup");
        ShowError(fmt::format("ERROR: Backup for World '{}' failed.", world->name));
    }
}

void WorldMenuLogic::Upload() {
    World* world = SelectedWorld();
    if (!world) {
        return;
    }
    LogAction("Upload", *world);
    // Has to come before the record is built, which copies the GUID and the creator that this call
    // may fill in.
    if (!ClaimForUpload(*world)) {
        return;
    }
    const std::string guid = world->project.currentGUID.ToString();
    // If the world has not been uploaded in this run, operator[] adds an empty entry for its GUID,
    // and the record's checksum is empty.
    const ProjectInfo record{.guid = guid,
                             .name = world->name,
                             .ownerID = world->project.creatorAccountID,
                             .ownerAnonID = world->project.creatorUUID,
                             .previewPic = guid,
                             .fileVersion = std::to_string(world->project.fileVersion),
                             .chksum = mUploadedProjects[guid]};
    if (!worldGallery->IsProjectOwner(record)) {
        Hub().menuLogic->msgBox->Show(Localization::Get("ERROR_NOTOWNER"));
        return;
    }

    try {
        // The callback holds its own copy of the record, so it depends neither on this call's
        // locals nor on mWorlds, which a refresh may have rebuilt by then.
        if (worldGallery->UploadWorld(record, std::bind_front(&WorldMenuLogic::OnUploaded, this, record))) {
            return;
        }
    } catch (const SystemError& error) {
        Log::CurrentException("Upload");
        ShowUploadFailure(error.what());
        return;
    }
    // UploadWorld has returned false without an error: a user who may upload is told that the
    // files are identical, anyone else that uploading is not allowed.
    if (worldGallery->May("Upload")) {
        Log::Warning("Local and Online Files are identical. Cancel Upload");
        ShowNotice(Localization::Format("ERROR_UPLOADIDENTICAL", Highlighted(record.name)));
    } else {
        ShowNotice(Localization::Get("ERROR_UPLOADNOTALLOWED"));
    }
}

bool WorldMenuLogic::ClaimForUpload(World& world) {
    // Changes go into a copy that replaces the listed project only after it has been saved, so a
    // failed save leaves the list as it was.
    BrickvaleNGProject claimed = world.project;
    const bool hasCreator = !claimed.creatorUUID.empty() && claimed.creatorAccountID != KVWebInterface::kNoUser;
    if (hasCreator && !claimed.currentGUID.IsEmpty()) {
        return true;
    }
    // If either half of the creator is missing, both are replaced, so that account and platform ID
    // come from the same user.
    if (!hasCreator) {
        claimed.creatorAccountID = worldGallery->webInterface->userID;
        claimed.creatorUUID = worldGallery->webInterface->platformID;
    }
    // The gallery tells worlds apart by this alone, and those that were not made in this menu have none.
    if (claimed.currentGUID.IsEmpty()) {
        claimed.currentGUID = Guid::Random();
    }
    if (!Hub().SaveProjectOnly(world.name, claimed, true)) {
        return false;
    }
    world.project = std::move(claimed);
    return true;
}

void WorldMenuLogic::OnUploaded(const ProjectInfo& record, int32_t result, const std::string& reply) {
    constexpr size_t kChecksumField = 5;
    if (result != 0) {
        Log::Error("Upload Error. Server Returned : {}", reply);
        ShowUploadFailure(reply);
        return;
    }
    Log::Info("Uploaded file. Server Returned : {}", reply);
    // Guarded keeps a reply that cannot be parsed from hiding the success, which is still
    // announced below.
    Guarded("Upload reply", [&] { mUploadedProjects[record.guid] = WebReply(reply)[kChecksumField]; });
    ShowNotice(Localization::Format("SUCCESS_UPLOAD", Highlighted(record.name)));
}

void WorldMenuLogic::OnEnable() {
    RefreshWorldList();
}

WorldMenuLogic::World* WorldMenuLogic::SelectedWorld() {
    return mFileIndex >= 0 && mFileIndex < WorldCount() ? &mWorlds[static_cast<size_t>(mFileIndex)] : nullptr;
}

void WorldMenuLogic::LogAction(std::string_view action, const World& world) const {
    Log::Info("{} : {} - World : {} - Filename : {}", action, mFileIndex, world.name, world.path);
}

void WorldMenuLogic::UpdateLoadButtons() {
    // After the redraw the slot may show another world or be unavailable, and a kept reference
    // would let the next Select set it back to Default. mFileIndex is left alone.
    mSelectedButton = nullptr;
    SetActionsAvailable(false);
    for (int fileIndex = mPageIndex * PageSize(); LevelButtonLogic * slot : levelButtons) {
        ShowWorld(*slot, fileIndex++);
    }
    ShowCounter();
}

void WorldMenuLogic::ShowWorld(LevelButtonLogic& slot, int fileIndex) const {
    slot.GetNode().SetActive(!mWorlds.empty());
    // While there are worlds, slots past the end of the list stay active but unavailable, so a
    // last page that is not full keeps all its slots.
    if (fileIndex >= WorldCount()) {
        ButtonOf(slot).SetAvailable(false);
        slot.SetInfo(nullptr, {}, {}, fileIndex);
        return;
    }

    const World& world = mWorlds[static_cast<size_t>(fileIndex)];
    const BrickvaleNGProject& project = world.project;
    const std::shared_ptr<Texture> thumbnail = ReadThumbnail(world.name);
    ButtonOf(slot).SetAvailable(project.IsValid());
    slot.SetInfo(thumbnail ? thumbnail : defaultThumbnail, world.name, GameModeText(project), fileIndex);
    slot.additionalInfos->text = project.IsValid()
                                     ? fmt::format("{} - {}", project.currentGUID.ToString(), project.fileVersion)
                                     : "INVALID WORLD";
}

void WorldMenuLogic::ShowCounter() {
    // The number follows mFileIndex, not the page, so turning pages does not change it: index 0 of
    // 7 worlds reads 1 / 7.
    worldCounter->GetNode().SetActive(mFileIndex != -1);
    worldCounter->text = fmt::format("{} / {}", mFileIndex + 1, WorldCount());
}

void WorldMenuLogic::SetActionsAvailable(bool available) {
    for (KVButtonLogic* button : {loadButton, editButton, deleteButton, backupButton}) {
        button->SetAvailable(available);
    }
    // The login is checked at this moment, so a later change shows after the next selection or
    // redraw.
    uploadButton->SetAvailable(available && worldGallery->webInterface->UserValid());
    // After a world has been made or edited, the gamepad comes back to the button that plays it.
    loadButton->isDefaultSelected = available;
    newButton->isDefaultSelected = !available;
}

} // namespace Brickvale
