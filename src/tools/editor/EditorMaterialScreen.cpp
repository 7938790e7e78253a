/*
 * Lays the selectable materials out as a grid of icon buttons and reports a click through a
 * callback. The grid is worked out anew on each `Draw` from the window's width and the editor's
 * button size, so it keeps no layout of its own.
 */
#include "tools/editor/EditorMaterialScreen.h"

#include "engine/core/Node.h"
#include "engine/gui/Gui.h"
#include "engine/render/Window.h"
#include "tools/editor/InGameEditor.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kLeft = 10;
constexpr int kTop = 50;

} // namespace

void EditorMaterialScreen::OnStart() {
    editor = GetNode().GetComponent<InGameEditor>();
}

void EditorMaterialScreen::Draw(uint32_t material) {
    // Looked up again in case `OnStart` found no editor or has not run yet.
    if (!editor) {
        editor = GetNode().GetComponent<InGameEditor>();
    }
    // A button size of 0 would divide by zero below.
    if (!editor || !editor->terrain || !editor->terrain->materials || editor->butwitdh <= 0) {
        return;
    }
    const int size = editor->butwitdh;
    // The blueprint panel keeps the right edge.
    const int room = Screen::Width() - 2 * kLeft - static_cast<int>(editor->bpRect.width);
    // A window 1280 wide with a 300 wide panel leaves 960, which is 15 buttons of 64. Never below
    // 1, even when the room is negative.
    const int perRow = std::max(room / size, 1);
    Materials& materials = *editor->terrain->materials;
    const std::vector<uint32_t>& ids = materials.selectableIDs;
    size_t next = 0;
    for (int row = 0; row < kRows && next < ids.size(); ++row) {
        for (int column = 0; column < perRow && next < ids.size(); ++column) {
            // Advanced before the icon is checked, so a material without one leaves a gap.
            const uint32_t id = ids[next++];
            const std::shared_ptr<Texture> icon = materials.IconOf(id);
            if (!icon) {
                continue;
            }
            const Color background = id == material ? Color::White() : Color::Black();
            const Gui::Place place(static_cast<float>(kLeft + column * size), static_cast<float>(kTop + row * size),
                                   static_cast<float>(size), static_cast<float>(size));
            // The button comes first in the condition, so icons are drawn even without a callback.
            if (Gui::PictureButton(icon, place, background) && materialSelectedCallback) {
                materialSelectedCallback(id);
                // `ids` refers to the materials' own list, so the loop doesn't go on with it once
                // the callback has run.
                return;
            }
        }
    }
}

} // namespace Brickvale
