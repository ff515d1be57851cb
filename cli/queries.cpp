/*
 * Finds, names, edits and describes stored queries for the command line. A condition is built by
 * finding a property of the points or figures, reading TEST against that property's type, and
 * turning VALUE into the text that the condition stores; `describe` goes the other way, from
 * stored text to the project's units. Failures of the query layer come back as a `QueryStatus`,
 * which `check` turns into an exception with a reason, so a status that is not passed to it goes
 * unnoticed. Mistakes in the typed words are thrown as a `UsageError` instead.
 */
#include "cli/queries.h"

#include <fmt/format.h>

#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/namesakes.h"
#include "cli/property_values.h"
#include "project/project.h"
#include "query/meta_query.h"
#include "query/query_helpers.h"

namespace qorv::cli {
namespace {

using Comparator = QorvQssComparator;

/// In the order of the comparators' numbers.
constexpr std::array<std::string_view, 14> kComparatorWords{
    "=",      "!=",         "<",   ">",     "<=",   ">=",      "contains", "not-contains",
    "begins", "not-begins", "set", "unset", "ends", "not-ends"};

std::string reasonOf(QueryStatus status) {
    // What the database said of a failure, such as a full disk while the query was stored, is its cause.
    if (status != QueryStatus::DatabaseError)
        if (const std::string cause = takeStorageFailure(); !cause.empty()) return cause;
    switch (status) {
    case QueryStatus::TooLong: return "it has too many conditions, or too long a text, to be stored";
    case QueryStatus::NotWritable: return "the project is read-only";
    case QueryStatus::NotFound: return "it is not stored in the project";
    case QueryStatus::UnknownPart:
        return fmt::format("it holds a part that this program does not know; {} names it", commandToType("query show"));
    case QueryStatus::Unbound: return "the project's extended properties cannot be read";
    case QueryStatus::DatabaseError:
        // Storage's own words are preferred; the sentence about a column is the fallback when it
        // has none.
        if (const std::string reason = takeStorageFailure(); !reason.empty()) return reason;
        return "it names a column that the table does not have";
    default: return "it is damaged, or a text holds a control character";
    }
}

// The word's position in the table is the comparator's number: "<=" is at position 4 and becomes
// comparator 4. The property then decides whether that comparator makes sense for it.
Comparator readComparator(const Arguments& arguments, const QorvQssPropertyIdentifier& property) {
    const std::string word = toLower(arguments.text("TEST"));
    const auto found = std::ranges::find(kComparatorWords, word);
    if (found == kComparatorWords.end())
        throw UsageError("TEST must be one of {}, not '{}'", comparatorWords(), quoteForMessage(word));

    const auto comparator = static_cast<Comparator>(found - kComparatorWords.begin());
    const PropertyType type = property.valueType();
    // Tests of presence are settled before the limits by type. Otherwise "set", at position 10,
    // would be refused for an extended boolean, which takes no comparator above `NotEqual`.
    if (testsPresence(comparator)) {
        if (!property.isExtended()) throw UsageError("'{}' applies only to extended properties", quoteForMessage(word));
    } else if ((searchesText(comparator) && type != PropertyType::Text) ||
               (type == PropertyType::Boolean && comparator > Comparator::NotEqual)) {
        throw UsageError("'{}' does not apply to {}, whose type is {}", quoteForMessage(word), property.columnName(),
                         wordOf(type));
    }
    return comparator;
}

// The form that a condition stores, not the one a user reads: true becomes "1", and a real is
// written without units, with the digits needed to read the same value back.
std::string conditionText(const AttributeValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
    return fmt::to_string(std::get<double>(value));
}

}  // namespace

void check(QueryStatus status, std::string_view action) {
    if (failed(status)) throw Failure("cannot {}: {}", action, reasonOf(status));
}

QorvQssHighLevelQuery findQuery(QorvSvProject& project, std::string_view name, const Arguments* arguments) {
    // The table keeps names apart only as they are written, where a query is found in any case.
    std::vector<RecordId> ids;
    // Several stored names can match, so the ids are gathered and `chooseNamesake` decides between
    // them.
    for (const StoredQueryName& stored : QorvQssQueryHelpers::readStoredQueryNames(&project))
        if (equalsNoCase(stored.name, trim(name))) ids.push_back(stored.storedId);
    // The hint depends on the caller: one that passes `arguments` can offer `--id`, while for the
    // others renaming is the way out.
    const auto howToChoose = [&]() -> std::string {
        if (arguments) return "name one of them with --id ID";
        return "give one another name with " + commandToType("query edit {} --id ID --name NAME", name);
    };
    const auto record =
        project.getMetaQueryCache().getObject(chooseNamesake(arguments, "query", name, ids, howToChoose));
    if (!record)
        throw NotFound("there is no query '{}'; {} shows those there are", quoteForMessage(name),
                       commandToType("query list"));
    QorvQssHighLevelQuery query;
    // The record is chosen by its stored id, but the query is loaded by the record's ext id; the
    // two are not interchangeable here.
    check(query.loadStored(record->getExtId()), "read the query " + record->getName());
    return query;
}

std::string describeUnknownPart(QorvQssHighLevelQuery& query) {
    const std::optional<UnknownQueryPart> part = query.findUnknownPart();
    if (!part) return {};
    std::string place;
    // A zero means that the part does not lie in a condition or a sub-query, and that piece is
    // left out. Condition 0 in sub-query 2 gives "sub-query 2 of the points holds", and two zeros
    // give "the points holds".
    if (part->condition != 0) place += fmt::format("condition {} of ", part->condition);
    if (part->subQuery != 0) place += fmt::format("sub-query {} of ", part->subQuery);
    return fmt::format("{}the {} holds the {} '{}', {}", place, toLower(part->featureQuery), part->attribute,
                       quoteForMessage(part->text), part->why.empty() ? "which this program does not know" : part->why);
}

void nameQuery(QorvQssHighLevelQuery& query, std::string_view name) {
    using namespace QorvQssQueryHelpers;
    name = trim(name);
    // A name that cleaning would change is refused, not quietly altered, so the user gets the name
    // as typed or an error. The length is counted in characters, not bytes.
    if (name.empty() || name != cleanQueryName(name) || characterCount(name) > QorvSvMetaQuery::kMaxNameLength) {
        throw UsageError("a query's name has 1 to {} characters, and none of {}", QorvSvMetaQuery::kMaxNameLength,
                         kForbiddenInName);
    }
    const RecordId namesake = findStoredQueryByName(query.getProject(), name);
    // The query may itself be the namesake, so giving it the name it already has is no conflict.
    if (namesake != 0 && namesake != query.getStoredId())
        throw Failure("there is a query '{}' already", quoteForMessage(name));
    check(query.setName(name), "name the query");
}

QorvQssFeatureQuery& featureQueryOf(QorvQssHighLevelQuery& query, const Arguments& arguments) {
    const auto type = arguments.choice<QueryFeatureType>(
        "KIND", {{"points", QueryFeatureType::Point}, {"figures", QueryFeatureType::Figure}});
    // A query without criteria for the chosen kind leaves no place for a condition, so it is
    // refused here.
    if (QorvQssFeatureQuery* found = query.getNativeQuery()->getFeatureQueries().findByFeatureType(type)) return *found;
    throw Failure("{} is a query on a drawing, which selects nothing", query.getName());
}

QorvQssPropertyCategoryList propertiesOf(const QorvQssFeatureQuery& featureQuery) {
    QorvQssPropertyCategoryList categories;
    check(featureQuery.getPropertyCategories(categories), "list the properties");
    return categories;
}

QorvQssPropertyIdentifier findQueryProperty(const QorvQssFeatureQuery& featureQuery, std::string_view name) {
    // A copy, since the list that the loop walks is gone once the loop ends.
    std::optional<QorvQssPropertyIdentifier> similar;
    for (const QorvQssPropertyCategory& category : propertiesOf(featureQuery)) {
        for (const auto& [key, definition] : category) {
            const QorvQssPropertyIdentifier& property = definition.getIdentifier();
            const std::string& own =
                property.isExtended() ? definition.getAttributeDefinition().xmlName() : property.columnName();
            // An exact match ends the search at once, even after a similar one was found. The
            // first similar property is kept and used when the whole list holds no exact one.
            if (own == name) return property;
            if (!similar && (equalsNoCase(own, name) || equalsNoCase(property.displayName(), name))) similar = property;
        }
    }
    if (similar) return *similar;
    // Names that matched a property have returned by now, so a colon explains why this one was not
    // found.
    if (name.find(':') != name.npos)
        throw Failure("a query cannot test {}: a condition names its property in a text of fields that colons separate",
                      name);
    const std::string features = toLower(featureQuery.getDisplayName());
    throw Failure("{} have no property '{}' to query; {} shows those there are", features, name,
                  commandToType("query properties {}", features));
}

std::string comparatorWords() {
    return fmt::format("{}", fmt::join(kComparatorWords, " "));
}

// The arguments are read in full before the condition is touched: a wrong TEST, or a VALUE that
// does not fit it, throws and leaves the condition as it was.
void readCondition(QorvQssCondition& condition, const QorvQssPropertyIdentifier& property, const Arguments& arguments,
                   const Units& units) {
    const Comparator comparator = readComparator(arguments, property);
    const bool takesValue = !testsPresence(comparator);
    // Catches both mistakes: a missing VALUE for a comparison, and a surplus one for a test of
    // presence.
    if (takesValue != arguments.has("VALUE"))
        throw UsageError("'{}' takes {} VALUE", quoteForMessage(arguments.text("TEST")), takesValue ? "a" : "no");
    // The stored text is in the module's units: 12.5 typed for a percentage is stored as "0.125".
    const std::string value =
        takesValue ? conditionText(readPropertyValue(arguments, "VALUE", property.valueType(), units)) : "";

    // The braces call the three setters, in this order, before the first status is checked, so a
    // failure of one does not keep the later ones from running.
    for (const QueryStatus status :
         {condition.setIdentifier(property), condition.setComparator(comparator), condition.setValue(value)})
        check(status, "add the condition");
    // Asked last, as it judges the finished condition. A refusal here comes after the setters, so
    // a caller must not keep the condition.
    if (!condition.isValid())
        throw UsageError("'{}' needs a VALUE that is not empty", quoteForMessage(arguments.text("TEST")));
}

std::string describe(const QorvQssCondition& condition, const Units& units) {
    const QorvQssPropertyIdentifier property = condition.getIdentifier();
    const std::string& name = property.displayName().empty() ? property.columnName() : property.displayName();
    // A comparator of another version reads as equality, which it is not: it is shown as it is stored.
    const std::optional<UnknownQueryPart> unknown = condition.findUnknownPart();
    // The unknown part may also be the value, in which case the comparator can still be named.
    const bool knownComparator = !unknown || unknown->attribute != "comparator";
    // The comparator's number is an index into the names, so this is done just for a known one.
    const std::string test =
        knownComparator ? name + ' ' + QorvQssCondition::getComparatorNames()[toUnderlying(condition.getComparator())]
                        : fmt::format("{} (unknown comparator '{}')", name, quoteForMessage(unknown->text));
    if (knownComparator && testsPresence(condition.getComparator())) return test;

    const std::string value = condition.getValue();
    // Text is shown in quotes as stored, before the check for an unknown value.
    if (property.valueType() == PropertyType::Text) return fmt::format("{} \"{}\"", test, value);
    if (unknown && unknown->attribute == "value")
        return fmt::format("{} (the value '{}', {})", test, quoteForMessage(value), unknown->why);
    // Undoes the conversion of `readCondition`: a percentage stored as "0.125" is shown as 12.5.
    return test + ' ' +
           (property.isNumeric() ? formatPropertyValue(leadingDouble(value), property.valueType(), units)
                                 : toLower(property.formatValue(value)));
}

}  // namespace qorv::cli
