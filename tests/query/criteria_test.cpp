/*
 * Checks how a query holds its criteria and how a stored value is measured against them. A
 * condition, reached through a feature query and its sub-query, joins a property identifier, a
 * comparator and a value text, and `Comparison` applies such a comparator and text to a stored
 * value. The later tests cover the identifier's text form and the catalogue of properties that a
 * feature query offers.
 */
#include "query/comparison.h"
#include "query_fixture.h"

namespace qorv::test {
namespace {

using Type = PropertyType;
using enum QorvQssComparator;

const QorvQssPropertyIdentifier kElevation(QueryFeatureType::Point, PropertyCategoryId::Standard, Type::Elevation,
                                           "Elevation");
const QorvQssPropertyIdentifier kDescription(QueryFeatureType::Point, PropertyCategoryId::Standard, Type::Text,
                                             "Description");
const QorvQssPropertyIdentifier kOwner(QueryFeatureType::Point, PropertyCategoryId::UserDefined, Type::Text, "Owner");
const QorvQssPropertyIdentifier kLevel(QueryFeatureType::Point, PropertyCategoryId::UserDefined, Type::Elevation,
                                       "Level");

using Criteria = QueryTest;

TEST_F(Criteria, ANewFeatureElementGetsItsDefaultsAndOnlyTheFirstOfTwoIsBound) {
    ASSERT_EQ(query.parseBuffer(R"(<meta-query target="1"><point-query option="0"/><point-query option="1"/>
        </meta-query>)"),
              QueryStatus::Ok);
    EXPECT_EQ(pointsOf(query).getOption(), QueryOption::None);
    EXPECT_FALSE(query.isDirty());

    // The buffer has no figure query, so these attributes are the defaults it gets, and adding
    // them has left the query clean.
    const QorvQssFeatureQuery& figures = *query.getNativeQuery()->getFeatureQueries().findByElementName("FIGURE-QUERY");
    EXPECT_EQ(figures.getElement().attributes(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"option", "2"}, {"order-ascending", "1"}, {"order-by", "1:0:18:Name:Name"}}));
}

TEST_F(Criteria, SettersRefuseWhatTheyCannotWrite) {
    QorvQssFeatureQuery& points = pointsOf(query);
    // A number outside the known options is still written: it reads back as `Matching`, while
    // `findUnknownPart()` reports the raw "5".
    EXPECT_EQ(points.setOption(QueryOption{5}), QueryStatus::Ok);
    EXPECT_EQ(points.getOption(), QueryOption::Matching);
    ASSERT_TRUE(points.findUnknownPart());
    EXPECT_EQ(points.findUnknownPart()->text, "5");
    EXPECT_EQ(points.setOrderBy({}), QueryStatus::Empty);
    EXPECT_EQ(points.getOrderBy(), points.getDefaultOrderBy());

    QorvQssHighLevelQuery other;
    EXPECT_FALSE(points.removeSubQuery(pointsOf(other).addSubQuery()));
    EXPECT_EQ(pointsOf(other).getSubQueries().size(), 1U);
}

