/*
 * Checks the tool that watches a folder, merges what happens in it into a short list of changes,
 * and applies that list to a local copy or sends it to a peer over TCP. `Mirroring` provides a
 * source and a target folder, and `Settle` waits until the watcher has caught up; on top of it
 * stand fixtures with two connected instances, with a raw socket as the peer, and with a receiver
 * that stops reading. Watching, receiving and logging run on other threads, so results are awaited
 * with `Eventually` rather than checked at once. Path handling and the settings file have tests of
 * their own.
 */
#include "engine/core/Error.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/network/socket/TcpSocket.h"
#include "support/FreePort.h"
#include "support/TemporaryFolder.h"
#include "tools/QuickNetSync.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <thread>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
namespace fs = std::filesystem;
using Operation = QuickNetSync::Operation;
using namespace std::chrono_literals;

namespace Brickvale {
// The test framework finds this by the namespace of its argument, so it has to stand in
// `Brickvale` and not in the unnamed namespace below. It makes a failed comparison of change lists
// readable.
void PrintTo(const QuickNetSync::Change& change, std::ostream* out) {
    *out << static_cast<int>(change.operation) << " " << change.path << (change.isFolder ? " (folder)" : "");
}
} // namespace Brickvale

namespace {

// An upper limit that is used up only when something fails; a condition that comes true ends the
// wait within a few milliseconds.
constexpr auto kPatience = 10s;

/// Polls for what another thread or process brings about.
template <class Condition>
bool Eventually(Condition condition) {
    // The steady clock does not jump when the system time is set. The condition is tried before
    // the time is looked at, so it runs at least once.
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the content is written out when the function returns. Binary mode keeps the bytes as they are.
void Write(const fs::path& file, std::string_view content) {
    std::ofstream(file, std::ios::binary) << content;
}

std::string Read(const fs::path& file) {
    const Bytes bytes = ReadFile(file);
    return {bytes.begin(), bytes.end()};
}

/// Every file and folder below `root`, with the files' contents.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // The keys are relative paths, so the trees of two different roots compare equal when their
    // contents do. Folders get a mark in place of contents, so empty ones count too. Walking a
    // folder that another thread is changing can throw.
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        tree[relative] = entry.is_directory() ? "<folder>" : Read(entry.path());
    }
    return tree;
}

/// The log of one instance, which its threads write to.
class Lines {
public:
    std::function<void(const std::string&)> Sink() {
        // The function keeps a pointer to this object, so the `Lines` must outlive the instance
        // that logs to it. The fixtures declare their logs before their instances for this reason.
        return [this](const std::string& line) {
            const std::scoped_lock lock(mMutex);
            mLines.push_back(line);
        };
    }

    // Takes no lock itself, because `Count` does and the mutex cannot be locked twice by the same
    // thread.
    bool Contains(std::string_view text) const { return Count(text) > 0; }

