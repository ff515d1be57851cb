#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "drawing/selection.h"
#include "land/sub_entity.h"

// Which piece of a network or figure entity each graphics marker of a draw stands for.

namespace qorv {

class QorvSvSubEntityInfo : public QorvSubEntity {
public:
    virtual std::unique_ptr<QorvSvSubEntityInfo> clone() const = 0;

    /// Each user gives the kinds their own meaning.
    std::uint32_t kind;
    /// Of the survey record.
    std::uint32_t id;
    /// The drawing object that the piece belongs to, such as its style; may be null.
    ObjectId objectId;

protected:
    QorvSvSubEntityInfo(std::uint32_t pieceKind, std::uint32_t recordId, ObjectId object)
        : kind(pieceKind), id(recordId), objectId(object) {}
};

class QorvSvSubEntityInfoFigure final : public QorvSvSubEntityInfo {
public:
    explicit QorvSvSubEntityInfoFigure(std::uint32_t pieceKind, std::uint32_t recordId = 0, ObjectId object = {})
        : QorvSvSubEntityInfo(pieceKind, recordId, object) {}

    std::unique_ptr<QorvSvSubEntityInfo> clone() const override {
        return std::make_unique<QorvSvSubEntityInfoFigure>(*this);
    }
};

class QorvSvSubEntityInfoNetwork final : public QorvSvSubEntityInfo {
public:
    explicit QorvSvSubEntityInfoNetwork(std::uint32_t pieceKind, std::uint32_t recordId = 0, ObjectId object = {},
                                        std::uint32_t first = 0, std::uint32_t second = 0, std::uint32_t third = 0)
        : QorvSvSubEntityInfo(pieceKind, recordId, object), value1(first), value2(second), value3(third) {}

    std::unique_ptr<QorvSvSubEntityInfo> clone() const override {
        return std::make_unique<QorvSvSubEntityInfoNetwork>(*this);
    }

    std::uint32_t value1;
    std::uint32_t value2;
    std::uint32_t value3;
};

/// Owns the records of one draw. Its markers either count up from 2 or are the records' addresses; the first record
/// added decides which, until the map is cleared.
class QorvSvGsMarkerInfoMap {
public:
    /// Both return the record's marker. They give 0, and leave the record with the caller, when it is null or the map
    /// hands out the other sort of marker.
    GsMarker addSubEntity(std::unique_ptr<QorvSvSubEntityInfo>&& record);
    GsMarker addSubEntityAsMarker(std::unique_ptr<QorvSvSubEntityInfo>&& record);

    /// Null for an unknown marker.
    QorvSvSubEntityInfo* subEntityAt(GsMarker marker) const;
    void clear() { *this = {}; }

private:
    static constexpr GsMarker kFirstMarker = 2;

    std::unordered_map<GsMarker, std::unique_ptr<QorvSvSubEntityInfo>> records_;
    GsMarker nextMarker_ = kFirstMarker;
    bool fixedMarkers_ = false;
};

/// One marker map for each viewport. `kNoViewport` never has one.
class QorvSvViewportMap {
public:
    const QorvSvGsMarkerInfoMap* markerInfoMap(ViewportId viewport) const;
    QorvSvGsMarkerInfoMap* markerInfoMap(ViewportId viewport, bool create);
    /// The viewport's map, emptied or new, for a draw that is about to begin.
    QorvSvGsMarkerInfoMap* resetMarkerInfoMap(ViewportId viewport);
    /// False when it had no map.
    bool removeViewport(ViewportId viewport) { return maps_.erase(viewport) > 0; }
    void clear() { maps_.clear(); }

private:
    std::unordered_map<ViewportId, QorvSvGsMarkerInfoMap> maps_;
};

}  // namespace qorv
