/*
 * Plays building with simulated mouse and keys in a flat world, and checks the cells, the marker
 * and the number of edits that result. The first fixture counts edits through the terrain's event,
 * so a test can also show that nothing was built. Positions are mostly relative to the cell where
 * the player starts, looking along z. The tests at the end cover the player's saved file and, with
 * a launched game as their fixture, what a server agrees to spawn and how changes are written.
 */
#include "blocks/Door.h"
#include "e2e/playing/PlayingTest.h"
#include "engine/formats/Files.h"
#include "engine/formats/Guid.h"
#include "engine/network/NetworkIdentity.h"
#include "storage/ApplicationStorage.h"
#include "storage/ValuesDictionary.h"
#include "ui/FloatingMenuLogic.h"
#include "world/materials/Materials.h"

#include <fmt/format.h>

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

class BuildingTest : public PlayingTest {
protected:
    void SetUp() override {
        // The base class goes first, as the terrain has to exist before it can be subscribed to.
        PlayingTest::SetUp();
        Terrain().SetBlockEvent.Subscribe(mSubscriber, [this](Vector3, uint32_t) { ++editCount; });
    }

    static MarkerLogic& Marker() { return *Player().marker; }

    void Send(MouseButton button, bool down) {
        Controls().SendMouseButton(button, down);
        // A frame after each change of a button lets the game see the press and the release
        // separately.
        Step();
    }

    // The middle of the cell three ahead of the start, at ground level.
    const Vector3 groundAhead{0.5f, 0, 3.5f};
    int editCount = 0;

private:
    Subscriber mSubscriber;
};

TEST_F(BuildingTest, PlacesBeforeTheFaceAndRemovesBehindIt) {
    Hub().SetMaterial(kStone);
    LookAt(groundAhead);
    Send(MouseButton::Right, true);
    EXPECT_TRUE(Marker().GetNode().IsActive());
    EXPECT_EQ(Marker().LastVariant(), kStone);
    EXPECT_EQ(Player().markerPos.Get(), origin + Vector3(0.5f, 0.5f, 3.5f));
    // Pressing only shows the marker, in the middle of the cell to be filled; the edit comes with
    // the release.
    EXPECT_EQ(editCount, 0);
    Send(MouseButton::Right, false);
    EXPECT_EQ(CellAt({0, 0, 3}), kStone);
    EXPECT_EQ(Player().markerPos.Get(), Vector3::Zero());

    // The stone in cell 3 has its near face at z 3, so a new block goes before it, into cell 2.
    // The same aim then meets the new block, and the left click removes that one.
    Use(kStone, {0.5f, 0.5f, 3});
    EXPECT_EQ(CellAt({0, 0, 2}), kStone);
    Click(MouseButton::Left);
    EXPECT_EQ(CellAt({0, 0, 2}), BlockValue::kAir);
    EXPECT_EQ(CellAt({0, 0, 3}), kStone);
    // Two blocks placed and one removed.
    EXPECT_EQ(editCount, 3);
}

TEST_F(BuildingTest, ThePreviewShowsTheVariantThatIsPlaced) {
    for (const auto& [material, cell] : {std::pair(kStairs, Vector3(-3, 0, 0)), std::pair(kDoor, Vector3(0, 0, 3))}) {
        Hub().SetMaterial(material);
        LookAt(cell + Vector3(0.5f, 0, 0.5f));
        Send(MouseButton::Right, true);
        const std::optional<uint32_t> preview = Marker().LastVariant();
        Send(MouseButton::Right, false);
        // The preview carries a variant on top of the bare material. Without this check, the next
        // one would also pass if neither had any.
        EXPECT_NE(preview, material);
        EXPECT_EQ(preview, CellAt(cell));
    }
}

TEST_F(BuildingTest, EveryClickCountsHoweverSlowTheFrames) {
    // At ten frames a second, a whole click falls within one frame.
    frameSeconds = 0.1f;
    Fill({0, 1, 3}, {0, 1, 8}, kStone);
    LookAt({0.5f, 1.5f, 9});
    Controls().SendKey(Key::S, true);
    for (int click = 0; click < 3; ++click) {
        // No frame is stepped between press and release, so the game must count the events and not
        // just look at the button's state. Three clicks take cells 3, 4 and 5 out of the row and
        // leave 6.
        Controls().SendMouseButton(MouseButton::Left, true);
        Send(MouseButton::Left, false);
    }
    Step(2);
    EXPECT_EQ(CellAt({0, 1, 5}), BlockValue::kAir);
    EXPECT_EQ(CellAt({0, 1, 6}), kStone);
}

