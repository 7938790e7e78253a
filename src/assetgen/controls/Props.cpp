/*
 * Draws the props of the clips, above all a small terrain board seen at a slant without
 * perspective. Board::Project turns board coordinates into canvas pixels through ToView, and
 * together with GroundAt it lets a clip place hands and pawns on the board. There is no depth
 * buffer: Board::Draw sorts the columns, DrawBox leaves out faces that are turned away, and later
 * shapes cover earlier ones.
 */
#include "assetgen/controls/Props.h"

#include "engine/math/Quaternion.h"

#include <algorithm>

namespace Controls {

using namespace Engine;

namespace {

constexpr Color kWood = Color::FromHex(0xE9C893);
constexpr Color kTray = Color::FromHex(0xC9924F);
constexpr Color kEarth = Color::FromHex(0xA9743F);
constexpr Color kGrass = Color::FromHex(0x74BF4F);
constexpr Color kSand = Color::FromHex(0xEBD99A);
constexpr Color kWater = Color::FromHex(0x58AEE8);
constexpr Color kLeftPaint = Color::FromHex(0x4F9BD9);
constexpr Color kRightPaint = Color::FromHex(0xE5604D);
constexpr Color kChalk = Color::FromHex(0xFFF8EA);

constexpr float kViewPitch = 32;

/// 1 is water and 2 the beach.
int LandHeight(int x, int z) {
    // The waves add up to -2..2, so the height runs from 0.7 to 4.5 before rounding. Cell (5, 3)
    // gets 2.6 + 0.95 * 0.68 = 3.25, rounded to 3, and its top is at 1.5 cells. Negative cells
    // work too; scrolling brings them in.
    const float hills = std::sin(static_cast<float>(x) * 0.7f - 2.6f) + std::sin(static_cast<float>(z) * 0.6f - 1.9f);
    return std::max(RoundToInt(2.6f + 0.95f * hills), 1);
}

/// In cells.
float TopOf(int landHeight) {
    return static_cast<float>(landHeight) / 2;
}

Vector3 ToView(const Board& board, Vector3 direction) {
    // The yaw comes first, about the board's own upright axis, and then the tilt. There is no
    // offset, so it serves for normals as well as for points.
    return Quaternion::FromEuler(-kViewPitch, 0, 0) * (Quaternion::FromEuler(0, board.yaw, 0) * direction);
}

Color Darkened(Color color, float factor) {
    return (color * factor).WithAlpha(1);
}

void DrawBox(Canvas& canvas, const Board& board, const Bounds& box, Color top, Color side) {
    const auto drawFace = [&](Vector3 normal, Vector3 across, Color color) {
        if (ToView(board, normal).z >= 0) {
            return;
        }
        const Vector3 middle = box.Center() + Scale(normal, box.Extents());
        const Vector3 u = Scale(across, box.Extents());
        const Vector3 v = Scale(Cross(normal, across), box.Extents());
        canvas.Polygon({board.Project(middle - u - v), board.Project(middle + u - v), board.Project(middle + u + v),
                        board.Project(middle - u + v)},
                       color);
    };
    for (const Vector3 normal : {Vector3::Left(), Vector3::Right(), Vector3::Back(), Vector3::Forward()}) {
        // The light comes from the left: a side that faces the viewer gets 0.82, one turned left
        // up to 0.98 and one turned right down to 0.66.
        drawFace(normal, Vector3::Up(), Darkened(side, 0.82f - 0.16f * ToView(board, normal).x));
    }
    drawFace(Vector3::Up(), Vector3::Right(), top);
}

void DrawColumn(Canvas& canvas, const Board& board, Vector2Int cell) {
    const Vector2 corner = ToFloat(cell) + Vector2(board.scroll, 0);
    const int height = LandHeight(cell.x, cell.y);
    // Cuts the column off at the left and right edge of the board. At scroll 0 the last column has
    // no width left and is skipped below.
    const Bounds column{{std::max(corner.x, 0.0f), 0, corner.y},
                        {std::min<float>(corner.x + 1, Board::kCells), TopOf(height), corner.y + 1}};
    if (column.Size().x < 0.02f) {
        return;
    }
    const Color ground = height == 1 ? kWater : (height == 2 ? kSand : kGrass);
    DrawBox(canvas, board, column, Darkened(ground, (cell.x + cell.y) % 2 == 0 ? 1.0f : 0.94f),
            height == 1 ? kWater : kEarth);
    // Drawn right after its column, so that nearer columns, which come later, can cover it.
    if (board.block == cell) {
        const Vector3 foot(corner.x, TopOf(height), corner.y);
        DrawBox(canvas, board, {foot, foot + Vector3::One()}, kRightPaint, kRightPaint);
    }
}

void DrawOutlined(Canvas& canvas, Vector2 from, Vector2 to, float width, Color color) {
    constexpr float kOutline = 4;
    canvas.Stroke(from, to, width + kOutline, kInk);
    canvas.Stroke(from, to, width, color);
}

void DrawButton(Canvas& canvas, Vector2 from, Vector2 to, bool pressed) {
    DrawOutlined(canvas, from, to, 8, pressed ? kAccent : kChalk);
    if (pressed) {
        canvas.Ring((from + to) / 2, 19, 7, kInk);
        canvas.Ring((from + to) / 2, 19, 4, kAccent);
    }
}

} // namespace

Vector2 Board::Project(Vector3 point) const {
    // Takes the middle of the board as the origin, so the board turns about it and it stays on
    // `center`.
    return center + ToView(*this, point - Vector3(kCells / 2.0f, 0, kCells / 2.0f)).XY() * cellSize;
}

Vector3 Board::GroundAt(Vector2Int cell) const {
    const Vector2 middle = ToFloat(cell) + Vector2(0.5f + scroll, 0.5f);
    return {middle.x, TopOf(LandHeight(cell.x, cell.y)), middle.y};
}

void Board::Draw(Canvas& canvas) const {
    constexpr float kRim = 0.4f;
    DrawBox(canvas, *this, {Vector3::One() * -kRim, {kCells + kRim, 0, kCells + kRim}}, kAccent, kTray);

    std::vector<Vector2Int> cells;
    // One column more than the board is wide, as a fractional scroll shows parts of both end
    // columns. At -0.5, cells 0 and kCells are each half visible.
    for (int x = FloorToInt(-scroll); x <= FloorToInt(-scroll) + kCells; ++x) {
        for (int z = 0; z < kCells; ++z) {
            cells.emplace_back(x, z);
        }
    }
    // Farthest first. The scroll can be left out, as it shifts all depths by the same amount.
    std::ranges::sort(cells, std::greater(),
                      [this](Vector2Int cell) { return ToView(*this, ToFloat(Vector3Int(cell.x, 0, cell.y))).z; });
    for (const Vector2Int cell : cells) {
        DrawColumn(canvas, *this, cell);
    }
}

void Controller::Draw(Canvas& canvas) const {
    // Measured from the tip of a left controller that points to the right.
    const auto at = [this](float x, float y) {
        // The roll turns about the controller's own length before the tilt of 25 degrees; at 180
        // it makes y into -y. The right hand is mirrored only after both, so it tilts the other
        // way.
        const Vector3 turned = Quaternion::FromEuler(0, 0, 25) * Quaternion::FromEuler(roll, 0, 0) * Vector3(x, y, 0);
        return tip + Vector2(isRight ? -turned.x : turned.x, turned.y);
    };
    DrawOutlined(canvas, at(-40, 0), at(0, 0), 3, kWood);
    DrawOutlined(canvas, at(-52, 8), at(-52, 20), 7, kChalk);
    DrawOutlined(canvas, at(-72, -4), at(-100, -54), 24, kWood);
    DrawOutlined(canvas, at(-76, 0), at(-42, 0), 22, isRight ? kRightPaint : kLeftPaint);
    DrawOutlined(canvas, tip, tip, 9, kAccent);
    DrawButton(canvas, at(-44, -15), at(-47, -27), trigger);
    DrawButton(canvas, at(-76, -33), at(-84, -47), grip);
}

void DrawMenu(Canvas& canvas, Vector2 foot, float opening, std::optional<int> litButton) {
    if (opening <= 0) {
        return;
    }
    const auto at = [&](float x, float y) { return foot + Vector2(x, y) * opening; };
    canvas.Polygon({at(-83, 9), at(83, 9), at(83, 151), at(-83, 151)}, kInk);
    canvas.Polygon({at(-80, 12), at(80, 12), at(80, 148), at(-80, 148)}, kChalk);
    for (int button = 0; button < 3; ++button) {
        // Heights of 120, 80 and 40, so button 0 is at the top. WristMenu points at button 1 and
        // relies on its height of 80.
        const float y = 120 - 40 * static_cast<float>(button);
        canvas.Stroke(at(-52, y), at(52, y), 30 * opening, litButton == button ? kAccent : kWood);
        canvas.Stroke(at(-30, y), at(30, y), 5 * opening, kInk);
    }
}

void DrawPawn(Canvas& canvas, Vector2 foot) {
    DrawOutlined(canvas, foot + Vector2(0, 7), foot + Vector2(0, 17), 13, kLeftPaint);
    // Equal ends make a round head, drawn after the body.
    DrawOutlined(canvas, foot + Vector2(0, 31), foot + Vector2(0, 31), 14, kWood);
}

} // namespace Controls
