#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "project/records.h"

namespace qorv {

/// The form in which point names are compared: trimmed and in upper case.
std::string pointNameKey(std::string_view name);

/// The names of points by their numbers.
class QorvSvPointReverseNameMap {
public:
    /// Replaces the name that the number had.
    void add(PointNumber number, std::string name) { names_.insert_or_assign(number, std::move(name)); }
    std::optional<std::string> getName(PointNumber number) const;
    void remove(PointNumber number) { names_.erase(number); }
    void clear() { names_.clear(); }

private:
    std::unordered_map<PointNumber, std::string> names_;
};

/// Point names and numbers, both ways. Names come back as their `pointNameKey`.
class QorvSvPointNameMap {
public:
    /// The name leaves the number it had. With the number 0 that is all, and the answer is false.
    bool add(std::string_view name, PointNumber number);
    /// 0 for an unknown name.
    PointNumber findNumber(std::string_view name) const;
    std::optional<std::string> getNameOfNumber(PointNumber number) const { return names_.getName(number); }
    /// Both are false when there was nothing to remove.
    bool removeNumber(PointNumber number);
    bool removeName(std::string_view name);

private:
    std::unordered_map<std::string, PointNumber> numbers_;
    QorvSvPointReverseNameMap names_;
};

}  // namespace qorv
