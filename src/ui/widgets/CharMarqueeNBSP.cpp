/*
 * Two components share one label. The marquee turns the text and its gap into a cycle of
 * characters and rewrites the label from a moving offset. `ScrollWhenLong` only notes a new text
 * in `Show`; its next update measures the text and either leaves it standing or hands it to the
 * marquee, whose `loop` flag records the choice.
 */
#include "ui/widgets/CharMarqueeNBSP.h"

#include "engine/core/Node.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {

void CharMarqueeNBSP::SetText(std::string text, std::optional<std::string> newGap) {
    baseText = std::move(text);
    gap = newGap.value_or(gap);
    Restart();
}

void CharMarqueeNBSP::OnCreate() {
    if (!label) {
        label = GetNode().GetComponent<TextLabel>();
    }
    if (baseText.empty()) {
        baseText = label->text;
    }
    label->style.wrap = false;
    label->style.richText = useRichText;
    label->style.overflow = overflowMode;
    Restart();
}

void CharMarqueeNBSP::OnUpdate() {
    if (!loop || mCycle.empty() || charsPerSecond <= 0 || step == 0) {
        return;
    }
    const int length = static_cast<int>(mCycle.size());
    // Fractions of a move carry over: at 10 characters per second, a frame of 0.25 s makes two
    // moves and leaves 0.5 due.
    for (mDueMoves += Time::Delta() * static_cast<float>(charsPerSecond); mDueMoves >= 1.0f; mDueMoves -= 1.0f) {
        // Adding `length` keeps a negative step in range: in a cycle of 10, a step of -3 from
        // offset 0 leads to 7.
        mOffset = (mOffset + step % length + length) % length;
        ShowCycle();
    }
}

void CharMarqueeNBSP::Restart() {
    mCycle = Text::Decode(baseText + gap);
    std::ranges::replace(mCycle, U' ', U'\u00A0');
    mOffset = 0;
    if (label) {
        label->style.maxVisibleCharacters = maxVisibleCharacters;
        ShowCycle();
    }
}

void CharMarqueeNBSP::ShowCycle() {
    const auto offset = static_cast<size_t>(mOffset);
    label->text = Text::Encode(mCycle.substr(offset) + mCycle.substr(0, offset) + mCycle);
}

void ScrollWhenLong::Show(std::string text) {
    mText = std::move(text);
    mShown = false;
    GetNode().GetComponent<TextLabel>()->text = mText;
}

bool ScrollWhenLong::Scrolls() const {
    const auto* marquee = GetNode().GetComponent<CharMarqueeNBSP>();
    return marquee->loop && marquee->IsEnabled();
}

// The marquee writes its label when it is created, so the choice waits for the first frame after it.
void ScrollWhenLong::OnUpdate() {
    if (mShown) {
        return;
    }
    mShown = true;
    auto& marquee = *GetNode().GetComponent<CharMarqueeNBSP>();
    TextLabel& label = *marquee.label;
    // Read only once, because the label's own value is overwritten with 0 when a text scrolls.
    if (!mSmallestSize) {
        mSmallestSize = label.style.minSize;
    }
    label.style.minSize = *mSmallestSize;
    label.text = mText;
    // Must be measured with the smallest size and the plain text in place, before the marquee
    // rewrites the label.
    marquee.loop = !label.Layout().fits;
    if (marquee.loop) {
        // A line that moves needs no shrinking, and stays as easy to read as its neighbours.
        label.style.minSize = 0.0f;
        marquee.SetText(mText);
    }
}

} // namespace Brickvale
