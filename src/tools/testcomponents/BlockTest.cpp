/*
 * Logs the number that the game gives the node's position, in each frame with a `GameLogic`
 * instance and `EvalPos` chosen; otherwise it stays silent.
 */
#include "tools/testcomponents/BlockTest.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {

void BlockTest::OnUpdate() {
    const GameLogic* hub = GameLogic::Instance();
    if (testMethod == TestMethod::EvalPos && hub != nullptr) {
        Log::Info("{}", static_cast<int32_t>(hub->EvaluatePosition(GetNode().Position(), false)));
    }
}

} // namespace Brickvale
