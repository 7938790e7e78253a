/*
 * Shifts two texture offsets by the time passed, on a material made private at the start so that
 * others using the original do not scroll along.
 */
#include "presentation/SimpleWaterAnimation.h"

#include "engine/core/Time.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "foundation/KVMathHelper.h"

using namespace Engine;

namespace Brickvale {
namespace {

void Scroll(Material& material, std::string_view texture, Vector2 step) {
    const Vector3 offset(material.TextureOffset(texture) + step, 0);
    // A whole repeat looks the same, so only the fraction is kept: 0.75 plus 0.5 gives 0.25. The
    // offset thus stays small and precise.
    material.SetTextureOffset(KVCommon::KVMathHelper::GetVectorFraction(offset).XY(), texture);
}

} // namespace

void SimpleWaterAnimation::OnStart() {
    mMaterial = GetNode().GetComponents<Drawable>().at(0)->MakeMaterialPrivate();
}

void SimpleWaterAnimation::OnUpdate() {
    if (mMaterial) {
        Scroll(*mMaterial, "_MainTex", flowDir * Time::Delta());
        Scroll(*mMaterial, "_DetailAlbedoMap", flowDir * (0.5f * Time::Delta()));
    }
}

} // namespace Brickvale
