/*
 * Searches the scene in the late update for testers and visualisers, passes the same gizmo object
 * to those that are enabled, and then draws the view's own boxes and lines, which need no such
 * object.
 */
#include "tools/gizmos/GizmoView.h"

#include "engine/core/Scene.h"
#include "foundation/graphics/DebugGizmos.h"
#include "tools/gizmos/IntersectionTester.h"
#include "tools/gizmos/MeshVertexInfoVisualizer.h"

using namespace Engine;

namespace Brickvale {

void GizmoView::OnLateUpdate() {
    KVCommon::DebugGizmos gizmos;
    const Scene& scene = GetNode().GetScene();
    for (const ::Geometry::IntersectionTester* tester : scene.FindComponents<::Geometry::IntersectionTester>()) {
        // Checked per component, so each outline can be switched off alone.
        if (tester->IsEnabled()) {
            tester->DrawGizmos(gizmos);
        }
    }
    for (MeshVertexInfoVisualizer* visualizer : scene.FindComponents<MeshVertexInfoVisualizer>()) {
        if (visualizer->IsEnabled()) {
            visualizer->DrawGizmos(gizmos);
        }
    }
    for (const DebugCode::DebugBox& box : boxes) {
        box.Draw();
    }
    for (const DebugCode::DebugLine& line : lines) {
        line.Draw();
    }
}

} // namespace Brickvale