TEST_F(BuildingTest, ABlockPlacedUnderfootLiftsThePlayer) {
    // Aims at the ground within the player's own cell, so the block goes where the feet are and
    // they must end up one higher.
    Use(kStone, {0.5f, 0, 0.55f});
    StepSeconds(0.5f);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 1, 0.5f), 0.05f));
}

TEST_F(BuildingTest, NothingIsBuiltOutOfReachByAChordOrWithoutTheRight) {
    // Far beyond reach. The count is checked further down, for this and the next two attempts
    // together.
    Use(kStone, {0.5f, 0, 18});

    LookAt(groundAhead);
    // With the right button held, left clicks must neither remove nor place, and letting go of the
    // right afterwards must not place either.
    Send(MouseButton::Right, true);
    Send(MouseButton::Left, true);
    Send(MouseButton::Left, false);
    Click(MouseButton::Left);
    Send(MouseButton::Right, false);

    Player().CmdSetProperties(false, true);
    Click(MouseButton::Right);
    EXPECT_EQ(editCount, 0);
    // The refusal is not silent: the player is told, within some frames.
    EXPECT_TRUE(StepUntil([] { return Hub().IsNotificationShown(); }, 60));

    Player().CmdSetProperties(true, true);
    // The aim has not changed, so this edit shows that the missing right was what stopped the one
    // before.
    Click(MouseButton::Right);
    EXPECT_EQ(editCount, 1);
}

TEST_F(BuildingTest, TheMenuKeepsItsKeysAndClicksFromTheWorld) {
    LookAt(groundAhead);
    for (const Key key : {Key::Escape, Key::Tab}) {
        Tap(key);
        StepSeconds(0.5f);
        ASSERT_TRUE(Hub().menu->IsOpen());
        EXPECT_FALSE(Controls().IsCursorCaptured());
        // Walking with the menu open must not move the feet, which is checked at the end.
        Hold(Key::W, 0.5f);

        Hub().menu->showMenu = false;
        // The first click after the menu closes captures the cursor again and must not reach the
        // world, even when held for half a second.
        Send(MouseButton::Left, true);
        StepSeconds(0.5f);
        Send(MouseButton::Left, false);
        EXPECT_TRUE(Controls().IsCursorCaptured());
    }
    EXPECT_EQ(editCount, 0);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 0, 0.5f), 0.02f));
}

TEST_F(BuildingTest, PaintColoursTheBlockThatItPointsAt) {
    constexpr uint32_t kInk = 5;
    Put({0, 0, 3}, kStone);
    // Paint changes the block behind the face that is hit, whereas a material would fill the cell
    // before it.
    Use(BlockValue::Make(kPaint, kInk), {0.5f, 0.5f, 3});
    EXPECT_EQ(CellAt({0, 0, 3}), BlockValue::WithInk(kStone, kInk));
    EXPECT_EQ(CellAt({0, 0, 2}), BlockValue::kAir);
}

TEST_F(BuildingTest, AToolReachesPastAFlower) {
    constexpr uint32_t kFlower = 556;
    Put({0, 0, 3}, BlockValue::kTnt);
    Put({0, 0, 2}, kFlower);
    // Just below the top edge of the TNT, so the line of sight crosses the flower's cell on the
    // way. Lit TNT leaves its cell, which is why air means success.
    Use(kMatches, {0.5f, 0.95f, 3});
    EXPECT_EQ(CellAt({0, 0, 3}), BlockValue::kAir);
}

TEST_F(BuildingTest, ADoorBarsTheWayUntilItIsOpened) {
    Fill({-1, 0, 3}, {1, 2, 3}, kStone);
    // Leaves an opening one wide and two high in a wall of three by three.
    Fill({0, 0, 3}, {0, 1, 3}, BlockValue::kAir);
    Use(kDoor, groundAhead);
    // The door was placed at the foot of the opening but must fill the upper cell as well.
    ASSERT_EQ(BlockValue::IdOf(CellAt({0, 1, 3})), kDoor);
    LookAt({0.5f, 1.5f, 9});
    Hold(Key::W, 1);
    EXPECT_LT(Feet().z, 3.7f);

    // Stone is in hand, yet using it on a door opens the door instead of placing a block.
    Use(kStone, {0.5f, 1.4f, 9});
    EXPECT_TRUE(BlockValue::VariantOf(CellAt({0, 0, 3})) & Door::kOpen);
    Hold(Key::W, 1);
    EXPECT_GT(Feet().z, 7);
}

