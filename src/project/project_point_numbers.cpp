#include <algorithm>

#include "project/id_query.h"
#include "project/project.h"
#include "settings/project_settings.h"

namespace qorv {

QorvSvStatus QorvSvProject::getAllPointNumbers() {
    auto [status, numbers] = getPointNumbers();
    pointNumbers_ = std::move(numbers);
    return status;
}

bool QorvSvProject::pointNumberExists(PointNumber number) {
    if (number == 0) return false;
    return pointNumbers_.contains(number) || (getPointIdByNumber(number) != 0 && pointNumbers_.add(number));
}

PointNumber QorvSvProject::getNextPointNumber() {
    const QorvSvProjectSettings* settings = getSettings();
    const bool automatic = settings && settings->getAutoPointNumbering();
    return firstFreePointNumber(automatic ? std::max(settings->getAutoPointNumber(), 1U) : 1);
}

PointNumber QorvSvProject::firstFreePointNumber(PointNumber start) {
    PointNumber number = pointNumbers_.firstFreeFrom(start);
    while (pointNumberExists(number)) number = pointNumbers_.firstFreeFrom(number);
    return number;
}

StatusOr<QorvSvIdList> QorvSvProject::getPointIdsByNumber() const {
    return queryIds(*this, "SELECT [Id] FROM [Point] ORDER BY [Number]");
}

StatusOr<QorvSvPointMarker> QorvSvProject::getPointNumbers(RecordId networkId) const {
    // The Id comes along, so that a number that cannot be read is refused with its row.
    if (networkId == 0)
        return queryIds<QorvSvPointMarker>(*this, "SELECT [Number],[Id] FROM [Point] ORDER BY [Number]");
    return queryIds<QorvSvPointMarker>(
        *this, "SELECT [Number],[Id] FROM [Point] WHERE [NetworkId]=? AND [NetworkId]!=0", networkId);
}

StatusOr<QorvSvPointMarker> QorvSvProject::getPointNumbersOfIds(const QorvSvIdList& ids) const {
    return guardStorage([&]() -> StatusOr<QorvSvPointMarker> {
        // Outside a transaction, each look-up would lock and unlock the file.
        SqlTransaction reading = beginTransaction();
        const SqlCommand select = prepare("SELECT [Number],[Id] FROM [Point] WHERE [Id]=?");
        QorvSvPointMarker numbers;
        for (const RecordId id : ids) numbers.add(select.queryValue<PointNumber>(id).value_or(0));
        reading.commit();
        return numbers;
    });
}

StatusOr<QorvSvIdList> QorvSvProject::getPointIdsOfNumbers(const QorvSvPointMarker& numbers) const {
    return guardStorage([&]() -> StatusOr<QorvSvIdList> {
        SqlTransaction reading = beginTransaction();
        const SqlCommand select = prepare("SELECT [Id] FROM [Point] WHERE [Number]=?");
        std::vector<RecordId> ids;
        for (const PointNumber number : numbers)
            for (SqlReader row = select.query(number); row.next();) ids.push_back(row.get<RecordId>(0));
        reading.commit();
        std::ranges::sort(ids);
        return QorvSvIdList(std::move(ids));
    });
}

}  // namespace qorv
