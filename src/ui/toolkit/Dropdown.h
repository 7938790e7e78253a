#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "ui/toolkit/Selectable.h"

#include <vector>

namespace Brickvale {

/// A choice among the rows of a list that opens when the element is pressed.
class Dropdown : public Selectable {
public:
    /// Active while open.
    Engine::Ref<Engine::Node> list;
    /// One below `list` for each option, each with a `Button`.
    std::vector<Engine::Ref<Engine::Node>> rows;
    int value = 0;
    Engine::Event<int> ValueChanged;

    bool IsOpen() const { return list->IsActive(); }

    void OnPointerDown() override;

protected:
    void OnStart() override;

private:
    void Choose(int index);
};

} // namespace Brickvale
