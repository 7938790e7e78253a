#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

/// Reports what changes in a folder and all its sub-folders, with full paths, on a thread of its own. Handlers are
/// called one at a time, in the order in which the changes happened, until the watcher is destroyed.
/// An entry moved in from outside counts as created, one moved out as deleted. An entry made just as its folder begins
/// to be watched may be reported as created twice.
class FolderWatcher final {
public:
    struct Handlers {
        std::function<void(const std::filesystem::path&)> created;
        /// A file's content was written to. Several writes may each be reported.
        std::function<void(const std::filesystem::path&)> changed;
        std::function<void(const std::filesystem::path&)> deleted;
        std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> renamed;
        /// Changes have been lost when `overflowed`; they are not reported again.
        std::function<void(const std::string& message, bool overflowed)> error;
    };

    /// The size of the buffer that the system's reports are read into.
    static constexpr size_t kBufferSize = 65536;

    /// Throws SystemError if the folder cannot be watched.
    FolderWatcher(std::filesystem::path folder, Handlers handlers);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    /// Absolute.
    const std::filesystem::path& Folder() const;

private:
    class Impl;

    std::unique_ptr<Impl> mImpl;
};

} // namespace Engine