TEST_F(Criteria, OnlyValidConditionsTakePartAndANewPropertyResetsTheValue) {
    struct Case {
        QorvQssPropertyIdentifier identifier;
        QorvQssComparator comparator;
        std::string value;
        bool isValid;
    };
    // An empty value suits an equality test on text, but not a test for a part of a text, nor a
    // number. `HasValue` and `HasNoValue` need no value, yet the standard description cannot use
    // `HasValue` while a user-defined property can.
    const Case cases[] = {
        {{}, Equal, "1", false},
        {kDescription, Equal, "", true},
        {kDescription, Contains, "", false},
        {kDescription, NotEndsWith, "", false},
        {kDescription, HasValue, "x", false},
        {kElevation, Equal, "", false},
        {kElevation, Less, "0", true},
        {kOwner, HasNoValue, "", true},
        {kLevel, HasValue, "", true},
        {kLevel, Equal, "", false},
    };
    QorvQssSubQuery& subQuery = pointsOf(query).addSubQuery();
    QorvQssCondition& condition = subQuery.addCondition();
    for (const Case& each : cases) {
        // The property has to be set before the value, since a change of property replaces the
        // value by a default. The setters accept these combinations; `isValid()` tells which ones
        // count.
        ASSERT_EQ(condition.setIdentifier(each.identifier), QueryStatus::Ok);
        ASSERT_EQ(condition.setComparator(each.comparator), QueryStatus::Ok);
        ASSERT_EQ(condition.setValue(each.value), QueryStatus::Ok);
        EXPECT_EQ(condition.isValid(), each.isValid) << each.identifier.text() << ' ' << toUnderlying(each.comparator);
    }
    EXPECT_EQ(subQuery.hasValidCondition(), false);

    const std::pair<QorvQssPropertyIdentifier, std::string> defaults[] = {
        {kElevation, "0.0"},
        {kDescription, ""},
        {QorvQssPropertyIdentifier("0:0:4:IsControlPoint"), "1"},
        {QorvQssPropertyIdentifier("0:0:13:Number"), "0"}};
    for (const auto& [identifier, value] : defaults) {
        // Put in first so that a value left over from the previous property would show up in the
        // check below.
        ASSERT_EQ(condition.setValue("7"), QueryStatus::Ok);
        ASSERT_EQ(condition.setIdentifier(identifier), QueryStatus::Ok);
        EXPECT_EQ(condition.getValue(), value) << identifier.text();
    }
    // Nothing has set the comparator since the last case above left it at `Equal`, so `Contains`
    // came in with one of the changes of property.
    EXPECT_EQ(condition.getComparator(), Contains);
}

