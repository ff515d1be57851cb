/*
 * Looks up point numbers by name and names by number in two hash maps. Names pass through one key
 * function on the way in and on look-up, so case and surrounding blanks make no difference.
 */
#include "points/point_name_map.h"

#include "base/text.h"

namespace qorv {

std::string pointNameKey(std::string_view name) {
    return toUpper(trim(name));
}

std::optional<std::string> QorvSvPointReverseNameMap::getName(PointNumber number) const {
    const auto found = names_.find(number);
    return found == names_.end() ? std::nullopt : std::optional(found->second);
}

bool QorvSvPointNameMap::add(std::string_view name, PointNumber number) {
    std::string key = pointNameKey(name);
    if (number == 0) {
        numbers_.erase(key);
        return false;
    }
    numbers_[key] = number;
    // The key is moved only here, after the other map has used it.
    names_.add(number, std::move(key));
    return true;
}

PointNumber QorvSvPointNameMap::findNumber(std::string_view name) const {
    const auto found = numbers_.find(pointNameKey(name));
    return found == numbers_.end() ? 0 : found->second;
}

bool QorvSvPointNameMap::removeNumber(PointNumber number) {
    const auto name = names_.getName(number);
    if (!name) return false;
    names_.remove(number);
    // The name may have moved on. After "A" was added for 5 and then for 9, removing 5 must leave
    // "A" with 9.
    if (findNumber(*name) == number) numbers_.erase(*name);
    return true;
}

bool QorvSvPointNameMap::removeName(std::string_view name) {
    // The extracted entry still carries the number, which is needed to remove the other direction.
    const auto entry = numbers_.extract(pointNameKey(name));
    if (entry) names_.remove(entry.mapped());
    return !entry.empty();
}

}  // namespace qorv
