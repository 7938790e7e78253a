/*
 * Draws the tutorial's clips frame by frame and writes each as a Theora video. WriteClips copies
 * one backdrop for each frame and passes it with the time to the clip's function. That function
 * works out the whole pose from the time alone, so nothing is carried from frame to frame. It
 * draws what lies behind first and the controllers last, which keeps the hands on top.
 */
#include "assetgen/controls/Clips.h"

#include "assetgen/controls/Props.h"
#include "assetgen/controls/TheoraEncoder.h"
#include "engine/formats/Files.h"

namespace Controls {

using namespace Engine;

namespace {

// Both sides are multiples of 16, the size of Theora's macroblocks.
constexpr Vector2Int kFrameSize(512, 288);
constexpr int kFramesPerSecond = 20;
constexpr int kClipSeconds = 5;

/// A time within a clip.
struct Moment {
    float seconds;

    // The end is left out, so a span that starts when another ends takes over without a shared
    // frame.
    bool IsBetween(float from, float to) const { return seconds >= from && seconds < to; }
    /// Eases from 0 to 1 between the two times.
    float Progress(float from, float to) const { return SmoothStep(0, 1, InverseLerp(from, to, seconds)); }
};

void Drag(Canvas& canvas, Moment now) {
    // Progress rests at 0 before its span and at 1 after it, so moves can be added up: the board
    // is first pulled by (-130, 30) and ends at (-30, 45) from its start.
    const Vector2 moved = Vector2(-130, 30) * now.Progress(1.2f, 2.4f) + Vector2(100, 15) * now.Progress(2.6f, 3.8f);
    Board{.center = Vector2(270, 110) + moved, .cellSize = 19}.Draw(canvas);
    // The offset is gone by 0.7 and returns from 4.3, so the hand arrives before the grip closes
    // at 0.8 and leaves after it opens at 4.2.
    const Vector2 approach = Vector2(50, -20) * (1 - now.Progress(0, 0.7f) + now.Progress(4.3f, 5));
    Controller{.tip = Vector2(340, 130) + moved + approach, .grip = now.IsBetween(0.8f, 4.2f)}.Draw(canvas);
}

void TurnAndZoom(Canvas& canvas, Moment now) {
    const float zoom = now.Progress(1, 2.3f);
    const float turn = now.Progress(2.7f, 4);
    const Board board{.cellSize = Lerp(14, 25, zoom), .yaw = 35 - 50 * turn};
    board.Draw(canvas);
    const bool holds = now.IsBetween(0.6f, 4.4f);
    // Both tips are points of the board, so the hands spread and turn with it.
    Controller{.isRight = false, .tip = board.Project({0.5f, 1, 1.5f}), .grip = holds}.Draw(canvas);
    Controller{.tip = board.Project({7.5f, 1, 6.5f}), .grip = holds}.Draw(canvas);
}

void MoveTerrain(Canvas& canvas, Moment now) {
    const Board board{.center = {310, 150}, .scroll = 5 * now.Progress(1.2f, 3.8f) - 3};
    board.Draw(canvas);
    // Project does not add the scroll, so it is added here. The tip goes from x = -1 to 4 while
    // the terrain slides from -3 to 2, and the hand seems to hold it.
    const Vector2 tip = board.Project({board.scroll + 2, 2, 0});
    Controller{.isRight = false, .tip = tip, .trigger = now.IsBetween(0.7f, 4.3f)}.Draw(canvas);
}

void WristMenu(Canvas& canvas, Moment now) {
    constexpr Vector2 kOffHand(215, 112);
    const float opening = now.Progress(1.2f, 1.6f) - now.Progress(4.2f, 4.6f);
    const float reach = now.Progress(1.8f, 2.6f) - now.Progress(3.6f, 4.2f);
    DrawMenu(canvas, kOffHand, opening, reach > 0.9f ? std::optional(1) : std::nullopt);
    Controller{.isRight = false, .tip = kOffHand, .roll = 180 * (now.Progress(0.5f, 1.4f) - now.Progress(4, 4.9f))}
        .Draw(canvas);
    // The offset (44, 80) lies on the middle button of the open menu. The trigger is pulled
    // between 2.6 and 3.6, while the hand rests there.
    Controller{.tip = Lerp(Vector2(380, 130), kOffHand + Vector2(44, 80), reach), .trigger = now.IsBetween(2.9f, 3.4f)}
        .Draw(canvas);
}

void BuildOnBoard(Canvas& canvas, Moment now) {
    constexpr Vector2Int kCell(5, 3);
    // The block appears at 1.9 and goes at 4, the moments when the two trigger pulls below end.
    const bool isBuilt = now.IsBetween(1.9f, 4);
    const Board board{.center = {220, 135}, .cellSize = 28, .block = isBuilt ? std::optional(kCell) : std::nullopt};
    board.Draw(canvas);

    const float reach =
        now.Progress(0, 0.9f) - now.Progress(2, 2.5f) + now.Progress(2.7f, 3.2f) - now.Progress(4.2f, 5);
    const Vector2 cell = board.Project(board.GroundAt(kCell) + Vector3::Up() * 0.5f);
    const bool pulls = now.IsBetween(1.2f, 1.9f) || now.IsBetween(3.4f, 4);
    Controller{.tip = cell + Vector2(90, 10) * (1 - reach), .trigger = pulls}.Draw(canvas);
}

void BuildInWorld(Canvas& canvas, Moment now) {
    constexpr Vector2Int kCell(5, 3);
    const bool isBuilt = now.IsBetween(1.7f, 4);
    const Board board{.center = {190, 140}, .block = isBuilt ? std::optional(kCell) : std::nullopt};
    board.Draw(canvas);

    const Controller hand{.tip = {385, 115}, .trigger = now.IsBetween(0.7f, 1.7f), .grip = now.IsBetween(3, 4)};
    // Aims at the ground while the cell is empty and at the middle of the block, half a cell up,
    // once it stands.
    const Vector2 target = board.Project(board.GroundAt(kCell) + Vector3::Up() * (isBuilt ? 0.5f : 0));
    canvas.Stroke(hand.tip, target, 3, Color::White());
    if (hand.trigger || hand.grip) {
        canvas.Ring(target, 20, 4, hand.trigger ? Color::White() : kInk);
    }
    hand.Draw(canvas);
}

void Teleport(Canvas& canvas, Moment now) {
    constexpr int kDots = 14;
    constexpr float kArcHeight = 70;
    const Board board{.center = {340, 130}};
    board.Draw(canvas);

    const Vector2 goal = board.Project(board.GroundAt({6, 6}));
    const Controller hand{
        .isRight = false, .tip = Vector2(130, 110 + 25 * now.Progress(1, 2.8f)), .trigger = now.IsBetween(0.7f, 3.3f)};
    // The pawn jumps at 3.3, when the trigger is let go; by then the aim has rested on the goal
    // since 2.8.
    DrawPawn(canvas, now.seconds < 3.3f ? board.Project(board.GroundAt({0, 5})) : goal);
    if (hand.trigger) {
        const Vector2 aim = Lerp(board.Project(board.GroundAt({3, 3})), goal, now.Progress(1, 2.8f));
        for (int dot = 1; dot <= kDots; ++dot) {
            const float along = static_cast<float>(dot) / kDots;
            // A parabola that is 0 at both ends and highest in the middle: dot 7 has along = 0.5
            // and a lift of 4 * 70 * 0.25 = 70 pixels.
            const Vector2 lift(0, 4 * kArcHeight * along * (1 - along));
            canvas.Disc(Lerp(hand.tip, aim, along) + lift, dot == kDots ? 8 : 3.5f, Color::FromHex(0x8A3CE6));
        }
    }
    hand.Draw(canvas);
}

Canvas Backdrop() {
    Canvas canvas(kFrameSize.x, kFrameSize.y, Color::White());
    canvas.Shade([](Vector2 point) {
        return Lerp(Color::FromHex(0xD9EEF5), Color::FromHex(0x9CCFF0), point.y / static_cast<float>(kFrameSize.y));
    });
    return canvas;
}

} // namespace

void WriteClips(const std::filesystem::path& folder) {
    const std::pair<const char*, void (*)(Canvas&, Moment)> clips[] = {{"drag.ogv", Drag},
                                                                       {"turn_and_zoom.ogv", TurnAndZoom},
                                                                       {"move_terrain.ogv", MoveTerrain},
                                                                       {"wrist_menu.ogv", WristMenu},
                                                                       {"build_on_board.ogv", BuildOnBoard},
                                                                       {"build_in_world.ogv", BuildInWorld},
                                                                       {"teleport.ogv", Teleport}};
    const Canvas backdrop = Backdrop();
    for (const auto& clip : clips) {
        const auto frameAt = [&](int frame) {
            Canvas canvas = backdrop;
            // Frame 24 is 1.2 seconds in, the moment when Drag starts to move the board.
            clip.second(canvas, {static_cast<float>(frame) / kFramesPerSecond});
            return canvas.Picture();
        };
        ReplaceFile(folder / clip.first, EncodeTheora(kClipSeconds * kFramesPerSecond, kFramesPerSecond, frameAt));
    }
}

} // namespace Controls
