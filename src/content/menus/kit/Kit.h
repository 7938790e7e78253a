#pragma once

#include "content/menus/kit/Area.h"
#include "content/menus/kit/Plate.h"
#include "content/menus/kit/Theme.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "ui/KVButtonLogic.h"

#include <functional>
#include <string>

namespace Brickvale {
class MainMenuLogic;
}

/// The pieces that every panel is built from; docs/menus.md shows their use. Each `Add` function makes a child of
/// `parent` that covers `area`. Build below an inactive node, so that all is wired before the first callback.
namespace Brickvale::Kit {

/// From the menu's node to the centre of the screen, in metres.
inline constexpr Engine::Vector3 kPanelCenter{0.0f, 0.2f, 0.0f};

/// The width of a button in a panel's bottom row.
inline constexpr float kFooterButtonWidth = 230.0f;

using Action = std::function<void()>;

/// What a label says: a plain text, or one from `Translated`.
struct Wording {
    std::string text;
    bool isKey = false;

    Wording(std::string plain = {}) : text(std::move(plain)) {}
    Wording(const char* plain) : text(plain) {}
};

/// The text of a language key, which follows the player's language.
Wording Translated(std::string key);

enum class TextRole {
    Title,
    /// Buttons and values.
    Strong,
    /// Wraps.
    Body,
    /// Small and soft; wraps.
    Note,
};

/// A node without a look of its own. Its children are laid out in the same space as its siblings.
Engine::Node& AddGroup(Engine::Node& parent, std::string name);
/// A node at the centre of the area. Its children are laid out in `area.Local()`.
Engine::Node& AddNode(Engine::Node& parent, std::string name, const Area& area);

Plate& AddPlate(Engine::Node& parent, std::string name, const Area& area, Surface surface);
/// Shows the main texture of its material, which is its own.
Plate& AddPicture(Engine::Node& parent, std::string name, const Area& area);
Engine::SpriteRenderer& AddSprite(Engine::Node& parent, std::string name, const Area& area, Engine::Sprite sprite = {});

/// Shrinks to fit, and in the end is shortened.
Engine::TextLabel& AddLabel(Engine::Node& parent, std::string name, const Area& area, const Wording& wording = {},
                            TextRole role = TextRole::Body,
                            Engine::TextAlignment alignment = Engine::TextAlignment::Center);
/// A label in chalk on a slate.
Engine::TextLabel& AddSlateLabel(Engine::Node& parent, std::string name, const Area& area, const Wording& wording = {},
                                 TextRole role = TextRole::Body);

/// Makes `node` something to point at and click, without giving it a look. `size` is in the node's own units.
KVButtonLogic& MakeClickable(Engine::Node& node, Engine::Vector3 size, Action action);
/// Adds a handler to a button.
void OnClick(KVButtonLogic& button, Action action);

/// A button whose content the caller adds, in `FaceOf(area)`.
KVButtonLogic& AddBlankButton(Engine::Node& parent, std::string name, const Area& area, Action action = {},
                              Surface surface = Surface::Button);
/// The room for content on a button that covers `area`, in the button's own space.
Area FaceOf(const Area& area);
/// Its first child is its label, named "Label".
KVButtonLogic& AddButton(Engine::Node& parent, std::string name, const Area& area, const Wording& caption,
                         Action action = {}, Surface surface = Surface::Button);
/// The one button of a panel that is painted in the accent colour and on which the gamepad starts.
KVButtonLogic& AddDefaultButton(Engine::Node& parent, std::string name, const Area& area, const Wording& caption,
                                Action action = {});

struct Option {
    KVButtonLogic& button;
    /// A child of the button. It shows its text as it stands, without tags.
    Engine::TextLabel& value;
};

/// A button with a caption on the left and a value on the right, for a setting that cycles or is typed.
Option AddOption(Engine::Node& parent, std::string name, const Area& area, const Wording& caption, Action action,
                 std::string valueName = "Value");

/// Two arrows, "PreviousPage" and "NextPage", that call `scroll` with -1 and 1, and the label between them, which is
/// returned.
Engine::TextLabel& AddPager(Engine::Node& parent, const Area& area, const std::function<void(int)>& scroll);

struct Panel {
    Engine::Node& node;
    /// The right half of the title's row, free for a pager, tabs or a status.
    Area header;
    Area body;
};

/// An inactive panel that `menu` knows by `name`. Without a title its body takes the whole of it.
Panel AddPanel(MainMenuLogic& menu, std::string name, const Wording& title, Engine::Vector2 size = kFullPanel,
               Engine::Vector2 center = {});

/// Takes the left end of `footer` for a button that returns to the previous panel.
KVButtonLogic& AddBackButton(MainMenuLogic& menu, Engine::Node& parent, Area& footer);

/// The action that shows a panel.
Action ShowPanel(MainMenuLogic& menu, std::string name);

} // namespace Brickvale::Kit