TEST_F(BuildingTest, MatchesLightTntAndNothingElse) {
    // A cube of 11 cells a side, with the TNT to come in its centre at 0, 5, 11. The matches must
    // leave its stone as it is.
    Fill({-5, 0, 6}, {5, 10, 16}, kStone);
    Use(kMatches, {0.5f, 1.5f, 6});
    EXPECT_EQ(CellAt({0, 1, 6}), kStone);
    Fill({0, 5, 6}, {0, 5, 10}, BlockValue::kAir);
    Put({0, 5, 11}, BlockValue::kTnt);
    FlyTo(origin + Vector3(0.5f, 4, 2.5f));

    Use(kMatches, {0.5f, 5.5f, 11});
    EXPECT_EQ(CellAt({0, 5, 11}), BlockValue::kAir);
    // The shaft is closed again before the TNT goes off, so that the blast meets stone on all
    // sides.
    Fill({0, 5, 6}, {0, 5, 10}, kStone);
    ASSERT_TRUE(StepUntil([&] { return CellAt({0, 5, 12}) == BlockValue::kAir; }));

    int gone = 0;
    for (int cell = 0; cell < 11 * 11 * 11; ++cell) {
        // Splits the index into x, y and z: cell 665 gives 5 - 5, 60 % 11 and 5 + 6, the centre 0,
        // 5, 11.
        gone += CellAt(ToFloat(Vector3Int(cell % 11 - 5, cell / 11 % 11, cell / 121 + 6))) == BlockValue::kAir;
    }
    // Includes the cell of the TNT itself, which became air when it was lit.
    EXPECT_EQ(gone, 251);
}

TEST_F(BuildingTest, ALineFillsTheFlattenedRectangle) {
    Marker().lineMode = true;
    LookAt({0.5f, 0, 3.5f});
    Send(MouseButton::Right, true);
    LookAt({3.5f, 0, 5.5f});
    // From x 0 to 3 and z 3 to 5, both ends included, makes 4 times 3 markers. The last one is at
    // the corner aimed at.
    ASSERT_EQ(Marker().ActiveMarkers().size(), 12u);
    EXPECT_EQ(Marker().ActiveMarkers().back()->Position(), origin + Vector3(3.5f, 0.5f, 5.5f));
    Send(MouseButton::Right, false);
    EXPECT_TRUE(Marker().ActiveMarkers().empty());
}

TEST_F(BuildingTest, AFingertipLeansOnTheNearestCollidingNeighbour) {
    RaycastHit hit;
    RaycastHit hitSub;
    const auto touch = [&](Vector3 place) {
        return Marker().GetNearestAttach(Terrain(), {origin + place, Vector3::Forward()}, hit, hitSub, 16) != nullptr;
    };
    Put({1, 0, 3}, kStone);
    // The stone's side is 0.1 away and the ground 0.4, so the side wins. From x 0.1 the stone is
    // 0.9 away and the ground is nearer.
    EXPECT_TRUE(touch({0.9f, 0.4f, 3.5f}));
    EXPECT_EQ(hit.normal, Vector3::Left());
    EXPECT_TRUE(touch({0.1f, 0.4f, 3.5f}));
    EXPECT_EQ(hit.normal, Vector3::Up());
    EXPECT_FALSE(touch({0.5f, 3.5f, 3.5f}));
}

