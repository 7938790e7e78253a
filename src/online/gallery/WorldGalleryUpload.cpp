/*
 * Sends a local world and a JPEG preview of it to the gallery service. `UploadWorld` builds the
 * package and makes the tests that can refuse it, so a refusal costs file reads but no request.
 * `UploadWorldInternal` then adds the form fields, starts the transfer and reports the outcome to
 * the log and to the caller's callback.
 */
#include "engine/core/Log.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Files.h"
#include "engine/render/Texture.h"
#include "online/gallery/WorldGallery.h"
#include "online/protocol/KVWebInterface.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kPreviewQuality = 70;

} // namespace

bool WorldGallery::UploadWorld(const ProjectInfo& pi, ResultCallback rc) {
    const bool isFirstEdition = fileVersion == WorldVersion::Brickvale1;
    const std::string stem = mWorldDataPath + pi.name;
    // A first-edition world is stored as a finished package, which is read as it is. A
    // second-edition one is packed from two files: for the name "Castle", these are Castle.info
    // and Castle.rle.
    Bytes package = isFirstEdition ? ReadFile(stem + std::string(WorldPackage::kExtension))
                                   : WorldPackage::Pack(stem + ".info", stem + ".rle");

    // Taken over the whole package, and before the bytes are moved on below. Packed entries carry
    // their files' times, so saving a second-edition world again can change the sum even if its
    // content is the same.
    const std::string chksum = GetCheckSum(package);
    if (!adminMode && chksum == pi.chksum) {
        Log::Warning("Upload aborted. Files are identical ( {} )", chksum);
        return false;
    }
    if (!May("Upload")) {
        Log::Warning("Upload aborted, not permitted.");
        return false;
    }

    const Picture preview = LoadTextureFile(isFirstEdition ? mWorldDataPath + pi.previewPic + ".png" : stem + ".jpg");
    UploadWorldInternal(pi, std::move(package), EncodeJpeg(preview->ToImage(), kPreviewQuality), chksum, std::move(rc));
    return true;
}

std::string WorldGallery::GetCheckSum(ByteSpan data) {
    return ToHex(Md5(data));
}

void WorldGallery::UploadWorldInternal(const ProjectInfo& pi, Bytes package, Bytes preview, const std::string& chksum,
                                       ResultCallback rc) {
    KVWebInterface& web = *webInterface;
    // The visibility sent is `kPrivate`, whatever the record says.
    const KVWebInterface::Fields fields = {{"ver", std::to_string(web.protocolVer)},
                                           {"UserID", std::to_string(web.userID)},
                                           {"GUID", pi.guid},
                                           {"UserPlatformID", web.platformID},
                                           {"PlatformID", std::to_string(web.PlatformNumber())},
                                           {"file_version", std::to_string(GalleryFileVersion())},
                                           {"visibility", std::to_string(ProjectInfo::kPrivate)},
                                           {"chksum", chksum}};
    // Owns `rc` and captures nothing of the gallery. On failure the caller gets only the word
    // "Error" as its message; the service's reply goes to the log.
    const auto finish = [rc = std::move(rc)](int32_t result, const std::string& reply) {
        if (result == 0) {
            Log::Info("Upload Finished ... adding DB entries");
        } else {
            Log::Error("Upload Error : {} MSG : {}", result, reply);
        }
        // Calling an empty `std::function` would throw, and `rc` may be empty.
        if (rc) {
            rc(result, result == 0 ? reply : "Error");
        }
    };

    Log::Info("Upload World : {}", pi.name);
    // File names and contents are parallel lists, with the package first and the preview second.
    // The preview travels under `previewPic` in both editions, even where its local file is named
    // after the world.
    StartRoutine(web.Upload({pi.name + std::string(WorldPackage::kExtension), pi.previewPic + ".jpg"},
                            {std::move(package), std::move(preview)}, fields, finish));
}

} // namespace Brickvale
