/*
 * Runs a host in a live world and lets scripted guests send it edits, actions, prefabs and
 * pictures, then checks what the host accepts, passes on, saves or shows. Host opens the LAN
 * lobby, creates and enters the world, and ties the guests to the frame loop, so it comes before
 * the first Join. Join and Send step the game a few frames, because a message needs frames to
 * reach the host and to be relayed before a test may look at the terrain or at another guest's
 * mail.
 */
#include "engine/formats/Image.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "net/BrickvaleNetManager.h"
#include "net/screens/PlayerButtonLogic.h"
#include "net/screens/SessionOverviewLogic.h"
#include "session/PlayerAnimator.h"
#include "support/game/GameTest.h"
#include "support/menus/MenuDriver.h"
#include "support/network/BareGuest.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "world/materials/Materials.h"

#include <gmock/gmock.h>

#include <list>

using namespace Brickvale;
using namespace BrickvaleNetwork;
using namespace Engine;
using namespace Testing;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

/// A host in a running world, with guests that send what no real game would.
class Hosting : public GameTest {
protected:
    // Join hands out references into this container, and a list keeps them valid while more guests
    // are added. Removing a guest ends the reference to it.
    std::list<BareGuest> guests;
    Subscriber pump;

    void Host(TerrainGenerationType generator = TerrainGenerationType::TG_FlatLand) {
        Launch();
        // The list is walked afresh at each frame, so guests who join later are pumped without
        // another subscription.
        Application::Current().FrameStarted.Subscribe(pump,
                                                      [this] { std::ranges::for_each(guests, &BareGuest::Pump); });
        Hub().StartLANLobby();
        CreateWorld("Test", generator);
        EnterWorld("Test");
    }

    BareGuest& Join(bool wantsPlayer = true) {
        BareGuest& guest = guests.emplace_back(setup.deployment.port, wantsPlayer);
        // The frames let the guest connect and, if it wants one, get its player.
        Step(10);
        return guest;
    }

    void Send(BareGuest& guest, const auto& message) {
        guest.Send(message);
        Step(4);
    }

    static BrickvaleNetManager& Network() { return *BrickvaleNetManager::Instance(); }
    static Vector3 Air(float x, float z = 0.5f) { return {x, 400.5f, z}; }
    // Each step of the lookup is dereferenced unchecked, so the guest must already have a player;
    // one that joined with wantsPlayer false has none to find.
    static PlayerLogic& PlayerOf(const BareGuest& guest) {
        return *Network().Server().FindObject(guest.PlayerId())->GetNode().GetComponent<PlayerLogic>();
    }
};

TEST_F(Hosting, EditsReachEverybodyButTheirSenderWithoutWhatIsUnsound) {
    Host();
    BareGuest& ann = Join();
    BareGuest& bo = Join();
    EXPECT_THAT(bo.Take<LevelLoadedMessage>(), SizeIs(1));
    constexpr uint32_t kInked = 0x07000040;
    // Seven changes, of which three are sound: the inked block and the two at Air(2). The others
    // carry a material at the limit, which is one too high, or a place that is NaN, infinite or
    // far outside the world.
    Send(ann, BulkBlockChangeMessage{{{Air(1), kInked},
                                      {Air(2), 1},
                                      {Air(2), 0},
                                      {Air(3), Materials::MAXMATERIALS},
                                      {Air(NAN), 1},
                                      {Air(1e9f), 1},
                                      {{4, INFINITY, 0}, 1}}});

    EXPECT_EQ(Terrain().GetBlockFull(Air(1)), kInked);
    // Changes apply in the order of the message, so the 0 that follows the 1 at the same place
    // wins.
    EXPECT_EQ(Terrain().GetBlockFull(Air(2)), 0u);
    EXPECT_EQ(Terrain().GetBlockFull(Air(3)), 0u);
    EXPECT_THAT(ann.Take<BulkBlockChangeMessage>(), IsEmpty());
    const auto relayed = bo.Take<BulkBlockChangeMessage>();
    ASSERT_THAT(relayed, SizeIs(1));
    // The relayed message holds the sound changes alone, including both for Air(2): the host
    // filters but does not merge them.
    EXPECT_THAT(relayed[0].modifiedBlocks, SizeIs(3));
}

