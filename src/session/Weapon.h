#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"

#include <cstdint>
#include <string>

namespace Engine {
class Sound;
}

namespace Brickvale {

/// A gun's magazine, rate of fire and reloading. Its clock runs only as `UpdateWeapon` advances it, in seconds; the
/// registry `Weapons` does that once a frame. Main thread only.
///
///     Ready -(Fire, shots left)-> WaitingForRecover -(a shot's interval, or Released with recoverOnReleased)-> Ready
///     Ready -(Fire, last shot)-> Empty -(Released, or UpdateWeapon with autoReload)-> Reloading -(reloadDuration)->
///     Ready
class Weapon final : public Engine::Component {
public:
    enum class WeaponState : int32_t { Ready, WaitingForRecover, Empty, EmptyNoAmmo, Reloading };

    int weaponTypeID = 0;
    /// Names it in `Weapons`.
    int weaponID = 0;
    WeaponState weaponState = WeaponState::Ready;
    /// Shots a second.
    float fireRate = 10;
    int bulletsPerShoot = 1;
    int magazine = 32;
    int capacity = 32;
    float damageMultiplier = 1;
    float accurracy = 1;
    /// Seconds.
    float reloadDuration = 2;
    bool recoverOnReleased = false;
    bool autoReload = false;
    bool weaponEnabled = true;
    bool unlimitedAmmo = false;
    std::string shootSoundName;
    std::string hitSoundName;
    std::string emptySoundName = "empty";
    std::string reloadSoundName = "clipin";
    /// Where shots leave the barrel, and where a hand holds it.
    Engine::Ref<Engine::Node> ShootOutput;
    Engine::Ref<Engine::Node> WeaponHandle;
    Engine::Ref<Engine::Node> weaponModel;
    Engine::Template trailPrefab;
    /// On the weapon's clock.
    float lastShootTime = 0;
    float reloadStartTime = 0;
    float mSec = 0;

    /// After every change of state.
    Engine::Event<Weapon&> StateChanged;

    void UpdateWeapon(float msec);
    /// Whether a shot went off. An empty weapon clicks.
    bool Fire();
    void Released();
    /// Refills the magazine after `reloadDuration`; ignored while reloading or disabled.
    void Reload();
    void SwitchState(WeaponState newState);

private:
    Engine::Ref<Engine::Sound> emptySound;
};

} // namespace Brickvale
