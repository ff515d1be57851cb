#include "query/native_query.h"

namespace qorv {

QueryStatus QorvQssNativeQuery::execute(QorvQssQueryResultsMap& results) const {
    results.clear();
    if (featureQueries_.empty()) return QueryStatus::Failed;
    for (const auto& featureQuery : featureQueries_)
        if (const QueryStatus status = featureQuery->execute(results); failed(status)) return status;
    return QueryStatus::Ok;
}

void QorvQssNativeQuery::add(std::unique_ptr<QorvQssFeatureQuery> featureQuery) {
    // One that stays unbound says so in each of its operations.
    static_cast<void>(featureQuery->attachToDocument());
    featureQueries_.push_back(std::move(featureQuery));
}

QorvQssSurveyNativeQuery::QorvQssSurveyNativeQuery(QorvQssHighLevelQuery* query) : QorvQssNativeQuery(query) {
    add(std::make_unique<QorvQssPointFeatureQuery>(query));
    add(std::make_unique<QorvQssFigureFeatureQuery>(query));
}

}  // namespace qorv
