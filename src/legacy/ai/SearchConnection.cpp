#include "legacy/ai/SearchConnection.h"

namespace ZorozOrodur::AI {

namespace {

constexpr float kStraight = 1;
constexpr float kDiagonal = 1.4f;
constexpr float kClimb = 2;
constexpr float kRise = 0.5f;

/// The four flat steps, then the four diagonal ones that need both side cells.
std::vector<LoopParameter> FlatSteps() {
    std::vector<LoopParameter> steps;
    for (const Vec3i offset : {Vec3i{-1, 0, 0}, Vec3i{1, 0, 0}, Vec3i{0, 0, -1}, Vec3i{0, 0, 1}}) {
        steps.emplace_back(std::vector{offset}, std::vector<Vec3i>{}, kStraight);
    }
    for (const int dx : {-1, 1}) {
        for (const int dz : {-1, 1}) {
            steps.emplace_back(std::vector{Vec3i{dx, 0, dz}, Vec3i{dx, 0, 0}, Vec3i{0, 0, dz}}, std::vector<Vec3i>{},
                               kDiagonal);
        }
    }
    return steps;
}

} // namespace

const SearchConnection& SearchConnection::Instance() {
    static const SearchConnection instance;
    return instance;
}

SearchConnection::SearchConnection()
    : mGroundCharacterExpandParams(FlatSteps()), mAirCharacterExpandParams(FlatSteps()) {
    // Down a step: the cell above the target is where the head passes.
    for (const Vec3i side : {Vec3i{-1, 0, 0}, Vec3i{1, 0, 0}, Vec3i{0, 0, -1}, Vec3i{0, 0, 1}}) {
        mGroundCharacterExpandParams.emplace_back(std::vector{Vec3i{side.x, -1, side.z}},
                                                  std::vector{Vec3i{side.x, 1, side.z}}, kStraight);
    }
    // Up a step: the cell two above the current one is where the head passes.
    for (const Vec3i side : {Vec3i{-1, 0, 0}, Vec3i{1, 0, 0}, Vec3i{0, 0, -1}, Vec3i{0, 0, 1}}) {
        mGroundCharacterExpandParams.emplace_back(std::vector{Vec3i{side.x, 1, side.z}}, std::vector{Vec3i{0, 2, 0}},
                                                  kClimb);
    }
    mAirCharacterExpandParams.emplace_back(std::vector{Vec3i{0, 1, 0}}, std::vector<Vec3i>{}, kRise);
    mAirCharacterExpandParams.emplace_back(std::vector{Vec3i{0, -1, 0}}, std::vector<Vec3i>{}, kStraight);
}

} // namespace ZorozOrodur::AI
