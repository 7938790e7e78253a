/*
 * Captures boxes of the world as blueprints, pastes them back turned, and keeps them as files
 * listed with pictures in a side panel. While Ctrl is held, RunBlueprintTools takes two left
 * clicks as the corners of a box, which CaptureBlueprint copies into a new currentBlueprint. A
 * capture exists in memory alone until SaveCurrentBlueprint writes it and adds it to blueprints;
 * being in that list is what counts as saved. blueprints and blueprintImages share their indexes
 * and must grow and shrink together. The preview is built for one blueprint at one angle, so
 * choosing, capturing or turning goes through CreateBlueprintPreview.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/formats/Image.h"
#include "engine/formats/MemoryStream.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "storage/ApplicationStorage.h"
#include "tools/editor/InGameEditor.h"
#include "ui/widgets/GUIMessageBox.h"
#include "world/generators/Blueprint.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr int kPreviewJpegQuality = 95;
constexpr int kEmptyPictureSide = 2;
constexpr float kPanelTop = 100;
constexpr float kPanelMargin = 30;

// Falls back to a tiny picture when there is no image data or it cannot be decoded, so a blueprint
// with a bad picture still gets its row. Errors other than DataError pass to the caller.
std::shared_ptr<Texture> PictureOf(const Blueprint& blueprint) {
    if (!blueprint.imgData.empty()) {
        try {
            return std::make_shared<Texture>(DecodeImage(blueprint.imgData));
        } catch (const DataError& error) {
            Log::Error("The picture of blueprint '{}' is damaged: {}", blueprint.name, error.what());
        }
    }
    return std::make_shared<Texture>(Image(kEmptyPictureSide, kEmptyPictureSide));
}

Quaternion AboutTheVertical(float degrees) {
    return Quaternion::FromAngleAxis(degrees, Vector3::Up());
}

/// Rotated cell offsets are whole numbers, but for the rounding error of the rotation.
Vector3 RotatedCell(Quaternion rotation, Vector3 cell) {
    const Vector3 turned = rotation * cell;
    // Rounds to the nearest whole number because truncation would shift cells: 2.9999998 must
    // become 3, not 2.
    return {std::round(turned.x), std::round(turned.y), std::round(turned.z)};
}

} // namespace

void InGameEditor::LoadBlueprints() {
    const std::string folder = DataPath(blueprintSubDir);
    blueprints.clear();
    blueprintImages.clear();
    try {
        // Comes before the listing, so that a first start finds an empty folder instead of an
        // error.
        ApplicationStorage::CreateDirectory(folder);
        for (const std::string& path : ApplicationStorage::GetDirectoryFiles(folder)) {
            // One damaged file is left out; the others are still offered.
            try {
                MemoryStream stream(ApplicationStorage::ReadAllBytes(path));
                auto blueprint = std::make_shared<Blueprint>();
                blueprint->Load(stream);
                Log::Info("Blue Print : {} loaded.", path);
                blueprint->assignedFile = path;
                // The picture is made before either list grows; a file that fails up to here adds
                // a row to neither.
                blueprintImages.push_back(PictureOf(*blueprint));
                blueprints.push_back(std::move(blueprint));
                // Row 0 exists from here on, which the SetBlueprint call after the loop relies on.
                currentBlueprintIndex = 0;
            } catch (const std::exception& error) {
                Log::Error("Blue Print : {} could not be read: {}", path, error.what());
            }
        }
    } catch (const std::exception& error) {
        Log::Error("The blueprints in {} could not be listed: {}", folder, error.what());
    }
    if (currentBlueprintIndex == 0) {
        SetBlueprint(0);
    }
}

// Tries the numbers from 0 upward, so a number freed by a deletion is used again: with 0 and 2
// taken the result is "blueprint_1.bin". The name comes without its folder.
std::string InGameEditor::GetBlueprintFilename() const {
    for (int n = 0; n < kMaxBlueprintFiles; ++n) {
        std::string name = fmt::format("blueprint_{}.bin", n);
        if (!ApplicationStorage::ExistsFile(DataPath(blueprintSubDir) + "/" + name)) {
            return name;
        }
    }
    return {};
}

void InGameEditor::SetBlueprint(int index) {
    // An index out of range throws here, before the current blueprint changes.
    currentBlueprint = blueprints.at(static_cast<size_t>(index));
    CreateBlueprintPreview();
}

void InGameEditor::CreateBlueprintPreview() {
    if (blueprintPreview) {
        blueprintPreview->DestroyNow();
    }
    if (!terrain || !terrain->materials || !currentBlueprint) {
        return;
    }
    Node& preview = currentBlueprint->GetPreview(*terrain->materials, AboutTheVertical(rotateY));
    // Starts hidden; OnUpdate shows it while Ctrl is held.
    preview.SetActive(false);
    blueprintPreview = preview;
}

// The caller has checked that there is a target. Returns false just when the save key is pressed
// for a blueprint that is already listed.
bool InGameEditor::RunBlueprintTools(const Input& input) {
    const Vector3 target = mAim.target;
    if (selectStep == 1) {
        const Vector3 low = Min(leftMouseStart, target);
        const Vector3 high = Max(leftMouseStart, target);
        Node& box = GetPreviewObject();
        box.SetPosition(low);
        // Both corner cells belong to the box, hence the added one: corners at x = 2 and x = 5
        // span 4 cells.
        box.SetLocalScale(high - low + Vector3::One());
    }
    // The offset turns with the cells, which keeps the blueprint centred on the target at every
    // angle.
    const Vector3 origin = target + RotatedCell(AboutTheVertical(rotateY), currentBlueprint->offset);
    // The preview stays where it was while a box is being spanned, and the box cube is shown
    // instead.
    if (selectStep == 0 && blueprintPreview) {
        blueprintPreview->SetPosition(origin);
    }
    if (input.WasPressed(bluePrintPaste)) {
        PasteBlueprint(origin);
    }
    if (input.WasPressed(bluePrintSaveKey)) {
        if (std::ranges::find(blueprints, currentBlueprint) != blueprints.end()) {
            Log::Warning("Blueprint already saved. Ignore!");
            return false;
        }
        SaveCurrentBlueprint();
    }
    if (input.WasPressed(MouseButton::Left)) {
        // The first click stores a corner, the second captures the box up to the target and
        // returns to idle.
        if (selectStep == 0) {
            leftMouseStart = target;
            selectStep = 1;
        } else {
            selectStep = 0;
            CaptureBlueprint(leftMouseStart, target);
        }
    }
    return true;
}

void InGameEditor::PasteBlueprint(Vector3 origin) {
    // Pasting can cover much of the world, so it can be undone like the other tools.
    if (undoSteps.empty()) {
        // An empty history needs the world before the paste as its first step. The first paste
        // thus leaves two steps, and Undo goes from the second back to this one.
        AddUndoStep({});
    }
    const Quaternion rotation = AboutTheVertical(rotateY);
    // A capture leaves out cells of value 0, so pasting it keeps whatever the world has in those
    // gaps.
    for (const Blueprint::Cell& cell : currentBlueprint->data) {
        const Vector3 position = origin + RotatedCell(rotation, cell.position);
        // Asked for every cell and not just the origin, since a blueprint can reach across several
        // chunks.
        terrain->LoadForEditing(position);
        terrain->SetBlock(position, cell.value);
    }
    AddUndoStep({});
}

bool InGameEditor::SaveCurrentBlueprint() {
    if (std::ranges::find(blueprints, currentBlueprint) != blueprints.end()) {
        Log::Warning("Blueprint already saved. Ignore!");
        return false;
    }
    const std::string name = GetBlueprintFilename();
    if (name.empty()) {
        Log::Error("Blueprint not saved: all {} file names in {} are taken", kMaxBlueprintFiles, blueprintSubDir);
        return false;
    }
    const std::string path = DataPath(blueprintSubDir) + "/" + name;
    Blueprint& blueprint = *currentBlueprint;
    // Drops the extension: "blueprint_7.bin" gives the name "blueprint_7".
    blueprint.name = name.substr(0, name.rfind('.'));
    blueprint.assignedFile = path;
    try {
        MemoryStream stream;
        // Written to memory first; if this throws, no file has been touched.
        blueprint.Save(stream);
        ApplicationStorage::WriteAllBytes(path, stream.Data());
    } catch (const std::exception& error) {
        Log::Error("Blue Print : {} could not be saved: {}", path, error.what());
        return false;
    }
    Log::Info("Blue Print : {} saved.", path);
    // Listed after the write has succeeded, so a blueprint that failed to save is not taken for a
    // saved one and the key can be pressed again.
    blueprints.push_back(currentBlueprint);
    blueprintImages.push_back(PictureOf(blueprint));
    return true;
}

void InGameEditor::CaptureBlueprint(Vector3 corner, Vector3 otherCorner) {
    const Vector3 low = Min(corner, otherCorner);
    const Vector3 high = Max(corner, otherCorner);
    auto blueprint = std::make_shared<Blueprint>();
    // Half the box's width and depth, rounded down, puts the target near the middle: x from 2 to 6
    // gives -2, and x from 2 to 5 gives floor(-1.5) = -2 as well. The height is not shifted, so
    // the lowest layer lands on the target.
    blueprint->offset = {std::floor((low.x - high.x) / 2), 0, std::floor((low.z - high.z) / 2)};
    for (const Vector3 position : GetBoxPosList(corner, otherCorner)) {
        if (const uint32_t value = terrain->GetBlockFull(position); value != 0) {
            // Positions are kept relative to the low corner, which makes them independent of where
            // the box was captured.
            blueprint->data.push_back({position - low, value});
        }
    }
    currentBlueprint = blueprint;
    // Reset before the preview is built, so that a new capture first appears the way it stands in
    // the world.
    rotateY = 0;
    CreateBlueprintPreview();
    const Image picture = blueprint->GetPreviewTexture(*terrain->materials);
    // Kept with the blueprint so that PictureOf can make its texture when it is saved.
    blueprint->imgData = EncodeJpeg(picture, kPreviewJpegQuality);
}

std::vector<Vector3> InGameEditor::GetBoxPosList(Vector3 start, Vector3 end) {
    const Vector3 low = Min(start, end);
    const Vector3Int extent = FloorToInt(Max(start, end) - low);
    std::vector<Vector3> positions;
    // The bounds are inclusive: corners (0, 0, 0) and (2, 1, 0) give 3 * 2 * 1 = 6 cells, and two
    // equal corners give one.
    for (int k = 0; k <= extent.z; ++k) {
        for (int i = 0; i <= extent.x; ++i) {
            for (int j = 0; j <= extent.y; ++j) {
                positions.push_back(low + ToFloat(Vector3Int(i, j, k)));
            }
        }
    }
    return positions;
}

void InGameEditor::DeleteBlueprint(int index) {
    const std::shared_ptr<Blueprint> blueprint = blueprints.at(static_cast<size_t>(index));
    // The file goes first; if deleting it throws, the row remains. A deleted blueprint that is
    // still the current one can be pasted, and saved again under a free name.
    ApplicationStorage::DeleteFile(blueprint->assignedFile);
    const auto found = std::ranges::find(blueprints, blueprint);
    if (found != blueprints.end()) {
        // The picture is erased first, while the iterator still tells the row; erasing from
        // blueprints invalidates it.
        blueprintImages.erase(blueprintImages.begin() + (found - blueprints.begin()));
        blueprints.erase(found);
    }
}

void InGameEditor::ShowBlueprints() {
    // With the default sizes the panel is 64 + 36 + 30 = 130 pixels wide, so on a screen 1920 wide
    // it starts at x = 1790.
    const float width = static_cast<float>(previewWidth + butWidth) + kPanelMargin;
    const auto screen = ToFloat(Vector2Int(Screen::Width(), Screen::Height()));
    bpRect = {screen.x - width, kPanelTop, width, screen.y - kPanelTop};
    Gui::Area(bpRect, [&] {
        Gui::ScrollView(Gui::Place::Sized(width, bpRect.height), scrollPosition2, [&] {
            Gui::Column([&] {
                for (size_t i = 0; i < blueprints.size(); ++i) {
                    ShowBlueprintRow(i);
                }
            });
        });
    });
}

void InGameEditor::ShowBlueprintRow(size_t index) {
    const std::shared_ptr<Blueprint> blueprint = blueprints[index];
    const auto picture = static_cast<float>(previewWidth);
    const auto button = static_cast<float>(butWidth);
    Gui::Row([&] {
        if (Gui::PictureButton(blueprintImages[index], Gui::Place::Sized(picture, picture))) {
            SetBlueprint(static_cast<int>(index));
        }
        Gui::Column([&] {
            if (Gui::Button("USE", Gui::Place::Sized(button, button))) {
                Log::Info("Switch Visibility : ");
            }
            if (Gui::Button("X", Gui::Place::Sized(button, button))) {
                AskToDelete(blueprint);
            }
        });
    });
    Gui::Label(blueprint->name + " - ");
}

void InGameEditor::AskToDelete(const std::shared_ptr<Blueprint>& blueprint) {
    Log::Info("Delete Blueprint Request: ");
    if (!msgBox) {
        return;
    }
    // Holds the blueprint itself and not its row, because rows may move before the answer comes.
    // It is looked up again on OK, and nothing happens if it has left the list.
    msgBox->onOk = [this, blueprint] {
        const auto found = std::ranges::find(blueprints, blueprint);
        if (found != blueprints.end()) {
            DeleteBlueprint(static_cast<int>(found - blueprints.begin()));
        }
    };
    msgBox->Open("Delete Blueprint", fmt::format("Really delete : {}", blueprint->name));
}

} // namespace Brickvale
