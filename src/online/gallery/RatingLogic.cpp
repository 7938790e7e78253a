/*
 * Turns an average rating into a position, a bar width and a number, and shows the number only
 * while the component is enabled.
 */
#include "online/gallery/RatingLogic.h"

#include "engine/core/Node.h"
#include "engine/core/Text.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"

using namespace Engine;

namespace Brickvale {

void RatingLogic::SetAmount(float amount) {
    const float share = amount / kMaxStars;
    Vector3 position = GetNode().LocalPosition();
    position.x = Lerp(xMin, xMax, share);
    GetNode().SetLocalPosition(position);

    // The full width must be kept before `size.x` is overwritten, or the bar would shrink from
    // call to call. At 2.5 stars it gets half of that width.
    mMaxWidth = mMaxWidth.value_or(sprite->size.x);
    sprite->size.x = share * *mMaxWidth;
    ratingSum->text = Text::Fixed(amount, 2);
}

void RatingLogic::OnEnable() {
    ratingSum->GetNode().SetActive(true);
}

void RatingLogic::OnDisable() {
    if (ratingSum) {
        ratingSum->GetNode().SetActive(false);
    }
}

} // namespace Brickvale
