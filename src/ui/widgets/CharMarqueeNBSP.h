#pragma once

#include "engine/core/Component.h"
#include "engine/text/TextStyle.h"

#include <optional>
#include <string>

namespace Engine {
class TextLabel;
}

namespace Brickvale {

/// Scrolls a one-line label sideways, a character at a time. Its spaces become no-break spaces.
class CharMarqueeNBSP final : public Engine::Component {
public:
    /// By default the label of the same node, and that label's text.
    Engine::Ref<Engine::TextLabel> label;
    std::string baseText;
    /// Between repetitions.
    std::string gap = "\u00A0\u00A0\u00A0\u00A0";
    int charsPerSecond = 10;
    /// Characters per move; negative scrolls the other way.
    int step = 1;
    bool loop = true;
    /// Zero or less shows all.
    int maxVisibleCharacters = 0;
    bool useRichText = false;
    Engine::TextOverflow overflowMode = Engine::TextOverflow::Masked;

    /// Starts again from the first character.
    void SetText(std::string text, std::optional<std::string> newGap = {});

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Restart();
    void ShowCycle();

    std::u32string mCycle;
    int mOffset = 0;
    /// Moves that are due, and the share of the next one.
    float mDueMoves = 0.0f;
};

/// Shows a one-line text as it stands where it fits its label, even at the label's smallest size, and otherwise lets
/// the `CharMarqueeNBSP` of the same node scroll it, so that a long name is read whole instead of shortened.
class ScrollWhenLong final : public Engine::Component {
public:
    void Show(std::string text);
    /// Whether the text now scrolls.
    bool Scrolls() const;

protected:
    void OnUpdate() override;

private:
    std::string mText;
    bool mShown = true;
    std::optional<float> mSmallestSize;
};

} // namespace Brickvale
