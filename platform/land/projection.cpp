/*
 * Keeps a table of projections with one entry per view, and ties the markers of drawn projections
 * back to those entries. Entries of erased views stay in the table, as undoing may bring the views
 * back, and the lookups leave them out. `projectionMarker` packs a view and a crossing into a
 * marker, and `atMarker` takes the view out again.
 */
#include "land/projection.h"

#include <algorithm>

#include "base/flags.h"
#include "drawing/draw_context.h"

namespace qorv {
namespace {

constexpr GsMarker kCrossingsPerView = 0x10000;
constexpr GsMarker kMarkerSorts = kMarkerSortMask + 1;

}  // namespace

GsMarker projectionMarker(ObjectId view, std::size_t crossing) {
    // View handle 3 and crossing 5 give 3 * 65536 + 5 = 196613, which `atMarker` divides by 65536
    // to get 3 back. Crossings wrap at 65536, so that they never run into the next view's range.
    const GsMarker index = view.handle() * kCrossingsPerView + crossing % kCrossingsPerView;
    return kFirstPieceMarker + kMarkerSorts * index + kProjectionMarkerSort;
}

std::vector<Projection> ProjectionTable::all() const {
    std::vector<Projection> live = entries_;
    std::erase_if(live, [](const Projection& each) { return !each.view.isLive(); });
    return live;
}

std::vector<Projection> ProjectionTable::shownBy(const DrawContext& context, ProjectionKind kind) const {
    const ObjectId only = context.view().graphView;
    std::vector<Projection> shown = all();
    std::erase_if(shown, [&](const Projection& each) { return each.kind != kind || (only && each.view != only); });
    return shown;
}

std::optional<Projection> ProjectionTable::find(ObjectId view) const {
    const auto entry = std::ranges::find(entries_, view, &Projection::view);
    return entry != entries_.end() && view.isLive() ? std::optional(*entry) : std::nullopt;
}

std::optional<Projection> ProjectionTable::atMarker(GsMarker marker) const {
    // The mask is applied to the whole marker, so this relies on `kFirstPieceMarker` being a
    // multiple of `kMarkerSorts`.
    if (marker < kFirstPieceMarker || (marker & kMarkerSortMask) != kProjectionMarkerSort) return std::nullopt;
    const Handle view = (marker - kFirstPieceMarker) / kMarkerSorts / kCrossingsPerView;
    const auto entry = std::ranges::find(entries_, view, [](const Projection& each) { return each.view.handle(); });
    return entry == entries_.end() ? std::nullopt : find(entry->view);
}

void ProjectionTable::set(const Projection& projection) {
    // Searches erased views too, so a view that comes back does not get a second entry.
    const auto entry = std::ranges::find(entries_, projection.view, &Projection::view);
    if (entry == entries_.end()) return entries_.push_back(projection);
    *entry = projection;
}

void ProjectionTable::write(FilerWriter& filer) const {
    // An image for undoing keeps the erased views too, as they may come back with it.
    filer.writeEach(filer.type() == FilerType::Copy ? entries_ : all(), [&](const Projection& each) {
        filer.writeSoftPointer(each.view);
        filer.writeInt32(toUnderlying(each.kind));
        filer.writeHardPointer(each.style);
        filer.writeHardPointer(each.markerStyle);
        filer.writeBool(each.drawn);
    });
}

void ProjectionTable::read(FilerReader& filer) {
    entries_.clear();
    filer.readEach([&] {
        // The braces make these calls run from left to right, which has to be the order in which
        // `write` puts the values out.
        entries_.push_back({filer.readPointer(), ProjectionKind{filer.readInt32()}, filer.readPointer(),
                            filer.readPointer(), filer.readBool()});
    });
}

}  // namespace qorv
