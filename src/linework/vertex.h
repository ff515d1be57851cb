#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/flags.h"
#include "geometry/point.h"
#include "linework/command.h"
#include "project/util/unset.h"

namespace qorv {

/// Two values of which either may be unset. As an offset pair, x is the horizontal offset (positive to the right of the
/// direction of travel) and y the vertical one.
struct QorvSvLwPoint2d {
    double x = kSvUnsetValue;
    double y = kSvUnsetValue;

    void set(double newX, double newY) { *this = {newX, newY}; }
    bool isZero() const { return x == 0 && y == 0; }
    bool isNull() const { return isUnset(x) && isUnset(y); }
    bool isValid() const { return !isNull() && !isZero(); }
    /// An unset value equals only an unset one, whatever the tolerance.
    bool isEqualTo(QorvSvLwPoint2d other, double tolerance) const;

    /// Unset values stay unset.
    QorvSvLwPoint2d operator*(double factor) const;
    QorvSvLwPoint2d& operator*=(double factor) { return *this = *this * factor; }
    bool operator==(QorvSvLwPoint2d other) const;
};

/// How a vertex came about. It is the top byte of the vertex's flag word.
enum class LwVertexKind : std::uint8_t {
    Surveyed = 0,
    /// Inserted between two surveyed points by the fit of a multi-point curve.
    ExtraCurvePoint = 1,
    RightTurn = 2,
    /// At a recalled or connected point.
    Recalled = 3,
    RectangleCorner = 4,
    CirclePoint = 5,
    /// A vertex of an offset figure.
    Offset = 6,
};

/// What the finishing did to a vertex. Figures store these bits.
enum class LwVertexFlag : std::uint32_t {
    TangentArcEnd = 0x008000,
    ElevationComputed = 0x010000,
    OffsetsStop = 0x020000,
    /// Never set here; cleared with the other marks when a stored figure is finished again.
    Reserved = 0x040000,
    MultiPointCurve = 0x080000,
    MovedToTangent = 0x100000,
    Extended = 0x200000,
    ThreePointArc = 0x400000,
    /// One of the three vertices of a fillet that is split at its curve point.
    SplitFillet = 0x800000,
};

/// The whole flag word: the `LwVertexFlag` bits, with the `LwVertexKind` in the top byte.
using LwVertexFlags = Flags<LwVertexFlag>;

/// A vertex with either of these no longer lies at its survey point; its first offset holds the move.
inline constexpr LwVertexFlags kLwMovedFlags{LwVertexFlag::MovedToTangent, LwVertexFlag::Extended};

/// The part that a vertex plays in a curve or circle. Figures store these bits.
enum class LwCodeFlag : std::uint32_t {
    BeginCurve = 0x01,
    PointOnCurve = 0x02,
    EndCurve = 0x04,
    CircleCentre = 0x40,
    /// A surveyed point on the ring of a circle.
    OnCircle = 0x80,
};

using LwCodeFlags = Flags<LwCodeFlag>;

inline constexpr LwCodeFlags kLwCurveStart{LwCodeFlag::BeginCurve, LwCodeFlag::PointOnCurve};
inline constexpr LwCodeFlags kLwCurveEnd{LwCodeFlag::PointOnCurve, LwCodeFlag::EndCurve};
inline constexpr LwCodeFlags kLwCurveCodes = kLwCurveStart | kLwCurveEnd;

/// One vertex of a figure in progress.
///
/// It lies at its point plus two offsets. The first holds a move by the finishing (Extend, a tangent point); the second
/// carries the vertex of an offset figure from the base figure to its own place. An unset elevation stays unset under
/// both.
class QorvSvLwVertex {
public:
    /// `pointNumber` is 0 for a vertex that stands for no survey point.
    explicit QorvSvLwVertex(std::uint32_t pointNumber = 0) : pointNumber_(pointNumber) {}
    QorvSvLwVertex(Point3d point, std::uint32_t pointNumber) : point_(point), pointNumber_(pointNumber) {}
    QorvSvLwVertex(Point3d point, Vector3d secondOffset, std::uint32_t pointNumber)
        : point_(point), secondOffset_(secondOffset), pointNumber_(pointNumber) {}

    std::uint32_t pointNumber() const { return pointNumber_; }
    void setPointNumber(std::uint32_t number) { pointNumber_ = number; }

    Point3d point() const { return point_; }
    /// These three also clear what the first offset adds to the coordinates that they set.
    void setPoint(Point3d point);
    void setPoint2d(Point2d point) { setPoint(point2dTo3dNoElevation(point)); }
    void setElevation(double z);

    Vector3d firstOffset() const { return firstOffset_; }
    Vector2d firstOffset2d() const { return firstOffset_.plan(); }
    void setFirstOffset(Vector3d offset) { firstOffset_ = offset; }
    void setFirstOffset2d(Vector2d offset) { firstOffset_ = {offset.x, offset.y, 0}; }
    /// Sets the first offset so that it leads to `target`; in height only when both have an elevation.
    void setOffsetPosition(Point3d target);

    Vector3d secondOffset() const { return secondOffset_; }
    Vector2d secondOffset2d() const { return secondOffset_.plan(); }
    void setSecondOffset(Vector3d offset) { secondOffset_ = offset; }
    void setSecondOffset2d(Vector2d offset) { secondOffset_ = {offset.x, offset.y, 0}; }
    void setSecondOffsetElevation(double rise) { secondOffset_.z = rise; }

