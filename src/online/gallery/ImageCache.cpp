/*
 * Stores downloaded data under its file name with the time of storing, hands it out while it is
 * recent enough, and drops the oldest names once `cacheSize` is exceeded. The map and the queue of
 * names must hold the same keys.
 */
#include "online/gallery/ImageCache.h"

#include "engine/core/Log.h"

#include <fmt/chrono.h>

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

ImageCache* FindCache() {
    if (!ImageCache::Instance()) {
        Log::Error("The scene has no image cache");
    }
    return ImageCache::Instance();
}

std::string DateText(std::chrono::sys_seconds time) {
    constexpr std::time_t kEndOfYear9999 = 253'402'300'799;
    return fmt::format("{:%F %T}",
                       fmt::gmtime(std::clamp<std::time_t>(time.time_since_epoch().count(), 0, kEndOfYear9999)));
}

} // namespace

ImageCache::Data ImageCache::GetData(const std::string& file, std::chrono::sys_seconds lastChange) {
    const ImageCache* cache = FindCache();
    if (!cache || !cache->mEntries.contains(file)) {
        return nullptr;
    }
    const Entry& entry = cache->mEntries.at(file);
    // An entry stored in the same second as the change still counts as fresh. A stale one stays
    // until InsertData replaces it or its turn to go comes.
    if (entry.stored < lastChange) {
        Log::Info("File ({} / {}) too old in cache. needs to be younger than : {}", file, DateText(entry.stored),
                  DateText(lastChange));
        return nullptr;
    }
    return entry.data;
}

void ImageCache::InsertData(const std::string& file, Data data) {
    ImageCache* cache = FindCache();
    if (!cache) {
        return;
    }
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // Replacing an entry keeps its place in the queue. If the same name were queued twice, the
    // first pop would erase data that may just have been renewed.
    if (cache->mEntries.insert_or_assign(file, Entry{std::move(data), now}).second) {
        cache->mFilesInCache.push_back(file);
    }
    while (cache->mFilesInCache.size() > cache->cacheSize) {
        cache->mEntries.erase(cache->mFilesInCache.front());
        cache->mFilesInCache.pop_front();
    }
}

} // namespace Brickvale
