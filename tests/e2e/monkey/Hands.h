#pragma once

#include "e2e/monkey/Dice.h"

#include <memory>

namespace Engine {
class Node;
}

namespace Testing {

/// Plays the current game through one kind of device. Each function steps the frames that it needs, and ends with every
/// button let go.
class Hands {
public:
    enum class Kind { MouseAndKeys, Touch, Headset };

    /// The game must have been launched, for `Headset` with the simulated one.
    static std::unique_ptr<Hands> Create(Kind kind, Dice& dice);
    static void Wait(int frames = 1);

    virtual ~Hands() = default;

    virtual void Press(const Engine::Node& button) = 0;
    virtual void ToggleMenu() = 0;
    /// Looks somewhere, mostly at the ground nearby, and there uses what is held, or digs.
    virtual void Edit(bool dig) = 0;
    virtual void Walk() = 0;
    /// Input that makes no sense, much of it at once.
    virtual void Flail() = 0;
};

} // namespace Testing
