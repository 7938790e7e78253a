/*
 * Draws the editor's overlay and screens anew at each GUI call, straight from the editor's fields.
 * `OnGui` chooses between the status text, an extension, the configuration screen and the material
 * screen, while the blueprint panel is drawn in every case. The configuration screen and its world
 * list both write `terrain->filename`, the one place where the chosen world is kept, and loading
 * follows from there. `message` and `displaytime` carry notices to the status text, which counts
 * them down.
 */
#include "engine/core/DesktopProgram.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/render/Window.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "tools/editor/EditorMaterialScreen.h"
#include "tools/editor/InGameEditor.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <cctype>
#include <filesystem>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr float kIconBox = 100;
constexpr float kIconRoom = 110;
constexpr float kMargin = 10;
constexpr float kRowHeight = 30;
constexpr float kListTop = 50;
constexpr float kLoadWidth = 50;
constexpr float kLoadHeight = 25;
// Width kept free at the right of a world row. With a list 333 wide, the name button covers 0 to
// 203 and "Load" 203 to 253, and the last 80 stay empty.
constexpr float kNameRoom = 130;
constexpr float kFieldWidth = 500;
constexpr float kFolderButtonWidth = 150;
constexpr Color kBackdrop{0.08f, 0.07f, 0.06f, 0.72f};
constexpr float kStatusWidth = 480;
constexpr float kStatusHeight = 310;
constexpr Color kStatusBackdrop{0.08f, 0.07f, 0.06f, 0.4f};
constexpr Color kHintColor{0.8f, 0.8f, 0.8f};

