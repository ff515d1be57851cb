/*
 * Describes what points and figures offer to queries: two constant tables of columns, and the
 * extended properties that the project's schema defines. Each query class hands its table to the
 * base class, whose methods serve both. `getPropertyCategories` chooses by target and, for a
 * survey, passes on to `getSurveyPropertyCategories`, which builds the categories in a fixed
 * order: columns, then `Exchange`, then `UserDefined`.
 */
#include "query/feature_query.h"
#include "query/high_level_query.h"
#include "surveytree/object_pointers.h"
#include "texts/change_log.h"
#include "texts/names.h"
#include "texts/queries.h"

namespace qorv {
namespace {

using Type = QorvQssValueType;

// The order of the rows counts: a row's place becomes its key in `getStandardProperties`, and row
// 0 gives a new point query its order, here "Number". The first text of a row is the column name
// that goes into the identifier.
constexpr StandardProperty kPointProperties[] = {
    {"Number", Type::Integer, Text::QueryNumber},
    {"Name", Type::Text, Text::QueryName},
    {"Easting", Type::Coordinate, Text::HoldsEasting},
    {"Northing", Type::Coordinate, Text::HoldsNorthing},
    {"Elevation", Type::Elevation, Text::Elevation},
    {"Description", Type::Text, Text::QueryDescription},
    {"IsControlPoint", Type::Boolean, Text::QueryControlPoint},
    {"IsNessPoint", Type::Boolean, Text::QueryNessPoint},
    {"IsSetupPoint", Type::Boolean, Text::QuerySetupPoint},
};

// Row 0 makes "Name" the default order of figures.
constexpr StandardProperty kFigureProperties[] = {
    {"Name", Type::Text, Text::QueryName},
    {"Description", Type::Text, Text::QueryDescription},
    {"PointCount", Type::Integer, Text::QueryVertices},
    {"Breakline", Type::Boolean, Text::QueryBreakline},
    {"LotLine", Type::Boolean, Text::QueryLotLine},
    {"Layer", Type::Text, Text::QueryLayer},
    {"Style", Type::Text, Text::QueryStyle},
    {"Site", Type::Text, Text::QuerySite},
    {"Closed", Type::Boolean, Text::QueryClosed},
    {"FirstPtX", Type::Coordinate, Text::QueryFirstEasting},
    {"FirstPtY", Type::Coordinate, Text::QueryFirstNorthing},
    {"LastPtX", Type::Coordinate, Text::QueryLastEasting},
    {"LastPtY", Type::Coordinate, Text::QueryLastNorthing},
    {"IsGenerated", Type::Boolean, Text::QueryGenerated},
};

// Queries keep a reference to their table, and the table a span over its rows, so both must
// outlive every query; at namespace scope they do.
constexpr FeatureTable kPoints{QueryFeatureType::Point,    "point-query",   Text::PointQuery, "Point",
                               QorvSvSdxObjectKind::Point, kPointProperties};
constexpr FeatureTable kFigures{QueryFeatureType::Figure,    "figure-query",   Text::FigureQuery, "Figure",
                                QorvSvSdxObjectKind::Figure, kFigureProperties};

}  // namespace

QorvQssPointFeatureQuery::QorvQssPointFeatureQuery(QorvQssHighLevelQuery* query)
    : QorvQssFeatureQuery(query, kPoints) {}

QorvQssFigureFeatureQuery::QorvQssFigureFeatureQuery(QorvQssHighLevelQuery* query)
    : QorvQssFeatureQuery(query, kFigures) {}

QorvQssPropertyIdentifierMap QorvQssFeatureQuery::getStandardProperties() const {
    QorvQssPropertyIdentifierMap identifiers;
    // Keys run from 0 without gaps. `getDefaultOrderBy` relies on key 0, so a table needs at least
    // one row.
    std::int32_t position = 0;
    for (const StandardProperty& property : table_.properties) {
        identifiers.try_emplace(position++, getFeatureType(), PropertyCategoryId::Standard, property.type,
                                property.column, loadText(property.displayName));
    }
    return identifiers;
}

QueryStatus QorvQssFeatureQuery::getPropertyCategories(QorvQssPropertyCategoryList& categories) const {
    if (!getQuery()) return QueryStatus::Unbound;
    // For a drawing `categories` stays as the caller gave it and is not even cleared; the status
    // tells just whether there is a drawing context.
    if (getQuery()->getTarget() == QorvQssQueryTarget::Drawing)
        return getQuery()->getDrawingContext() ? QueryStatus::Ok : QueryStatus::Unbound;
    return project() ? getSurveyPropertyCategories(categories) : QueryStatus::Unbound;
}

QueryStatus QorvQssFeatureQuery::getSurveyPropertyCategories(QorvQssPropertyCategoryList& categories) const {
    categories.clear();
    if (!project()) return QueryStatus::Unbound;

    // The columns need no side database and come first, so they are already in the list when the
    // schema proves unusable.
    QorvQssPropertyCategory& columns = categories.emplace_back(PropertyCategoryId::Standard);
    for (const auto& [position, identifier] : getStandardProperties())
        columns.add(QorvQssPropertyDefinition(identifier));

    const QorvDbSvSdxSchemaPointer schema(project(), OpenMode::Read);
    if (!schema.isUsable()) return QueryStatus::Unbound;
    // The schema's `Standard` attributes go under `Exchange`, as `PropertyCategoryId::Standard` is
    // taken by the columns.
    addExtendedPropertyCategory(schema, SdxSubKind::Standard, PropertyCategoryId::Exchange, categories);
    addExtendedPropertyCategory(schema, SdxSubKind::UserDefined, PropertyCategoryId::UserDefined, categories);
    return QueryStatus::Ok;
}

void QorvQssFeatureQuery::addExtendedPropertyCategory(const QorvDbSvSdxSchemaPointer& schema, SdxSubKind subKind,
                                                      PropertyCategoryId id,
                                                      QorvQssPropertyCategoryList& categories) const {
    // Added before the schema is tested, so the list has this category, though empty, even without
    // a schema.
    QorvQssPropertyCategory& category = categories.emplace_back(id);
    if (!schema) return;
    for (const QorvDbSvAttributeDefinition& attribute : schema->getAttributeDefinitions({table_.kind, subKind})) {
        if (!attribute.isDisplayed()) continue;
        QorvQssPropertyDefinition definition(
            {getFeatureType(), id, attribute.valueType(), attribute.xmlName(), attribute.getDisplayName()}, attribute);
        // An identifier cannot hold a name with a colon: "a:b" would read back as "a", and a condition on it would
        // test whichever property came first of those that read so.
        if (definition.getIdentifier().columnName() != attribute.xmlName()) continue;
        if (attribute.valueType() == Type::Text) definition.getChoices() = attribute.choices();
        category.add(definition);
    }
}

}  // namespace qorv
