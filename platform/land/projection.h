#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/filer.h"
#include "drawing/selection.h"

namespace qorv {

class DrawContext;

enum class ProjectionKind : std::int32_t { Profile = 1, Section = 2 };

/// How a feature line is shown in one profile or section view.
struct Projection {
    ObjectId view;
    ProjectionKind kind = ProjectionKind::Profile;
    ObjectId style = {};
    /// Marks the crossings in a section.
    ObjectId markerStyle = {};
    bool drawn = true;
};

/// The views that show a feature line. A view that has been erased no longer counts.
class ProjectionTable {
public:
    /// Oldest first.
    std::vector<Projection> all() const;
    /// Those of one kind, among the views that the context looks at.
    std::vector<Projection> shownBy(const DrawContext& context, ProjectionKind kind) const;
    std::optional<Projection> find(ObjectId view) const;
    /// The projection that was drawn under a selection marker.
    std::optional<Projection> atMarker(GsMarker marker) const;
    /// Replaces the view's entry, if it has one.
    void set(const Projection& projection);

    void write(FilerWriter& filer) const;
    void read(FilerReader& filer);

private:
    std::vector<Projection> entries_;
};

/// The lowest selection marker that is no vertex number. Its low three bits are the marker's sort.
inline constexpr GsMarker kFirstPieceMarker = 0x10000;
inline constexpr GsMarker kMarkerSortMask = 7;
inline constexpr GsMarker kProjectionMarkerSort = 1;

/// The selection marker of a feature line in a profile, or of one of its crossings in a section.
GsMarker projectionMarker(ObjectId view, std::size_t crossing = 0);

}  // namespace qorv
