#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "points/point.h"

namespace qorv {

/// Points by a key other than 0, which it keeps alive.
class QorvSvPointMap {
public:
    /// False for the key 0 and for no point. A key that is taken keeps its point.
    bool add(std::uint32_t key, Ref<QorvSvPoint> point);
    QorvSvPoint* find(std::uint32_t key) const;
    void remove(std::uint32_t key) { points_.erase(key); }
    void clear() { points_.clear(); }

private:
    std::unordered_map<std::uint32_t, Ref<QorvSvPoint>> points_;
};

/// Holds cached points by their record ids.
using QorvSvPointIdMap = QorvSvPointMap;

/// Points in order. It shares them with whoever else refers to them.
class QorvSvPointArray {
public:
    using const_iterator = std::vector<Ref<QorvSvPoint>>::const_iterator;

    virtual ~QorvSvPointArray() = default;

    /// Returns the index of the point, which must not be null.
    virtual std::size_t add(Ref<QorvSvPoint> point);
    /// Both remove the first match.
    virtual void removePointer(const QorvSvPoint* point);
    void removeById(RecordId id);
    virtual void deleteAll() { points_.clear(); }

    /// The last match, or null.
    virtual QorvSvPoint* findByNumber(PointNumber number) const;
    virtual QorvSvPoint* findById(RecordId id) const;

    DrawingStatus dwgOutFields(FilerWriter& filer) const;
    /// Replaces the points. After an error it holds those that were read whole.
    DrawingStatus dwgInFields(FilerReader& filer, std::int16_t version);
    void printAll() const;

    const Ref<QorvSvPoint>& operator[](std::size_t index) const { return points_[index]; }
    std::size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    const_iterator begin() const { return points_.begin(); }
    const_iterator end() const { return points_.end(); }

private:
    std::vector<Ref<QorvSvPoint>> points_;
};

/// Finds in constant time, by the number and id that a point had when it was added. Of several it finds the first.
class QorvSvIndexedPointArray : public QorvSvPointArray {
public:
    std::size_t add(Ref<QorvSvPoint> point) override;
    void removePointer(const QorvSvPoint* point) override;
    void deleteAll() override;

    QorvSvPoint* findByNumber(PointNumber number) const override { return byNumber_.find(number); }
    QorvSvPoint* findById(RecordId id) const override { return byId_.find(id); }

private:
    QorvSvPointMap byNumber_;
    QorvSvPointMap byId_;
};

}  // namespace qorv
