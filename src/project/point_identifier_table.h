#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/scope.h"
#include "project/records.h"

namespace qorv {

/// What an imported point was called in its file, and what it is called in the project.
struct QorvSvPointResolutionRecord {
    PointNumber originalNumber = 0;
    PointNumber resolvedNumber = 0;
    std::string originalName;
    std::string resolvedName;
};

/// The resolutions of one import, by each of their numbers and names. Names compare exactly.
class QorvSvPointIdentifierTable : Pinned {
public:
    using Record = QorvSvPointResolutionRecord;

    /// Refuses a record without a resolved number, without any original identifier, or with a key that is taken.
    bool add(Record record);
    void clear();

    const Record* findByOriginalNumber(PointNumber number) const;
    const Record* findByResolvedNumber(PointNumber number) const;
    const Record* findByOriginalName(std::string_view name) const;
    const Record* findByResolvedName(std::string_view name) const;

    /// Replaces an original name and number by the resolved ones. The number is tried first. False changes nothing.
    bool getResolved(std::string& name, PointNumber& number) const;
    /// The other way round.
    bool getOriginal(std::string& name, PointNumber& number) const;

private:
    std::deque<Record> records_;
    std::unordered_map<PointNumber, const Record*> byOriginalNumber_;
    std::unordered_map<PointNumber, const Record*> byResolvedNumber_;
    std::unordered_map<std::string_view, const Record*> byOriginalName_;
    std::unordered_map<std::string_view, const Record*> byResolvedName_;
};

}  // namespace qorv
