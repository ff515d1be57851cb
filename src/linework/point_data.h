/*
 * Gives the linework code one read-only interface to a coded point, and a buffer that holds such a
 * point by value. Data moves from any implementation into the buffer through `assign`, which uses
 * nothing but the virtual getters, so source and target need not be of the same kind. The buffer
 * hands out its texts as views into its own strings, so a setter or another `assign` can
 * invalidate views taken before.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/units.h"
#include "geometry/point.h"

namespace qorv {

/// The engine's view of one coded point. The texts last until the point data changes.
class QorvSvLwPointData {
public:
    virtual ~QorvSvLwPointData() = default;

    virtual std::unique_ptr<QorvSvLwPointData> clone() const = 0;

    virtual Point3d position() const = 0;
    virtual std::uint32_t number() const = 0;
    virtual std::string_view name() const = 0;
    virtual std::string_view description() const = 0;
    /// The unit of the lengths in the description.
    virtual HostUnit parseUnit() const = 0;
    virtual std::uint32_t importEventId() const = 0;
};

/// Point data held by value; the one kind that can be changed.
class QorvSvLwPointDataBuffer : public QorvSvLwPointData {
public:
    // Copies the texts into own strings, so the buffer keeps its point when the source moves on to
    // another. A getter added to the interface needs a line here, or the buffer keeps the previous
    // point's value.
    void assign(const QorvSvLwPointData& source) {
        position_ = source.position();
        number_ = source.number();
        name_ = source.name();
        description_ = source.description();
        parseUnit_ = source.parseUnit();
        importEventId_ = source.importEventId();
    }

    std::unique_ptr<QorvSvLwPointData> clone() const override {
        return std::make_unique<QorvSvLwPointDataBuffer>(*this);
    }

    Point3d position() const override { return position_; }
    std::uint32_t number() const override { return number_; }
    std::string_view name() const override { return name_; }
    std::string_view description() const override { return description_; }
    HostUnit parseUnit() const override { return parseUnit_; }
    std::uint32_t importEventId() const override { return importEventId_; }

    void setPosition(Point3d position) { position_ = position; }
    void setNumber(std::uint32_t number) { number_ = number; }
    void setName(std::string_view name) { name_ = name; }
    void setDescription(std::string_view description) { description_ = description; }
    void setParseUnit(HostUnit unit) { parseUnit_ = unit; }
    void setImportEventId(std::uint32_t id) { importEventId_ = id; }

private:
    Point3d position_;
    std::uint32_t number_ = 0;
    std::string name_;
    std::string description_;
    HostUnit parseUnit_ = HostUnit::None;
    // 0 stands for a point that no import brought; `LwPointIdOffsets::adjust` then leaves
    // references as written.
    std::uint32_t importEventId_ = 0;
};

}  // namespace qorv
