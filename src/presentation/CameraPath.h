#pragma once

#include "engine/core/Node.h"
#include "foundation/BinaryDataContainer.h"
#include "foundation/Curves.h"

#include <memory>
#include <string>
#include <vector>

namespace KVCommon {

/// Marks a child of a `CameraPath` as a pose that the path passes through.
class CameraPathControlPoint final : public Engine::Component {};

/// Flies a node through the control points among its children, round and round.
class CameraPath final : public Engine::Component {
public:
    Engine::Ref<Engine::Node> pathObject;
    /// Seconds for one round.
    float pathTime = 10;
    /// How far the round has got, from 0 up to 1.
    float phase = 0;
    /// Returns to the first control point. An open path jumps back.
    bool close = true;
    bool preview = false;
    /// Lines that `DrawGizmos` draws for each control point.
    int previewSubdivisions = 4;

    /// For the demo: the world to show the path in, and the recorded players to show there. Either may hold null.
    std::shared_ptr<const BinaryDataContainer> levelData;
    std::vector<std::shared_ptr<const BinaryDataContainer>> recordedPlayback;

    std::vector<Engine::Node*> ControlPoints() const;

    /// Builds the curves from the control points as they stand; false with fewer than two. Until it has succeeded it
    /// is tried every frame, and after that the path no longer follows its control points.
    bool Compile();
    bool IsCompiled() const { return mCompiled; }
    const Curve4D& PositionCurve() const { return mPositions; }

    /// Moves the node on by that many seconds.
    void InternalUpdate(float seconds);

    /// The file is "Path_<node's name>.txt" in the working directory (see docs/formats.md). Loading replaces the
    /// children, but does not compile. They throw `Engine::SystemError` and `Engine::DataError`.
    void Save() const;
    void Load();

    void DrawGizmos(Gizmos& gizmos) const;

protected:
    void OnCreate() override { Compile(); }
    void OnLateUpdate() override;

private:
    std::string FileName() const { return "Path_" + GetNode().name + ".txt"; }

    Curve4D mPositions;
    Curve4D mRotations;
    bool mCompiled = false;
};

} // namespace KVCommon
