/*
 * Sets up a steady rendering load and keeps its settings in force. On creation the benchmark
 * camera gets an HDR target of `texSize` squared, shown on a display quad, and optional quads add
 * to what it draws. Each update then restores the frame rate and the terrain visibility if they
 * have changed.
 */
#include "tools/render/Benchmark.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "ui/OptionsMenu.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

constexpr float kQuadStep = 0.01f;

} // namespace

void Benchmark::OnCreate() {
    vrMan = VRManager::Instance();
    if (vrMan && vrMan->centerEyeCam) {
        vrMan->centerEyeCam->SetEnabled(false);
    }
    ShowTarget();
    GameLogic* hub = GameLogic::Instance();
    terrain = hub ? hub->terrain : Ref<ChunkTerrain>();
    AddLoadQuads();
    // With load quads in use the terrain is switched off, so that its cost does not mix with
    // theirs.
    if (texQuadCount > 0 && terrain) {
        terrain->SetEnabled(false);
    }
    if (hub && hub->optionsMenu) {
        hub->optionsMenu->SetTemporaryMode(true);
        hub->optionsMenu->SetVisibilityRange(terrainVisibility);
    }
    if (hub) {
        // The main player may be added after this point, so fly mode is set when the event reports
        // one.
        hub->MainPlayerChanged.Subscribe(*this, [hub](bool added) {
            if (added && hub->mainPlayerLogic) {
                hub->mainPlayerLogic->flyModeFlag = true;
            }
        });
    }
}

void Benchmark::ShowTarget() {
    rt = std::make_shared<RenderTarget>(texSize, texSize, TextureFormat::Hdr);
    if (benchCam) {
        benchCam->target = rt;
        benchCam->GetNode().SetActive(true);
    }
    if (const Node* display = GetNode().Find("Camera_Display/RTQuad")) {
        rtQuad = display->GetComponent<MeshRenderer>();
    }
    if (rtQuad) {
        rtQuad->SetMaterial(Material::Unlit(Color::White(), rt));
    } else {
        Log::Warning("Benchmark: there is no Camera_Display/RTQuad to show the picture");
    }
}

// A `texQuadCount` of 3 shows the quad already under the camera plus three copies; 0 hides that
// quad and adds none.
void Benchmark::AddLoadQuads() {
    Node* quad = benchCam ? benchCam->GetNode().Find("TexQuad") : nullptr;
    if (!quad) {
        return;
    }
    quad->SetActive(texQuadCount > 0);
    const auto useBenchMaterial = [this](const Node& node) {
        if (auto* renderer = node.GetComponent<MeshRenderer>()) {
            renderer->SetMaterial(benchMaterial);
        }
    };
    useBenchMaterial(*quad);
    if (!texQuadTemplate) {
        return;
    }
    // `benchCam` is set here, since the quad was found beneath it.
    Node& camera = benchCam->GetNode();
    const Vector3 position = quad->LocalPosition() + Vector3::Forward() * kQuadStep;
    for (int32_t copy = 0; copy < texQuadCount; ++copy) {
        camera.Instantiate(texQuadTemplate, [&](Node& node) {
            node.SetLocalPosition(position);
            useBenchMaterial(node);
        });
    }
}

void Benchmark::ApplyVisibility() const {
    GameLogic* hub = GameLogic::Instance();
    if (hub && hub->optionsMenu) {
        hub->optionsMenu->SetTerrainVisibility(terrainVisibility, false);
    }
}

void Benchmark::OnStart() {
    ApplyVisibility();
}

void Benchmark::OnUpdate() {
    Application& app = Application::Current();
    if (app.TargetFrameRate() != kFrameRate) {
        app.SetTargetFrameRate(kFrameRate);
    }
    // Applied again only on a difference, so the options menu is not called at each update.
    if (terrain && terrain->visibilityRange != terrainVisibility) {
        ApplyVisibility();
    }
}

// Clears the camera's target only if it is still this one, leaving a target set by others alone.
// Quitting and destruction both come here, and a second call finds nothing left to release.
void Benchmark::ReleaseTarget() {
    if (benchCam && benchCam->target == rt) {
        benchCam->target.reset();
    }
    rt.reset();
}

void Benchmark::OnQuit() {
    ReleaseTarget();
}

void Benchmark::OnDestroy() {
    ReleaseTarget();
}

} // namespace Brickvale
