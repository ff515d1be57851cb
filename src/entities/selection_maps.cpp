/*
 * Keeps a table for each viewport from graphics markers to the records of the pieces drawn with
 * them. A caller empties its viewport's map, adds records and gets a marker for each, by which the
 * record is found again later.
 */
#include "entities/selection_maps.h"

#include <utility>

namespace qorv {

GsMarker QorvSvGsMarkerInfoMap::addSubEntity(std::unique_ptr<QorvSvSubEntityInfo>&& record) {
    if (!record || fixedMarkers_) return 0;
    records_.emplace(nextMarker_, std::move(record));
    return nextMarker_++;
}

GsMarker QorvSvGsMarkerInfoMap::addSubEntityAsMarker(std::unique_ptr<QorvSvSubEntityInfo>&& record) {
    // Counting moves nextMarker_ and address markers do not, so this refuses a map that has
    // already counted but lets further addresses in.
    if (!record || nextMarker_ != kFirstMarker) return 0;
    const GsMarker marker = reinterpret_cast<std::uintptr_t>(record.get());
    records_.emplace(marker, std::move(record));
    fixedMarkers_ = true;
    return marker;
}

QorvSvSubEntityInfo* QorvSvGsMarkerInfoMap::subEntityAt(GsMarker marker) const {
    const auto entry = records_.find(marker);
    return entry == records_.end() ? nullptr : entry->second.get();
}

const QorvSvGsMarkerInfoMap* QorvSvViewportMap::markerInfoMap(ViewportId viewport) const {
    const auto entry = maps_.find(viewport);
    return entry == maps_.end() ? nullptr : &entry->second;
}

QorvSvGsMarkerInfoMap* QorvSvViewportMap::markerInfoMap(ViewportId viewport, bool create) {
    // Indexing below creates a missing map, so a mere lookup must leave here.
    if (viewport == kNoViewport || (!create && !maps_.contains(viewport))) return nullptr;
    return &maps_[viewport];
}

QorvSvGsMarkerInfoMap* QorvSvViewportMap::resetMarkerInfoMap(ViewportId viewport) {
    QorvSvGsMarkerInfoMap* map = markerInfoMap(viewport, true);
    if (map) map->clear();
    return map;
}

}  // namespace qorv
