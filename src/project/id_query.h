#pragma once

#include <string_view>

#include "project/id_list.h"
#include "project/status_or.h"
#include "project/storage_guard.h"
#include "storage/data_source.h"

// Queries for one column that do not throw.

namespace qorv {

/// The first column of every row, zeros left out, in a `QorvSvIdList` or a `QorvSvPointMarker`.
template <class Ids = QorvSvIdList>
StatusOr<Ids> queryIds(const QorvSvDataSource& database, std::string_view sql, const auto&... arguments) {
    return guardStorage([&]() -> StatusOr<Ids> {
        Ids ids;
        for (SqlReader row = database.executeQuery(sql, arguments...); row.next();) ids.add(row.get<RecordId>(0));
        return ids;
    });
}

/// The id, number or count in the first row; 0 when there is no row.
StatusOr<std::uint32_t> queryNumber(const QorvSvDataSource& database, std::string_view sql, const auto&... arguments) {
    return guardStorage(
        [&]() -> StatusOr<std::uint32_t> { return database.queryValue<std::uint32_t>(sql, arguments...).value_or(0); });
}

}  // namespace qorv