/// The key as it is printed on it: "F5", "Space", "M".
std::string KeyLabel(Key key) {
    std::string name(KeyName(key));
    if (!name.empty()) {
        // `std::toupper` is undefined for negative values other than EOF, which a plain `char`
        // outside ASCII can be, hence the cast to `unsigned char` first.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

// The file name without its folder and last extension: "saves/Island.rle" gives "Island", and
// "a.b.rle" gives "a.b".
std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

} // namespace

// The extension comes before the other screens and ends the call, so its drawing is not covered by
// theirs. Configuration wins over materials when both flags are set.
void InGameEditor::OnGui() {
    if (!showConfigScreen && !showMaterialScreen && !showEditorExtension) {
        DrawStatus();
    }
    ShowBlueprints();
    // With the flag set but no callback, the call goes on to the screens below; the status text
    // stays hidden all the same.
    if (showEditorExtension && editorExtensionCallback) {
        editorExtensionCallback();
        return;
    }
    if (showConfigScreen) {
        DrawConfigScreen();
    } else if (showMaterialScreen && materialScreen) {
        Gui::Fill({0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}, kBackdrop);
        materialScreen->Draw(material);
    }
}

void InGameEditor::DrawStatus() {
    const float width = static_cast<float>(Screen::Width());
    const Vector2Int chunk =
        activeTarget ? ChunkTerrain::GetChunkCoordByIndex(ChunkTerrain::GetIndexByPosition(activeTarget->Position()))
                     : Vector2Int();
    const std::string help = fmt::format(
        "Quicksave : {}\nQuickLoad : {}\nMaterials : {}\nConfiguration : {}\nFloodFill (R-SmartSelection) : "
        "{}\ninc/dec Wall height : +/- \nPick Material : {}\nBluePrint Select : Control\nBluePrint Paste : "
        "Control + {}\nBluePrint Save : Control + {}",
        KeyLabel(quickSaveKey), KeyLabel(quickLoadKey), KeyLabel(matKey), KeyLabel(configKey), KeyLabel(floodKey),
        KeyLabel(pickKey), KeyLabel(bluePrintPaste), KeyLabel(bluePrintSaveKey));
    const std::string moving =
        fmt::format("Undo : {}\nFly : W A S D, turn : right mouse, pan : middle mouse, height : wheel\nRemove : Shift, "
                    "replace : Alt",
                    KeyLabel(undoKey));

    // The countdown sits in the drawing of the status, so opening a screen pauses it and a notice
    // is not used up behind that screen.
    displaytime -= Time::Delta();
    Gui::Fill({0, 0, kStatusWidth, kStatusHeight}, kStatusBackdrop);
    // The text area ends where the icon's room begins: on a screen 1280 wide it spans 10 to 1170,
    // and the icon below takes 1170 to 1270.
    Gui::Area({kMargin, kMargin, width - kIconRoom - kMargin, static_cast<float>(Screen::Height())}, [&] {
        Gui::Column([&] {
            Gui::Label(fmt::format("({}/{})", chunk.x, chunk.y));
            Gui::Label(displaytime > 0 ? message : std::string());
            Gui::Label(fmt::format("Line ({}/{}/{})   Wall height : {}", static_cast<int>(curLineLength.x),
                                   static_cast<int>(curLineLength.y), static_cast<int>(curLineLength.z), wallHeight));
            Gui::Label("-------------------");
            Gui::Label(help);
            Gui::Space(kMargin);
            Gui::Label(moving, {}, kHintColor);
        });
    });
    if (terrain && terrain->materials) {
        Gui::Picture(terrain->materials->IconOf(material), {width - kIconRoom, 0, kIconBox, kIconBox});
    }
}

// Needs `terrain` to be set, since the name field edits its file name in place. Heights count from
// `kListTop`: label at 50, field at 80, create button at 110, world list at 140.
void InGameEditor::DrawConfigScreen() {
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    Gui::Fill({0, 0, width, height}, kBackdrop);
    const float top = kListTop;
    Gui::Label("Level :", {kMargin, top, kFieldWidth, kRowHeight});
    Gui::TextField(terrain->filename, {kMargin, top + kRowHeight, kFieldWidth, kRowHeight});
    // The project is created before it is loaded under the same name, and the list is read last so
    // that it can include the new entry. Without a load callback the project is only created.
    if (createProjectCallBack && Gui::Button("Create New Project", {kMargin, top + 2 * kRowHeight, 200, kRowHeight})) {
        createProjectCallBack(terrain->filename);
        if (loadProjectCallBack) {
            loadProjectCallBack(terrain->filename);
        }
        if (listFileCallBack) {
            files = listFileCallBack();
        }
    }
    if (Gui::Button("World Directory", {0, 0, kFolderButtonWidth, kRowHeight})) {
        OpenWorldFolder();
    }
    // Divided as integers so that the columns start on whole pixels: a width of 1000 gives 333.
    const int wholeThird = Screen::Width() / 3;
    const auto third = static_cast<float>(wholeThird);
    // The heading stands at 120, in the row the create button would fill, so it is shown only when
    // that button is not.
    if (!createProjectCallBack) {
        Gui::Label("Worlds :", {kMargin, top + 2 * kRowHeight + kMargin, kFieldWidth, kRowHeight});
    }
    DrawWorldList(top + 3 * kRowHeight, third);
    DrawPictureList(top + 2 * kRowHeight, third);
}

// A click on the name only selects the world; "Load" selects it and loads at once. Rows are placed
// relative to the scroll view, the first at 0 and the third at 60.
void InGameEditor::DrawWorldList(float top, float listWidth) {
    const float height = static_cast<float>(Screen::Height());
    Gui::ScrollView({kMargin, top, listWidth - kMargin, height - top - kMargin}, scrollPosition, [&] {
        Gui::Fill({0, 0, listWidth - 30, kRowHeight * static_cast<float>(files.size())}, Color::Clear());
        for (size_t i = 0; i < files.size(); ++i) {
            const float y = kRowHeight * static_cast<float>(i);
            const std::string name = Stem(files[i]);
            if (Gui::Button(name, {0, y, listWidth - kNameRoom, kRowHeight})) {
                terrain->filename = name;
            }
            if (Gui::Button("Load", {listWidth - kNameRoom, y + 2, kLoadWidth, kLoadHeight})) {
                // The name must be in place before `QuickLoad` is called, or the call would run
                // with the world chosen earlier.
                terrain->filename = name;
                QuickLoad();
            }
        }
    });
}

// Fills the right-hand column up to the blueprint panel. On a screen 1000 wide the column starts
// at 2 * 333 + 10 = 676, and a panel 100 wide leaves it 214.
void InGameEditor::DrawPictureList(float top, float listWidth) {
    const std::vector<std::string> pictures =
        ApplicationStorage::GetDirectoryFiles(ApplicationStorage::PersistentDataPath(), "*.png");
    const float left = 2 * listWidth + kMargin;
    const float room = static_cast<float>(Screen::Width()) - left - bpRect.width - kMargin;
    const float height = static_cast<float>(Screen::Height());
    Gui::ScrollView({left, top, room, height - top - kMargin}, scrollPosition2, [&] {
        for (size_t i = 0; i < pictures.size(); ++i) {
            const std::string name = std::filesystem::path(pictures[i]).filename().string();
            if (Gui::Button(name, {0, kRowHeight * static_cast<float>(i), room - 2 * kMargin, kRowHeight})) {
                // The button shows just the file name, but listeners receive the entry as the
                // storage listed it.
                TextureLoaded.Raise(pictures[i]);
            }
        }
    });
}

// A callback replaces the folder listing altogether, and what it throws reaches the caller. A
// failure to list the folder is logged and gives an empty list instead.
std::vector<std::string> InGameEditor::ListWorlds() const {
    if (listFileCallBack) {
        return listFileCallBack();
    }
    try {
        return ApplicationStorage::GetDirectoryFiles(WorldFiles::Folder(), "*.rle");
    } catch (const std::exception& error) {
        Log::Error("The worlds could not be listed: {}", error.what());
        return {};
    }
}

void InGameEditor::OpenWorldFolder() {
    const std::string folder = DataPath("QUICKSAVE");
    // Created first so that the file browser has a folder to open even before anything was saved.
    ApplicationStorage::CreateDirectory(folder);
    const std::array arguments{folder};
    if (!StartDesktopProgram("xdg-open", arguments)) {
        // The notice appears once the configuration screen is closed, because the status text is
        // not drawn while that screen is up.
        message = "No file browser could be opened on " + folder;
        displaytime = 10;
    }
}

} // namespace Brickvale