    /// The point plus the first offset.
    Point3d offsetPoint() const { return shifted(point_, firstOffset_); }
    Point2d offsetPoint2d() const { return offsetPoint().plan(); }
    double offsetElevation() const { return offsetPoint().z; }
    /// The point plus both offsets: where the vertex is drawn.
    Point3d position() const { return shifted(offsetPoint(), secondOffset_); }
    Point2d position2d() const { return position().plan(); }
    double positionElevation() const { return position().z; }

    /// Of the leg to the next vertex: positive counter-clockwise, 0 for a straight leg.
    double bulge() const { return bulge_; }
    void setBulge(double bulge) { bulge_ = bulge; }

    /// Negative for a turn to the left.
    double rightTurnDistance() const { return rightTurnDistance_; }
    void setRightTurnDistance(double distance) { rightTurnDistance_ = distance; }

    LwVertexKind kind() const { return static_cast<LwVertexKind>(flags_.bits() >> kKindShift); }
    void setKind(LwVertexKind kind);

    LwVertexFlags flags() const { return flags_; }
    /// Replaces the kind too.
    void setFlags(LwVertexFlags word) { flags_ = word; }
    void addFlags(LwVertexFlags flags) { flags_.set(flags); }
    void removeFlags(LwVertexFlags flags) { flags_.clear(flags); }
    /// True when any of `flags` is set.
    bool hasFlags(LwVertexFlags flags) const { return flags_.hasAny(flags); }

    LwCodeFlags codeFlags() const { return codeFlags_; }
    void setCodeFlags(LwCodeFlags flags) { codeFlags_ = flags; }
    void addCodeFlags(LwCodeFlags flags) { codeFlags_.set(flags); }
    void removeCodeFlags(LwCodeFlags flags) { codeFlags_.clear(flags); }
    /// True when all of `flags` are set.
    bool hasCodeFlags(LwCodeFlags flags) const { return codeFlags_.hasAll(flags); }

    /// The n-th pair feeds the n-th offset figure.
    const std::vector<QorvSvLwPoint2d>& offsetPairs() const { return offsetPairs_; }
    /// Null when `index` is out of range.
    const QorvSvLwPoint2d* offsetPair(std::size_t index) const;
    void addOffsetPair(QorvSvLwPoint2d pair) { offsetPairs_.push_back(pair); }
    void setOffsetPairs(const std::vector<QorvSvLwPoint2d>& pairs) { offsetPairs_ = pairs; }
    /// A new vertex to be inserted beside this one: it carries on the offsets, unless they stop here.
    QorvSvLwVertex makeNeighbour(Point3d point, LwVertexKind kind) const;

    const QorvSvLwCommandVector& commands() const { return commands_; }
    void addCommand(QorvSvLwCommand command) { commands_.push_back(std::move(command)); }
    void setCommands(QorvSvLwCommandVector commands) { commands_ = std::move(commands); }
    /// These two give null when there is none.
    const QorvSvLwCommand* firstCommand() const { return commands_.empty() ? nullptr : &commands_.front(); }
    const QorvSvLwCommand* findCommand(LwCommandType type) const;
    bool hasCommand(LwCommandType type) const { return findCommand(type) != nullptr; }

    /// The horizontal and vertical offset of a vertex of an offset figure; empty on any other vertex.
    const std::optional<QorvSvLwPoint2d>& offsetValues() const { return offsetValues_; }
    /// Makes this the vertex of an offset figure that follows `source`, as yet at the position of `source`.
    void setOffsetValues(const QorvSvLwVertex& source, QorvSvLwPoint2d pair);

    /// For the figure's own use on a chain; the engine does not read it.
    std::uint8_t chainTag() const { return chainTag_; }
    void setChainTag(std::uint8_t tag) { chainTag_ = tag; }

    /// On a chain, A marks the selection and B the vertices that an edit touched. C is the caller's.
    bool markA() const { return markA_; }
    void setMarkA(bool mark) { markA_ = mark; }
    bool markB() const { return markB_; }
    void setMarkB(bool mark) { markB_ = mark; }
    bool markC() const { return markC_; }
    void setMarkC(bool mark) { markC_ = mark; }

private:
    static constexpr int kKindShift = 24;

    static Point3d shifted(Point3d point, Vector3d by) {
        return {point.x + by.x, point.y + by.y, isSet(point.z) ? point.z + by.z : kSvUnsetValue};
    }

    Point3d point_ = kNullPoint3d;
    Vector3d firstOffset_;
    Vector3d secondOffset_;
    double bulge_ = 0;
    double rightTurnDistance_ = 0;
    std::vector<QorvSvLwPoint2d> offsetPairs_;
    QorvSvLwCommandVector commands_;
    std::optional<QorvSvLwPoint2d> offsetValues_;
    std::uint32_t pointNumber_ = 0;
    LwVertexFlags flags_;
    LwCodeFlags codeFlags_;
    std::uint8_t chainTag_ = 0;
    bool markA_ = false;
    bool markB_ = false;
    bool markC_ = false;
};

using QorvSvLwVertexVector = std::vector<QorvSvLwVertex>;

}  // namespace qorv
