/*
 * Keeps a sub-query's XML element and its list of condition objects in step. The constructor
 * builds one object for each condition element it finds, and adding or removing a condition
 * changes both the document and the list. `collate` and `hasValidCondition` look for valid
 * conditions only, while `findUnknownPart` goes through the sub-query's own operation first and
 * then all conditions in list order.
 */
#include "query/sub_query.h"

#include <algorithm>

#include "texts/queries.h"

namespace qorv {
namespace {

constexpr std::string_view kOperation = "operation";

}  // namespace

QorvQssSubQuery::QorvQssSubQuery(QorvQssHighLevelQuery* query, XmlElement element) : QueryElement(query, element) {
    loadConditions();
}

void QorvQssSubQuery::loadConditions() {
    for (const XmlElement element : getElement().descendants(QorvQssCondition::kElementName))
        conditions_.push_back(std::make_unique<QorvQssCondition>(getQuery(), element));
}

std::optional<UnknownQueryPart> QorvQssSubQuery::findUnknownPart() const {
    if (auto code = unknownCode(kOperation, QorvQssSubQueryOperation::Or))
        return UnknownQueryPart{.attribute = std::string(kOperation), .text = std::move(*code)};
    for (std::size_t i = 0; i < conditions_.size(); ++i) {
        if (auto part = conditions_[i]->findUnknownPart()) {
            // Counts from one: the condition at index 0 is reported as 1.
            part->condition = i + 1;
            return part;
        }
    }
    return std::nullopt;
}

QorvQssSubQueryOperation QorvQssSubQuery::getOperation() const {
    return readCode(kOperation, QorvQssSubQueryOperation::Or, QorvQssSubQueryOperation::And);
}

QueryStatus QorvQssSubQuery::setOperation(QorvQssSubQueryOperation operation) {
    return writeCode(kOperation, operation, getOperation());
}

const std::vector<std::string>& QorvQssSubQuery::getOperationNames() {
    static const std::vector<std::string> names{loadText(Text::OperationAnd), loadText(Text::OperationOr)};
    return names;
}

// The list holds pointers to the conditions, so the returned reference survives later additions
// and ends only when the condition is removed.
QorvQssCondition& QorvQssSubQuery::addCondition() {
    QorvQssCondition& condition = *conditions_.emplace_back(
        std::make_unique<QorvQssCondition>(getQuery(), appendElement(QorvQssCondition::kElementName)));
    // These fail only without an element, which every later setter reports as well.
    static_cast<void>(condition.setComparator(QorvQssComparator::Equal));
    static_cast<void>(condition.setIdentifier({}));
    return condition;
}

bool QorvQssSubQuery::removeCondition(const QorvQssCondition& condition) {
    // Matches by address, not by content: a condition of another sub-query is not found, and
    // nothing changes.
    const auto found = std::ranges::find(conditions_, &condition, &std::unique_ptr<QorvQssCondition>::get);
    if (found == conditions_.end()) return false;
    // The element has to go first, because erasing the list entry destroys `condition` and leaves
    // the reference dangling.
    if (XmlElement element = condition.getElement()) element.remove();
    conditions_.erase(found);
    return true;
}

// Takes conditions from the back, so no remaining entry has to shift. Each call finds its
// condition, so the list shrinks until the loop ends.
void QorvQssSubQuery::removeAllConditions() {
    while (!isEmpty()) removeCondition(*conditions_.back());
}

bool QorvQssSubQuery::hasValidCondition() const {
    return std::ranges::any_of(conditions_, &QorvQssCondition::isValid);
}

QorvQssConditionCollator QorvQssSubQuery::collate() const {
    QorvQssConditionCollator groups;
    // The groups point to these conditions, so a collation must not be used after one of them is
    // removed.
    for (const auto& condition : conditions_)
        if (condition->isValid()) groups.add(*condition);
    return groups;
}

}  // namespace qorv
