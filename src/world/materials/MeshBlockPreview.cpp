/*
 * Makes the views of a compiled block type that stand outside the terrain: one joined mesh, a
 * preview node carrying it, and the icon. An icon comes from the cache stream, from a tile of an
 * atlas, or from a photograph of a temporary model, in that order of preference. For a photograph,
 * the scene's lights and the global shader values are changed for the length of one render and
 * then put back. The type has to be compiled first, since the preview is built from its slot
 * arrays.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderValues.h"
#include "storage/StreamHelpers.h"
#include "world/materials/BlockLayers.h"
#include "world/materials/Materials.h"
#include "world/materials/MeshBlock.h"

using namespace Engine;

namespace Brickvale {
namespace {

/// Puts the centre of a cell at (0, 0, 10), where the icon camera looks.
constexpr Vector3 kIconCorner(-0.5f, -0.5f, 9.5f);

std::shared_ptr<Texture> MakeIcon(const Image& image) {
    auto icon = std::make_shared<Texture>(image);
    icon->name = "IconTexture";
    return icon;
}

/// What is translucent has been blended with the camera's clear black, and icons carry straight alpha.
void Unpremultiply(Image& image) {
    // Half-transparent red arrives as (0.5, 0, 0, 0.5) and leaves as (1, 0, 0, 0.5). The division
    // also hits alpha, hence the call that sets it again. Pixels with zero alpha are left alone,
    // which avoids dividing by zero and keeps the colour that MakeBrightPixelsOpaque looks for.
    for (Color32& pixel : image.Pixels()) {
        if (const Color color = ToColor(pixel); color.a > 0) {
            pixel = ToColor32((color / color.a).WithAlpha(color.a));
        }
    }
}

/// Particles that add light leave no alpha behind.
void MakeBrightPixelsOpaque(Image& image) {
    constexpr int kThreshold = 51;
    for (Color32& pixel : image.Pixels()) {
        // The channels are added as ints, so the sum cannot wrap. A grey of 17 adds up to 51 and
        // stays as it is; 18 gives 54 and becomes opaque.
        if (pixel.r + pixel.g + pixel.b > kThreshold) {
            pixel.a = UINT8_MAX;
        }
    }
}

/// Daylight from the icon light alone for as long as it lives, whatever the time of day.
class IconLighting {
public:
    // The global values are copied in the initialiser list, before the body changes any of them.
    // The icon light may be null.
    IconLighting(const Scene& scene, Light* iconLight) : mIconLight(iconLight), mSavedGlobals(ShaderGlobals()) {
        for (Light* light : scene.FindComponents<Light>()) {
            // Lights that are already off are not recorded, or the destructor would switch them
            // on.
            if (light != iconLight && light->IsEnabled()) {
                light->SetEnabled(false);
                mDimmed.push_back(light);
            }
        }
        if (mIconLight) {
            mIconLight->GetNode().SetActive(true);
        }
        ShaderGlobals().SetColor("_SunLight", Color::White());
        ShaderGlobals().SetFloat("_ClipPlaneToggle", 0);
    }

    // A copy would restore the lights and the global values a second time, at the end of its own
    // life.
    IconLighting(const IconLighting&) = delete;

    // Being a destructor, this also runs when rendering throws. The icon light is left inactive,
    // whatever its state was before.
    ~IconLighting() {
        ShaderGlobals() = mSavedGlobals;
        if (mIconLight) {
            mIconLight->GetNode().SetActive(false);
        }
        for (Light* light : mDimmed) {
            light->SetEnabled(true);
        }
    }

private:
    Light* mIconLight;
    ShaderValues mSavedGlobals;
    // Only the lights that this object switched off. They are not owned and must outlive it.
    std::vector<Light*> mDimmed;
};

} // namespace

std::shared_ptr<Mesh> MeshBlock::CreatePreviewMesh(const Vector3& offset) const {
    TriangleData all;
    for (const TriangleData& data : mTriangleData) {
        // The indices go first because the number of vertices gathered so far is the base of this
        // slot. After a slot of 4 vertices, index 0 of the next becomes 4; adding the vertices
        // first would point it past its own.
        for (const uint32_t index : data.indices) {
            all.indices.push_back(static_cast<uint32_t>(all.vertices.size()) + index);
        }
        for (const Vector3& vertex : data.vertices) {
            all.vertices.push_back(vertex + offset);
        }
        all.uvs.insert(all.uvs.end(), data.uvs.begin(), data.uvs.end());
        all.normals.insert(all.normals.end(), data.normals.begin(), data.normals.end());
        all.tangents.insert(all.tangents.end(), data.tangents.begin(), data.tangents.end());
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Mesh_" + materialName;
    mesh->SetPositions(all.vertices);
    mesh->SetUVs(0, all.uvs);
    mesh->SetNormals(all.normals);
    mesh->SetTangents(all.tangents);
    mesh->SetIndices(all.indices);
    EncodeVertexAttributesToTextureCoords(*mesh, Database().iconAmbient, defaultColorIndex, all.normals, all.tangents);
    return mesh;
}

Node* MeshBlock::CreateGameObject() const {
    return CreateGameObject(Vector3::Zero());
}

Node* MeshBlock::CreateGameObject(const Vector3& offset) const {
    // Callers must expect null here: a type that is not compiled has no geometry to show.
    if (!mIsCompiled) {
        Log::Error("Material {} not compiled!", materialName);
        return nullptr;
    }

    Node& preview = GetScene().Root().AddChild(materialName.empty() ? GetNode().name : materialName);
    Guarded("Creating a block preview", [&] {
        preview.AddComponent<MeshRenderer>(CreatePreviewMesh(offset), Database().GetRealtimeMaterial(blockMaterial));
        // A tool's templates are what it spawns, and a preview must not set those off.
        if (IsTool()) {
            return;
        }
        for (const Template& source : chunkLocalPrefabs) {
            Node& clone = preview.Instantiate(source);
            // The offset is built into the vertices of the mesh and not into the node's position,
            // so each clone has to be moved by it separately.
            clone.SetLocalPosition(clone.LocalPosition() + offset);
            clone.SetLayerInSubtree(kBlockUiLayer);
        }
    });
    return &preview;
}

Node& MeshBlock::CloneAlternativeIconMesh() const {
    return GetScene().Root().Instantiate(alternativeIconMesh);
}

// Needed just for clones of `alternativeIconMesh`, as CreatePreviewMesh has already encoded the
// mesh of an ordinary preview. Parts without a mesh are passed over.
void MeshBlock::EncodeModel(const Node& model) const {
    for (const MeshRenderer* part : model.GetComponentsInChildren<MeshRenderer>()) {
        if (Mesh* mesh = part->mesh.get()) {
            EncodeVertexAttributesToTextureCoords(*mesh, Database().iconAmbient, 0, mesh->Normals(), mesh->Tangents());
        }
    }
}

void MeshBlock::CreateIconTexture() {
    // Whichever path fails to produce an icon below then leaves null, not an earlier icon.
    iconTexture = nullptr;
    const Materials& database = Database();
    Stream* cache = database.stream.get();
    if (cache && !cache->CanWrite()) {
        // An empty array stands for a type without an icon. Nothing is drawn in its place, since
        // reading returns either way.
        if (const Bytes png = KVCommon::StreamHelpers::ReadByteArray(*cache); !png.empty()) {
            iconTexture = MakeIcon(DecodeImage(png));
        }
        return;
    }

    if (useIconTexture) {
        CutIconFromAtlas(database.iconSize);
    } else if (Renderer::IsDrawing()) {
        Node* model = alternativeIconMesh ? &CloneAlternativeIconMesh() : CreateGameObject();
        if (model && alternativeIconMesh) {
            EncodeModel(*model);
        }
        // There is no model when the type is not compiled.
        if (model) {
            RenderIcon(*model);
        }
    }

    if (cache) {
        // One array is written even without an icon, because reading takes one for each call;
        // leaving it out would shift everything read after it.
        KVCommon::StreamHelpers::WriteByteArray(*cache, iconTexture ? EncodePng(iconTexture->ToImage()) : Bytes());
    }
}

void MeshBlock::CutIconFromAtlas(int size) {
    const Vector2 atlasSize = ToFloat(Vector2Int(useIconTexture->Width(), useIconTexture->Height()));
    // Rows count from the top, but v is measured from the bottom. Tile (2, 0) with steps of 0.0625
    // has its corner at (0.125, 0.9375).
    const Vector2 corner(frontUVOffsets.x * mDTX, 1 - (frontUVOffsets.y + 1) * mDTY);
    Image icon(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples the nearest pixel without blending and never reaches the next tile. In an
            // atlas 256 pixels wide, an icon of 64 starts column 2 at pixel 32, and its last x,
            // 63, gives 47.75, cut to 47.
            const Vector2 uv = corner + Scale(ToFloat(Vector2Int(x, y)), {mDTX, mDTY}) / static_cast<float>(size);
            const Vector2 pixel = Scale(uv, atlasSize);
            icon.At(x, y) = ToColor32(useIconTexture->GetPixel(TruncateToInt(pixel.x), TruncateToInt(pixel.y)));
        }
    }
    iconTexture = MakeIcon(icon);
}

void MeshBlock::RenderIcon(Node& model) {
    const Materials& database = Database();
    if (Camera* camera = database.iconCam; camera && Renderer::IsDrawing()) {
        model.SetPosition(kIconCorner);
        model.SetLayerInSubtree(kBlockUiLayer);
        const std::vector<ParticleSystem*> effects = model.GetComponentsInChildren<ParticleSystem>();
        for (ParticleSystem* effect : effects) {
            constexpr float kLongEnough = 1000;
            // A new effect has not emitted anything yet, so it is run ahead before the single
            // picture is taken.
            effect->Simulate(kLongEnough);
        }

        // Has to be alive during Render; its destructor puts the scene back at the end of this
        // block.
        const IconLighting lighting(GetScene(), database.iconLight);
        camera->target = std::make_shared<RenderTarget>(database.iconSize, database.iconSize);
        camera->Render();
        // Takes the target off the camera, and releases it once its pixels have been read.
        Image image = std::exchange(camera->target, nullptr)->ReadPixels();
        Unpremultiply(image);
        // Must follow Unpremultiply: a pixel already made opaque would be divided by 1 and keep
        // its darkened colour.
        if (!effects.empty()) {
            MakeBrightPixelsOpaque(image);
        }
        iconTexture = MakeIcon(image);
    }
    // Reached even when no picture was taken, so the caller must not use the model afterwards. It
    // goes at once because the next model is placed at the same spot and would be photographed
    // together with it.
    model.DestroyNow();
}

} // namespace Brickvale
