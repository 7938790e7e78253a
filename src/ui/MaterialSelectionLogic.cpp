/*
 * Builds the material picker and carries out the choice of a block. InitMaterialList sets the row
 * count and block size before it adds sheets, because AddSheet and LayOut divide and scale by
 * them. A click on a material button arrives at SetMaterial, which passes the block to GameLogic
 * and the player's marker, then moves the selection marks to the button found in mButtons. The
 * models on the buttons draw with copies from ShowcaseCopyOf, whose cache is kept when the sheets
 * are rebuilt.
 */
#include "ui/MaterialSelectionLogic.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/MarkerLogic.h"
#include "session/PlayerLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/MaterialButtonLogic.h"
#include "ui/TriggerLogic.h"
#include "world/materials/Materials.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {

namespace {

using Category = BlockBase::Category;
using GameMenuMode = GameMenuManager::GameMenuMode;

struct SheetContent {
    const char* name;
    std::vector<Category> categories;
};

// A sheet's position here is the index that SelectCategory takes, and also the position of its
// button in categoryButtons.
const std::array<SheetContent, 5> kSheets{{
    {"Cubic", {Category::Cubic, Category::Fluid, Category::Light}},
    {"Stairs_Slopes", {Category::Slope, Category::Stair}},
    {"Vegetation_Decoration", {Category::Vegetation, Category::Decoration}},
    {"Doors_Fences", {Category::Door, Category::Fence}},
    {"Electrics", {Category::Electrics, Category::Tools}},
}};

constexpr std::array<uint32_t, 24> kDemoValues{17, 424, 7,   18,  5,   89, 404, 20,   2,   4,  180, 186,
                                               3,  47,  425, 184, 440, 50, 250, 1274, 183, 85, 700, 414};

constexpr int kRowsOnScreen = 6;
constexpr int kRowsInVR = 7;
constexpr float kBlockSizeOnScreen = 0.0375f;
constexpr float kBlockSizeInVR = 0.035f;

constexpr float kMarkScale = 1.8f;
/// On a curved sheet, how far a button turns for each metre from the middle.
constexpr float kTurnPerMetre = 90;

// Values come out grouped in the order of the given categories, and within one in the order of
// selectableIDs. The buttons are laid out in this order.
std::vector<uint32_t> OfferedValues(const Materials& materials, std::span<const Category> categories) {
    std::vector<uint32_t> values;
    for (const Category category : categories) {
        std::ranges::copy_if(materials.selectableIDs, std::back_inserter(values),
                             [&](uint32_t value) { return materials.TypeOf(value).category == category; });
    }
    return values;
}

} // namespace

void MaterialSelectionLogic::OnCreate() {
    curved.Changed.Subscribe(*this, &MaterialSelectionLogic::RepositionMaterials);
    curved.AddToManager();
    curved.SetValue(VRManager::IsVREnabled());
    VRManager::Instance()->VRModeChanged.Subscribe(*this, [this](bool inVR) { curved.SetValue(inVR); });
    RepositionMaterials();
}

void MaterialSelectionLogic::OnUpdate() {
    const TriggerLogic* pointedAt = FloatingMenuLogic::Instance()->LastTrigger();
    const auto* button = pointedAt ? pointedAt->GetNode().GetComponent<MaterialButtonLogic>() : nullptr;
    // mSelected may be empty as well, so the label stays blank until a block is pointed at or
    // chosen.
    const std::optional<uint32_t> named = button ? button->materialID : mSelected;
    nameLabel->text = named ? Localization::Get(Materials::Instance()->GetMaterialKeyName(*named)) : std::string();
}

void MaterialSelectionLogic::SetMaterial(std::optional<uint32_t> value) {
    // An empty argument keeps the earlier choice. After the sheets have been rebuilt, such a call
    // puts the marks, which ClearSheets took off, onto the new button.
    mSelected = value ? value : mSelected;
    if (!mSelected) {
        return;
    }
    GameLogic& hub = *GameLogic::Instance();
    hub.SetMaterial(*mSelected);
    // The quick bar may hold a block that the sheets lack, and the marker must show what will be placed.
    if (hub.mainPlayerLogic) {
        hub.mainPlayerLogic->marker->SetAddMaterial(*mSelected);
    }

    if (const MaterialButtonLogic* button = ButtonOf(*mSelected)) {
        button->Wear(*selectionFX, 1);
        button->Wear(*selectionMark, kMarkScale);
    } else {
        Log::Error("MaterialButtonLogic for material ID : {} not found!", *mSelected);
    }
}

MaterialButtonLogic* MaterialSelectionLogic::ButtonOf(uint32_t value) const {
    const auto found = mButtons.find(value);
    return found == mButtons.end() ? nullptr : found->second.Get();
}

