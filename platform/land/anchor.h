#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engineering/attribute_bin.h"

// Where on a feature a label sits, and what it may ask there.

namespace qorv {

enum class AnchorKind : std::int32_t {
    /// The middle of the segment `kAnchorSegmentAttribute`.
    Segment = 0x12000,
    /// The fraction `kAnchorFractionAttribute` of that segment.
    SegmentFraction = 0x12001,
    /// That fraction of the whole feature, or its middle.
    FeatureFraction = 0x15000,
};

inline constexpr AttributeId kAnchorFractionAttribute = 0x02001026;
/// Counted from 0.
inline constexpr AttributeId kAnchorSegmentAttribute = 0x1A001063;

struct Anchor {
    enum class State { Unplaced = 0, Placed = 1 };

    Point3d point;
    Vector3d direction{1, 0, 0};
    State state = State::Unplaced;
};

/// Describes a place on a feature so that it follows the feature's edits.
class QorvFeatureAnchorDefinition : public QorvAttributeBucket {
public:
    explicit QorvFeatureAnchorDefinition(ObjectId referenced = {}) : objectId(referenced) {}

    /// Forgets all values, and lists the attributes that will get new ones.
    void resetAttributeList(QorULongList ids);
    /// A half when it has none.
    double fraction() const { return attribute<double>(kAnchorFractionAttribute).value_or(0.5); }

    void write(FilerWriter& filer) const;
    void read(FilerReader& filer);

    std::optional<AnchorKind> kind;
    /// The feature, or the label that asks.
    ObjectId objectId;
    /// The feature answers for its own attributes whatever the referenced object is.
    bool answersAnyObject = false;

private:
    QorULongList attributeList_;
};

/// Who asks for attributes, and what for.
struct AttributeContext {
    enum class Kind { PropertyList = 0, LabelText = 1, Anchor = 9, LabelProperties = 10 };
    /// The `code` of the editor of label styles.
    static constexpr std::int32_t kStyleEditor = 313;

    Kind kind = Kind::PropertyList;
    /// For a label: the attribute that chooses its style.
    AttributeId attribute = 0;
    ObjectId object = {};
    std::int32_t code = 0;
    bool marked = false;
    const QorvFeatureAnchorDefinition* anchor = nullptr;

    bool isForLabel() const { return kind == Kind::LabelText || kind == Kind::LabelProperties; }
};

/// What a feature line tells about the segment of an anchor. Lengths are in plan and in the drawing's unit; directions
/// are azimuths in radians.
namespace SegmentAttribute {
inline constexpr AttributeId kLength = 0x0200602D;
inline constexpr AttributeId kDirection = 0x0200602E;
inline constexpr AttributeId kStartEasting = 0x0200602F;
inline constexpr AttributeId kStartNorthing = 0x02006030;
inline constexpr AttributeId kEndEasting = 0x02006031;
inline constexpr AttributeId kEndNorthing = 0x02006032;
inline constexpr AttributeId kChordDirection = 0x02006033;
inline constexpr AttributeId kRadius = 0x02006034;
inline constexpr AttributeId kDelta = 0x02006038;
inline constexpr AttributeId kChord = 0x02006039;
inline constexpr AttributeId kFeatureLength = 0x0200603A;
inline constexpr AttributeId kFeatureArea = 0x0200603B;
inline constexpr AttributeId kCentreEasting = 0x0200603C;
inline constexpr AttributeId kCentreNorthing = 0x0200603D;
inline constexpr AttributeId kTangent = 0x0200603E;
inline constexpr AttributeId kMiddleOrdinate = 0x0200603F;
inline constexpr AttributeId kExternal = 0x02006040;
inline constexpr AttributeId kStartElevation = 0x02006041;
inline constexpr AttributeId kEndElevation = 0x02006042;
/// In per cent.
inline constexpr AttributeId kGrade = 0x02006043;
inline constexpr AttributeId kSlopeLength = 0x02006044;
inline constexpr AttributeId kEastingChange = 0x02006045;
inline constexpr AttributeId kNorthingChange = 0x02006046;
inline constexpr AttributeId kElevationChange = 0x02006047;
inline constexpr AttributeId kReverseDirection = 0x02006048;

constexpr bool isAngle(AttributeId id) {
    return id == kDirection || id == kChordDirection || id == kDelta || id == kReverseDirection;
}
}  // namespace SegmentAttribute

struct PathSegment;
class BulgePath;

/// Nothing for another id, and for a measure of a curve on a straight segment.
std::optional<double> measureSegment(const PathSegment& segment, AttributeId id);

/// Segments `first` to `last` of a path, counted from 0.
struct SegmentRun {
    std::size_t first = 0;
    std::size_t last = 0;

    bool operator==(const SegmentRun&) const = default;
};

/// The curve that the segment `index` is a part of: the arcs on either side of it that go on without a kink, turning
/// the same way with the same radius, as the pieces of an arc through several shots do. The arcs of a compound curve, a
/// line, or an index past the end stand alone.
SegmentRun curveAround(const BulgePath& path, std::size_t index);
/// As above, where the owner of the path knows some of its curves as wholes, such as a curve fitted through several
/// shots as a chain of arcs of different radii: a segment of one of `wholeCurves` gets that run, and the shape rule
/// joins no segment across their ends. `wholeCurves` are in order along the path and do not overlap.
SegmentRun curveAround(const BulgePath& path, std::size_t index, std::span<const SegmentRun> wholeCurves);

/// As `measureSegment`, for a run taken as one curve: its length along the arcs, and otherwise the measures of the one
/// arc between its ends that turns as far. That arc is the curve itself when the run lies on one circle.
std::optional<double> measureRun(const BulgePath& path, SegmentRun run, AttributeId id);

}  // namespace qorv
