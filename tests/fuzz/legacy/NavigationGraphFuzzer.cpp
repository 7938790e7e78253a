#include "engine/core/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "legacy/ai/NavigationMeshExt.h"

using namespace Brickvale;
using namespace Engine;

namespace {

Bytes Written(const NavigationMeshExt& graph) {
    MemoryStream stream;
    graph.WriteGraph(stream);
    return stream.TakeData();
}

/// A graph of one square, which every refused input must leave as it was.
class SquareGraph {
public:
    static SquareGraph& Instance() {
        // Never destroyed: the fuzzer ends the process without unwinding.
        static SquareGraph* const square = new SquareGraph;
        return *square;
    }

    NavigationMeshExt* graph = nullptr;
    Bytes file;

private:
    SquareGraph() {
        Log::SetHandler([](Log::Level, std::string_view) {});
        mApp.GetScene().Build([&](Node& root) {
            Node& node = root.AddChild("NavigationGraph");
            node.SetActive(false);
            graph = &node.AddComponent<NavigationMeshExt>();
        });
        graph->Build(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3});
        file = Written(*graph);
    }

    Application mApp;
};

} // namespace

/// The input is taken as a graph file. One that is refused leaves the graph as it was; one that is taken is written
/// again byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SquareGraph& square = SquareGraph::Instance();
    const ByteSpan input(data, size);
    MemoryStream file(input);
    try {
        square.graph->ReadGraph(file);
    } catch (const DataError&) {
        BV_ASSERT(Written(*square.graph) == square.file);
        return 0;
    }
    const Bytes again = Written(*square.graph);
    BV_ASSERT(std::equal(again.begin(), again.end(), input.begin(), input.end()));
    MemoryStream original(square.file);
    square.graph->ReadGraph(original);
    return 0;
}
