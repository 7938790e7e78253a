// A blueprint record:
//
//     uint8 version (0), string name, float32 x 3 offset, int32 count
//     count times: float32 x 3 position, uint32 cell
//     byte array: the preview picture

#include "world/generators/Blueprint.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/formats/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "storage/StreamHelpers.h"
#include "world/materials/BlockLayers.h"
#include "world/materials/Materials.h"

namespace Brickvale {

using namespace Engine;
using namespace KVCommon::StreamHelpers;

namespace {

constexpr int kPreviewSize = 256;
constexpr Vector3 kPreviewPlace(0, 100, 0);
constexpr Vector3 kPreviewViewDirection(-1, -1, 1);

// Starts from the first cell's unit cube rather than from the origin, so a structure stored far
// from the origin does not get a box stretched back to it. Without cells the result is the unit
// cube at the origin, so the box never has zero size.
Bounds CellBounds(const std::vector<Blueprint::Cell>& cells) {
    const Vector3 first = cells.empty() ? Vector3() : cells.front().position;
    Bounds bounds{first, first + Vector3::One()};
    for (const Blueprint::Cell& cell : cells) {
        bounds.Include({cell.position, cell.position + Vector3::One()});
    }
    return bounds;
}

} // namespace

// On an unknown version only `version` and `name` change. The cells, the offset and the picture
// keep what they held before the call, so callers must look at `version` before using them.
void Blueprint::Load(Stream& stream) {
    version = ReadByte(stream);
    if (version != 0) {
        Log::Error("Incompatible version or corrupt file for Blueprint");
        name = "Incompatible or Corrupt";
        return;
    }
    name = ReadString(stream);
    offset = ReadVector3(stream);
    const int32_t count = ReadInt32(stream);
    data.clear();
    // `data` grows cell by cell instead of reserving `count` up front, so a corrupt count does not
    // cause one huge allocation. A count of zero or less leaves the list empty.
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 position = ReadVector3(stream);
        data.push_back({position, ReadUInt32(stream)});
    }
    imgData = ReadByteArray(stream);
}

// Must write the fields in exactly the order in which `Load` reads them, as the record has no
// tags. `assignedFile` is not part of it.
void Blueprint::Save(Stream& stream) const {
    WriteByte(stream, version);
    WriteString(stream, name);
    WriteVector3(stream, offset);
    WriteInt32(stream, static_cast<int32_t>(data.size()));
    for (const Cell& cell : data) {
        WriteVector3(stream, cell.position);
        WriteUInt32(stream, cell.value);
    }
    WriteByteArray(stream, imgData);
}

Node& Blueprint::GetPreview(const Materials& materials, Quaternion rotation) const {
    Node& preview = materials.GetScene().Root().AddChild("BluePrint_Preview");
    for (const Cell& cell : data) {
        // A block type that yields no object is left out of the preview.
        if (Node* block = materials.TypeOf(cell.value).CreateGameObject()) {
            block->SetParent(preview);
            block->SetLocalPosition(rotation * cell.position);
        }
    }
    return preview;
}

// Builds the structure as a temporary node, photographs it with a temporary camera, and removes
// both again. The cells are not rotated here, so `CellBounds` fits the node as built.
Image Blueprint::GetPreviewTexture(const Materials& materials) const {
    Node& preview = GetPreview(materials);
    preview.SetLocalPosition(kPreviewPlace);
    preview.SetLayerInSubtree(kBlockUiLayer);

    const Bounds bounds = CellBounds(data);
    const float radius = Length(bounds.Extents());
    const Vector3 center = kPreviewPlace + bounds.Center();
    Node& eye = materials.GetScene().Root().AddChild("BluePrint_PreviewCam");
    eye.SetPosition(center - kPreviewViewDirection * radius);
    eye.LookAt(center);

    Camera& camera = eye.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = radius;
    // The view direction has length 1.73, so the eye stands 1.73 radii from the centre. The far
    // side of the enclosing sphere is then 2.73 radii away, just inside this limit.
    camera.farClip = 3 * radius;
    camera.cullingMask = MaskOf(kBlockUiLayer);
    camera.clearMode = ClearMode::Color;
    camera.backgroundColor = Color::Clear();
    camera.sceneEffects = false;
    camera.target = std::make_shared<RenderTarget>(kPreviewSize, kPreviewSize);
    camera.Render();
    Image picture = camera.target->ReadPixels();

    // The pixels must be read before this, because the render target is reached through the camera
    // on this node.
    eye.DestroyNow();
    preview.DestroyNow();
    return picture;
}

} // namespace Brickvale
