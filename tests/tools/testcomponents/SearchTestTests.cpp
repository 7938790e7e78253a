/*
 * Steps a SearchTest component on one flat chunk and checks when it searches and what it makes of
 * the path. The raw path comes from assearch, OptimizePath shortens it, and camCurve runs along
 * the shortened points.
 */
#include "legacy/ai/AStarSearch.h"
#include "legacy/ai/LegacyWorld.h"
#include "support/MathMatchers.h"
#include "tools/testcomponents/SearchTest.h"

namespace {

using namespace Brickvale;
using namespace Engine;
using Testing::IsNear;

class SearchTestTest : public Testing::LegacyWorldTest {
protected:
    SearchTestTest() {
        FlatChunk(0, 0);
        start.SetPosition({1.5f, kGround + 1.2f, 1.5f});
        target.SetPosition({9.5f, kGround + 1.2f, 1.5f});
        search.start = start;
        search.target = target;
        search.terrain = terrain;
    }

    Node& start = root.AddChild("Start");
    Node& target = root.AddChild("Target");
    SearchTest& search = root.AddChild("SearchTest").AddComponent<SearchTest>();
};

TEST_F(SearchTestTest, SearchesAgainOnlyWhenAnEndMoves) {
    Step(5);
    EXPECT_EQ(search.searchCount, 1);
    ASSERT_TRUE(search.assearch && search.assearch->PathResult());
    // The ends lie in cells x = 1 and x = 9, and both count: 9 - 1 + 1 = 9.
    EXPECT_EQ(search.assearch->PathResult()->size(), 9u);

    target.SetPosition({9.5f, kGround + 1.2f, 5.5f});
    Step(3);
    EXPECT_EQ(search.searchCount, 2);
    // The target's z of 5.5 falls in cell 5, so the new path leads to the new place.
    EXPECT_EQ(search.assearch->PathResult()->back()->z, 5);
}

TEST_F(SearchTestTest, AClearStraightWayShrinksToItsEndsAndTheCurvePassesThem) {
    Step();
    ASSERT_EQ(search.optimizedPath.size(), 2u);
    EXPECT_EQ(search.optimizedPath.front(), start.Position()) << "the exact start";
    // The last point is at height kGround + 1.5, not at the target's 1.2, while the first keeps
    // the start's exact position.
    EXPECT_THAT(search.optimizedPath.back(), IsNear(Vector3(9.5f, kGround + 1.5f, 1.5f)));
    EXPECT_THAT(search.camCurve.GetPointOnCurve(1).XYZ(), IsNear(search.optimizedPath.back(), 1e-3f));

    // Two points are already just the ends, so nothing may be dropped.
    const std::vector<Vector3> pair =
        search.OptimizePath({search.assearch->PathResult()->front(), search.assearch->PathResult()->at(1)});
    EXPECT_EQ(pair.size(), 2u);
}

} // namespace
