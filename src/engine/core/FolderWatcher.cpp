/*
 * Watches a folder tree through inotify and tells handlers of changes by full path. The
 * constructor watches the folders already there, then starts a thread that alone reads events,
 * updates the maps and calls the handlers. An event names only a watch descriptor and an entry, so
 * the map from descriptor to path must follow each folder that is made, renamed or moved away. The
 * first half of a rename is held back until its partner, another change or a timeout settles what
 * it was.
 */
#include "engine/core/FolderWatcher.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace Engine {
namespace {

// A file written in pieces can report several changes. Both halves of a rename are asked for, as a
// move across the edge of the tree sends only one. IN_IGNORED arrives without being asked for.
constexpr uint32_t kWatched =
    IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
/// How long the second half of a rename may lag behind the first before the first counts as a move out.
constexpr int kRenameWaitMilliseconds = 20;

[[noreturn]] void Fail(const std::string& action, int error) {
    throw SystemError("Cannot " + action + ": " + std::generic_category().message(error));
}

/// What the system reports of one change, less the name.
struct Change {
    int wd;
    uint32_t mask;
    // The same number in both halves of one rename.
    uint32_t cookie;
};

/// The first half of a rename, until its second half comes.
struct MovedAway {
    uint32_t cookie = 0;
    std::filesystem::path path;
    bool isFolder = false;
};

} // namespace

class FolderWatcher::Impl {
public:
    Impl(std::filesystem::path folder, Handlers handlers)
        : mFolder(std::filesystem::absolute(folder).lexically_normal()), mHandlers(std::move(handlers)),
          mNotify(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), mWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (mNotify < 0 || mWake < 0) {
            // Saved first, since closing a handle may overwrite errno.
            const int error = errno;
            CloseHandles();
            Fail("watch a folder", error);
        }
        // A trailing slash leaves no file name, so "/srv/maps/" becomes "/srv/maps". The root "/"
        // is its own parent and stays as it is.
        if (mFolder.has_filename() == false) {
            mFolder = mFolder.parent_path();
        }
        // The destructor does not run when a constructor throws, so the handles are closed here.
        // Trouble with a folder below the top one does not throw but is reported, still on the
        // constructing thread.
        try {
            WatchTree(mFolder, false);
        } catch (...) {
            CloseHandles();
            throw;
        }
        // Started last, when the maps are filled, so they need no lock.
        mThread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }

    ~Impl() {
        // The stop is requested before the write, so the woken loop finds it set. Without the
        // write, a poll with no timeout would sleep on.
        mThread.request_stop();
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(mWake, &one, sizeof(one));
        // Assigning an empty thread joins the old one, which must be over before its handles are
        // closed. A handler must therefore not destroy the watcher, as the thread would wait for
        // itself.
        mThread = {};
        CloseHandles();
    }

    const std::filesystem::path& Folder() const { return mFolder; }

