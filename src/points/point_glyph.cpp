/*
 * Draws a network point with the marker of its role: control, setup or observed. A point without a
 * number, with another code or with an incomplete or hidden role is left out.
 */
#include "points/point_glyph.h"

#include "entities/selection_maps.h"
#include "land/marker_style.h"
#include "points/point.h"

namespace qorv {

void QorvSvPoint::drawAsSubEntity(DrawContext& context, const PointGlyphs& glyphs) const {
    const SvAuxCode code = getAuxCode();
    if (getNumber() == 0 || code < SvAuxCode::Control || code > SvAuxCode::Observed) return;
    // The check above keeps the index between 0 and 2, in the order of the array below. The record
    // stores it plus one.
    const std::uint32_t index = toUnderlying(code) - toUnderlying(SvAuxCode::Control);
    const PointGlyphs::Role role = std::array{glyphs.control, glyphs.setup, glyphs.observed}[index];
    if (!role.marker || !role.component || !role.component->visible) return;

    QorvSvSubEntityInfoNetwork record(index + 1, getId(), role.marker->objectId(), getNumber());
    if (code == SvAuxCode::Observed) {
        record.value2 = glyphs.observedValues[0];
        record.value3 = glyphs.observedValues[1];
    }
    const auto traits = context.withComponent(*role.component);
    // The map gets a copy, as the record ends with this call. Without a map the selection marker
    // is 0.
    const auto piece =
        context.withSelectionMarker(glyphs.markerMap ? glyphs.markerMap->addSubEntity(record.clone()) : 0);
    role.marker->drawMarker(context, atElevation(getPosition().plan(), glyphs.elevations.apply(getElevation())),
                            glyphs.markerSize);
}

}  // namespace qorv
