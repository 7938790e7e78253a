#pragma once

#include "engine/core/Application.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Testing {

/// An application without devices, whose frames the test steps.
class EngineTest : public testing::Test {
protected:
    LogCapture log;
    Engine::Application app;
    Engine::Scene& scene = app.GetScene();
    Engine::Node& root = scene.Root();
    float frameSeconds = 1.0f / 60.0f;

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    /// Steps until `done` holds; false if it does not within `maxFrames`.
    [[nodiscard]] bool StepUntil(const std::function<bool()>& done, int maxFrames = 3600);
};

} // namespace Testing
