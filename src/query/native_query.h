#pragma once

#include "query/feature_query.h"

namespace qorv {

/// The feature queries through which a query document runs on its target.
class QorvQssNativeQuery : Pinned {
public:
    virtual ~QorvQssNativeQuery() = default;

    QorvQssHighLevelQuery* getQuery() const { return query_; }
    const QorvQssFeatureQueryList& getFeatureQueries() const { return featureQueries_; }

    /// Replaces `results`, and stops at the first failure. `Failed` when there is no feature query to run.
    QueryStatus execute(QorvQssQueryResultsMap& results) const;

protected:
    explicit QorvQssNativeQuery(QorvQssHighLevelQuery* query) : query_(query) {}

    void add(std::unique_ptr<QorvQssFeatureQuery> featureQuery);

private:
    QorvQssHighLevelQuery* query_;
    QorvQssFeatureQueryList featureQueries_;
};

/// Points first, then figures.
class QorvQssSurveyNativeQuery final : public QorvQssNativeQuery {
public:
    explicit QorvQssSurveyNativeQuery(QorvQssHighLevelQuery* query);
};

/// It has no feature queries.
class QorvQssDrawingNativeQuery final : public QorvQssNativeQuery {
public:
    explicit QorvQssDrawingNativeQuery(QorvQssHighLevelQuery* query) : QorvQssNativeQuery(query) {}
};

}  // namespace qorv
