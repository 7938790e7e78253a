#pragma once

#include "world/chunk/MBO.h"

#include <cstdint>
#include <vector>

namespace Brickvale {

/// Joins the vertices of a built and lit mesh that are alike in every stream, so that the faces that meet at them share
/// them and the renderer works each out once. Side by side, the faces of a near mesh mostly meet at corners that are
/// alike, since their light is the mean round the corner and their tiles line up (`TileAxes`).
class VertexWelder {
public:
    /// Rewrites the buffer's vertex streams and its lists of indices, and gives for each vertex as it was built the
    /// one that stands for it now. Leaves a buffer whose streams differ in length as it is, with an empty `joined`.
    void Weld(MBO& buffer, std::vector<uint32_t>& joined);

private:
    std::vector<uint32_t> mTable;
};

} // namespace Brickvale
