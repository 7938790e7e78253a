#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"

#include <vector>

namespace KVCommon {

/// A flag whose changes are reported by a poll, at most once a frame. The first poll reports the start value.
class BoolToggle final : public Engine::Object {
public:
    Engine::Event<bool> Changed;

    explicit BoolToggle(bool startValue) : mValue(startValue), mPolledValue(!startValue) {}

    bool Value() const { return mValue; }
    /// Raises nothing until the next poll.
    void SetValue(bool value) { mValue = value; }

    /// Has the scene's manager poll this toggle every frame, for as long as it lives.
    void AddToManager();

    /// The poll. A value that a handler sets is not reported again.
    void Update();
    /// Takes the present value as reported.
    void UpdateWithoutHandler() { mPolledValue = mValue; }

    explicit operator bool() const { return mValue; }
    bool operator==(const BoolToggle& other) const { return mValue == other.mValue; }

private:
    bool mValue;
    bool mPolledValue;
};

/// Polls the registered toggles once a frame, in the order of their registration.
class BoolToggleManager final : public Engine::Singleton<BoolToggleManager> {
public:
    /// The scene's manager, which is made on first use.
    static BoolToggleManager& Obtain();

    void Add(BoolToggle& toggle) { mToggles.emplace_back(toggle); }

protected:
    void OnUpdate() override;

private:
    std::vector<Engine::Ref<BoolToggle>> mToggles;
};

} // namespace KVCommon
