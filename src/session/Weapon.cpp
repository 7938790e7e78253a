/*
 * Runs a gun as a state machine on an accumulated clock. Firing and reloading store the clock's
 * reading, and UpdateWeapon compares later readings with it to end the wait. Changes made here go
 * through SwitchState, which sets the state before raising the event, so a listener sees the new
 * one.
 */
#include "session/Weapon.h"

#include "engine/audio/Sound.h"
#include "presentation/KVAudioController.h"

using namespace Engine;

namespace Brickvale {

void Weapon::UpdateWeapon(float msec) {
    if (!weaponEnabled) {
        return;
    }
    mSec += msec;
    // At fireRate 10 the wait ends at the first update more than 0.1 s after the shot.
    if (weaponState == WeaponState::WaitingForRecover && mSec - lastShootTime > 1 / fireRate) {
        SwitchState(WeaponState::Ready);
    } else if (weaponState == WeaponState::Reloading && mSec - reloadStartTime > reloadDuration) {
        magazine = capacity;
        SwitchState(WeaponState::Ready);
    } else if (weaponState == WeaponState::Empty && autoReload) {
        Reload();
    }
}

bool Weapon::Fire() {
    if (weaponState == WeaponState::Empty && !emptySound) {
        emptySound = KVAudioController::PlaySoundAt(emptySoundName, GetNode().Position());
    }
    if (weaponState != WeaponState::Ready || !weaponEnabled) {
        return false;
    }
    lastShootTime = mSec;
    if (!unlimitedAmmo) {
        --magazine;
    }
    SwitchState(magazine != 0 ? WeaponState::WaitingForRecover : WeaponState::Empty);
    return true;
}

void Weapon::Released() {
    // Letting go can cut the wait short, so quick pulls may beat fireRate.
    if (recoverOnReleased && weaponState == WeaponState::WaitingForRecover) {
        SwitchState(WeaponState::Ready);
    }
    if (weaponState == WeaponState::Empty) {
        Reload();
    }
}

void Weapon::Reload() {
    if (weaponState == WeaponState::Reloading || !weaponEnabled) {
        return;
    }
    reloadStartTime = mSec;
    KVAudioController::PlaySoundAt(reloadSoundName, GetNode().Position());
    SwitchState(WeaponState::Reloading);
}

void Weapon::SwitchState(WeaponState newState) {
    weaponState = newState;
    StateChanged.Raise(*this);
}

} // namespace Brickvale
