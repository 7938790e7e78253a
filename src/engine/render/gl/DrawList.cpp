#include "engine/render/gl/DrawList.h"

#include "engine/render/AlphaGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Occluder.h"

#include <algorithm>
#include <tuple>

namespace Engine {
namespace {

/// Calls `take` with an item for each sub-mesh of the drawable that has something to show, unless `mayShow` finds
/// from the drawable's bounds alone that none of them can be.
template <typename MayShow, typename Take>
void ForEachItem(Drawable& drawable, const Viewpoint& viewpoint, MayShow mayShow, Take take) {
    const float groupAlpha = AlphaGroup::AlphaOf(drawable.GetNode());
    if (groupAlpha <= 0) {
        return;
    }
    DrawItem item{.geometry = drawable.Prepare(viewpoint), .drawable = &drawable};
    const Mesh* mesh = item.geometry.mesh;
    if (!mesh || drawable.materials.empty()) {
        return;
    }
    item.geometry.tint.a *= groupAlpha;
    item.bounds = mesh->LocalBounds().Transformed(item.geometry.toWorld);
    if (!mayShow(item)) {
        return;
    }
    for (; item.subMesh < mesh->SubMeshCount(); ++item.subMesh) {
        item.material = drawable.materials[std::min(item.subMesh, drawable.materials.size() - 1)].get();
        if (item.material && item.material->shader && mesh->IndexCount(item.subMesh) > 0) {
            item.faded = groupAlpha < 1 && item.material->blend == BlendMode::Opaque;
            item.queue = item.material->renderQueue;
            take(item);
        }
    }
}

/// The screen layer is not culled.
constexpr auto kAnywhere = [](const DrawItem&) { return true; };

bool CastsShadow(const DrawItem& item) {
    return item.drawable->shadowCasting != ShadowCasting::Off && item.queue <= RenderQueue::kLastOpaque &&
           !item.material->inSky && !item.faded;
}

bool NearFirst(const DrawItem& a, const DrawItem& b) {
    const auto key = [](const DrawItem& item) {
        return std::tuple(item.queue, item.distance, item.drawable->Serial(), item.subMesh);
    };
    return key(a) < key(b);
}

bool FarFirst(const DrawItem& a, const DrawItem& b) {
    const auto key = [](const DrawItem& item) {
        return std::tuple(item.queue, item.drawable->sortingOrder, -item.distance, item.drawable->Serial(),
                          item.subMesh);
    };
    return key(a) < key(b);
}

} // namespace

void DrawList::Gather(std::span<const View> views, LayerMask layers, bool withShadowCasters, Occluder* occluder) {
    Clear();
    const Viewpoint viewpoint = views.front().GetViewpoint();
    const Frustum left(views.front().ViewProjection());
    const Frustum right(views.back().ViewProjection());
    const Frustum skyFrustum(views.front().ForSky().ViewProjection());
    const bool stereo = views.size() > 1;
    // Each eye of a stereo view looks from a place of its own.
    if (stereo) {
        occluder = nullptr;
    }
    if (occluder) {
        occluder->LookFrom(viewpoint.position);
    }

    // The sub-meshes of a drawable share its bounds, so what they decide is worked out once for each drawable. Most
    // drawables of a wide view lie outside it, and their sub-meshes are then not looked at.
    float distance = 0;
    bool inView = false;
    const auto mayShow = [&](const DrawItem& item) {
        distance = Distance(item.bounds.Center(), viewpoint.position);
        inView = (left.Touches(item.bounds) || (stereo && right.Touches(item.bounds))) &&
                 !(occluder && occluder->Hides(item.bounds));
        const bool mayCast = withShadowCasters && item.drawable->shadowCasting != ShadowCasting::Off;
        return std::isfinite(distance) && (inView || mayCast || stereo || skyFrustum.Touches(item.bounds));
    };
    const auto take = [&](DrawItem item) {
        item.distance = distance;
        if (withShadowCasters && CastsShadow(item)) {
            shadowCasters.push_back(item);
        }
        if (item.drawable->shadowCasting == ShadowCasting::ShadowsOnly) {
            return;
        }
        if (item.material->inSky) {
            if (stereo || skyFrustum.Touches(item.bounds)) {
                sky.push_back(item);
            }
        } else if (inView) {
            // What fades still writes its depth, and goes before the labels and sprites that lie on it.
            item.queue = item.faded ? std::max(item.queue, RenderQueue::kLastOpaque + 1) : item.queue;
            (item.queue <= RenderQueue::kLastOpaque ? opaque : transparent).push_back(item);
        }
    };
    for (Drawable* drawable : Drawable::All()) {
        if (!drawable->screenAnchor && (MaskOf(drawable->GetNode().Layer()) & layers) != 0) {
            ForEachItem(*drawable, viewpoint, mayShow, take);
        }
    }
    Sort();
}

void DrawList::GatherScreenLayer(Vector2 screenSize) {
    Clear();
    const Viewpoint viewpoint = View().GetViewpoint();
    for (Drawable* drawable : Drawable::All()) {
        if (!drawable->screenAnchor) {
            continue;
        }
        const Vector3 origin = Round(Vector3(Scale(*drawable->screenAnchor, screenSize), 0));
        ForEachItem(*drawable, viewpoint, kAnywhere, [&](DrawItem item) {
            item.geometry.toWorld.columns[3] += Vector4(origin, 0);
            item.queue = 0;
            transparent.push_back(item);
        });
    }
    Sort();
}

void DrawList::Clear() {
    opaque.clear();
    sky.clear();
    transparent.clear();
    shadowCasters.clear();
}

void DrawList::Sort() {
    std::ranges::sort(opaque, NearFirst);
    std::ranges::sort(sky, FarFirst);
    std::ranges::sort(transparent, FarFirst);
}

} // namespace Engine
