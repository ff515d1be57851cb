#include "project/project_state.h"

#include "project/storage_guard.h"
#include "storage/data_source.h"

namespace qorv {

QorvSvStatus readHeaderValuesOf(DatabaseHeader& header, const QorvSvDataSource& source) {
    if (!source.isOpen()) return QorvSvStatus::NotOpen;
    return guardStorage([&] {
        header.projectGuid = source.getNamedValue<Guid>(DatabaseHeader::kGuidName).value_or(header.projectGuid);
        header.version = source.getNamedValue<std::uint32_t>(DatabaseHeader::kVersionName).value_or(header.version);
        header.transitional = source.getNamedValue<std::uint32_t>(DatabaseHeader::kTransitionalName).value_or(0);
    });
}

void normalizeSdbVersion(DatabaseHeader& header) {
    if (header.version == kCurrentSdbVersion && header.transitional == kTransitionalWithFigureDescription)
        header.transitional = 0;
}

QorvSvStatus validateDatabaseVersion(DatabaseHeader header, QorvSvProjectState& state) {
    using State = QorvSvProjectState;
    const auto conclude = [&](State found, QorvSvStatus status) {
        state = found;
        return status;
    };

    normalizeSdbVersion(header);
    const bool transitional = header.transitional != 0;
    if (state == State::Found && header.version == 0 && !transitional) return QorvSvStatus::DatabaseError;
    if (isLegacy(state)) return QorvSvStatus::NeedsUpgrade;
    if (header.version > kCurrentSdbVersion) return conclude(State::Newer, QorvSvStatus::NewerVersion);
    if (header.version < kCurrentSdbVersion)
        return transitional ? conclude(State::OlderTransitional, QorvSvStatus::TransitionalVersion)
                            : conclude(State::Older, QorvSvStatus::NeedsUpgrade);
    if (!transitional) return conclude(State::Current, QorvSvStatus::Ok);
    return conclude(header.transitional == kTransitionalWithMetaQuery ? State::Older : State::OlderTransitional,
                    QorvSvStatus::NeedsUpgrade);
}

}  // namespace qorv
