/*
 * Fills the pool of preview textures one picture at a time, from the stack of worlds that await
 * one. An update with no download running pops a world and takes its picture from the image cache
 * or else requests it. Both ways end in `StorePreview`, which decodes the bytes, pools the texture
 * under the world's GUID and tells the listeners. `mProjectToFetch` ties the steps together: it is
 * both the world being fetched and the mark that a download is running.
 */
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "engine/render/Texture.h"
#include "online/gallery/ImageCache.h"
#include "online/gallery/WorldGallery.h"
#include "online/protocol/KVWebInterface.h"
#include "storage/ApplicationStorage.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr size_t kMaxPreviewBytes = size_t{2} << 20;
constexpr int kMaxPreviewSide = 2048;
constexpr TextureSettings kPreviewSettings{.filter = TextureFilter::Trilinear,
                                           .mipLevels = TextureSettings::kAllMipLevels};

} // namespace

WorldGallery::Picture WorldGallery::GetPreviewTexture(const std::string& name) const {
    const auto found = mPreviewTextures.find(name);
    return found == mPreviewTextures.end() ? nullptr : found->second;
}

void WorldGallery::ClearPreviewPool(std::span<const ProjectInfo::Shared> except) {
    // An empty `except` matches no entry, so the whole pool goes.
    std::erase_if(mPreviewTextures,
                  [&](const auto& entry) { return std::ranges::count(except, entry.first, &ProjectInfo::guid) == 0; });
}

WorldGallery::Picture WorldGallery::LoadTextureFile(const std::string& filePath) const {
    Image picture = noTexturePlaceholder ? noTexturePlaceholder->ToImage() : Image(2, 2);
    if (KVCommon::ApplicationStorage::ExistsFile(filePath)) {
        // `picture` is assigned only once the load has succeeded, so a damaged file leaves the
        // placeholder or the blank 2 by 2 image in place.
        Guarded(filePath, [&] { picture = LoadImage(filePath); });
    }
    return std::make_shared<Texture>(picture, kPreviewSettings);
}

void WorldGallery::OnUpdate() {
    if (mProjectToFetch || mPreviewImageWorkStack.empty()) {
        return;
    }
    const ProjectInfo::Shared world = std::move(mPreviewImageWorkStack.back());
    mPreviewImageWorkStack.pop_back();
    const std::string key = world->guid + ".jpg";
    // A hit uses up this update's turn, so several cached previews are spread over as many frames.
    if (const ImageCache::Data cached = ImageCache::GetData(key, world->lastChangeUTC)) {
        StorePreview(*world, *cached);
        return;
    }

    const auto receive = [this, key](std::optional<Bytes> body) {
        // Cleared before anything else, so that a failed download or a bad picture also frees the
        // way for the next world. The local pointer keeps the record alive meanwhile.
        const ProjectInfo::Shared fetched = std::exchange(mProjectToFetch, nullptr);
        // Only bytes that decoded are cached. They are moved away only after `StorePreview` has
        // finished with its view of them.
        if (body && StorePreview(*fetched, *body)) {
            ImageCache::InsertData(key, std::make_shared<Bytes>(std::move(*body)));
        }
    };
    // Must be set before the routine starts, because `receive` takes the world from here.
    mProjectToFetch = world;
    StartRoutine(webInterface->Download(
        fmt::format("{}?ver=1&owner_id={}&f={}", mDBStorageURL, world->ownerID, PercentEncode(key)), receive,
        kMaxPreviewBytes));
}

bool WorldGallery::StorePreview(const ProjectInfo& world, ByteSpan encoded) {
    try {
        // The right side is evaluated first, so a picture that fails to decode leaves no empty
        // entry in the pool.
        mPreviewTextures[world.guid] =
            std::make_shared<Texture>(DecodeImage(encoded, kMaxPreviewSide), kPreviewSettings);
    } catch (const DataError&) {
        Log::CurrentException("Preview");
        return false;
    }
    // Listeners get `previewPic`, but the pool is keyed by GUID. The texture is already stored, so
    // they can look it up at once.
    PreviewRetrieved.Raise(world.previewPic);
    return true;
}

} // namespace Brickvale
