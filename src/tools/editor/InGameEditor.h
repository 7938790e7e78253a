#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Event.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Key.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "engine/physics/RaycastHit.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Input;
class InputAction;
class Material;
class Node;
class Texture;
} // namespace Engine

namespace TerrainGenerators {
class TerrainGenBase;
}

namespace Brickvale {

class Blueprint;
class Chunk3D;
class ChunkTerrain;
class EditorMaterialScreen;
class GUIMessageBox;

/// A world editor for the desktop: a free camera, lines, walls and flood fills of blocks, an undo history of
/// whole-world snapshots, quick save and quick load of the world, and blueprints captured from the world and pasted
/// into it. It reads keyboard and mouse itself; README.md lists its keys. Its files live in the data folder: the
/// world in "worldsaos", quick saves in "QUICKSAVE" and blueprints in `blueprintSubDir`. Main thread only.
class InGameEditor final : public Engine::GuiComponent {
public:
    using ListFilesMethod = std::function<std::vector<std::string>()>;
    using LoadProjectMethod = std::function<bool(const std::string& projectName)>;
    /// Returns the path saved to, or nothing.
    using QuickSaveMethod = std::function<std::string()>;
    using CreateProjectMethod = std::function<bool(const std::string& projectName)>;
    using EditorExtensionMethod = std::function<void()>;
    using EditorModifyBlockMethod =
        std::function<void(uint32_t material, Engine::Vector3 intHit, const Engine::Ray& ray,
                           const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub, bool addToChunk)>;

    /// A whole terrain stream as it was after one recorded action, and the chunks that the action changed.
    struct UndoStep {
        Engine::Bytes stream;
        std::vector<int64_t> chunks;
    };

    static constexpr int kMaxWallHeight = 64;
    /// Of a flood fill, in cells across.
    static constexpr int kFloodCells = 200;
    static constexpr int kMaxBlueprintFiles = 256;

    Engine::Ref<ChunkTerrain> terrain;
    /// Picks with its pointer ray; edits aim with its centre ray.
    Engine::Ref<Engine::Camera> editorCam;
    /// Moved to the target cell; every preview cube is drawn like it.
    Engine::Ref<Engine::Node> selectionCubePrefab;
    /// Taken from the cube when enabled. Tinting it tints the preview cubes too.
    std::shared_ptr<Engine::Material> selectionCubeMaterial;
    /// The camera controls move `activeTarget`.
    bool hasControl = true;
    /// Editing and all keyboard and mouse handling.
    bool editMode = true;
    bool defaultPositionOnStart = true;
    bool autoSaveOnExit = true;
    /// Units a second.
    float keyspeed = 10;
    std::string message = "Started";
    /// Seconds that `message` stays.
    float displaytime = 10;
    /// Of the material icons, in pixels.
    int butwitdh = 60;
    bool showMaterialScreen = false;
    /// The material screen opens and closes at the end of a frame.
    bool showMaterialScreenNextUpdate = false;
    bool showConfigScreen = false;
    bool showEditorExtension = false;
    Engine::Vector3 middleMouseStart;
    /// The start of a line, and the first corner of a blueprint's box.
    Engine::Vector3 leftMouseStart;
    Engine::Vector3 rightMouseStart;
    Engine::Vector3 cameraStart;
    /// The height to which the camera rig eases.
    float camDistance = 32;
    /// Yaw and pitch of the rig, in degrees.
    float roty = 0;
    float rotx = 60;
    /// The block value that the tools place.
    uint32_t material = 3;
    std::vector<Engine::Ref<Engine::Node>> showObjects;
    std::deque<Engine::Ref<Engine::Node>> showObjectsPool;
    /// A line or flood preview is built only where the target differs from it; it stays at the origin.
    Engine::Vector3 lastPos;
    Engine::Vector3 curLineLength;
    /// Oldest first.
    std::vector<UndoStep> undoSteps;
    int undoRedoPointer = -1;
    /// Cells stacked upward on every cell of a line.
    int wallHeight = 1;
    Engine::Ref<Engine::Node> activeTarget;
    Engine::Ref<EditorMaterialScreen> materialScreen;
    Engine::Ref<GUIMessageBox> msgBox;
    /// The bindings file that holds the map "Player" with the actions "Move" and "Look".
    std::string defaultControls = "controls";
    Engine::Ref<Engine::InputAction> movement;
    Engine::Ref<Engine::InputAction> look;
    Engine::Key pickKey = Engine::Key::Space;
    Engine::Key matKey = Engine::Key::M;
    Engine::Key configKey = Engine::Key::C;
    Engine::Key quickSaveKey = Engine::Key::F5;
    Engine::Key quickLoadKey = Engine::Key::F12;
    Engine::Key undoKey = Engine::Key::F7;
    Engine::Key floodKey = Engine::Key::F;
    Engine::Key bluePrintPaste = Engine::Key::V;
    Engine::Key bluePrintSaveKey = Engine::Key::S;
    /// Index-aligned with their pictures.
    std::vector<std::shared_ptr<Blueprint>> blueprints;
    std::vector<std::shared_ptr<Engine::Texture>> blueprintImages;
    int currentBlueprintIndex = -1;
    /// Quick load chooses among them by node name.
    std::vector<Engine::Ref<TerrainGenerators::TerrainGenBase>> terrainGenerators;
    /// Of the blueprint about the vertical axis, in degrees.
    float rotateY = 0;
    /// Below the data folder.
    std::string blueprintSubDir = "BP";
    std::shared_ptr<Blueprint> currentBlueprint;
    Engine::Ref<Engine::Node> blueprintPreview;
    /// 0 idle, 1 while the first corner of a box is set.
    int selectStep = 0;
    Engine::Vector2 scrollPosition;
    /// Shared by the picture list and the blueprint panel.
    Engine::Vector2 scrollPosition2;
    /// World names listed on the configuration screen.
    std::vector<std::string> files;
    int previewWidth = 64;
    /// Of the buttons beside each blueprint's picture.
    int butWidth = 36;
    /// The blueprint panel, in GUI pixels from the top left.
    Engine::Rect bpRect;