TEST_F(Hosting, NeitherKindOfEditPassesWithoutTheRightToBuild) {
    Host();
    BareGuest& restricted = Join();
    BareGuest& lurker = Join(false);
    const PlayerActionMessage action{.pos = Air(5), .blockID = 1};
    // The first argument is the right to build, which line by line decides the outcome here; the
    // lurker lacks it for another reason, having no player at all.
    PlayerOf(restricted).CmdSetProperties(false, true);
    for (BareGuest* guest : {&restricted, &lurker}) {
        Send(*guest, BulkBlockChangeMessage{{{Air(1), 1}}});
        Send(*guest, action);
    }
    // The lurker would have seen the restricted guest's action, had the host relayed it.
    EXPECT_THAT(lurker.Take<PlayerActionMessage>(), IsEmpty());
    EXPECT_EQ(Terrain().GetBlock(Air(1)), 0u);

    PlayerOf(restricted).CmdSetProperties(true, true);
    Send(restricted, action);
    // Unlike a bulk change, an action that the host accepts also comes back to its sender.
    EXPECT_THAT(restricted.Take<PlayerActionMessage>(), SizeIs(1));
    // An action's block lies half a unit further along each axis than its position: from (5,
    // 400.5, 0.5) the test reads at (5.5, 401, 1).
    EXPECT_EQ(Terrain().GetBlock(action.pos + Vector3::One() * 0.5f), 1u);
}

TEST_F(Hosting, WhatAQuickGuestBuildsWhileTheHostStillLoadsIsKept) {
    Host();
    BareGuest& guest = Join();
    Hub().GotoPlayerLobby();
    // No world is entered at this moment, so this edit is expected to be lost, as the 0 at Air(1)
    // shows below.
    Send(guest, BulkBlockChangeMessage{{{Air(1), 1}}});

    // Without time for each cycle the loading stretches over more frames. The test needs a moment
    // at which the terrain is initialized but the game not yet entered, and the two asserts make
    // sure that it was met.
    Terrain().perCycleLoadingTime = 0.0f;
    Hub().LoadSlot("Test");
    ASSERT_TRUE(StepUntil([] { return Terrain().IsInitialized(); }));
    ASSERT_FALSE(Hub().InGame());
    guest.Send(BulkBlockChangeMessage{{{Air(2), 1}}});
    // Pumped by hand, so as not to wait for the next frame, by which the loading could have moved
    // on.
    guest.Pump();
    Step(4);
    EXPECT_EQ(Terrain().GetBlock(Air(1)), 0u);
    EXPECT_EQ(Terrain().GetBlock(Air(2)), 1u);
}

TEST_F(Hosting, GuestsCannotSwellTheWorldWithRecordsOrBreakItFromFarOutside) {
    Host();
    PlayerLogic& rogue = PlayerOf(Join());
    for (const Template& prefab : Network().spawnPrefabs) {
        // 3e38 is close to the largest float, so sums and squares of it overflow to infinity; the
        // same goes for the length of the rotation passed below.
        for (const Vector3 place : {Vector3::One() * 3e38f, Vector3::One() * -9e8f, Vector3(0, 3e38f, 0)}) {
            rogue.SpawnBlockPrefab(prefab, place, {3e38f, 0, 0, 3e38f});
        }
    }
    StepSeconds(10);
    for (int i = 0; i < 2000; ++i) {
        // A fresh id each time makes the host take the same player for 2000 different ones.
        rogue.playerUID = Guid::Random().ToString();
        Hub().SyncPlayerDataToProject(rogue);
    }
    Hub().SaveGame();
    EnterWorld("Test");
    // The count is read after saving and entering again, so it is what the stored world holds. The
    // host's own record has to survive the limit.
    EXPECT_LT(Hub().info.playerData.Count(), 1100u);
    EXPECT_TRUE(Hub().info.playerData.Contains(Player().playerUID));
}

TEST_F(Hosting, FarEditsAreKeptWhileTheChunksForcedInStayFew) {
    Host();
    BareGuest& guest = Join();
    const size_t resident = Terrain().chunkHashMap.Count();
    BulkBlockChangeMessage scattered;
    // The edits lie 1000 units apart, from x = 1000 to 40000, so hardly two of them can share a
    // chunk.
    for (int i = 1; i <= 40; ++i) {
        scattered.modifiedBlocks.push_back({Air(1000.0f * static_cast<float>(i)), 1});
    }
    Send(guest, scattered);
    // Sent as one message, the far edits bring in no chunk at all; sent one by one below, they may
    // bring in some, but fewer than 500.
    EXPECT_EQ(Terrain().chunkHashMap.Count(), resident);

    for (const auto& change : scattered.modifiedBlocks) {
        Send(guest, BulkBlockChangeMessage{{change}});
    }
    EXPECT_LT(Terrain().chunkHashMap.Count(), resident + 500);
    FlyTo(Air(1000));
    EXPECT_EQ(Terrain().GetBlock(Air(1000)), 1u);
}