TEST_F(BuildingTest, ThePlayerKeepsItsNameAndIdentityUnlessTheFileIsDamaged) {
    const std::string identity = Player().playerUID;
    EXPECT_TRUE(Guid::Parse(identity));
    EXPECT_EQ(Player().UserName(), "Undefined");
    Player().SetUserName("Zoë");
    Player().SavePlayer();

    // A fresh launch has to read the name and identity back from the file.
    Launch();
    EnterWorld("Test");
    EXPECT_EQ(Player().UserName(), "Zoë");
    EXPECT_EQ(Player().playerUID.Get(), identity);

    const std::string path = KVCommon::ApplicationStorage::PersistentDataPath() + "/playerConfigs/player0.bv2player";
    TemplatesDatabase::ValuesDictionary malformed;
    malformed.SetValue("PlayerName", std::string("Zoë"));
    malformed.SetValue("PlayerUID", std::string("not-an-identity"));
    // A file with a bad identity keeps its name; the identity is replaced by a valid one, which is
    // also written back.
    ReplaceFile(path, malformed.SaveToBytes());
    Player().LoadPlayer();
    EXPECT_EQ(Player().UserName(), "Zoë");
    EXPECT_TRUE(Guid::Parse(Player().playerUID.Get()));
    TemplatesDatabase::ValuesDictionary written;
    written.LoadFromBytes(KVCommon::ApplicationStorage::ReadAllBytes(path));
    EXPECT_EQ(written.GetValue("PlayerUID", std::string()), Player().playerUID.Get());

    // A file that cannot be parsed at all loses both the name and the identity.
    ReplaceFile(path, Bytes{'<'});
    Player().LoadPlayer();
    EXPECT_EQ(Player().UserName(), "Undefined");
    EXPECT_NE(Player().playerUID.Get(), identity);

    // A file is read only if it can be written again with the identity that it lacks.
    using TemplatesDatabase::ValuesDictionary;
    // With one entry to spare the missing identity still fits, so the file is accepted and its
    // name kept. A full file has no room for it, and the player starts as "Undefined".
    for (const size_t entries : {ValuesDictionary::kMaxEntries - 1, ValuesDictionary::kMaxEntries}) {
        SCOPED_TRACE(entries);
        ValuesDictionary crowded;
        crowded.SetValue("PlayerName", std::string("Zoë"));
        // Counts from 1 because the name already takes one entry, which brings the total to
        // exactly `entries`.
        for (size_t key = 1; key < entries; ++key) {
            crowded.SetValue(fmt::format("Unknown{}", key), 1);
        }
        ReplaceFile(path, crowded.SaveToBytes());
        Player().LoadPlayer();
        const std::string uid = Player().playerUID.Get();
        // Loading a second time gives the same identity only if the first load stored it.
        Player().LoadPlayer();
        EXPECT_EQ(Player().playerUID.Get(), uid) << "the identity was written";
        EXPECT_EQ(Player().UserName(), entries < ValuesDictionary::kMaxEntries ? "Zoë" : "Undefined");
    }
}

using HostedPlayerTest = GameTest;

TEST_F(HostedPlayerTest, TheServerSpawnsOnlyKnownThingsAtRealPlacesForThoseWhoMayBuild) {
    Launch();
    CreateWorld("Test");
    // The lobby is opened before the world is entered, so that the player is on a server.
    Hub().StartLANLobby();
    EnterWorld("Test");
    ASSERT_TRUE(Player().IsServer());
    const Template& tnt = Materials::Instance()->TypeOf(PlayingTest::kMatches).chunkLocalPrefabs.front();
    const Node& root = Player().GetScene().Root();
    const size_t before = root.GetComponentsInChildren<NetworkIdentity>().size();

    // Three requests to be refused: an unknown template, a place at infinite height, and a valid
    // spawn by a player without the right to build.
    Player().SpawnBlockPrefab({"Stranger", [](Node&) {}}, {0, 99, 0});
    Player().SpawnBlockPrefab(tnt, {0, kInfinity, 0});
    Player().CmdSetProperties(false, true);
    Player().SpawnBlockPrefab(tnt, {0, 99, 0});
    Step(2);
    EXPECT_EQ(root.GetComponentsInChildren<NetworkIdentity>().size(), before);

    Player().CmdSetProperties(true, true);
    // The same request as the last refused one, now with the right, so exactly one more networked
    // object must appear.
    Player().SpawnBlockPrefab(tnt, {0, 99, 0});
    Step(2);
    EXPECT_EQ(root.GetComponentsInChildren<NetworkIdentity>().size(), before + 1);
}

TEST_F(HostedPlayerTest, AChangeCarriesOnlyItsVariablesInTheirOrder) {
    LaunchIntoFlatWorld();
    Player().headRot = 1.0f;
    Player().SetUserName("Al");
    NetWriter actual;
    // The mask 0x120 has bits 5 and 8 set, so two variables are asked for. The mask itself is
    // written first, as 64 bits, and their values follow with nothing in between.
    Player().WriteChangeState(actual, 0x120);

    NetWriter expected;
    NetWrite(expected, uint64_t{0x120});
    NetWrite(expected, 1.0f);
    NetWrite(expected, std::string("Al"));
    EXPECT_EQ(actual.Take(), expected.Take());
}

} // namespace
