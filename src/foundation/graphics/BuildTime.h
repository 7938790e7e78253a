#pragma once

#include "engine/core/Component.h"

namespace Engine {
class TextLabel;
}

namespace KVCommon {

/// Writes the time and the version of the build on a label.
class BuildTime final : public Engine::Component {
public:
    Engine::Ref<Engine::TextLabel> buildStr;

protected:
    void OnStart() override;
};

} // namespace KVCommon