    /// Hooks for a host program; where one is empty the editor does the work itself.
    ListFilesMethod listFileCallBack;
    LoadProjectMethod loadProjectCallBack;
    QuickSaveMethod quickSaveCallBack;
    CreateProjectMethod createProjectCallBack;
    EditorExtensionMethod editorExtensionCallback;
    EditorModifyBlockMethod editorModifyBlockCallback;

    /// A picture file on the configuration screen was clicked.
    Engine::Event<const std::string&> TextureLoaded;

    InGameEditor();
    ~InGameEditor() override;

    void OnMaterialSelected(uint32_t mat);

    /// Every cell of the box between two corners: z outermost, then x, then y.
    static std::vector<Engine::Vector3> GetBoxPosList(Engine::Vector3 start, Engine::Vector3 end);
    /// Cells of `seedMatchMaterial` reachable sideways from the seed, each with the run of cells below it that are
    /// in `validMaterials`, in terrain space. At most `maxCount` cells across.
    std::vector<Engine::Vector3> GetFloodedPosList(Engine::Vector3 rootSeed, int maxCount, uint32_t seedMatchMaterial,
                                                   const std::vector<uint32_t>& validMaterials) const;

    /// Records the world as it is now, dropping the steps after the current one.
    void AddUndoStep(const std::vector<Chunk3D*>& modifiedChunks);
    void Undo();
    void QuickSave();
    void QuickLoad();

    void LoadBlueprints();
    /// The first free "blueprint_<n>.bin" of the folder, or nothing when all are taken.
    std::string GetBlueprintFilename() const;
    void SetBlueprint(int index);
    void CreateBlueprintPreview();
    /// Copies the box between two world positions into a new current blueprint, which has no file yet.
    void CaptureBlueprint(Engine::Vector3 corner, Engine::Vector3 otherCorner);
    /// Writes the cells of the current blueprint, its origin at `origin`, turned by `rotateY`.
    void PasteBlueprint(Engine::Vector3 origin);
    /// Gives the current blueprint a file of its own. False, with the reason logged, if it is not saved.
    bool SaveCurrentBlueprint();
    /// Deletes a listed blueprint's file and its row.
    void DeleteBlueprint(int index);

    /// The absolute path of a folder or file below the data folder.
    static std::string DataPath(std::string_view relative);
    /// The terrain stream of the world in `terrain->filename`. Throws `DataError` for a name that leaves its folder.
    std::string WorldFile() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnQuit() override;
    void OnGui() override;

private:
    /// What the pointer aims at in this frame.
    struct Aim {
        Engine::Vector3 target;
        bool hasTarget = false;
        /// The target is the empty cell in front of the face that was hit, not the block itself.
        bool placeMode = true;
        bool alt = false;
        bool shift = false;
        Engine::RaycastHit hit;
        Engine::RaycastHit hitSub;
        Engine::Ray pointerRay;
        Engine::Ray centreRay;
    };

    struct FloodSeed {
        Engine::Vector3 seed;
        uint32_t seedValue = 0;
        std::vector<uint32_t> validMaterials;
    };

    // The frame, in InGameEditor.cpp.
    bool HandleScreenKeys(const Engine::Input& input);
    void AimRays(const Engine::Input& input);
    void TurnBlueprint(const Engine::Input& input);
    void TintSelection(const Engine::Input& input);
    void UpdateCamera(const Engine::Input& input);
    void HandleQuickKeys(const Engine::Input& input);
    void HandleWallHeightKeys(const Engine::Input& input);

    // Targeting and tools, in InGameEditorTools.cpp.
    void FindTarget(const Engine::Input& input);
    Engine::Node& GetPreviewObject();
    void ClearPreviewObjectPool();
    void RunTools(const Engine::Input& input);
    FloodSeed GetFloodSeed(const Engine::Input& input) const;
    /// The cells of a line or a fill, the cells stacked on each, and what turns them into terrain space.
    std::vector<Engine::Vector3> ToolPositions(const Engine::Input& input, int& height, Engine::Vector3& offset) const;
    void ApplyTools(const Engine::Input& input);
    void PickMaterial();
    Engine::Vector3 TerrainPosition() const;

    // Blueprint mode, in InGameEditorBlueprints.cpp. Returns false when the rest of the frame is to be skipped.
    bool RunBlueprintTools(const Engine::Input& input);
    void ShowBlueprints();
    void ShowBlueprintRow(size_t index);
    void AskToDelete(const std::shared_ptr<Blueprint>& blueprint);

    // The window, in InGameEditorGui.cpp.
    void DrawStatus();
    void DrawConfigScreen();
    void DrawWorldList(float top, float listWidth);
    void DrawPictureList(float top, float listWidth);
    std::vector<std::string> ListWorlds() const;
    void OpenWorldFolder();
    /// Takes the generator and seed of the world in `terrain->filename`, as far as its project information says.
    void UseGeneratorOfWorld();

    Aim mAim;
    /// The worlds whose files this editor loaded or wrote. Quick save replaces no other world's file: picking a name
    /// from the list or typing one would otherwise save the world in hand over it.
    std::set<std::string> mWorldsOfSession;
    /// `leftMouseStart` was set while the left button has been held.
    bool mLineStarted = false;
};

} // namespace Brickvale
