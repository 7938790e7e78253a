#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

/// Keeps the text label of its node saying who is logged in.
class LoginInfoSync final : public Engine::Component {
private:
    void OnStart() override;
    void Show(bool loggedIn);
};

} // namespace Brickvale
