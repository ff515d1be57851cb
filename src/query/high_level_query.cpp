/*
 * Holds a query as an XML document and keeps its properties as attributes of the root element.
 * `document_` owns the tree, and `nativeQuery_` is built on first need for the current target.
 * Creating, parsing and copying replace both and clear the dirty flag last. `execute` refuses
 * unknown parts, locks the point and figure caches and leaves the work to the native query.
 */
#include "query/high_level_query.h"

#include <algorithm>
#include <charconv>

#include "base/environment.h"
#include "figures/figure.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "query/native_query.h"
#include "query/query_helpers.h"

namespace qorv {
namespace {

using Query = QorvQssHighLevelQuery;

constexpr std::string_view kName = "name";
constexpr std::string_view kDescription = "description";
constexpr std::string_view kExternalId = "external-id";
constexpr std::string_view kTarget = "target";
constexpr std::string_view kVersionMajor = "version-major";
constexpr std::string_view kVersionMinor = "version-minor";
constexpr std::string_view kTimeCreate = "time-create";
constexpr std::string_view kTimeModify = "time-modify";
constexpr std::string_view kUserCreate = "user-create";
constexpr std::string_view kUserModify = "user-modify";

// Written to new queries, and also reported as the version of a query without a document.
constexpr std::int32_t kCurrentMajor = 1;
constexpr std::int32_t kCurrentMinor = 0;

}  // namespace

// A time before the epoch wraps to a large number: -1 ns is stored as 18446744073709551615, which
// `queryTimeFromNumber` casts back to -1.
std::uint64_t queryTimeToNumber(Time time) {
    return static_cast<std::uint64_t>(std::chrono::nanoseconds(time.time_since_epoch()).count());
}

Time queryTimeFromNumber(std::uint64_t number) {
    const std::chrono::nanoseconds sinceEpoch(static_cast<std::int64_t>(number));
    return Time(std::chrono::duration_cast<Time::duration>(sinceEpoch));
}

// Covers the two members that `setDirty` changes, the flag and the modify stamp. A null query
// leaves both optionals empty.
Query::DirtyPreserver::DirtyPreserver(Query* query) {
    if (!query) return;
    dirty_.emplace(query->dirty_, query->dirty_);
    modifyStamp_.emplace(query->state_.modifyStamp, query->state_.modifyStamp);
}

Query::QorvQssHighLevelQuery() : QueryElement(this, {}) {
    // Only a user name that XML cannot hold fails, and the query does without it.
    static_cast<void>(initNew());
}

// The base gets `this`, so that the copy is bound to itself and not to `other`.
Query::QorvQssHighLevelQuery(const Query& other) : QueryElement(this, {}) {
    *this = other;
}

Query& Query::operator=(const Query& other) {
    if (this == &other) return *this;
    std::string xml;
    // Going through XML text gives the copy a tree and a native query of its own. `parseBuffer`
    // keeps the old document when it fails, so `release` is needed here, or old criteria would be
    // paired with the new state.
    if (failed(other.serializeToBuffer(xml)) || failed(parseBuffer(xml))) release();
    // Comes after the parse, so the stamp and the stored id are those of `other`, whatever loading
    // did to them.
    state_ = other.state_;
    dirty_ = false;
    return *this;
}

Query::~QorvQssHighLevelQuery() = default;

QueryStatus Query::initNew() {
    release();
    bind(document_.emplace(kElementName).root());

    const Time now = currentTime();
    const std::string user = userName();
    // The list runs every setter in order, even after one has failed. The target has to be written
    // before `getNativeQuery` reads it, and the dirty flag is cleared last, since setters can
    // raise it.
    const QueryStatus statuses[] = {writeText(kName, ""),
                                    setDescription(""),
                                    setExternalId(Guid::generate()),
                                    setTarget(QorvQssQueryTarget::Survey),
                                    setVersionMajor(kCurrentMajor),
                                    setVersionMinor(kCurrentMinor),
                                    setTimeCreate(now),
                                    setTimeModify(now),
                                    setUserCreate(user),
                                    setUserModify(user)};
    getNativeQuery();
    dirty_ = false;
    return std::ranges::count(statuses, QueryStatus::Failed) > 0 ? QueryStatus::Failed : QueryStatus::Ok;
}

QueryStatus Query::parseBuffer(std::string_view xml) {
    try {
        // The parse runs before `adoptDom` releases anything, so a text that is not XML leaves the
        // query as it was.
        adoptDom(XmlDocument::parse(xml));
    } catch (const XmlError&) {
        return QueryStatus::Failed;
    }
    return QueryStatus::Ok;
}

// The root is bound before the native query is built, as the choice of its class reads the target
// from there. `serializeToBuffer` puts the indentation removed here back in.
void Query::adoptDom(XmlDocument document) {
    release();
    bind(document_.emplace(std::move(document)).root());
    getElement().removeIndentation();
    getNativeQuery();
    dirty_ = false;
}

QueryStatus Query::serializeToBuffer(std::string& xml) const {
    xml.clear();
    if (!document_) return QueryStatus::Unbound;
    try {
        xml = document_->serialize(XmlLayout::Indented);
    } catch (const XmlError&) {
        return QueryStatus::Failed;
    }
    return QueryStatus::Ok;
}

// The native query works on the tree, so it goes before the document does. `dirty_` and `state_`
// stay as they are.
void Query::release() {
    nativeQuery_.reset();
    bind({});
    document_.reset();
}

// Null without a document. The pointer is good until `release` or a change of target destroys the
// object; the next call then builds a new one.
QorvQssNativeQuery* Query::getNativeQuery() {
    if (nativeQuery_ || !document_) return nativeQuery_.get();
    if (getTarget() == QorvQssQueryTarget::Survey)
        nativeQuery_ = std::make_unique<QorvQssSurveyNativeQuery>(this);
    else
        nativeQuery_ = std::make_unique<QorvQssDrawingNativeQuery>(this);
    return nativeQuery_.get();
}

QueryStatus Query::writeText(std::string_view name, std::string_view text) {
    return write(name, text, text != getElement().attribute(name));
}

// A missing or unreadable text leaves `number` at 0, which gives the epoch. The current time
// stands just for a query without a document.
Time Query::readTime(std::string_view name) const {
    if (!document_) return currentTime();
    const std::string text = getElement().attribute(name);
    std::uint64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return queryTimeFromNumber(number);
}

std::string Query::getName() const {
    return getElement().attribute(kName);
}

// `Empty` does not mean that nothing was written: a name that cleaning leaves empty is stored and
// then reported.
QueryStatus Query::setName(std::string_view name) {
    const std::string_view clean = QorvQssQueryHelpers::cleanQueryName(name);
    const QueryStatus status = writeText(kName, clean);
    return succeeded(status) && clean.empty() ? QueryStatus::Empty : status;
}

std::string Query::getDescription() const {
    return getElement().attribute(kDescription);
}

QueryStatus Query::setDescription(std::string_view description) {
    return writeText(kDescription, description);
}

Guid Query::getExternalId() const {
    return Guid::parse(getElement().attribute(kExternalId)).value_or(Guid());
}

QueryStatus Query::setExternalId(const Guid& id) {
    return write(kExternalId, id.toString(), id != getExternalId());
}

// A leading 0 means `Drawing` and any other number `Survey`, so "7" reads as `Survey`.
QorvQssQueryTarget Query::getTarget() const {
    return leadingInteger(getElement().attribute(kTarget)) == 0 ? QorvQssQueryTarget::Drawing
                                                                : QorvQssQueryTarget::Survey;
}

QueryStatus Query::setTarget(QorvQssQueryTarget target) {
    if (!document_) return QueryStatus::Unbound;
    // Has to come before the write, while `getTarget` still gives the old value. A native query
    // kept from the old target would go on running against it.
    if (target != getTarget()) {
        nativeQuery_.reset();
        setDirty(true);
    }
    const bool isKnown = target == QorvQssQueryTarget::Drawing || target == QorvQssQueryTarget::Survey;
    return isKnown ? writeCode(kTarget, target, getTarget()) : QueryStatus::Ok;
}

std::int32_t Query::getVersionMajor() const {
    return document_ ? leadingInteger(getElement().attribute(kVersionMajor)) : kCurrentMajor;
}

QueryStatus Query::setVersionMajor(std::int32_t version) {
    return write(kVersionMajor, std::to_string(version), version != getVersionMajor());
}

std::int32_t Query::getVersionMinor() const {
    return document_ ? leadingInteger(getElement().attribute(kVersionMinor)) : kCurrentMinor;
}

QueryStatus Query::setVersionMinor(std::int32_t version) {
    return write(kVersionMinor, std::to_string(version), version != getVersionMinor());
}

Time Query::getTimeCreate() const {
    return readTime(kTimeCreate);
}

QueryStatus Query::setTimeCreate(Time time) {
    return write(kTimeCreate, std::to_string(queryTimeToNumber(time)), time != getTimeCreate());
}

Time Query::getTimeModify() const {
    return readTime(kTimeModify);
}

QueryStatus Query::setTimeModify(Time time) {
    return write(kTimeModify, std::to_string(queryTimeToNumber(time)), time != getTimeModify());
}

std::string Query::getUserCreate() const {
    return getElement().attribute(kUserCreate);
}

QueryStatus Query::setUserCreate(std::string_view user) {
    return writeText(kUserCreate, user);
}

std::string Query::getUserModify() const {
    return getElement().attribute(kUserModify);
}

QueryStatus Query::setUserModify(std::string_view user) {
    return writeText(kUserModify, user);
}

// Stamps the time for false as well as for true. `initNew` and `adoptDom` end by setting `dirty_`
// directly, which leaves the stamp alone.
void Query::setDirty(bool dirty) {
    dirty_ = dirty;
    state_.modifyStamp = currentTime();
}

void Query::setStoredId(RecordId id) {
    state_.storedId = id;
    if (id == 0) state_.record.reset();
}

// Removes the sub-queries alone. Options and orders stay, so a feature query with the option `All`
// still selects every record.
void Query::clearCriteria() {
    if (!getNativeQuery()) return;
    for (const auto& featureQuery : nativeQuery_->getFeatureQueries()) featureQuery->removeAllSubQueries();
}

QueryStatus Query::execute(QorvQssQueryResultsMap& results) {
    results.clear();
    if (!getNativeQuery()) return QueryStatus::Failed;
    QorvSvProject* project = getProject();
    if (!project) return QueryStatus::Unbound;
    // Running regardless would take an unknown option for `Matching`, as `getOption` does, and
    // select other records than the query asks for.
    if (findUnknownPart()) return QueryStatus::UnknownPart;

    // Both locks last until the function returns and so cover the whole run.
    const QorvSvObjectCacheLock points(&project->getPointCache(), project->getConnection());
    const QorvSvObjectCacheLock figures(&project->getFigureCache(), project->getConnection());
    const QueryStatus status = nativeQuery_->execute(results);
    // Feature queries that ran before a failing one may have left ids, which must not pass for a
    // full result.
    if (failed(status)) results.clear();
    return status;
}

std::optional<UnknownQueryPart> Query::findUnknownPart() {
    if (!getNativeQuery()) return std::nullopt;
    for (const auto& featureQuery : nativeQuery_->getFeatureQueries())
        if (auto part = featureQuery->findUnknownPart()) return part;
    return std::nullopt;
}

QueryStatus Query::getExtendedAttributeIds(QorULongList& ids) {
    ids.clear();
    if (!getNativeQuery()) return QueryStatus::Failed;
    for (const auto& featureQuery : nativeQuery_->getFeatureQueries()) {
        QorvQssPropertyCategoryList categories;
        // A feature query whose categories cannot be had is skipped, and the answer is still `Ok`.
        if (failed(featureQuery->getPropertyCategories(categories))) continue;
        for (const auto& subQuery : featureQuery->getSubQueries()) {
            for (const auto& condition : subQuery->getConditions()) {
                const QorvQssPropertyDefinition* property = categories.findDefinition(condition->getIdentifier());
                if (!property || !property->getAttributeDefinition().isValid()) continue;
                const AttributeId id = property->getAttributeDefinition().attributeId();
                // Two conditions on one attribute give its id once, at the place of the first.
                if (std::ranges::count(ids, id) == 0) ids.push_back(id);
            }
        }
    }
    return QueryStatus::Ok;
}

}  // namespace qorv
