/*
 * Keeps the player's rating and paints the stars to match; a new choice raises the event, while
 * merely showing a rating doesn't.
 */
#include "online/gallery/RatingMenuLogic.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/KVButtonLogic.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {

void RatingMenuLogic::SetRating(int rating) {
    rating = std::clamp(rating, 0, kMaxStars);
    if (rating != mRating) {
        RatingChanged.Raise(rating);
    }
    ShowRating(rating);
}

void RatingMenuLogic::ShowRating(int rating) {
    if (rating == std::exchange(mRating, rating)) {
        return;
    }
    for (int stars = 0; stars <= kMaxStars; ++stars) {
        // A rating of 3 highlights buttons 0 to 3 and leaves 4 and 5 normal. Button 0 is
        // highlighted at any rating.
        Paint(stars, stars == 0 || stars <= rating ? highlightColor : normalColor);
    }
}

void RatingMenuLogic::SetAvailable(bool available) {
    if (!available) {
        // Reset does nothing when the rating is already 0, so the stars are painted here first.
        for (int stars = 1; stars <= kMaxStars; ++stars) {
            Paint(stars, normalColor);
        }
        Reset();
    }
    for (KVButtonLogic* button : buttons) {
        button->SetAvailable(available);
    }
}

void RatingMenuLogic::Paint(int stars, Color color) {
    Color& icon =
        buttons.at(static_cast<size_t>(stars))->GetNode().Find("UI_Icon")->GetComponent<SpriteRenderer>()->color;
    // The alpha shows the button's state.
    color.a = icon.a;
    icon = color;
}

} // namespace Brickvale
