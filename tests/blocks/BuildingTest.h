#pragma once

#include "blocks/circuits/ElectricGraph.h"
#include "support/world/WorldTest.h"

namespace Testing {

/// A flat world with circuits, edited the way a player does it.
class BuildingTest : public WorldTest {
protected:
    using Side = Brickvale::BlockBase::AttachmentPoint;

    /// The first free row.
    static constexpr float kFloor = kFlatGround + 1;
    /// A free cell on the ground, away from the chunk's borders.
    static constexpr Engine::Vector3 kSpot{8, kFloor, 8};

    BuildingTest() { StartWorld(); }

    /// Aims at one side of `cell` from inside it while looking along `look`, and places. Returns the cell's content.
    uint32_t Place(uint32_t value, Engine::Vector3 cell, Side side = Side::Bottom,
                   Engine::Vector3 look = Engine::Vector3::Forward()) {
        return Edit(materials.TypeOf(value), cell, side, look, true);
    }

    uint32_t Remove(Engine::Vector3 cell, Side side = Side::Bottom) {
        return Edit(terrain.GetBlockBase(cell), cell, side, Engine::Vector3::Forward(), false);
    }

    uint32_t Paint(Engine::Vector3 cell, uint32_t ink) {
        return Place(Brickvale::BlockValue::Make(Blocks::kPaint, ink), cell);
    }
    void Use(Engine::Vector3 cell) { terrain.GetBlockBase(cell).Trigger(terrain, cell); }

    /// What a peer does with a change that it receives.
    void Receive(Engine::Vector3 cell, uint32_t value) {
        materials.TypeOf(value).SetOrRemove(terrain, cell, value != 0);
        terrain.SetBlock(cell, value);
    }

    uint32_t VariantAt(Engine::Vector3 cell) const { return Brickvale::BlockValue::VariantOf(terrain.GetBlock(cell)); }
    uint32_t InkAt(Engine::Vector3 cell) const { return Brickvale::BlockValue::InkOf(terrain.GetBlockFull(cell)); }

    /// Lets the light settle, runs one tick of the circuits, and lets what that changed settle too.
    void Tick() {
        terrain.FinishPipelineDirect();
        graph.Simulate();
        terrain.FinishPipelineDirect();
    }

    Brickvale::ElectricGraph& graph = Brickvale::ElectricGraph::AddTo(terrain);

private:
    uint32_t Edit(const Brickvale::BlockBase& type, Engine::Vector3 cell, Side side, Engine::Vector3 look, bool add) {
        const Engine::Vector3 step = Brickvale::BlockBase::AttachOffset(side);
        const Engine::RaycastHit hit{.point = cell + (Engine::Vector3::One() + step) / 2, .normal = -step};
        type.SetOrRemove(terrain, cell, Engine::Ray(hit.point - look, look), hit, hit, add);
        return terrain.GetBlockFull(cell);
    }
};

} // namespace Testing
