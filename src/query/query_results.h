#pragma once

#include <map>
#include <vector>

#include "drawing/object_id.h"
#include "project/id_list.h"
#include "query/property_identifier.h"

namespace qorv {

/// What a query selected of one feature type.
class QorvQssQueryResults {
public:
    explicit QorvQssQueryResults(QueryFeatureType featureType) : featureType_(featureType) {}

    QueryFeatureType getFeatureType() const { return featureType_; }

    /// Record ids, not point numbers, in the query's order.
    QorvSvIdList& getIds() { return ids_; }
    const QorvSvIdList& getIds() const { return ids_; }
    /// For the caller to fill; no query selects drawing objects.
    std::vector<ObjectId>& getObjectIds() { return objectIds_; }

    void clear() { *this = QorvQssQueryResults(featureType_); }

private:
    QueryFeatureType featureType_;
    QorvSvIdList ids_;
    std::vector<ObjectId> objectIds_;
};

/// A feature type for which the query has no criteria has no entry.
class QorvQssQueryResultsMap {
public:
    QorvQssQueryResults& getOrCreate(QueryFeatureType type) { return results_.try_emplace(type, type).first->second; }

    /// False, and `results` is left alone, when its feature type has an entry.
    bool insert(QorvQssQueryResults&& results) {
        return results_.try_emplace(results.getFeatureType(), std::move(results)).second;
    }

    const QorvQssQueryResults* find(QueryFeatureType type) const {
        const auto entry = results_.find(type);
        return entry == results_.end() ? nullptr : &entry->second;
    }

    bool empty() const { return results_.empty(); }
    void clear() { results_.clear(); }

private:
    std::map<QueryFeatureType, QorvQssQueryResults> results_;
};

}  // namespace qorv
