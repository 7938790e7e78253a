/*
 * Exercises streams, file replacement and saved preferences against a real temporary folder, which
 * the fixture provides for each test. Failures are provoked through the system itself, with a size
 * limit, a full device and a folder read as a file, and must arrive as exceptions.
 */
#include "engine/formats/FileStream.h"
#include "engine/formats/Files.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Preferences.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

namespace Engine {
namespace {

namespace fs = std::filesystem;

class Files : public testing::Test {
protected:
    Testing::TemporaryFolder folder;

    // Counts the entries directly in the folder, so a leftover temporary file there shows up.
    auto FileCount() const { return std::distance(fs::directory_iterator(folder.Path()), {}); }
};

/// Stands in for a full disk: no file of this process can grow beyond the size.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t size) {
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        const rlimit limited{size, mPrevious.rlim_max};
        // Writing beyond the limit raises this signal, which would end the process by default.
        // Ignored, it lets the write fail with an error instead. The hard limit stays as it was,
        // so the destructor can raise the soft one again.
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &mPrevious); }

private:
    rlimit mPrevious{};
};

TEST_F(Files, BothKindsOfStreamBehaveAlike) {
    MemoryStream memory;
    FileStream file(folder / "a", FileMode::Create);
    for (Stream* stream : std::initializer_list<Stream*>{&memory, &file}) {
        stream->Write(AsBytes("abcd"));
        stream->SetPosition(1);
        EXPECT_EQ(stream->ReadByte(), 'b');
        stream->WriteByte('X');
        EXPECT_EQ(stream->ReadByte(), 'd');
        EXPECT_EQ(stream->ReadByte(), -1);

        // Position 6 lies beyond the 4 bytes written. Nothing remains there, and writing Y fills
        // positions 4 and 5 with zeros.
        stream->SetPosition(6);
        EXPECT_EQ(stream->Remaining(), 0u);
        stream->WriteByte('Y');
        stream->SetPosition(0);
        // The refused read must leave the position at 0, or the next read would miss the start.
        EXPECT_THROW(stream->ReadBytes(SIZE_MAX), EndOfStreamError);
        EXPECT_EQ(stream->ReadToEnd(), Bytes({'a', 'b', 'X', 'd', 0, 0, 'Y'}));
        EXPECT_EQ(stream->IsFile(), stream == &file);
    }
}

TEST_F(Files, RefusalsOfTheSystemAreThrown) {
    EXPECT_THROW(ReadFile(folder / "missing"), SystemError);
    EXPECT_THROW(ReadFile(folder.Path()), SystemError);
    EXPECT_THROW(MemoryStream::ReadOnly({1}).WriteByte(2), SystemError);

    ReplaceFile(folder / "a", AsBytes("a"));
    EXPECT_THROW(FileStream(folder / "a", FileMode::Open).WriteByte(2), SystemError);

    FileStream full("/dev/full", FileMode::Create);
    // This write is outside the expectation and must succeed, so the error first shows in Close.
    full.WriteByte(1);
    EXPECT_THROW(full.Close(), SystemError);
}

TEST_F(Files, AFileThatClaimsToBeEmptyIsReadWhole) {
    // Files under /proc report a size of 0 although they have content, so the size can't be used
    // as the length to read.
    EXPECT_THAT(ReadTextFile("/proc/meminfo"), testing::HasSubstr("MemTotal"));
}

TEST_F(Files, AFullDiskLeavesEveryOldFileAndNoLitter) {
    ReplaceFile(folder / "small", AsBytes("old"));
    ReplaceFile(folder / "large", AsBytes("old"));
    {
        const FileSizeLimit limit(1 << 20);
        FileReplacement replacement;
        replacement.Add(folder / "small", AsBytes("new"));
        // The 2 MiB file breaks the 1 MiB limit. The replacement then goes out of scope, and
        // "small", already added, must keep its old content too.
        EXPECT_THROW(replacement.Add(folder / "large", Bytes(2 << 20)), SystemError);
    }
    EXPECT_EQ(ReadTextFile(folder / "small"), "old");
    EXPECT_EQ(ReadTextFile(folder / "large"), "old");
    EXPECT_EQ(FileCount(), 2);
}

TEST_F(Files, ReplacingMakesFoldersAndKeepsPermissions) {
    // A name of 255 characters is the longest that common Linux file systems take, which leaves no
    // room for a suffix on a temporary name.
    const fs::path file = folder / "new" / std::string(255, 'n');
    ReplaceFile(file, AsBytes("first"), kOwnerOnly);
    ReplaceFile(file, AsBytes("2nd"));
    EXPECT_EQ(ReadTextFile(file), "2nd");
    EXPECT_EQ(fs::status(file).permissions(), kOwnerOnly);
}

TEST_F(Files, PreferencesLastOnceSavedAndSurviveDamage) {
    const fs::path file = folder / "preferences.xml";
    Preferences written(file);
    written.Set("Name", " <\"two\"\nlines> ");
    written.Set("Gone", "soon");
    written.Remove("Gone");
    EXPECT_FALSE(Preferences(file).Has("Name"));
    written.Save();

    EXPECT_EQ(Preferences(file).Get("Name"), " <\"two\"\nlines> ");
    EXPECT_EQ(Preferences(file).Get("Gone", "fallback"), "fallback");
    EXPECT_EQ(fs::status(file).permissions(), kOwnerOnly);

    const Testing::LogCapture log;
    // Cut-off XML must load as no preferences, with one logged problem, rather than throw.
    ReplaceFile(file, AsBytes("<Preferences"));
    EXPECT_FALSE(Preferences(file).Has("Name"));
    EXPECT_EQ(log.Problems().size(), 1u);
}

} // namespace
} // namespace Engine
