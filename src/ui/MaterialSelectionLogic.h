#pragma once

#include "engine/core/Node.h"
#include "foundation/BoolToggle.h"
#include "ui/GameMenuManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {
class Material;
class TextLabel;
} // namespace Engine

namespace Brickvale {

class KVButtonLogic;
class MaterialButtonLogic;

/// The material picker: every block that the player may place, on one sheet for each group of categories.
/// The sheets are its children, laid out in metres round its origin.
class MaterialSelectionLogic final : public Engine::Component {
public:
    /// The menu panel that holds the picker.
    static constexpr std::string_view kPanelName = "MaterialMenu";
    /// From one button to the next, in button sizes.
    static constexpr float kSpacing = 1.7f;

    /// One unit across, with a `MaterialButtonLogic`, a `KVButtonLogic` and a trigger.
    Engine::Template materialPrefab;
    /// Both are moved onto the selected button.
    Engine::Ref<Engine::Node> selectionFX;
    Engine::Ref<Engine::Node> selectionMark;
    /// One for each sheet of the full menu. Those without a sheet are hidden.
    std::vector<Engine::Ref<KVButtonLogic>> categoryButtons;
    /// Names the block that is pointed at, or else the selected one.
    Engine::Ref<Engine::TextLabel> nameLabel;

    /// Bends the sheets round the viewer, by `radius`. It follows the VR state.
    KVCommon::BoolToggle curved{true};
    float radius = 0.5f;

    /// Makes a block value the player's material, and closes the menu. Without one, the last is selected again.
    void SetMaterial(std::optional<uint32_t> value);

    /// Builds the sheets anew. The tutorial and the demo get a single short one.
    void InitMaterialList(GameMenuManager::GameMenuMode mode);
    void InitMaterialListBut() { InitMaterialList(GameMenuManager::GameMenuMode::Full); }

    void SelectCategory(size_t index);

    const std::vector<Engine::Ref<Engine::Node>>& Sheets() const { return mSheets; }
    /// Null for a value that is not offered.
    MaterialButtonLogic* ButtonOf(uint32_t value) const;

    /// The form of a model's material for menus: never cut to the table-top board, and lit alike by day and by night.
    std::shared_ptr<Engine::Material> ShowcaseCopyOf(const std::shared_ptr<Engine::Material>& original);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void ClearSheets();
    void AddSheet(std::string name, std::span<const uint32_t> values);
    void LayOut(const Engine::Node& sheet) const;
    void RepositionMaterials() const;

    std::optional<uint32_t> mSelected;
    int mRowCount = 0;
    float mBlockSize = 0;
    std::vector<Engine::Ref<Engine::Node>> mSheets;
    std::map<uint32_t, Engine::Ref<MaterialButtonLogic>> mButtons;
    std::map<std::shared_ptr<Engine::Material>, std::shared_ptr<Engine::Material>> mShowcaseCopies;
};

} // namespace Brickvale
