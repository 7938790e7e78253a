#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Brickvale {

/// Keeps the text label of its node filled from the language table.
class LocalizedTextLabel final : public Engine::Component {
public:
    /// An empty key leaves the label alone. Call `Localize` after a change.
    std::string key;
    /// Empty for any sheet.
    std::string sheet;

    explicit LocalizedTextLabel(std::string key = {}) : key(std::move(key)) {}

    void Localize();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Brickvale
