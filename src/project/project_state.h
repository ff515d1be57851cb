#pragma once

#include <cstdint>

#include "app/status.h"
#include "base/guid.h"

namespace qorv {

class QorvSvDataSource;

/// What is known of the version of a project's database.
enum class QorvSvProjectState : std::int32_t {
    Current = 0,
    Found = 1,      ///< "Survey.sqlite" is there; its version is not known yet.
    LegacySdb = 2,  ///< "Survey.sdb", which only the legacy migrator reads.
    Older = 4,      ///< Can be upgraded.
    OlderTransitional = 5,
    Newer = 6,
    LegacySdbx = 7,  ///< "Survey.sdbx".
};

constexpr bool isLegacy(QorvSvProjectState state) {
    return state == QorvSvProjectState::LegacySdb || state == QorvSvProjectState::LegacySdbx;
}

inline constexpr std::uint32_t kCurrentSdbVersion = 4;
/// The steps that led to the current layout: first the table of stored queries, then the description of figures.
inline constexpr std::uint32_t kTransitionalWithMetaQuery = 16;
inline constexpr std::uint32_t kTransitionalWithFigureDescription = 17;

/// The three values that identify a survey database. The information file repeats them. The versions are unsigned:
/// any value above the current one, however large, is a newer database.
struct DatabaseHeader {
    static constexpr const char* kGuidName = "ProjectGUID";
    static constexpr const char* kVersionName = "SdbVersion";
    static constexpr const char* kTransitionalName = "SdbTransitionalDevelopmentVersion";

    Guid projectGuid;
    std::uint32_t version = 0;
    std::uint32_t transitional = 0;

    bool operator==(const DatabaseHeader&) const = default;
};

/// Takes the values that `source` has; without a transitional version that one becomes 0. A stored version that is
/// no unsigned 32-bit number is refused with `DatabaseError`.
QorvSvStatus readHeaderValuesOf(DatabaseHeader& header, const QorvSvDataSource& source);

/// The last transitional step is the current layout: it becomes 0.
void normalizeSdbVersion(DatabaseHeader& header);

/// Sets `state` by the version. `Ok` only for the current one; `DatabaseError` when a found database has none.
QorvSvStatus validateDatabaseVersion(DatabaseHeader header, QorvSvProjectState& state);

}  // namespace qorv