void MaterialSelectionLogic::InitMaterialList(GameMenuMode mode) {
    Materials& materials = *Materials::Instance();
    if (!materials.Compiled()) {
        materials.Compile();
    }
    mRowCount = VRManager::IsVREnabled() ? kRowsInVR : kRowsOnScreen;
    mBlockSize = VRManager::IsVREnabled() ? kBlockSizeInVR : kBlockSizeOnScreen;
    ClearSheets();

    Log::Info("InitMaterialList");
    if (mode == GameMenuMode::Tutorial || mode == GameMenuMode::Demo) {
        AddSheet("Demo", kDemoValues);
    } else {
        for (const SheetContent& sheet : kSheets) {
            AddSheet(sheet.name, OfferedValues(materials, sheet.categories));
        }
    }
    SelectCategory(0);
}

void MaterialSelectionLogic::ClearSheets() {
    // Wear makes the marks children of a button, so they would be destroyed with its sheet if they
    // were not moved out first.
    for (Node* mark : {selectionFX.Get(), selectionMark.Get()}) {
        mark->SetActive(false);
        mark->SetParent(GetNode(), Keep::LocalPose);
    }
    for (Node* sheet : std::exchange(mSheets, {})) {
        sheet->DestroyNow();
    }
    mButtons.clear();
}

void MaterialSelectionLogic::AddSheet(std::string name, std::span<const uint32_t> values) {
    mSheets.emplace_back(GetNode().AddChild(std::move(name), [&](Node& sheet) {
        sheet.SetLocalPosition({mBlockSize / 2, mBlockSize / 2, 0});
        for (const uint32_t value : values) {
            Node& node = sheet.Instantiate(materialPrefab);
            node.name = fmt::format("Material_{}", value);
            node.SetLocalScale(Vector3::One() * mBlockSize);
            // The count includes the node just instantiated, so it is 1 for the first button
            // alone.
            node.GetComponent<KVButtonLogic>()->isDefaultSelected = sheet.ChildCount() == 1;
            mButtons[value] = node.GetComponent<MaterialButtonLogic>();
            mButtons[value]->ChangeMaterial(value);
            FloatingMenuLogic::Instance()->AddTrigger(*node.GetComponent<TriggerLogic>());
        }
        LayOut(sheet);
    }));
}

void MaterialSelectionLogic::LayOut(const Node& sheet) const {
    const auto count = static_cast<int>(sheet.ChildCount());
    // Rounds up, so that the rows suffice for all buttons: 24 buttons in 7 rows give (24 + 6) / 7
    // = 4 columns.
    const int columns = (count + mRowCount - 1) / mRowCount;
    const float spacing = mBlockSize * kSpacing;
    // The top left place. With 4 columns and 7 rows it is (-1.75, 3.25) spacings, from which the
    // columns run right to 1.25 and the rows down to -2.75.
    const Vector2 first =
        Vector2(0.5f - static_cast<float>(columns), static_cast<float>(mRowCount) - 0.5f) * spacing / 2;

    for (int i = 0; i < count; ++i) {
        // Fills row by row: with 4 columns, index 5 lands in the second column of the second row.
        const Vector2 place = first + ToFloat(Vector2Int(i % columns, -(i / columns))) * spacing;
        // The distance from the middle serves as an angle in radians. The subtracted term is the
        // mean of the depths at the middle and at the first column, so these two lie equally far
        // on either side of zero.
        const float depth = radius * std::cos(place.x) - radius * (1 + std::cos(first.x)) / 2;
        sheet.Child(i).SetLocalPosition({place, curved ? depth : 0});
        sheet.Child(i).SetLocalRotation(Quaternion::FromEuler(0, curved ? place.x * kTurnPerMetre : 0, 0));
    }
}

void MaterialSelectionLogic::RepositionMaterials() const {
    for (const Node* sheet : mSheets) {
        LayOut(*sheet);
    }
}

// An index beyond the sheets hides all of them. With the single demo sheet, the category buttons
// after the first are hidden.
void MaterialSelectionLogic::SelectCategory(size_t index) {
    for (size_t i = 0; i < mSheets.size(); ++i) {
        mSheets[i]->SetActive(i == index);
    }
    for (size_t i = 0; i < categoryButtons.size(); ++i) {
        categoryButtons[i]->GetNode().SetActive(i < mSheets.size());
        categoryButtons[i]->SetState(i == index ? KVButtonLogic::State::Selected : KVButtonLogic::State::Default);
    }
}

std::shared_ptr<Material> MaterialSelectionLogic::ShowcaseCopyOf(const std::shared_ptr<Material>& original) {
    // The lookup inserts an empty entry for a new original, and the reference lets the code below
    // fill it. Each original is thus copied once and its copy shared between buttons, while a null
    // original gives null.
    std::shared_ptr<Material>& copy = mShowcaseCopies[original];
    if (original && !copy) {
        copy = original->Copy();
        copy->SetKeyword("_USECLIPRANGE", false);
        copy->SetKeyword("SHOWCASE", true);
        // Drawn in the order of the panel's parts, so that the plate that the model stands on never cuts into it.
        copy->renderQueue = std::max(copy->renderQueue, RenderQueue::kTransparent);
    }
    return copy;
}

} // namespace Brickvale