TEST(Comparison, AStoredValueIsComparedByTheConditionsType) {
    struct Case {
        Type type;
        QorvQssComparator comparator;
        std::string_view value;
        // The type held here matters too: a text condition compares the integer 12 as "12" and an
        // integer condition takes `true` as 1, but a boolean condition does not accept the integer
        // 1, not even for `NotEqual`.
        AttributeValue stored;
        bool matches;
    };
    // The tolerance depends on the type: a percent 0.004 away is equal and one 0.005 away is not,
    // a distance may be 1e-9 off, and an angle not even 1e-11. Text ignores case, so "xABC" ends
    // with "abc".
    const Case cases[] = {
        {Type::Percent, Equal, "10", 10.004, true},
        {Type::Percent, Equal, "10", 9.995, false},
        {Type::Percent, NotEqual, "10", 10.005, true},
        {Type::Angle, Equal, "1", 1 + 1e-11, false},
        {Type::Distance, Equal, "1", 1 + 1e-9, true},
        {Type::Distance, GreaterOrEqual, "1.5 m", 1.5, true},
        {Type::Distance, Contains, "1", 1.0, false},
        {Type::Distance, Less, "1", std::int32_t{0}, true},
        {Type::Boolean, Equal, "1", true, true},
        {Type::Boolean, Equal, "1", std::int32_t{1}, false},
        {Type::Boolean, NotEqual, "0", std::int32_t{1}, false},
        {Type::Boolean, Less, "1", false, false},
        {Type::Integer, Greater, "2.9", std::int32_t{3}, true},
        {Type::Integer, Equal, "1", true, true},
        {Type::Text, EndsWith, "abc", std::string("xABC"), true},
        {Type::Text, EndsWith, "xxabc", std::string("abc"), false},
        {Type::Text, BeginsWith, "b", std::string("abb"), false},
        {Type::Text, NotBeginsWith, "b", std::string("abb"), true},
        {Type::Text, Less, "b", std::string("A"), true},
        {Type::Text, Equal, "12", std::int32_t{12}, true},
        {Type::Text, HasValue, "", std::string("a"), false},
        {Type{20}, Equal, "1", 1.0, false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(Comparison(each.type, each.comparator, each.value).matches(each.stored), each.matches)
            << toUnderlying(each.type) << ' ' << toUnderlying(each.comparator) << ' ' << each.value;
    }
}

TEST(Comparison, WithoutAValueOnlyHasNoValueIsMet) {
    // A missing value fails the negative comparators too, so a feature without the property does
    // not satisfy `NotEqual` or `NotContains`.
    for (const QorvQssComparator comparator : {Equal, NotEqual, NotContains, HasValue})
        EXPECT_FALSE(Comparison(Type::Text, comparator, "").isSatisfiedBy(std::nullopt));
    EXPECT_TRUE(Comparison(Type::Text, HasNoValue, "").isSatisfiedBy(std::nullopt));
    // An empty text is still a value. Presence is judged here and not in `matches()`, which
    // returns false for `HasValue` above.
    EXPECT_TRUE(Comparison(Type::Text, HasValue, "").isSatisfiedBy(std::string()));
    EXPECT_FALSE(Comparison(Type::Text, HasNoValue, "").isSatisfiedBy(std::string()));
}

TEST(PropertyIdentifier, ItsTextHasFiveFieldsOfWhichTheLastNeverCounts) {
    const QorvQssPropertyIdentifier name(QueryFeatureType::Figure, PropertyCategoryId::Standard, Type::Text, "Name");
    EXPECT_EQ(name.text(), "1:0:18:Name:Name");
    EXPECT_EQ(name.normalizedText(), "1:0:18:Name:");
    // Equality ignores the case of the name as well as the display name, whereas the definition
    // map below tells "Easting" from "easting".
    EXPECT_EQ(QorvQssPropertyIdentifier("0:0:5:Easting:X"), QorvQssPropertyIdentifier("0:0:5:easting:Y"));
    EXPECT_NE(QorvQssPropertyIdentifier("0:0:5:Easting"), QorvQssPropertyIdentifier("0:1:5:Easting"));
    // The empty field between the two colons is skipped, so the later fields move up by one place.
    EXPECT_EQ(QorvQssPropertyIdentifier("0::0:13:Number").normalizedText(), "0:0:13:Number:");

    QorvQssPropertyIdentifier::Fields fields;
    // With three fields the parse fails, but the type it got to is kept: 13 is `Integer`. Four
    // fields are enough.
    EXPECT_FALSE(QorvQssPropertyIdentifier::parse("0:0:13", fields));
    EXPECT_EQ(fields.valueType, Type::Integer);
    EXPECT_TRUE(QorvQssPropertyIdentifier::parse("0:0:13:Number", fields));
    EXPECT_EQ(fields.displayName, "");

    QorvQssPropertyDefinitionMap definitions;
    definitions.add(QorvQssPropertyDefinition(QorvQssPropertyIdentifier("0:0:5:Easting:X")));
    EXPECT_TRUE(definitions.find(QorvQssPropertyIdentifier("0:0:5:Easting:Z")));
    EXPECT_FALSE(definitions.find(QorvQssPropertyIdentifier("0:0:5:easting:X")));
    EXPECT_EQ(QorvQssPropertyCategory(PropertyCategoryId{5}).getId(), PropertyCategoryId::Standard);
}

using Catalogue = QueryTest;

TEST_F(Catalogue, TheColumnsComeFirstAndThenWhatTheUserShows) {
    QorvQssPropertyCategoryList categories;
    ASSERT_EQ(pointsOf(query).getPropertyCategories(categories), QueryStatus::Ok);
    ASSERT_EQ(categories.size(), 3U);
    EXPECT_EQ(categories[0].size(), 9U);
    EXPECT_TRUE(categories[0].find(pointsOf(query).getDefaultOrderBy()));
    EXPECT_TRUE(categories[1].empty() && categories[2].empty());

    const QorvSvSdxTransactionRef transaction(&project);
    const AttributeId owner = define("Owner", Type::Text);
    ASSERT_OK(properties().setStringChoices(owner, std::vector<std::string>{"Town", "County"}));
    ASSERT_OK(properties().setDisplayed(define("Secret", Type::Integer), false));
    // The same list is filled afresh. Its last category holds `Owner` alone, because `Secret` is
    // not displayed.
    ASSERT_EQ(pointsOf(query).getPropertyCategories(categories), QueryStatus::Ok);
    ASSERT_EQ(categories[2].size(), 1U);
    const QorvQssPropertyDefinition& offered = categories[2].begin()->second;
    EXPECT_EQ(offered.getIdentifier().text(), "0:2:18:Owner:Owner");
    EXPECT_EQ(offered.getChoices(), (std::vector<std::string>{"Town", "County"}));
    EXPECT_EQ(offered.getAttributeDefinition().attributeId(), owner);
}

}  // namespace
}  // namespace qorv::test
