/*
 * Opens and closes a list of button rows and turns a click on a row into the new value.
 */
#include "ui/toolkit/Dropdown.h"

#include "ui/toolkit/Button.h"

#include <utility>

namespace Brickvale {

void Dropdown::OnPointerDown() {
    if (TakesInput()) {
        list->SetActive(!IsOpen());
    }
}

void Dropdown::OnStart() {
    list->SetActive(false);
    for (int index = 0; const Engine::Node* row : rows) {
        row->GetComponent<Button>()->Clicked.Subscribe(*this, [this, index] { Choose(index); });
        ++index;
    }
}

void Dropdown::Choose(int index) {
    list->SetActive(false);
    // Listeners already find the new index in value; choosing the current row just closes the
    // list.
    if (std::exchange(value, index) != index) {
        ValueChanged.Raise(index);
    }
}

} // namespace Brickvale
