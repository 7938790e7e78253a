/*
 * Feeds hand-written replies and documents to the parsers and caches behind the online features
 * and checks what they keep. A faulty list must yield no worlds, a faulty user reply must not
 * disturb the rights already granted, and missing values fall back to fixed ones. The tests work
 * on strings and memory alone, without a web service.
 */
#include "engine/formats/MemoryStream.h"
#include "online/gallery/ImageCache.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/ProjectInfo.h"
#include "support/EngineTest.h"

using namespace Brickvale;
using namespace Engine;
using namespace std::chrono;

namespace {

using Replies = Testing::EngineTest;

TEST_F(Replies, AListIsReadWholeOrNotAtAll) {
    const std::string record = ";7;3;Castle;900;sum;1;2;4.5;9;12;guid;3;ANN;9223372036854775807;x";
    // The world is copied out because the parsed list is a temporary that ends with this
    // statement.
    const ProjectInfo world = *WorldList::Parse("0;OK;1" + record).worlds.at(0);
    EXPECT_EQ(
        std::tie(world.dbid, world.ownerID, world.visibility, world.ratingcount, world.downloads, world.userrating),
        std::tuple(7, 3, 1, 2, 12, 0));
    EXPECT_EQ(world.name + world.chksum + world.previewPic + world.fileVersion + world.ownerName, "Castlesumguid3ANN");
    EXPECT_EQ(world.overallrating, 4.5);
    // The largest signed 64-bit number is taken as the latest time there is and does not wrap to a
    // negative one.
    EXPECT_TRUE(world.lastChangeUTC == sys_seconds::max());

    // A refusal by the service keeps its own result, 1, while a reply that is too short gives -2.
    // The last count guards against overflow: 286331154 times the record's 15 fields is
    // 4294967310, which wraps to 14 in 32 bits and would seem to fit.
    const std::pair<std::string, int> faulty[] = {{"", -2},
                                                  {"0", -2},
                                                  {"1;why;1" + record, 1},
                                                  {"0;OK;many" + record, 0},
                                                  {"0;OK;2" + record, -2},
                                                  {"0;OK;286331154" + record, -2}};
    for (const auto& [text, result] : faulty) {
        const WorldList list = WorldList::Parse(text);
        EXPECT_TRUE(list.result == result && list.worlds.empty()) << text;
    }
}

TEST_F(Replies, OnlyTheValueTrueGrantsARight) {
    auto& web = root.AddComponent<KVWebInterface>();
    web.ExtractUserInfo("0;42;ANN;Upload=true,Rate=True,Download");
    EXPECT_TRUE(web.UserValid() && web.Can("Upload"));
    EXPECT_FALSE(web.Can("Rate") || web.Can("Download"));

    // Text that is no reply leaves the user and rights as they were, whereas a valid reply without
    // rights clears them.
    web.ExtractUserInfo("<html>");
    EXPECT_TRUE(web.Can("Upload"));
    web.ExtractUserInfo("0;43");
    EXPECT_TRUE(web.userID == 43 && !web.Can("Upload"));
    web.ExtractUserInfo("1");
    EXPECT_FALSE(web.UserValid());
}

TEST_F(Replies, TheImageCacheDropsWhatIsStaleOrOldest) {
    const auto picture = std::make_shared<Bytes>(1);
    ImageCache::InsertData("a", picture);
    // No ImageCache component exists yet, so the insertion was dropped.
    EXPECT_EQ(ImageCache::GetData("a", {}), nullptr);

    root.AddComponent<ImageCache>().cacheSize = 2;
    for (const char* file : {"a", "b", "a", "c"}) {
        ImageCache::InsertData(file, picture);
    }
    // Inserting "a" a second time does not renew its place: it is still the oldest when "c"
    // exceeds the size of 2, so "b" stays.
    EXPECT_EQ(ImageCache::GetData("a", {}), nullptr);
    EXPECT_EQ(ImageCache::GetData("b", sys_seconds::min()), picture);
    EXPECT_EQ(ImageCache::GetData("b", sys_seconds::max()), nullptr);
}

TEST_F(Replies, ALocalWorldsRecordComesFromValuesAtAnyDepth) {
    MemoryStream document(AsBytes(R"(<Root><Element Name="Guid" Type="guid" Value="g"/><Elements Name="GameSettings">
        <Element Name="WorldName" Type="string" Value="Old"/><Element Name="PlayerPos" Type="vector3" Value="1,2,3"/>
        <Element Type="int32" Name="CreatorAccountID" Value="5"/></Elements></Root>)"));
    const ProjectInfo world = ParseWorld(document);
    EXPECT_EQ(world.name + world.previewPic + world.fileVersion, "Oldg2");
    // The CreatorAccountID of 5 in the document is not taken as the owner.
    EXPECT_EQ(world.ownerID, -1);
}

} // namespace
