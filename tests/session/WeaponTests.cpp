/*
 * Runs a Weapon by hand through firing, emptying and reloading, and checks that Weapons registers
 * one weapon for each ID. The fixture loads the real sound catalogue into an AudioDevice without
 * output, and counts each StateChanged event. Time passes for the weapon only as UpdateWeapon is
 * given it, so the tests choose exactly when it may fire again.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/core/Paths.h"
#include "session/Weapon.h"
#include "session/Weapons.h"
#include "support/EngineTest.h"

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using State = Weapon::WeaponState;

class WeaponTest : public EngineTest {
protected:
    WeaponTest() : audio(app.AddDevice<AudioDevice>(AudioOutput::None)) {
        for (AudioItem& item : ReadAudioCatalogue(AssetPath("audio/items.json"))) {
            item.OpenClips(AssetPath("sounds"));
            audio.AddItem(std::move(item));
        }
        weapon.StateChanged.Subscribe(root, [this](Weapon&) { ++changes; });
    }

    size_t Playing(std::string_view name) const {
        // An entry of Sounds may be null, and is skipped before its name is asked for.
        return static_cast<size_t>(
            std::ranges::count_if(audio.Sounds(), [&](const auto& sound) { return sound && sound->Name() == name; }));
    }

    // Members are made in the order of their declaration, so the audio device is there before the
    // weapon is.
    AudioDevice& audio;
    Weapon& weapon = root.AddChild("Gun").AddComponent<Weapon>();
    int changes = 0;
};

TEST_F(WeaponTest, FiresAMagazineAtItsRateThenClicksAndReloads) {
    int shots = 0;
    // 32 shots, each four ticks after the one before, need 31 * 4 + 1 = 125 ticks. The bound of
    // 400 ends the loop if the weapon never runs empty.
    for (int tick = 0; tick < 400 && weapon.weaponState != State::Empty; ++tick) {
        shots += weapon.Fire() ? 1 : 0;
        weapon.UpdateWeapon(0.03f);
    }
    EXPECT_EQ(shots, 32);
    // At most one shot in a tenth of a second, and so one in every fourth tick.
    EXPECT_NEAR(weapon.mSec, 31 * 0.12f + 0.03f, 0.01f) << "The last tick comes after the last shot";
    EXPECT_EQ(weapon.magazine, 0);

    EXPECT_FALSE(weapon.Fire());
    EXPECT_FALSE(weapon.Fire());
    Step();
    EXPECT_EQ(Playing("empty"), 1u) << "A click that still plays is not repeated";

    weapon.Released();
    EXPECT_EQ(weapon.weaponState, State::Reloading);
    EXPECT_EQ(Playing("clipin"), 1u);
    // The reload is still going on after 1.9 seconds and is over after 2.1.
    weapon.UpdateWeapon(1.9f);
    EXPECT_FALSE(weapon.Fire());
    weapon.UpdateWeapon(0.2f);
    EXPECT_EQ(weapon.weaponState, State::Ready);
    EXPECT_EQ(weapon.magazine, 32);
    // There are 32 changes by shots, the last of them straight to Empty, 31 back to Ready between
    // them, one to Reloading and one to Ready again, which makes 65.
    EXPECT_EQ(changes, 32 + 32 + 1);
}

TEST_F(WeaponTest, ReleasingReadiesAtOnceWhereItMayAndEmptyReloadsByItselfWhereItMay) {
    weapon.recoverOnReleased = true;
    EXPECT_TRUE(weapon.Fire());
    EXPECT_FALSE(weapon.Fire());
    weapon.Released();
    EXPECT_TRUE(weapon.Fire());

    weapon.autoReload = true;
    weapon.magazine = 1;
    // No time has passed since the last shot, so only this release lets the weapon fire its one
    // remaining round.
    weapon.Released();
    EXPECT_TRUE(weapon.Fire());
    EXPECT_EQ(weapon.weaponState, State::Empty);
    weapon.UpdateWeapon(0.01f);
    EXPECT_EQ(weapon.weaponState, State::Reloading);

    weapon.weaponEnabled = false;
    // Five seconds would be more than enough to end the reload if the clock ran.
    weapon.UpdateWeapon(5);
    EXPECT_EQ(weapon.weaponState, State::Reloading) << "A disabled weapon's clock stands still";
}

TEST(Weapons, TheFirstOfTwoWithOneIdKeepsItAtEachCompilation) {
    LogCapture log;
    Application app;
    Node& rack = app.GetScene().Root().AddChild("Rack", [](Node& node) {
        for (const char* name : {"First", "Second", "Third"}) {
            node.AddChild(name).AddComponent<Weapon>().weaponID = name == std::string_view("Third") ? 2 : 1;
        }
        node.AddComponent<Weapons>();
    });
    app.Step(0.02f);
    const Weapons& registry = *rack.GetComponent<Weapons>();
    ASSERT_EQ(registry.mWeapons.size(), 2u);
    EXPECT_EQ(registry.mWeapons.at(1)->GetNode().name, "First");
    // The message comes twice because the registry is compiled twice by the end of the first step,
    // and First must win both times.
    EXPECT_EQ(
        log.Count("Weapon with ID : 1 already defined by Weapon : First. Ignoring definition for : Second. Fix it!!!"),
        2u);
    EXPECT_EQ(Weapons::GetWeaponFromTransform(*rack.Find("Third")), registry.mWeapons.at(2));
}

} // namespace
