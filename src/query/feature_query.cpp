/*
 * Keeps the criteria for one feature type in step with their XML element. Option, order and
 * direction have no copy in memory: the getters read the attributes each time. Sub-queries do have
 * objects, and adding or removing one changes the list and the document together.
 * `attachToDocument` has to bind an element before the setters can store anything.
 */
#include "query/feature_query.h"

#include <algorithm>

#include "base/text.h"
#include "query/high_level_query.h"

namespace qorv {
namespace {

constexpr std::string_view kOption = "option";
constexpr std::string_view kOrderBy = "order-by";
constexpr std::string_view kOrderAscending = "order-ascending";

}  // namespace

// Clearing first keeps a second call from loading the sub-queries twice. Without a root element
// the call returns before that, and an earlier binding stays.
QueryStatus QorvQssFeatureQuery::attachToDocument() {
    XmlElement root = getQuery() ? getQuery()->getRootElement() : XmlElement();
    if (!root) return QueryStatus::Unbound;

    clear();
    const std::vector<XmlElement> existing = root.descendants(getElementName());
    if (existing.empty()) {
        bind(root.appendChild(getElementName()));
        return initializeNew();
    }
    bind(existing.front());
    return initializeExisting();
}

// Needs the bound element, as the setters write to it. The first one that fails ends the setup
// with its status.
QueryStatus QorvQssFeatureQuery::initializeNew() {
    if (const QueryStatus status = setOption(QueryOption::Matching); failed(status)) return status;
    if (const QueryStatus status = setOrderBy(getDefaultOrderBy()); failed(status)) return status;
    if (const QueryStatus status = setOrderAscending(true); failed(status)) return status;
    return initializeExisting();
}

QueryStatus QorvQssFeatureQuery::initializeExisting() {
    loadSubQueries();
    return QueryStatus::Ok;
}

// Appends in document order, which is the order in which sub-queries combine, and relies on the
// list being empty.
void QorvQssFeatureQuery::loadSubQueries() {
    for (const XmlElement element : getElement().descendants(QorvQssSubQuery::kElementName))
        subQueries_.push_back(std::make_unique<QorvQssSubQuery>(getQuery(), element));
}

void QorvQssFeatureQuery::clear() {
    subQueries_.clear();
    bind({});
}

// Looks at the option, then the order, then the sub-queries, and stops at the first find.
// Sub-queries are numbered from 1: the one at index 0 is reported as 1.
std::optional<UnknownQueryPart> QorvQssFeatureQuery::findUnknownPart() const {
    std::optional<UnknownQueryPart> part;
    if (auto code = unknownCode(kOption, QueryOption::Matching)) {
        part = UnknownQueryPart{.attribute = std::string(kOption), .text = std::move(*code)};
    } else if (const QorvQssPropertyIdentifier order = getOrderBy(); !order.hasKnownKinds()) {
        part = UnknownQueryPart{.attribute = std::string(kOrderBy), .text = order.text()};
    } else {
        for (std::size_t i = 0; i < subQueries_.size() && !part; ++i)
            if ((part = subQueries_[i]->findUnknownPart())) part->subQuery = i + 1;
    }
    if (part) part->featureQuery = getDisplayName();
    return part;
}

QueryOption QorvQssFeatureQuery::getOption() const {
    return readCode(kOption, QueryOption::Matching, QueryOption::Matching);
}

QueryStatus QorvQssFeatureQuery::setOption(QueryOption option) {
    return writeCode(kOption, option, getOption());
}

QorvQssPropertyIdentifier QorvQssFeatureQuery::getOrderBy() const {
    return QorvQssPropertyIdentifier(getElement().attribute(kOrderBy));
}

QueryStatus QorvQssFeatureQuery::setOrderBy(const QorvQssPropertyIdentifier& identifier) {
    // An empty identifier gives `Empty` just when there is an element; without one, the status
    // comes from `write`.
    if (getElement() && identifier.isEmpty()) return QueryStatus::Empty;
    return write(kOrderBy, identifier.text(), identifier != getOrderBy());
}

bool QorvQssFeatureQuery::getOrderAscending() const {
    // A missing attribute, like any text other than "0", means ascending.
    return getElement().attribute(kOrderAscending) != "0";
}

QueryStatus QorvQssFeatureQuery::setOrderAscending(bool ascending) {
    return write(kOrderAscending, ascending ? "1" : "0", ascending != getOrderAscending());
}

QorvQssSubQuery& QorvQssFeatureQuery::addSubQuery() {
    // The list holds pointers, so the returned reference survives later additions. It ends with
    // the removal of the sub-query or with `clear`.
    QorvQssSubQuery& subQuery = *subQueries_.emplace_back(
        std::make_unique<QorvQssSubQuery>(getQuery(), appendElement(QorvQssSubQuery::kElementName)));
    // This fails only without an element, which every later setter reports as well.
    static_cast<void>(subQuery.setOperation(QorvQssSubQueryOperation::And));
    markDirty();
    return subQuery;
}

bool QorvQssFeatureQuery::removeSubQuery(const QorvQssSubQuery& subQuery) {
    const auto found = std::ranges::find(subQueries_, &subQuery, &std::unique_ptr<QorvQssSubQuery>::get);
    if (found == subQueries_.end()) return false;
    // The element goes first: `erase` destroys the object that `subQuery` refers to, so the
    // reference must not be used after it.
    if (XmlElement element = subQuery.getElement()) element.remove();
    subQueries_.erase(found);
    markDirty();
    return true;
}

// Going through `removeSubQuery` takes the elements out of the document too. An empty list does
// not mark the query dirty.
void QorvQssFeatureQuery::removeAllSubQueries() {
    while (!hasNoSubQueries()) removeSubQuery(*subQueries_.back());
}

// `None` and `All` need no condition and count as criteria.
bool QorvQssFeatureQuery::hasCriteria() const {
    return getOption() != QueryOption::Matching ||
           std::ranges::any_of(subQueries_, &QorvQssSubQuery::hasValidCondition);
}

// The list keeps ownership of the result, which is null when no name fits.
QorvQssFeatureQuery* QorvQssFeatureQueryList::findByElementName(std::string_view name) const {
    const auto found =
        std::ranges::find_if(*this, [&](const auto& each) { return equalsNoCase(each->getElementName(), name); });
    return found == end() ? nullptr : found->get();
}

QorvQssFeatureQuery* QorvQssFeatureQueryList::findByFeatureType(QueryFeatureType type) const {
    const auto found = std::ranges::find(*this, type, &QorvQssFeatureQuery::getFeatureType);
    return found == end() ? nullptr : found->get();
}

}  // namespace qorv
