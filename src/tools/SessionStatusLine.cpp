#include "tools/SessionStatusLine.h"

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkManager.h"
#include "engine/render/Window.h"
#include "session/BlockPlayerModelMotor.h"

#include <fmt/format.h>

namespace Brickvale {

using namespace Engine;

namespace {
constexpr float kMargin = 8;
constexpr float kLineHeight = 20;
constexpr Color kLineColor{0.8f, 0.95f, 1, 1};
constexpr Color kPanelColor{0, 0, 0, 0.5f};
} // namespace

std::string SessionStatusLine::Text() const {
    if (!manager || !manager->IsNetworkActive()) {
        return "Not in a session any more; the log says why";
    }
    size_t figures = 0;
    for (const BlockPlayerModelMotor* figure : GetScene().FindComponents<BlockPlayerModelMotor>()) {
        figures += figure->IsSpawned() ? 1 : 0;
    }
    if (manager->IsServer()) {
        return fmt::format("Hosting: {} figures in the session", figures);
    }
    // A connection counts once the host has let this peer's figure in: one with another key never does.
    if (manager->Client().LocalPlayer() == nullptr) {
        return fmt::format("Joining {} ...", host);
    }
    return fmt::format("Joined {}: {} figures in the session", host, figures);
}

void SessionStatusLine::OnGui() {
    const auto width = static_cast<float>(Screen::Width());
    const float top = static_cast<float>(Screen::Height()) - 2 * kMargin - kLineHeight;
    Gui::Fill(Rect{0, top, width, 2 * kMargin + kLineHeight}, kPanelColor);
    Gui::Label(Text(), Gui::Place(kMargin, top + kMargin, width - 2 * kMargin, kLineHeight), kLineColor);
}

} // namespace Brickvale
