/*
 * Keeps one list of the enabled groups for all nodes, from which `AlphaOf` multiplies those that
 * hold a node: 0.5 within 0.4 gives 0.2.
 */
#include "engine/render/AlphaGroup.h"

#include <vector>

namespace Engine {
namespace {

std::vector<const AlphaGroup*> gEnabled;

} // namespace

AlphaGroup::~AlphaGroup() {
    // Does nothing if `OnDisable` has already removed it.
    std::erase(gEnabled, this);
}

float AlphaGroup::AlphaOf(const Node& node) {
    float product = 1;
    for (const AlphaGroup* group : gEnabled) {
        if (group->alpha < 1 && node.IsWithin(group->GetNode())) {
            product *= Clamp01(group->alpha);
        }
    }
    return product;
}

void AlphaGroup::OnEnable() {
    gEnabled.push_back(this);
}

void AlphaGroup::OnDisable() {
    std::erase(gEnabled, this);
}

} // namespace Engine
