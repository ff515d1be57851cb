/*
 * Keeps shared points in insertion order and, in the indexed array, also in two hash maps by
 * number and by id. The vector holds the order and the maps answer look-ups, so adding, removing
 * and clearing are virtual and the override updates both. Reading from a drawing and removing by
 * id call these virtual methods, and so work for the indexed array without code of their own.
 */
#include "points/point_array.h"

#include <algorithm>

#include "drawing/filer.h"

namespace qorv {
namespace {

QorvSvPoint* findLast(const std::vector<Ref<QorvSvPoint>>& points, auto matches) {
    const auto found = std::find_if(points.rbegin(), points.rend(), matches);
    return found == points.rend() ? nullptr : found->get();
}

}  // namespace

bool QorvSvPointMap::add(std::uint32_t key, Ref<QorvSvPoint> point) {
    if (key == 0 || !point) return false;
    points_.try_emplace(key, std::move(point));
    return true;
}

QorvSvPoint* QorvSvPointMap::find(std::uint32_t key) const {
    const auto found = points_.find(key);
    return found == points_.end() ? nullptr : found->second.get();
}

std::size_t QorvSvPointArray::add(Ref<QorvSvPoint> point) {
    points_.push_back(std::move(point));
    return points_.size() - 1;
}

void QorvSvPointArray::removePointer(const QorvSvPoint* point) {
    const auto found = std::ranges::find(points_, point, &Ref<QorvSvPoint>::get);
    if (found != points_.end()) points_.erase(found);
}

void QorvSvPointArray::removeById(RecordId id) {
    const auto found = std::ranges::find_if(points_, [&](const auto& point) { return point->getId() == id; });
    // Erasing is left to the virtual call, so that an indexed array drops its map entries too.
    if (found != points_.end()) removePointer(found->get());
}

QorvSvPoint* QorvSvPointArray::findByNumber(PointNumber number) const {
    return findLast(points_, [&](const auto& point) { return point->getNumber() == number; });
}

QorvSvPoint* QorvSvPointArray::findById(RecordId id) const {
    return findLast(points_, [&](const auto& point) { return point->getId() == id; });
}

DrawingStatus QorvSvPointArray::dwgOutFields(FilerWriter& filer) const {
    filer.writeEach(points_, [&](const auto& point) { static_cast<void>(point->dwgOutFields(filer)); });
    return DrawingStatus::Ok;
}

DrawingStatus QorvSvPointArray::dwgInFields(FilerReader& filer, ObjectVersion version) {
    deleteAll();
    filer.readEach([&] {
        const auto point = makeRef<QorvSvPoint>();
        // The point is added only after it has been read, because an indexed array takes its
        // number and id as keys at that moment.
        if (point->dwgInFields(filer, version) == DrawingStatus::Ok) add(point);
    });
    return filer.status();
}

void QorvSvPointArray::printAll() const {
    for (const auto& point : points_) point->printToCommandLine();
}

std::size_t QorvSvIndexedPointArray::add(Ref<QorvSvPoint> point) {
    // Both maps take their reference before the last line moves the point away.
    byNumber_.add(point->getNumber(), point);
    byId_.add(point->getId(), point);
    return QorvSvPointArray::add(std::move(point));
}

void QorvSvIndexedPointArray::removePointer(const QorvSvPoint* point) {
    if (!point) return;
    // The map may hold another point under this number. With two points numbered 7 it holds the
    // first, and removing the second must leave that entry alone.
    if (byNumber_.find(point->getNumber()) == point) byNumber_.remove(point->getNumber());
    if (byId_.find(point->getId()) == point) byId_.remove(point->getId());
    // Comes last: the array's own reference keeps the point alive while its number and id are read
    // above.
    QorvSvPointArray::removePointer(point);
}

void QorvSvIndexedPointArray::deleteAll() {
    QorvSvPointArray::deleteAll();
    byNumber_.clear();
    byId_.clear();
}

}  // namespace qorv