TEST_F(Hosting, LandThatAFarGuestEditsKeepsItsTrees) {
    Host(TerrainGenerationType::TG_Biome);
    // Reads a block of 48 by 48 columns, 400 cells high, around the centre: x and z run from -24
    // to 23, y from 0 to 399. The edit at height 400.5 lies just above it, so the cells before and
    // after can be compared as a whole.
    const auto cellsAround = [](Vector3 center) {
        std::vector<uint32_t> cells;
        for (int i = 0; i < 48 * 48 * 400; ++i) {
            cells.push_back(Terrain().GetBlockFull(ToFloat(Vector3Int(i % 48 - 24, i / (48 * 48), i / 48 % 48 - 24)) +
                                                   Vector3(center.x, 0, center.z)));
        }
        return cells;
    };
    const Vector3 far = Air(2008, 2008);
    FlyTo(far);
    const std::vector<uint32_t> untouched = cellsAround(far);
    // The host leaves again, so that the guest's edit falls on land far from the host.
    FlyTo(Air(0));

    Send(Join(), BulkBlockChangeMessage{{{far, 1}}});
    Hub().SaveGame();
    EnterWorld("Test");
    FlyTo(far);
    EXPECT_EQ(Terrain().GetBlock(far), 1u);
    EXPECT_TRUE(cellsAround(far) == untouched);
}

TEST_F(Hosting, AGuestsBodyIsHiddenWhileTheHostLooksOutOfIt) {
    Host();
    const PlayerLogic& guest = PlayerOf(Join());
    const Drawable& part = *guest.animator->GetNode().GetComponentInChildren<Drawable>();
    for (const float distance : {0.0f, 2.0f}) {
        // At distance 0 the guest's body stands exactly where the host does; two units ahead it
        // must be drawn again.
        guest.GetNode().SetPosition(Player().GetNode().Position() + Vector3::Forward() * distance);
        Step();
        EXPECT_EQ(part.IsEnabled(), distance > 0.0f);
    }
}

TEST_F(Hosting, PicturesAreKeptOnlyUnderTheirSenderAndShownOnlyToTheHost) {
    Host();
    BareGuest& ann = Join();
    BareGuest& bo = Join();
    // Ann signs the picture with Bo's id; the host must file it under the connection it came from.
    const ScreenshotMessage picture{bo.PlayerId(), 0, Bytes{1, 2, 3}};
    Send(ann, picture);
    // While the host has remote view switched off, nothing is kept.
    EXPECT_THAT(Network().RemoteViews(), IsEmpty());

    Hub().remoteView = true;
    Send(ann, picture);
    EXPECT_FALSE(Network().RemoteViews().contains(bo.PlayerId()));
    // One byte above the limit. The message is long, so it gets 60 frames to arrive, and the
    // earlier picture must still be there afterwards.
    ann.Send(ScreenshotMessage{0, 0, Bytes(BrickvaleNetManager::kLargestPicture + 1)});
    Step(60);
    EXPECT_EQ(Network().RemoteViews().at(ann.PlayerId()), picture.imgData);
    Send(bo, ScreenshotMessage{ann.PlayerId()});
    EXPECT_THAT(bo.Take<ScreenshotMessage>(), IsEmpty());

    // Copied first, because removing the guest from the list destroys the object that ann refers
    // to.
    const NetId gone = ann.PlayerId();
    guests.pop_front();
    Step(4);
    EXPECT_FALSE(Network().RemoteViews().contains(gone));
}

TEST_F(Hosting, TheOverviewFollowsThePlayersAndRefusesHugePictures) {
    Host();
    Join();
    BareGuest& bo = Join();
    Tap(Key::Escape);
    Menu::Click("Players");
    auto& overview = *Hub().menuLogic->CurPanel()->GetComponent<SessionOverviewLogic>();
    // Slot 0 is the host, and the guests follow in the order they joined, so slot 2 is Bo.
    const auto select = [&](size_t slot) {
        overview.playerButtons[slot]->GetButton().Click();
        Step();
    };
    select(0);
    EXPECT_FALSE(Menu::IsAvailable("Jump"));
    // The switch for all takes the right to build from the guests and leaves the host's own.
    Menu::Click("GlobalBuild");
    EXPECT_TRUE(Player().canBuild);
    EXPECT_FALSE(PlayerOf(bo).canBuild);

    select(2);
    Menu::Click("RemoteView");
    // The order matters: the first picture is shown, the second is one pixel too wide and must
    // leave the first in place, hence 64 both times.
    for (const int width : {64, SessionOverviewLogic::kLargestViewSide + 1}) {
        bo.Send(ScreenshotMessage{.imgData = EncodeJpeg(Image(width, 8), 75)});
        StepSeconds(1.1f);
        EXPECT_EQ(overview.prevImageMat->MainTexture()->Width(), 64);
    }

    guests.pop_front();
    Step(4);
    // Bo has moved up from slot 2 to slot 1, and the selection has gone with him.
    EXPECT_EQ(overview.playerButtons[1]->GetButton().ButState(), KVButtonLogic::State::Selected);
    guests.clear();
    Step(4);
    EXPECT_FALSE(Menu::IsAvailable("Jump"));
    EXPECT_EQ(overview.playerButtons[1]->GetButton().ButState(), KVButtonLogic::State::Disabled);
}

} // namespace
