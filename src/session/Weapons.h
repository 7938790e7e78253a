#pragma once

#include "engine/core/Singleton.h"

#include <map>

namespace Brickvale {

class Weapon;

/// The weapons on the active children of its node, by `weaponID`, whose clocks it advances every frame.
class Weapons final : public Engine::Singleton<Weapons> {
public:
    std::map<int, Engine::Ref<Weapon>> mWeapons;

    /// Registers the weapons anew. Of two with one id, the first child keeps it, and the second is refused with an
    /// error.
    void Compile();
    /// The weapon on the node or above it, or null.
    static Weapon* GetWeaponFromTransform(const Engine::Node& node);

private:
    void OnCreate() override { Compile(); }
    void OnStart() override { Compile(); }
    void OnUpdate() override;
};

} // namespace Brickvale
