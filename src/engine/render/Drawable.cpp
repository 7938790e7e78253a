/*
 * Keeps the list of drawables that show, and the handling of materials and bounds that all of them
 * share. Enabling appends to the list; disabling or destroying removes in constant time, since
 * each drawable remembers its own index.
 */
#include "engine/render/Drawable.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {
namespace {

// The entry at index i has `mListIndex` i; whatever moves an entry must update both.
std::vector<Drawable*> gShowing;
uint64_t gLastSerial = 0;

} // namespace

Drawable::Drawable() : mSerial(++gLastSerial) {}

Drawable::~Drawable() {
    Unlist();
}

std::shared_ptr<Material> Drawable::GetMaterial() const {
    return materials.empty() ? nullptr : materials.front();
}

void Drawable::SetMaterial(std::shared_ptr<Material> material) {
    if (materials.empty()) {
        materials.emplace_back();
    }
    materials.front() = std::move(material);
}

std::shared_ptr<Material> Drawable::MakeMaterialPrivate() {
    BV_ASSERT(GetMaterial() != nullptr);
    // Others that share the old material keep it unchanged.
    SetMaterial(GetMaterial()->Copy());
    return GetMaterial();
}

Bounds Drawable::WorldBounds() {
    const Vector3 position = GetNode().Position();
    // Geometry depends on a viewer, so this poses as a camera one unit behind the node. A subclass
    // may rebuild its mesh in this call.
    const Geometry geometry =
        Prepare({position + Vector3::Back(), Vector3::Right(), Vector3::Up(), Vector3::Forward()});
    if (!geometry.mesh || geometry.mesh->VertexCount() == 0) {
        return {position, position};
    }
    return geometry.mesh->LocalBounds().Transformed(geometry.toWorld);
}

std::span<Drawable* const> Drawable::All() {
    return gShowing;
}

void Drawable::OnEnable() {
    mListIndex = gShowing.size();
    gShowing.push_back(this);
}

void Drawable::OnDisable() {
    Unlist();
}

void Drawable::Unlist() {
    if (mListIndex == kNotListed) {
        return;
    }
    // The last entry fills the gap. If this is itself the last, both lines write to itself, so the
    // index may be reset only after them.
    gShowing[mListIndex] = gShowing.back();
    gShowing[mListIndex]->mListIndex = mListIndex;
    gShowing.pop_back();
    mListIndex = kNotListed;
}

} // namespace Engine
