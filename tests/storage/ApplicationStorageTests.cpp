/*
 * Checks the file helpers of ApplicationStorage against a temporary folder: opening, copying,
 * moving, deleting, listing, measuring and the checking of names. A captured log stands beside the
 * results, since several helpers report a failure by a logged problem and a special return value
 * instead of an exception. The last test works in WorldDataPath instead, where the worlds are
 * kept.
 */
#include "storage/ApplicationStorage.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <utime.h>

using namespace Engine;
using testing::ElementsAre;

namespace KVCommon::ApplicationStorage {
namespace {

class Storage : public testing::Test {
protected:
    Testing::TemporaryFolder folder;
    Testing::LogCapture log;

    std::string PathOf(std::string_view name) const { return folder / name; }
};

TEST_F(Storage, OpeningMakesTheFolderAndIsLogged) {
    // The path is simplified before it is used, and so the log shows it without the detour through
    // "new".
    FileStream file = GetFile(PathOf("new/../deep/er/a.bin"), FileMode::Create);
    file.Write(Bytes(1234, 1));
    Close(file);
    EXPECT_EQ(ReadAllBytes(PathOf("deep/er/a.bin")), Bytes(1234, 1));

    EXPECT_TRUE(log.Contains("ApplicationStorage.GetFile : " + PathOf("deep/er/a.bin") + " created"));
    EXPECT_TRUE(log.Contains("ApplicationStorage.GetFile : " + PathOf("deep/er/a.bin") + " with 1234 bytes"));
    // One of these comes from Close above, the other from ReadAllBytes, which opens and closes the
    // file again.
    EXPECT_EQ(log.Count("ApplicationStorage.CloseStream : 1234 bytes"), 2u);
}

TEST_F(Storage, CopyingAndMovingNeverOverwrite) {
    WriteAllBytes(PathOf("a"), AsBytes("first"));
    WriteAllBytes(PathOf("b"), AsBytes("second"));
    EXPECT_THROW(CopyFile(PathOf("a"), PathOf("b")), SystemError);
    EXPECT_THROW(MoveFile(PathOf("a"), PathOf("b")), SystemError);

    CopyFile(PathOf("a"), PathOf("c"));
    MoveFile(PathOf("b"), PathOf("d"));
    EXPECT_FALSE(ExistsFile(PathOf("b")));
    EXPECT_EQ(ReadTextFile(PathOf("c")), "first");
    EXPECT_EQ(ReadTextFile(PathOf("d")), "second");

    EXPECT_TRUE(DeleteFile(PathOf("a")));
    // Deleting what is already gone counts as success. The empty name below stands for the folder
    // itself, which still holds files, and is the only call here that logs a problem.
    EXPECT_TRUE(DeleteFile(PathOf("a")));
    EXPECT_FALSE(DeleteFile(PathOf("")));
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(Storage, ListingFiltersBySuffixAndSkipsFolders) {
    // The folder "inner.rle" has a matching suffix too, and neither it nor the file inside may be
    // listed.
    for (const char* name : {"b.info", "a.rle", "c.jpg", "inner.rle/d.rle"}) {
        WriteAllBytes(PathOf(name), {});
    }
    EXPECT_THAT(GetDirectoryFiles(PathOf(""), "*.info|.rle"), ElementsAre(PathOf("a.rle"), PathOf("b.info")));
    // The star is optional, and a file is listed once for each pattern that it matches: "b.info"
    // ends in both ".info" and "o".
    EXPECT_THAT(GetDirectoryFiles(PathOf(""), "*.info|*o"), ElementsAre(PathOf("b.info"), PathOf("b.info")));
    EXPECT_THROW(GetDirectoryFiles(PathOf("missing")), SystemError);
}

TEST_F(Storage, AnUnreadableFileAddsNothingToTheCacheSize) {
    WriteAllBytes(PathOf("a"), Bytes(10));
    std::filesystem::create_symlink("nowhere", folder / "broken");
    EXPECT_EQ(GetFileSize(PathOf("broken")), -1);
    EXPECT_EQ(log.Problems().size(), 2u);
    // The -1 of the broken link must not be added to the sum, which would make it 9.
    EXPECT_EQ(GetUsedCacheSize(PathOf("")), 10);
}

TEST_F(Storage, NamesFromOutsideCannotLeaveTheirFolder) {
    // Only the exact names "." and ".." are special, so "..a" is an ordinary name.
    for (const char* name : {"My World", "..a", "\u57ce.v2"}) {
        EXPECT_TRUE(IsSafeFileName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "../a", "/a", "a\\b", "a\n", "\x7F", "\u0085"}) {
        EXPECT_FALSE(IsSafeFileName(name)) << name;
    }
    // The length is given because a plain C string would end at the zero and leave just "a".
    EXPECT_FALSE(IsSafeFileName(std::string_view("a\0b", 3)));
}

TEST_F(Storage, AFirstEditionWorldIsSummarised) {
    const std::string header = WorldDataPath() + "Old.bvwi";
    WriteAllBytes(header, Bytes(1 << 20));
    // The header alone is not enough; the world's .bvwa file must be there as well.
    EXPECT_THROW(GetWorldInfo("Old"), SystemError);
    WriteAllBytes(WorldDataPath() + "Old.bvwa", Bytes(1 << 19));

    std::tm written{
        .tm_sec = 9, .tm_min = 5, .tm_hour = 16, .tm_mday = 15, .tm_mon = 2, .tm_year = 124, .tm_isdst = -1};
    const utimbuf times{.modtime = std::mktime(&written)};
    // The time is set after the writing, which would renew it. Month 2 counts from zero and is
    // March, hour 16 is shown as 4, and 1 MiB and 512 KiB add up to 1.500Mb.
    utime(header.c_str(), &times);
    EXPECT_EQ(GetWorldInfo("Old"), " | 03/15/2024-4:05:09 | 1.500Mb");
}

} // namespace
} // namespace KVCommon::ApplicationStorage
