/*
 * Builds a map from id to weapon out of the node's direct children and feeds the frame time to the
 * weapons in it. Compile runs at creation and again at start, so it clears the map first.
 */
#include "session/Weapons.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "session/Weapon.h"

using namespace Engine;

namespace Brickvale {

void Weapons::Compile() {
    Log::Info("Compile Weapons");
    mWeapons.clear();
    for (const Node* child : GetNode().Children()) {
        // Children inactive at this moment are passed over and claim no id.
        Weapon* weapon = child->IsActive() ? child->GetComponent<Weapon>() : nullptr;
        if (!weapon) {
            continue;
        }
        // try_emplace leaves an existing entry alone and returns it, which gives the message the
        // first owner.
        const auto [entry, added] = mWeapons.try_emplace(weapon->weaponID, weapon);
        if (!added) {
            Log::Error("Weapon with ID : {} already defined by Weapon : {}. Ignoring definition for : {}. Fix it!!!",
                       weapon->weaponID, entry->second ? entry->second->GetNode().name : "", child->name);
        }
    }
}

Weapon* Weapons::GetWeaponFromTransform(const Node& node) {
    return node.GetComponentInParents<Weapon>(Inactive::Include);
}

void Weapons::OnUpdate() {
    for (const auto& [id, weapon] : mWeapons) {
        if (weapon) {
            weapon->UpdateWeapon(Time::Delta());
        }
    }
}

} // namespace Brickvale
