/*
 * Gives a quad the texture coordinates of a chosen rectangle and a vertex colour. OnStart fetches
 * the material and calls Apply, which can be called again after the fields change and then reuses
 * its mesh.
 */
#include "presentation/QuadTextureUV.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;

namespace Brickvale {

void QuadTextureUV::OnStart() {
    MeshRenderer& renderer = *GetNode().GetComponents<MeshRenderer>().at(0);
    mQuadMat = createMaterialCopy ? renderer.MakeMaterialPrivate() : renderer.GetMaterial();
    Apply();
}

void QuadTextureUV::Apply() {
    MeshRenderer& renderer = *GetNode().GetComponents<MeshRenderer>().at(0);
    if (!mQuadMesh) {
        // Works on a copy, so that others that draw the same mesh keep theirs.
        mQuadMesh = std::make_shared<Mesh>(*renderer.mesh);
    }

    // Each corner is known by its place, so the order of the quad's vertices does not matter.
    const Vector3 centre = mQuadMesh->LocalBounds().Center();
    std::vector<Vector2> uvs;
    for (const Vector3 corner : mQuadMesh->Positions()) {
        // With start (0.5, 0) and size (0.5, 1), the upper right corner gets (1, 1).
        uvs.push_back(start + Vector2(corner.x > centre.x ? size.x : 0, corner.y > centre.y ? size.y : 0));
    }
    mQuadMesh->SetUVs(0, uvs);
    mQuadMesh->SetColors(std::vector(uvs.size(), ToColor32(col)));
    mQuadMesh->RecalculateNormals();
    renderer.mesh = mQuadMesh;
}

} // namespace Brickvale
