#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "drawing/group_value.h"
#include "drawing/status.h"

namespace qorv {

enum class DxfFilerType { File = 0, Copy = 1, Bag = 3 };

/// An object as a list of group values: written at the end, read from the front. The first error sticks.
class DxfFiler {
public:
    explicit DxfFiler(DxfFilerType type, GroupValues items = {}) : type_(type), items_(std::move(items)) {}

    DxfFilerType type() const { return type_; }
    const GroupValues& items() const { return items_; }
    DrawingStatus status() const { return status_; }
    const std::string& errorText() const { return errorText_; }
    /// Records the error unless there already is one, and returns the one that stands.
    DrawingStatus fail(DrawingStatus status, std::string_view text = {});

    void writeItem(GroupValue item) { items_.push_back(std::move(item)); }
    void writeSubclass(std::string_view className) { writeItem({GroupCode::kSubclass, std::string(className)}); }

    /// Null at the end, which is no error.
    const GroupValue* readItem();
    /// Lets the item just read be read again.
    void pushBackItem();
    /// Passes the next item when it is the marker of that class.
    bool atSubclassData(std::string_view className);

    /// How a class that has no form in exchange files begins its fields: with its marker, and for a `File` filer with
    /// `NotSupported` on writing and `BadDxfSequence` on reading.
    DrawingStatus beginWriting(std::string_view className);
    DrawingStatus beginReading(std::string_view className);

private:
    DxfFilerType type_;
    GroupValues items_;
    std::size_t next_ = 0;
    DrawingStatus status_ = DrawingStatus::Ok;
    std::string errorText_;
};

}  // namespace qorv
