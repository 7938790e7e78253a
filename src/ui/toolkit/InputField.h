#pragma once

#include "ui/TextContentType.h"
#include "ui/toolkit/Selectable.h"

#include <string>

namespace Brickvale {

/// A line of text that is edited on the on-screen keyboard, and shown by the first label at or below its node.
class InputField final : public Selectable {
public:
    std::string text;
    /// A password shows masked.
    TextContentType contentType = TextContentType::Standard;

    void OnPointerUp() override;

private:
    void OnUpdate() override;
};

} // namespace Brickvale
