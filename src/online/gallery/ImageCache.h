#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Singleton.h"

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace Brickvale {

/// Keeps downloaded previews in memory, by file name. In a scene without one, both operations log an error and do
/// nothing.
class ImageCache final : public Engine::Singleton<ImageCache> {
public:
    using Data = std::shared_ptr<const Engine::Bytes>;

    /// In entries. The first to have been inserted is the first to go.
    size_t cacheSize = 1000;

    /// Null unless it was stored at or after `lastChange`.
    static Data GetData(const std::string& file, std::chrono::sys_seconds lastChange);
    static void InsertData(const std::string& file, Data data);

private:
    struct Entry {
        Data data;
        std::chrono::sys_seconds stored;
    };

    std::unordered_map<std::string, Entry> mEntries;
    /// The keys, oldest first.
    std::deque<std::string> mFilesInCache;
};

} // namespace Brickvale
