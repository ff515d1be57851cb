/*
 * Stores attribute values in a map ordered by id and tallies, for a drawing, how many buckets hold
 * a given user attribute. `setAttribute` and `removeAttribute` report single changes to the tally,
 * while `countIn` and `read` withdraw the whole contents before they switch drawings or refill the
 * map. The bulk calls of `IQorvAttributeBin` go through the virtual operations, so a class that
 * answers some ids itself is asked here too.
 */
#include "engineering/attribute_bin.h"

#include <algorithm>
#include <unordered_map>

#include "drawing/database.h"

namespace qorv {

class AttributeUses : public DatabaseExtension {
public:
    // Fixed ids are dropped here, so callers pass whatever id they hold.
    void add(AttributeId id, int change) {
        if (isUserAttribute(id)) counts_[id] += change;
    }
    std::size_t count(AttributeId id) const {
        const auto entry = counts_.find(id);
        return entry == counts_.end() ? 0 : static_cast<std::size_t>(entry->second);
    }

private:
    std::unordered_map<AttributeId, std::ptrdiff_t> counts_;
};

std::size_t attributeUseCount(Database& database, AttributeId id) {
    return database.extension<AttributeUses>().count(id);
}

std::vector<QorvAttribute> IQorvAttributeBin::getAttributes(std::span<const AttributeId> ids,
                                                            const AttributeAccess& access) const {
    std::vector<QorvAttribute> found;
    for (const AttributeId id : ids) {
        if (auto value = getAttribute(id, access)) found.push_back({id, std::move(*value)});
    }
    return found;
}

bool IQorvAttributeBin::setAttributes(std::span<const QorvAttribute> attributes, const AttributeAccess& access) {
    bool anyTaken = false;
    // `|=` does not short-circuit: a refused attribute does not stop the later ones, and earlier
    // ones stay set.
    for (const QorvAttribute& attribute : attributes) anyTaken |= setAttribute(attribute, access);
    return anyTaken;
}

std::optional<AttributeValue> QorvAttributeBucket::getAttribute(AttributeId id,
                                                                const AttributeAccess& /*access*/) const {
    const auto place = attributes_.find(id);
    if (place == attributes_.end()) return std::nullopt;
    return place->second.value;
}

bool QorvAttributeBucket::setAttribute(const QorvAttribute& attribute, const AttributeAccess& /*access*/) {
    if (!attribute.isWellTyped()) return false;
    // `lower_bound` serves twice: it finds an existing entry, or else gives the hint at which the
    // new one goes in.
    const auto place = attributes_.lower_bound(attribute.id);
    if (place != attributes_.end() && place->first == attribute.id) {
        // The id was counted when it was first stored, so a new value leaves the tally alone.
        // Setting an id twice and removing it once takes its count from 0 to 1, 1 and back to 0.
        place->second.value = attribute.value;
        return true;
    }
    attributes_.emplace_hint(place, attribute.id, attribute);
    if (uses_) uses_->add(attribute.id, +1);
    return true;
}

QorULongList QorvAttributeBucket::getAttributeIds(const AttributeAccess& /*access*/) const {
    QorULongList ids;
    for (const auto& [id, attribute] : attributes_) ids.push_back(id);
    return ids;
}

bool QorvAttributeBucket::removeAttribute(AttributeId id) {
    if (attributes_.erase(id) == 0) return false;
    if (uses_) uses_->add(id, -1);
    return true;
}

void QorvAttributeBucket::countIn(Database* database) {
    // The old tally must be reduced before `uses_` changes, or the former drawing would keep
    // counting this bucket. With no drawing set, `countAll` does nothing.
    countAll(-1);
    uses_ = database ? &database->extension<AttributeUses>() : nullptr;
    countAll(+1);
}

void QorvAttributeBucket::countAll(int change) {
    if (!uses_) return;
    for (const auto& [id, attribute] : attributes_) uses_->add(id, change);
}

void QorvAttributeBucket::write(FilerWriter& filer, std::span<const AttributeId> omitted) const {
    const auto isKept = [&](const QorvAttribute& attribute) { return std::ranges::count(omitted, attribute.id) == 0; };
    // The count precedes the values and uses the same filter as the loop, so both agree: five
    // values of which two are omitted give a 3 and three attributes.
    filer.writeUInt32(static_cast<std::uint32_t>(
        std::ranges::count_if(attributes_, [&](const auto& entry) { return isKept(entry.second); })));
    for (const auto& [id, attribute] : attributes_) {
        if (isKept(attribute)) writeAttribute(filer, attribute);
    }
}

void QorvAttributeBucket::read(FilerReader& filer) {
    // Must come before `clear`, because `countAll` walks the stored values. `setAttribute` then
    // counts the new ones one by one.
    countAll(-1);
    attributes_.clear();
    // What was stored is read back as it is, past the checks of a class that refuses new values.
    filer.readEach([&] { QorvAttributeBucket::setAttribute(readAttribute(filer)); });
}

}  // namespace qorv