    // Counts the lines that contain the text anywhere. As the log is never emptied, a test that
    // repeats an action compares the count before and after.
    size_t Count(std::string_view text) const {
        const std::scoped_lock lock(mMutex);
        return static_cast<size_t>(
            std::ranges::count_if(mLines, [&](const std::string& line) { return line.find(text) != line.npos; }));
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

TEST(PathHelper, GivesThePartBelowTheBase) {
    struct Case {
        const char* full;
        const char* base;
        const char* expected;
    };
    // The base may end in a separator, case is ignored, doubled separators count as one, and the
    // base itself gives an empty text.
    for (const Case& test : {Case{"/a/b/c.txt", "/a/b", "c.txt"}, Case{"/a/b/c/d", "/a/b/", "c/d"},
                             Case{"/a/b/", "/a/b", ""}, Case{"/A/B/c", "/a/b", "c"}, Case{"/a/b//c", "/a/b", "c"}}) {
        EXPECT_EQ(PathHelper::GetSubPath(test.full, test.base), test.expected) << test.full << " in " << test.base;
    }
    // "/a/bc/d" begins with the same letters as "/a/b" but is not below it, so comparing the texts
    // alone would not do.
    for (const Case& outside : {Case{"/a/bc/d", "/a/b", ""}, Case{"/x/y", "/a", ""}, Case{"/a", "/a/b", ""}}) {
        EXPECT_THROW(PathHelper::GetSubPath(outside.full, outside.base), DataError) << outside.full;
    }
    // An empty argument is a mistake of the caller and throws another type than a path that lies
    // outside.
    EXPECT_THROW(PathHelper::GetSubPath("", "/a"), std::invalid_argument);
    EXPECT_THROW(PathHelper::GetSubPath("/a", ""), std::invalid_argument);
}

class InWorkingFolder : public ::testing::Test {
protected:
    // `LoadConfig` takes no path and reads from the current folder, so each test moves into an
    // empty one of its own. The previous folder is noted before the move.
    InWorkingFolder() : mPrevious(fs::current_path()) { fs::current_path(folder.Path()); }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time it is removed.
    ~InWorkingFolder() override { fs::current_path(mPrevious); }

    TemporaryFolder folder;

private:
    fs::path mPrevious;
};

TEST_F(InWorkingFolder, ConfigIsReadFromTheWorkingFolder) {
    using Config = QuickNetSync::Config;
    // Without a file the settings are the defaults, and nothing is thrown.
    EXPECT_EQ(QuickNetSync::LoadConfig(), Config());
    struct Case {
        const char* content;
        Config expected;
    };
    // Unknown keys are passed over, but an entry without "|" ends the reading: in
    // "serverip|h;broken;watchpath|/w" the watch path is lost and stays empty.
    for (const Case& test : {Case{"serverip|10.0.0.2;watchpath|D:/work", {"10.0.0.2", "D:/work", ""}},
                             Case{"watchpath|/w", {"", "/w", ""}}, Case{"other|1;serverip|h", {"h", "", ""}},
                             Case{"serverip|h;broken;watchpath|/w", {"h", "", ""}}, Case{"", {"", "", ""}},
                             Case{"serverip|10.0.0.2;watchpath|/w;listenip|0.0.0.0", {"10.0.0.2", "/w", "0.0.0.0"}}}) {
        Write(folder / "quicksync.txt", test.content);
        EXPECT_EQ(QuickNetSync::LoadConfig(), test.expected) << test.content;
    }
    QuickNetSync::SaveConfig({.serverIp = "127.0.0.1", .watchPath = "/some/folder"});
    // An empty listening address is left out of the file instead of being written as an empty
    // entry.
    EXPECT_EQ(Read(folder / "quicksync.txt"), "serverip|127.0.0.1;watchpath|/some/folder");
    EXPECT_EQ(QuickNetSync::LoadConfig(), Config("127.0.0.1", "/some/folder", ""));
    const Config listening{"192.168.1.7", "/w", "0.0.0.0"};
    QuickNetSync::SaveConfig(listening);
    EXPECT_EQ(QuickNetSync::LoadConfig(), listening);
}

/// A watched folder and its mirror, which start out the same.
class Mirroring : public ::testing::Test {
public:
    // Public because the cases of the merge test call it through a `Mirroring&`, which does not
    // reach protected members.
    fs::path Src(const std::string& name) const { return source / name; }

protected:
    Mirroring() {
        fs::create_directories(source);
        fs::create_directories(target);
    }

    /// Waits until the watcher has reported everything done so far, by a marker file that it must see last.
    std::vector<QuickNetSync::Change> Settle(QuickNetSync& sync) {
        // A new number each time, so a late report about an earlier marker cannot be taken for
        // this one.
        const fs::path marker = source / fmt::format("marker{}", ++mMarkers);
        Write(marker, "");
        EXPECT_TRUE(Eventually([&] {
            const auto changes = sync.Changes();
            return !changes.empty() && changes.back().path == marker.string();
        }));
        fs::remove(marker);
        // A file that is created and then deleted cancels out in the list, so this waits until the
        // marker is no longer the last entry.
        EXPECT_TRUE(Eventually([&] { return sync.Changes().empty() || sync.Changes().back().path != marker; }));
        return sync.Changes();
    }

    // Writes the same files into both folders. Entries are made in the order given, so a folder
    // has to come before the files in it.
    void Prepare(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, content] : files) {
            const bool isFolder = content == "<folder>";
            for (const fs::path& root : {source, target}) {
                if (isFolder) {
                    fs::create_directories(root / name);
                } else {
                    Write(root / name, content);
                }
            }
        }
    }

