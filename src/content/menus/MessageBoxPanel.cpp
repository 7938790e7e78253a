/*
 * Builds the message panel and hands its MessageBox component to the menu logic, which must exist
 * by then.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/MessageBox.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {

void BuildMessageBox(GameLogic& hub) {
    Panel panel = AddPanel(*hub.menuLogic, "MessageBox", {}, {860.0f, 380.0f});
    auto& box = panel.node.AddComponent<MessageBox>();
    hub.menuLogic->msgBox = box;

    // Cut off before the message is added, so that the text gets the space above the buttons.
    Area footer = panel.body.TakeBottom();
    box.msgBody = AddSlateLabel(panel.node, "Message", panel.body);
    // The box keeps the node of Cancel, but nothing of OK.
    box.cancelButton =
        AddButton(panel.node, "Cancel", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_CANCEL"), [&box] {
            box.Cancel();
        }).GetNode();
    AddDefaultButton(panel.node, "OK", footer.TakeRight(kFooterButtonWidth), Translated("MENU_OK"),
                     [&box] { box.OK(); });
}

} // namespace Brickvale