private:
    void CloseHandles() {
        if (mNotify >= 0) {
            close(mNotify);
        }
        if (mWake >= 0) {
            close(mWake);
        }
    }

    /// Watches a folder and those below it; with `report`, each entry found in them counts as created, as it may
    /// have come before its folder was watched.
    void WatchTree(const std::filesystem::path& folder, bool report) {
        const int descriptor = inotify_add_watch(mNotify, folder.c_str(), kWatched | IN_ONLYDIR);
        if (descriptor < 0) {
            if (folder == mFolder) {
                Fail("watch " + folder.string(), errno);
            }
            Report("Cannot watch " + folder.string() + ": " + std::generic_category().message(errno), false);
            return;
        }
        // Watching a folder that is already watched returns the same descriptor, so this replaces
        // its old path rather than adding a second entry.
        mFolders[descriptor] = folder;
        // Scanned only after the watch is set, so nothing made in between is missed. Such an entry
        // may be reported as created twice, by the scan and by its own event.
        ScanFolder(descriptor, folder, report);
    }

    /// Watches the folders in a watched one. A folder that is renamed before it can be read is read again under its
    /// new name, as entries made in it before it was watched have reported nothing.
    void ScanFolder(int descriptor, const std::filesystem::path& folder, bool report) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            if (report) {
                Call(mHandlers.created, entry->path());
            }
            // Links to folders are not entered, which keeps the walk inside the tree and out of
            // loops.
            if (entry->is_directory(error) && !entry->is_symlink(error)) {
                WatchTree(entry->path(), report);
            }
        }
        if (error && report) {
            mUnread.insert(descriptor);
        }
    }

    /// Reads the folders at or below `moved` that could not be read when they were first watched.
    void ReadUnread(const std::filesystem::path& moved) {
        for (auto descriptor = mUnread.begin(); descriptor != mUnread.end();) {
            const auto folder = mFolders.find(*descriptor);
            if (folder == mFolders.end()) {
                descriptor = mUnread.erase(descriptor);
            } else if (IsAtOrBelow(folder->second, moved)) {
                const std::filesystem::path path = folder->second;
                const int watched = *descriptor;
                // Removed before the scan, which puts it back if reading fails again. Inserting
                // into a set leaves this iterator valid.
                descriptor = mUnread.erase(descriptor);
                ScanFolder(watched, path, true);
            } else {
                ++descriptor;
            }
        }
    }

    // Compares whole path parts, so "/w/ab" is not below "/w/a".
    static bool IsAtOrBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
        return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
    }

    void Run(const std::stop_token& stop) {
        alignas(inotify_event) std::array<char, kBufferSize> buffer;
        while (!stop.stop_requested()) {
            std::array<pollfd, 2> waits = {pollfd{.fd = mNotify, .events = POLLIN},
                                           pollfd{.fd = mWake, .events = POLLIN}};
            // Waits without limit unless half a rename is pending, so a poll that returns 0 means
            // that its partner did not come in time.
            const int timeout = mMovedAway ? kRenameWaitMilliseconds : -1;
            const int ready = poll(waits.data(), waits.size(), timeout);
            if (ready == 0) {
                FlushMovedAway();
                continue;
            }
            // An interrupted poll or a wake-up goes back to the loop's test for a stop.
            if (ready < 0 || waits[1].revents != 0) {
                continue;
            }
            const ssize_t length = read(mNotify, buffer.data(), buffer.size());
            // Records vary in length: a 16-byte header with a name field of 32 bytes moves the
            // offset on by 48. A failed read gives -1 and skips the loop.
            for (ssize_t offset = 0; offset < length;) {
                inotify_event header;
                std::memcpy(&header, buffer.data() + offset, sizeof(header));
                const Change change{header.wd, header.mask, header.cookie};
                const char* name = header.len > 0 ? buffer.data() + offset + sizeof(inotify_event) : "";
                // Guarded one by one, so that an exception costs one event and not the rest of the
                // buffer.
                Guarded("FolderWatcher", [&] { Handle(change, name); });
                offset += static_cast<ssize_t>(sizeof(inotify_event) + header.len);
            }
        }
    }

    void Handle(const Change& event, const char* name) {
        if (event.mask & IN_Q_OVERFLOW) {
            // Changes were lost, which the flag tells the handler: what it has heard so far may no
            // longer match the folder.
            Report("The system's queue of changes overflowed", true);
            return;
        }
        // The kernel has dropped this watch, because its folder was deleted or ForgetFolders
        // removed it.
        if (event.mask & IN_IGNORED) {
            mFolders.erase(event.wd);
            mUnread.erase(event.wd);
            return;
        }
        const auto folder = mFolders.find(event.wd);
        // Events queued before a folder was forgotten can still arrive and have no path any more.
        if (folder == mFolders.end()) {
            return;
        }
        const std::filesystem::path path = folder->second / name;
        const bool isFolder = (event.mask & IN_ISDIR) != 0;
        if ((event.mask & IN_MOVED_TO) && mMovedAway && mMovedAway->cookie == event.cookie) {
            const MovedAway from = *std::exchange(mMovedAway, std::nullopt);
            // The paths are moved before the handler is told.
            const bool watched = isFolder && MoveFolders(from.path, path);
            if (mHandlers.renamed) {
                mHandlers.renamed(from.path, path);
            }
            if (isFolder && !watched) {
                // It was renamed before it could be watched, and may already hold entries.
                WatchTree(path, true);
            } else if (watched) {
                ReadUnread(path);
            }
            return;
        }
        // Any change that gets this far without completing the rename settles it as a move out,
        // and the deletion is reported before the newer change.
        FlushMovedAway();
        if (event.mask & IN_MOVED_FROM) {
            mMovedAway = MovedAway{event.cookie, path, isFolder};
        } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
            // A move in from outside counts as a creation, and so does each entry that a moved
            // folder brings along.
            Call(mHandlers.created, path);
            if (isFolder) {
                WatchTree(path, true);
            }
        } else if (event.mask & IN_MODIFY) {
            Call(mHandlers.changed, path);
        } else if (event.mask & IN_DELETE) {
            Call(mHandlers.deleted, path);
        }
    }

    /// A first half of a rename whose second half has not come was a move out of the tree.
    void FlushMovedAway() {
        if (!mMovedAway) {
            return;
        }
        // Emptied before the handler runs, so the same move is not reported again.
        const MovedAway gone = *std::exchange(mMovedAway, std::nullopt);
        if (gone.isFolder) {
            ForgetFolders(gone.path);
        }
        Call(mHandlers.deleted, gone.path);
    }

    /// Returns whether any of them was watched.
    bool MoveFolders(const std::filesystem::path& from, const std::filesystem::path& to) {
        bool found = false;
        for (auto& [descriptor, folder] : mFolders) {
            const auto [fromEnd, folderEnd] = std::mismatch(from.begin(), from.end(), folder.begin(), folder.end());
            if (fromEnd == from.end()) {
                // The watch follows the folder itself, so only its path needs changing. When
                // "/w/a" becomes "/w/b", the part "x" left over from "/w/a/x" gives "/w/b/x".
                std::filesystem::path moved = to;
                for (auto part = folderEnd; part != folder.end(); ++part) {
                    moved /= *part;
                }
                folder = moved;
                found = true;
            }
        }
        return found;
    }

    void ForgetFolders(const std::filesystem::path& gone) {
        std::erase_if(mFolders, [&](const auto& entry) {
            const auto [goneEnd, folderEnd] =
                std::mismatch(gone.begin(), gone.end(), entry.second.begin(), entry.second.end());
            if (goneEnd != gone.end()) {
                return false;
            }
            // A folder moved out still exists, and would go on reporting under its old path.
            inotify_rm_watch(mNotify, entry.first);
            return true;
        });
    }

    static void Call(const std::function<void(const std::filesystem::path&)>& handler,
                     const std::filesystem::path& path) {
        if (handler) {
            handler(path);
        }
    }

    void Report(const std::string& message, bool overflowed) {
        if (mHandlers.error) {
            mHandlers.error(message, overflowed);
        } else {
            Log::Warning("{}", message);
        }
    }

    std::filesystem::path mFolder;
    Handlers mHandlers;
    int mNotify;
    int mWake;
    /// Only the watcher's thread touches these once it runs.
    std::map<int, std::filesystem::path> mFolders;
    /// Watched folders that were gone before they could be read.
    std::set<int> mUnread;
    std::optional<MovedAway> mMovedAway;
    std::jthread mThread;
};

FolderWatcher::FolderWatcher(std::filesystem::path folder, Handlers handlers)
    : mImpl(std::make_unique<Impl>(std::move(folder), std::move(handlers))) {}

// Defined here because destroying the pointer needs the complete Impl.
FolderWatcher::~FolderWatcher() = default;

const std::filesystem::path& FolderWatcher::Folder() const {
    return mImpl->Folder();
}

} // namespace Engine
