/*
 * Keeps the enabled lights in the order of enabling and searches from the back for one that shares
 * a layer with the camera. Disabling the latest thus brings back the one before it.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace {

std::vector<Light*> gEnabled;

} // namespace

Light::~Light() {
    std::erase(gEnabled, this);
}

Light* Light::For(LayerMask cameraMask) {
    const auto shinesOnCamera = [cameraMask](const Light* light) { return (light->cullingMask & cameraMask) != 0; };
    const auto found = std::find_if(gEnabled.rbegin(), gEnabled.rend(), shinesOnCamera);
    return found == gEnabled.rend() ? nullptr : *found;
}

void Light::OnEnable() {
    gEnabled.push_back(this);
}

void Light::OnDisable() {
    std::erase(gEnabled, this);
}

} // namespace Engine
