#include "legacy/ai/SearchSpaceNode.h"

#include <algorithm>

namespace Brickvale {

void SearchSpaceEdge::Init(SearchSpaceNode* a_, SearchSpaceNode* b_) {
    a = a_;
    b = b_ != nullptr ? b_ : a_;
    for (SearchSpaceNode* end : {a, b}) {
        if (std::ranges::find(end->edges, this) == end->edges.end()) {
            end->edges.push_back(this);
        }
    }
    cost = Engine::Distance(a->pos, b->pos);
}

} // namespace Brickvale
