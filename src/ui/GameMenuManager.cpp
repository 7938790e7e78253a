/*
 * Applies a change of mode to the demo menu, the restricted entries and the material list
 * together; asking for the current mode does nothing.
 */
#include "ui/GameMenuManager.h"

#include "ui/ConfigMenuEntry.h"
#include "ui/MaterialSelectionLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

void Restrict(const std::vector<Ref<Node>>& entries, const std::string& key, bool restricted) {
    for (Node* node : entries) {
        ConfigMenuEntry* entry = node->GetComponent<ConfigMenuEntry>();
        (entry ? *entry : node->AddComponent<ConfigMenuEntry>()).SetRestriction(key, restricted);
    }
}

} // namespace

void GameMenuManager::SwitchMode(GameMenuMode mode) {
    if (mode == mMode) {
        return;
    }
    mMode = mode;
    demoMenu->SetActive(mode == GameMenuMode::Demo);
    // Both lists are updated on each change, so going from tutorial to demo also lifts the
    // tutorial's restriction.
    Restrict(tutorialDisabledGO, "TutorialDisabled", mode == GameMenuMode::Tutorial);
    Restrict(demoDisabledGO, "DemoDisabled", mode == GameMenuMode::Demo);
    selectionLogic->InitMaterialList(mode);
}

} // namespace Brickvale