    TemporaryFolder folder;
    fs::path source = folder / "source";
    fs::path target = folder / "target";
    // Declared in the base fixture, so it is destroyed after the instances that derived fixtures
    // add and that log to it.
    Lines log;

private:
    int mMarkers = 0;
};

TEST_F(Mirroring, MergesChangesIntoFewOperationsAndAppliesThem) {
    // Paths are relative to the source here, with "old|new" for a rename; the full paths are put
    // together in the loop.
    struct Change {
        Operation operation;
        std::string path;
        bool isFolder = false;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> before;
        std::function<void(Mirroring&)> act;
        std::vector<Change> expected;
    };
    // A change after a create is part of the create, and a create followed by a delete leaves
    // nothing. Renames join up, so a to b to c becomes "a|c". A delete after a rename names the
    // old path, as that is the one the target still has.
    const std::vector<Case> cases = {
        {"create and change twice",
         {},
         [](Mirroring& m) {
             Write(m.Src("f"), "1");
             Write(m.Src("f"), "22");
             Write(m.Src("f"), "333");
         },
         {{Operation::Create, "f"}}},
        {"change then delete",
         {{"f", "old"}},
         [](Mirroring& m) {
             Write(m.Src("f"), "new");
             fs::remove(m.Src("f"));
         },
         {{Operation::Delete, "f"}}},
        {"create then delete",
         {},
         [](Mirroring& m) {
             Write(m.Src("f"), "x");
             fs::remove(m.Src("f"));
         },
         {}},
        {"rename twice",
         {{"a", "A"}},
         [](Mirroring& m) {
             fs::rename(m.Src("a"), m.Src("b"));
             fs::rename(m.Src("b"), m.Src("c"));
         },
         {{Operation::Rename, "a|c"}}},
        {"rename then delete",
         {{"a", "A"}},
         [](Mirroring& m) {
             fs::rename(m.Src("a"), m.Src("b"));
             fs::remove(m.Src("b"));
         },
         {{Operation::Delete, "a"}}},
        {"new folder with a file, renamed",
         {},
         [](Mirroring& m) {
             // The target has never seen this folder, so the rename disappears into the create,
             // and the file inside is listed below the new name.
             fs::create_directory(m.Src("d"));
             Write(m.Src("d/x"), "X");
             fs::rename(m.Src("d"), m.Src("e"));
         },
         {{Operation::Create, "e", true}, {Operation::Create, "e/x"}}},
        {"file changed in a folder that is then renamed",
         {{"d", "<folder>"}, {"d/x", "old"}},
         [](Mirroring& m) {
             // Here the target does have the folder. The rename comes first and the change names
             // "e/x", because the list is applied in order and "d/x" is gone by then.
             Write(m.Src("d/x"), "new");
             fs::rename(m.Src("d"), m.Src("e"));
         },
         {{Operation::Rename, "d|e", true}, {Operation::Change, "e/x"}}},
        {"folder deleted",
         {{"d", "<folder>"}, {"d/x", "X"}},
         [](Mirroring& m) { fs::remove_all(m.Src("d")); },
         {{Operation::Delete, "d/x"}, {Operation::Delete, "d"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both folders are rebuilt for each case, before the new watcher starts, so the prepared
        // files do not show up as changes.
        fs::remove_all(source);
        fs::remove_all(target);
        fs::create_directories(source);
        fs::create_directories(target);
        Prepare(test.before);
        QuickNetSync sync(source, log.Sink());
        sync.destPath = target;
        test.act(*this);

        std::vector<QuickNetSync::Change> expected;
        for (const Change& change : test.expected) {
            std::string full;
            // Puts the source folder in front of each part, so "a|c" becomes two full paths joined
            // by "|".
            for (const std::string& part : Engine::Text::Split(change.path, '|')) {
                full += (full.empty() ? "" : "|") + (source / part).string();
            }
            expected.push_back({change.operation, full, change.isFolder});
        }
        std::vector<QuickNetSync::Change> changes = Settle(sync);
        std::erase_if(changes, [](const auto& change) { return change.path.find("marker") != std::string::npos; });
        EXPECT_EQ(changes, expected);

        // The short list has to lead to the same result as the separate steps did, so the trees
        // are compared as a whole. Applying it also empties it.
        sync.FileSync(true);
        EXPECT_EQ(Tree(target), Tree(source));
        EXPECT_TRUE(sync.Changes().empty());
    }
}

TEST_F(Mirroring, ADryRunOnlyLogsAndKeepsTheList) {
    QuickNetSync sync(source, log.Sink());
    sync.destPath = target;
    Write(Src("f"), "x");
    const size_t pending = Settle(sync).size();
    sync.FileSync(false);
    // A dry run needs no peer, while a real `NetSync` without one throws.
    sync.NetSync(false);
    EXPECT_EQ(sync.Changes().size(), pending);
    EXPECT_TRUE(Tree(target).empty());
    EXPECT_TRUE(log.Contains("[Create] " + Src("f").string()));
}

TEST_F(Mirroring, CopiesGoToTheGivenFolderAndNeverOntoTheWatchedOne) {
    QuickNetSync sync(source, log.Sink());
    sync.WatchPath(source);
    Write(Src("f"), "x");
    fs::create_directories(Src("sub"));
    const size_t pending = Settle(sync).size();
    // The empty path stands for no destination at all. The others are the watched folder, a folder
    // below it, and a detour with ".." that leads back to it.
    for (const fs::path& inside : {fs::path(), source, source / "sub", source / "sub" / ".."}) {
        SCOPED_TRACE(inside.string());
        if (inside.empty()) {
            EXPECT_THROW(sync.FileSync(true), SystemError);
        } else {
            EXPECT_THROW(sync.FileSync(true, inside), SystemError);
        }
        // A refused copy has to leave the list whole, so that a later one with a proper
        // destination still has everything to do.
        EXPECT_EQ(sync.Changes().size(), pending);
        EXPECT_EQ(Read(Src("f")), "x");
    }
    sync.FileSync(true, target);
    EXPECT_EQ(Read(target / "f"), "x");
    EXPECT_TRUE(sync.Changes().empty());
}

TEST_F(Mirroring, NetSyncWithoutAPeerFailsAndKeepsTheList) {
    QuickNetSync sync(source, log.Sink());
    Write(Src("f"), "x");
    const size_t pending = Settle(sync).size();
    // The list may be emptied only once there is somebody to send it to, or the changes would be
    // lost.
    EXPECT_THROW(sync.NetSync(true), SystemError);
    EXPECT_EQ(sync.Changes().size(), pending);
}

/// Two instances on loopback: `sender` serves, `receiver` connects and mirrors into its own watched folder.
class OverTcp : public Mirroring {
protected:
    OverTcp() : sender(source, log.Sink()), receiver(target, receiverLog.Sink()) {
        receiver.WatchPath(target);
        sender.port = FreePort();
        sender.StartServer();
        receiver.Connect("127.0.0.1", sender.port);
        // `Connect` can return before the server has noted the client, and sending before that
        // would find no peer.
        EXPECT_TRUE(Eventually([&] { return sender.ConnectedClients() == 1; }));
    }

    // Declared before `receiver`, whose constructor takes its sink and whose threads may write to
    // it to the end.
    Lines receiverLog;
    QuickNetSync sender;
    QuickNetSync receiver;
};

TEST_F(OverTcp, ThePeerWritesWhatIsSentAndAsksForMore) {
    // Both sides start with the same two files, so the delete and the rename below have something
    // to act on at the peer.
    Prepare({{"old", "gone soon"}, {"a", "first name"}});
    sender.WatchPath(source);
    std::string large(200'000, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        // The pattern repeats every 251 bytes, which does not divide the usual buffer sizes, so a
        // lost or swapped block shows up. For i = 36, 252 % 251 gives 1.
        large[i] = static_cast<char>(i * 7 % 251);
    }
    Write(Src("large.bin"), large);
    Write(Src("empty"), "");
    fs::create_directories(Src("d/e"));
    Write(Src("d/e/x"), "deep");
    fs::rename(Src("a"), Src("b"));
    fs::rename(Src("b"), Src("c"));
    fs::remove(Src("old"));
    Settle(sender);

    sender.NetSync(true);
    // The list is empty as soon as the changes are handed over for sending, before the peer has
    // written them.
    EXPECT_TRUE(sender.Changes().empty());
    // The receiver may be deleting or writing a file while it is read.
    EXPECT_TRUE(Eventually([&] {
        // An exception from reading a half-finished tree means "not yet" and the poll goes on.
        try {
            return Tree(target) == Tree(source);
        } catch (const std::exception&) {
            return false;
        }
    }));
    EXPECT_EQ(Read(target / "large.bin"), large);
    EXPECT_FALSE(fs::exists(target / "a"));

    // The receiver asks; the sender sends what it noted since.
    Write(Src("later"), "asked for");
    // The sender must have noted the file before it is asked, or it would answer with an empty
    // list.
    Settle(sender);
    receiver.SentSyncCmd();
    // The file can exist before its content has arrived, so both are awaited.
    EXPECT_TRUE(Eventually([&] { return fs::exists(target / "later") && Read(target / "later") == "asked for"; }));
    EXPECT_FALSE(receiverLog.Contains("Error"));
}

TEST_F(OverTcp, TheServerAcceptsOnlyThePeerItWasGiven) {
    // The fixture has already connected the two, so the test starts by undoing that; `acceptOnly`
    // is then set before each new start of the server.
    receiver.Disconnect();
    sender.StopServer();
    for (const IpAddress only : {IpAddress::Loopback(), IpAddress{127, 0, 0, 2}}) {
        SCOPED_TRACE(only.ToString());
        // A connection whose peer has gone stays listed.
        const size_t before = sender.ConnectedClients();
        // Earlier connections have left the same line in the log, so only a rise in the count
        // shows that this one was closed.
        const size_t closed = receiverLog.Count("Connection has been closed.");
        sender.acceptOnly = only;
        sender.StartServer();
        receiver.Connect("127.0.0.1", sender.port);
        if (only == IpAddress::Loopback()) {
            EXPECT_TRUE(Eventually([&] { return sender.ConnectedClients() == before + 1; }));
        } else {
            EXPECT_TRUE(Eventually([&] { return log.Contains("Refused a connection from 127.0.0.1"); }));
            EXPECT_TRUE(Eventually([&] { return receiverLog.Count("Connection has been closed.") > closed; }));
            // A refused peer must not be added to the list of clients at all.
            EXPECT_EQ(sender.ConnectedClients(), before);
        }
        receiver.Disconnect();
        sender.StopServer();
    }
}

TEST_F(OverTcp, TheServerListensOnLoopbackByDefault) {
    EXPECT_EQ(sender.ServerEndpoint()->address, IpAddress::Loopback());
    Lines again;
    // A second start and a second connect only leave a line in the log and keep the running server
    // and connection.
    sender.StartServer();
    receiver.Connect("127.0.0.1", sender.port);
    EXPECT_TRUE(log.Contains("Server already started"));
    EXPECT_TRUE(receiverLog.Contains("Client already connected."));
    receiver.Disconnect();
    EXPECT_EQ(receiver.ConnectedClients(), 0u);
    EXPECT_TRUE(Eventually([&] { return log.Contains("Connection has been closed."); }));
}

/// The messages of a hostile or broken peer, sent straight to a listening instance.
class FromPeer : public Mirroring {
protected:
    // The instance serves and writes into `target`. The peer is a bare socket, so a test can send
    // bytes that `QuickNetSync` itself would never produce.
    FromPeer() : sync(target, log.Sink()) {
        sync.WatchPath(target);
        sync.port = FreePort();
        sync.StartServer();
        peer = TcpStream::Connect({IpAddress::Loopback(), sync.port});
    }

    static Bytes FileMessage(Operation operation, std::string_view path, std::string_view content) {
        // The length of the path has to fit into this one byte, so the helpers are meant for short
        // paths. After the path come a zero byte, the length of the content and the content.
        Bytes message{static_cast<uint8_t>(operation), static_cast<uint8_t>(path.size())};
        message.insert(message.end(), path.begin(), path.end());
        message.push_back(0);
        const auto length = static_cast<uint32_t>(content.size());
        // The length takes four bytes with the lowest first, so 3 is sent as 3, 0, 0, 0 and 258 as
        // 2, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8) {
            message.push_back(static_cast<uint8_t>(length >> shift));
        }
        message.insert(message.end(), content.begin(), content.end());
        return message;
    }

    // Ends after the zero byte, because a delete carries neither a length nor content.
    static Bytes DeleteMessage(std::string_view path) {
        Bytes message{static_cast<uint8_t>(Operation::Delete), static_cast<uint8_t>(path.size())};
        message.insert(message.end(), path.begin(), path.end());
        message.push_back(0);
        return message;
    }

    QuickNetSync sync;
    std::unique_ptr<TcpStream> peer;
};

TEST_F(FromPeer, PathsOutsideTheTargetAreRefused) {
    fs::create_directories(folder / "outside");
    // The link lies inside the target but leads out of it, so a path can look harmless as text and
    // still end up elsewhere.
    fs::create_directory_symlink(folder / "outside", target / "link");
    // Stands beside the target, where "../victim" leads from inside it.
    Write(folder / "victim", "keep");
    struct Case {
        const char* name;
        Bytes message;
    };
    const std::vector<Case> cases = {
        {"parent", FileMessage(Operation::Create, "../escaped", "bad")},
        {"deeper parent", FileMessage(Operation::Change, "sub/../../escaped", "bad")},
        {"absolute", FileMessage(Operation::Create, (folder / "escaped").string(), "bad")},
        {"through a link", FileMessage(Operation::Create, "link/escaped", "bad")},
        {"delete outside", Bytes{3, 9, '.', '.', '/', 'v', 'i', 'c', 't', 'i', 'm', 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own connection, since a refused message ends the one it came on.
        peer = TcpStream::Connect({IpAddress::Loopback(), sync.port});
        peer->SendAll(test.message);
        EXPECT_TRUE(Eventually([&] { return log.Contains("Basepath not in Fullpath"); }));
        EXPECT_FALSE(fs::exists(folder / "escaped"));
        EXPECT_FALSE(fs::exists(folder / "outside" / "escaped"));
        EXPECT_EQ(Read(folder / "victim"), "keep");
    }
}

TEST_F(FromPeer, NeitherTheTargetFolderNorALinkInItIsWrittenThrough) {
    Write(target / "keep", "kept");
    fs::create_directories(folder / "elsewhere");
    // The file it leads to does not exist, so writing through the link would create it in the
    // other folder.
    fs::create_symlink(folder / "elsewhere" / "made", target / "dangling");
    // Leads to a file within the target, so a check that the path stays inside would pass. The
    // link itself has to be noticed.
    fs::create_symlink(target / "keep", target / "inner");
    const Bytes renameRoot{1, 1, '.', 5, 'm', 'o', 'v', 'e', 'd', 1};
    struct Case {
        const char* name;
        Bytes message;
        const char* problem;
    };
    // An empty path, ".", "./" and "keep/.." are four ways to name the target folder itself, and
    // none of them may delete it.
    const std::vector<Case> cases = {
        {"delete nothing", DeleteMessage(""), "cannot be deleted or moved"},
        {"delete the folder", DeleteMessage("."), "cannot be deleted or moved"},
        {"delete the folder with a separator", DeleteMessage("./"), "cannot be deleted or moved"},
        {"delete the folder by a detour", DeleteMessage("keep/.."), "cannot be deleted or moved"},
        {"delete a file as a folder", DeleteMessage("keep/"), "names no folder"},
        {"rename the folder", renameRoot, "cannot be deleted or moved"},
        {"create through a dangling link", FileMessage(Operation::Create, "dangling", "bad"), "Cannot open"},
        {"create through a link to a file beside it", FileMessage(Operation::Create, "inner", "bad"), "Cannot open"},
        {"create below a dangling link", FileMessage(Operation::Create, "dangling/below", "bad"), "Cannot open"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The log keeps the lines of the earlier cases, so each case looks for a rise above these
        // counts.
        const size_t errors = log.Count("Error in reading message");
        const size_t problems = log.Count(test.problem);
        peer = TcpStream::Connect({IpAddress::Loopback(), sync.port});
        peer->SendAll(test.message);
        EXPECT_TRUE(Eventually([&] { return log.Count("Error in reading message") > errors; }));
        EXPECT_GT(log.Count(test.problem), problems);
        // The checks below read from the target, so there is no point in going on once it is gone.
        ASSERT_TRUE(fs::is_directory(target));
        EXPECT_EQ(Read(target / "keep"), "kept");
        EXPECT_FALSE(fs::exists(folder / "elsewhere" / "made"));
        EXPECT_FALSE(fs::exists(folder / "moved"));
    }

    // A delete takes the link itself, never what it leads to.
    fs::create_directories(target / "sub");
    Write(target / "sub" / "f", "in");
    fs::create_directory_symlink(target / "sub", target / "sub link");
    peer = TcpStream::Connect({IpAddress::Loopback(), sync.port});
    peer->SendAll(DeleteMessage("inner"));
    // Follows on the same connection, so a successful delete must leave it usable.
    peer->SendAll(DeleteMessage("sub link"));
    EXPECT_TRUE(Eventually([&] {
        // `symlink_status` looks at the link itself. A plain `exists` would follow it and could
        // not tell a removed link from one with a missing target.
        return !fs::exists(fs::symlink_status(target / "inner")) &&
               !fs::exists(fs::symlink_status(target / "sub link"));
    }));
    EXPECT_EQ(Read(target / "keep"), "kept");
    EXPECT_EQ(Read(target / "sub" / "f"), "in");
}

TEST_F(FromPeer, AHeaderSplitAcrossReadsIsCompletedByTheNext) {
    Bytes message = FileMessage(Operation::Create, "split.txt", "whole");
    // An operation that the receiver does not know is logged by its number and skipped, and the
    // stream goes on with the next byte.
    const Bytes unknown{42};
    peer->SendAll(unknown);
    // Four bytes are the operation, the length of the path and the first two letters of
    // "split.txt", so the cut falls inside the path.
    peer->SendAll(ByteSpan(message).first(4));
    // Gives the receiver time to read the first part alone; without the pause both parts could
    // arrive in one read.
    std::this_thread::sleep_for(50ms);
    peer->SendAll(ByteSpan(message).subspan(4));
    // Messages on a connection are handled in order, so once this file exists the split one is
    // complete. It also covers a file without content.
    const Bytes emptyFile = FileMessage(Operation::Create, "empty.txt", "");
    peer->SendAll(emptyFile);
    EXPECT_TRUE(Eventually([&] { return fs::exists(target / "empty.txt"); }));
    EXPECT_EQ(Read(target / "split.txt"), "whole");
    EXPECT_TRUE(log.Contains("[42]"));
    EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(FromPeer, AMalformedMessageEndsOnlyThatConnection) {
    // A path whose length never ends.
    const Bytes endless{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    peer->SendAll(endless);
    EXPECT_TRUE(
        Eventually([&] { return log.Contains("Error in reading message: A path in the message is too long"); }));
    // The connection has ended but stays listed, as the server drops its entry only later.
    EXPECT_EQ(sync.ConnectedClients(), 1u);

    // A new peer is still served, so the error has not stopped the server.
    const auto second = TcpStream::Connect({IpAddress::Loopback(), sync.port});
    second->SendAll(FileMessage(Operation::Create, "fine.txt", "ok"));
    EXPECT_TRUE(Eventually([&] { return fs::exists(target / "fine.txt") && Read(target / "fine.txt") == "ok"; }));
}

/// Holds the threads that wait at it until it is opened.
class Gate {
public:
    void Wait() {
        std::unique_lock lock(mMutex);
        // The condition guards against waking up without cause and lets a thread that comes after
        // `Open` pass at once. The gate never closes again.
        mChanged.wait(lock, [&] { return mOpen; });
    }
    void Open() {
        {
            // The lock ends with this block, before the threads are woken, so they do not run
            // straight into a locked mutex.
            const std::scoped_lock lock(mMutex);
            mOpen = true;
        }
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
};

/// A receiver whose receive loop stops at its first message, and so reads no more.
class StalledPeer : public Mirroring {
protected:
    StalledPeer()
        : sender(source, log.Sink()), receiver(target, [this](const std::string& line) {
              // The sink is called by the receive loop, so blocking in it stops the reading. The
              // line is logged first, and only the exact text "[Create]" leads to the gate.
              receiverLog.Sink()(line);
              if (line == "[Create]") {
                  gate.Wait();
              }
          }) {
        receiver.WatchPath(target);
        // Set before the server starts, so it already applies to the connection made below.
        sender.sendTimeout = kSendTimeout;
        sender.port = FreePort();
        sender.StartServer();
        receiver.Connect("127.0.0.1", sender.port);
        EXPECT_TRUE(Eventually([&] { return sender.ConnectedClients() == 1; }));
    }

    static constexpr auto kSendTimeout = 1s;

    Lines receiverLog;
    // Declared before `receiver`, whose thread may still be waiting at it when the fixture is
    // taken down.
    Gate gate;
    QuickNetSync sender;
    QuickNetSync receiver;

private:
    /// First to go, so that the receiver can end its loop.
    struct Opener {
        Gate& gate;
        ~Opener() { gate.Open(); }
    } mOpener{gate};
};

TEST_F(StalledPeer, SendingNeverWaitsForItAndItIsDroppedAfterTheTimeOut) {
    // More than the system buffers of both ends can take.
    constexpr size_t kLarge = 16 << 20;
    // Three files of 16 MiB each, 48 MiB together, so the sending has to get stuck while the
    // receiver stands still.
    for (const char* name : {"first.bin", "second.bin", "third.bin"}) {
        Write(Src(name), std::string(kLarge, name[0]));
    }
    Settle(sender);
    // Runs on another thread so that the test can limit its wait.
    auto sent = std::async(std::launch::async, [&] { sender.NetSync(true); });
    if (sent.wait_for(5s) != std::future_status::ready) {
        // Lets the receiver read on, so that `get` below returns and the test fails with a message
        // instead of hanging.
        gate.Open();
        ADD_FAILURE() << "the sync waited for the peer";
    }
    // Also passes on an exception thrown by the sync.
    sent.get();

    // The watcher goes on noting changes meanwhile.
    Write(Src("meanwhile"), "noted");
    EXPECT_TRUE(std::ranges::any_of(
        Settle(sender), [&](const QuickNetSync::Change& change) { return change.path == Src("meanwhile").string(); }));
    EXPECT_TRUE(Eventually([&] { return sender.ConnectedClients() == 0; }));
    EXPECT_TRUE(log.Contains("is dropped, as it takes nothing"));

    // Opened before the disconnect, so that the receive loop is free to notice that the connection
    // has ended.
    gate.Open();
    receiver.Disconnect();
    receiver.Connect("127.0.0.1", sender.port);
    // Dropping a peer does not shut it out: the same instance can connect again.
    EXPECT_TRUE(Eventually([&] { return sender.ConnectedClients() == 1; }));
}

} // namespace
