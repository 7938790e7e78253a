/*
 * Moves an object along a curve through the control points among the node's children, and saves
 * and loads that path. Compile turns the points' poses into two curves over the phase, one for
 * positions and one for rotations; InternalUpdate builds them if there are none yet, advances the
 * phase and sets the object's pose. Save and Load keep the settings as named values and the points
 * as one block of bytes, whose layout WriteChildren and ReadControlPoints must share.
 */
#include "presentation/CameraPath.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/formats/FileStream.h"
#include "engine/formats/Files.h"
#include "engine/formats/MemoryStream.h"
#include "foundation/Gizmos.h"
#include "storage/StreamHelpers.h"
#include "storage/ValuesDictionary.h"

namespace KVCommon {

using namespace Engine;
using namespace StreamHelpers;
using TemplatesDatabase::ValuesDictionary;

namespace {

constexpr uint32_t kControlPointsVersion = 1;

Bytes WriteChildren(const Node& path) {
    MemoryStream stream;
    WriteUInt32(stream, kControlPointsVersion);
    WriteUInt32(stream, static_cast<uint32_t>(path.ChildCount()));
    for (const Node* child : path.Children()) {
        WriteVector3(stream, child->LocalPosition());
        WriteQuaternion(stream, child->LocalRotation());
    }
    return stream.TakeData();
}

struct ControlPoint {
    Vector3 position;
    Quaternion rotation;
};

/// The whole list, or a DataError. Its count is not trusted: the points run out with the bytes.
std::vector<ControlPoint> ReadControlPoints(Bytes data) {
    MemoryStream stream(std::move(data));
    ReadUInt32(stream);
    const uint32_t count = ReadUInt32(stream);
    // Grows point by point; space reserved for a damaged count could be huge.
    std::vector<ControlPoint> points;
    for (uint32_t index = 0; index < count; ++index) {
        const Vector3 position = ReadVector3(stream);
        points.push_back({position, ReadQuaternion(stream)});
    }
    return points;
}

void ReplaceChildren(Node& path, const std::vector<ControlPoint>& points) {
    for (Node* child : path.Children()) {
        child->DestroyNow();
    }
    for (size_t index = 0; index < points.size(); ++index) {
        Node& point = path.AddChild(fmt::format("ControlPoint_{}", index));
        // Without this component ControlPoints would pass the node over, and so would Compile.
        point.AddComponent<CameraPathControlPoint>();
        point.SetLocalPosition(points[index].position);
        point.SetLocalRotation(points[index].rotation);
    }
}

} // namespace

std::vector<Node*> CameraPath::ControlPoints() const {
    std::vector<Node*> points = GetNode().Children();
    std::erase_if(points, [](const Node* child) { return !child->GetComponent<CameraPathControlPoint>(); });
    return points;
}

bool CameraPath::Compile() {
    mPositions = {};
    mRotations = {};
    const std::vector<Node*> points = ControlPoints();
    // A single point makes no curve. The flag then stays false, so InternalUpdate tries again at
    // its next call.
    mCompiled = points.size() > 1;
    if (!mCompiled) {
        return false;
    }

    // A closed path runs one key past its end, which gives the key at the end its tangent.
    const size_t keyCount = points.size() + (close ? 2 : 0);
    Vector4 previous;
    for (size_t key = 0; key < keyCount; ++key) {
        // With 4 points a closed path has 6 keys: keys 4 and 5 wrap round to points 0 and 1.
        const Node& point = *points[key % points.size()];
        const auto [x, y, z, w] = point.Rotation();
        // Of the two quaternions for a rotation, the nearer one turns the short way round.
        const Vector4 rotation = Vector4(x, y, z, w) * Sign(Dot(previous, {x, y, z, w}));
        // Those 4 points lie at 0, 0.25, 0.5 and 0.75; closing adds keys at 1, where the phase
        // wraps, and at 1.25.
        const float time = static_cast<float>(key) / static_cast<float>(points.size());
        mPositions.AddPoint(Vector4(point.Position(), 0), time);
        mRotations.AddPoint(rotation, time);
        // Keeps the sign just chosen, so that the next key is matched to the curve and not to the
        // raw rotation before it.
        previous = rotation;
    }
    mPositions.SetTangents();
    mRotations.SetTangents();
    return true;
}

void CameraPath::InternalUpdate(float seconds) {
    if (!mCompiled && !Compile()) {
        return;
    }
    // A path time of 0 or less holds the phase still, but the pose is set all the same. With a
    // path time of 10, a phase of 0.98 and a step of 0.5 seconds give 1.03, which wraps to 0.03.
    if (pathTime > 0) {
        phase = std::fmod(phase + seconds / pathTime, 1.0f);
    }
    if (pathObject) {
        const auto [x, y, z, w] = mRotations.GetPointOnCurve(phase);
        // A point between two keys of the rotation curve need not have unit length, hence the
        // normalizing.
        pathObject->SetPose(mPositions.GetPointOnCurve(phase).XYZ(), Normalized(Quaternion(x, y, z, w)));
    }
}

void CameraPath::Save() const {
    ValuesDictionary values;
    values.SetValue("PathObjectName", pathObject ? pathObject->name : std::string("undefined"));
    values.SetValue("PathTime", pathTime);
    values.SetValue("Preview", preview);
    values.SetValue("Close", close);
    values.SetValue("PreviewSubDivisions", previewSubdivisions);
    values.SetValue("ControlPointsData", WriteChildren(GetNode()));
    ReplaceFile(std::filesystem::absolute(FileName()), values.SaveToBytes());
    Log::Info("Path saved to : {}", FileName());
}

void CameraPath::Load() {
    ValuesDictionary values;
    FileStream file(FileName(), FileMode::Open);
    values.LoadFromStream(file);
    // All is read before anything changes, so that a damaged file leaves the path as it was.
    std::optional<std::vector<ControlPoint>> points;
    // Without this key the present points stay, while a stored list of none removes them all.
    if (std::optional<Bytes> data = values.FindValue<Bytes>("ControlPointsData")) {
        points = ReadControlPoints(std::move(*data));
    }
    pathTime = values.GetValue("PathTime", pathTime);
    preview = values.GetValue("Preview", preview);
    close = values.GetValue("Close", close);
    previewSubdivisions = values.GetValue("PreviewSubDivisions", previewSubdivisions);
    if (points) {
        ReplaceChildren(GetNode(), *points);
    }
}

void CameraPath::DrawGizmos(Gizmos& gizmos) const {
    constexpr float kPointRadius = 0.5f;
    // Draws the curves of the last Compile, while the markers below show the points as they stand
    // now.
    mPositions.DrawCurve(gizmos, previewSubdivisions, Color::Green());
    for (const Node* point : ControlPoints()) {
        gizmos.WireSphere(point->Position(), kPointRadius, Color::Yellow());
        gizmos.Line(point->Position(), point->Position() + point->Forward(), Color::Yellow());
    }
}

void CameraPath::OnLateUpdate() {
    InternalUpdate(Time::Delta());
}

} // namespace KVCommon
