#pragma once

#include "engine/math/Color.h"

#include <memory>

namespace Engine {
class Material;
}

namespace Brickvale::Kit {

inline constexpr Engine::Color kInk = Engine::Color::FromHex(0x46301E);
inline constexpr Engine::Color kSoftInk = Engine::Color::FromHex(0x6F5336);
/// For text on `Surface::Slate`.
inline constexpr Engine::Color kChalk = Engine::Color::FromHex(0xFFF8EA);
inline constexpr Engine::Color kAccent = Engine::Color::FromHex(0xFFC247);

/// What a plate is made of.
enum class Surface {
    /// Dims the world behind the menu.
    Backdrop,
    Panel,
    /// A shallow recess that groups things on a panel.
    Well,
    /// A dark board, for text that may come in bright colours and for anything that stands over the world.
    Slate,
    /// A thin panel that lets the world shine through, for what shows during play.
    Tray,
    Hover,
    Button,
    AccentButton,
    DisabledButton,
};

/// Everything on a panel lies in one plane and is drawn in this order (`Drawable::sortingOrder`).
enum Order : int {
    kBackdropOrder = 1,
    kPanelOrder,
    kWellOrder,
    kHoverOrder,
    kButtonOrder,
    kPictureOrder,
    kTextOrder,
};

/// Shared by all plates of that surface.
const std::shared_ptr<Engine::Material>& MaterialOf(Surface surface);
Order OrderOf(Surface surface);

/// A new material in the style of a button, painted in any colour.
std::shared_ptr<Engine::Material> MakePaint(Engine::Color color);
/// A new material that shows its main texture with rounded corners.
std::shared_ptr<Engine::Material> MakePictureMaterial();

} // namespace Brickvale::Kit
