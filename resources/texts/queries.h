/*
 * Supplies the words from which a query on points or figures is read: groups of properties, the
 * properties themselves, comparisons and the links between conditions. It also names new and
 * copied queries and words the results of exchanging survey data as XML. The exchange texts come
 * in two layers, as short causes without a period are set into the longer frames ExchangeWarning
 * and ExchangeError.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText StandardProperties{2027, "Standard"};
inline constexpr ResourceText ExchangeProperties{2028, "LandXML"};
inline constexpr ResourceText UserProperties{2029, "User-Defined"};

inline constexpr ResourceText QueryNumber{2030, "Number"};
inline constexpr ResourceText QueryName{2031, "Name"};
inline constexpr ResourceText QueryDescription{2032, "Description"};
inline constexpr ResourceText QueryFirstEasting{2033, "First easting"};
inline constexpr ResourceText QueryFirstNorthing{2034, "First northing"};
inline constexpr ResourceText QueryLastEasting{2035, "Last easting"};
inline constexpr ResourceText QueryLastNorthing{2036, "Last northing"};
inline constexpr ResourceText QueryVertices{2038, "Vertices"};
inline constexpr ResourceText QueryClosed{2039, "Closed"};
inline constexpr ResourceText QueryBreakline{2040, "Breakline"};
inline constexpr ResourceText QueryLotLine{2041, "Lot line"};
inline constexpr ResourceText QueryLayer{2042, "Layer"};
inline constexpr ResourceText QueryStyle{2043, "Style"};
inline constexpr ResourceText QuerySite{2044, "Site"};
inline constexpr ResourceText QueryControlPoint{2047, "Control point"};
// The user sees "Non-control point"; the name of the constant does not carry over into the text.
inline constexpr ResourceText QueryNessPoint{2048, "Non-control point"};
inline constexpr ResourceText QuerySetupPoint{2049, "Setup point"};
inline constexpr ResourceText QueryGenerated{2086, "Linework"};

// The comparisons are phrases that stand after a property, as in "Number is at least 100". This
// one and CompareHasNoValue are complete without a value behind them.
inline constexpr ResourceText CompareHasValue{2051, "has a value"};
inline constexpr ResourceText CompareEqual{2052, "is"};
inline constexpr ResourceText CompareNotEqual{2053, "is not"};
inline constexpr ResourceText CompareLess{2054, "is less than"};
inline constexpr ResourceText CompareGreater{2055, "is greater than"};
// The limit itself counts here: for a value of 5 and a limit of 5, "is at most" holds and "is less
// than" does not. The same goes for "is at least" and "is greater than".
inline constexpr ResourceText CompareLessOrEqual{2056, "is at most"};
inline constexpr ResourceText CompareGreaterOrEqual{2057, "is at least"};
inline constexpr ResourceText CompareContains{2058, "contains"};
inline constexpr ResourceText CompareNotContains{2059, "does not contain"};
inline constexpr ResourceText CompareBeginsWith{2060, "begins with"};
inline constexpr ResourceText CompareNotBeginsWith{2061, "does not begin with"};
inline constexpr ResourceText CompareHasNoValue{2065, "has no value"};
// The two comparisons of endings have the numbers 2084 and 2085, apart from the rest, so the
// comparisons do not form one unbroken range.
inline constexpr ResourceText CompareEndsWith{2084, "ends with"};
inline constexpr ResourceText CompareNotEndsWith{2085, "does not end with"};
inline constexpr ResourceText OperationAnd{2066, "and"};
inline constexpr ResourceText OperationOr{2067, "or"};

inline constexpr ResourceText PointQuery{2068, "Points"};
inline constexpr ResourceText FigureQuery{2069, "Figures"};

// Names of queries: none may hold a character that a query's name cannot.
inline constexpr ResourceText NewQueryName{2070, "New Query"};
// Offers another name when the plain one is not free: with 2 it gives "New Query (2)". The space
// and parentheses become part of the name and must be allowed in one.
inline constexpr ResourceText NumberedNewQueryName{2080, "New Query (%1)"};
inline constexpr ResourceText QueryCopyName{2078, "Copy of %1"};
// The source's name is %1 and the number %2, so a query "Boundary" gives "Copy of Boundary (2)".
// Copying that copy puts the prefix in front again.
inline constexpr ResourceText NumberedQueryCopyName{2079, "Copy of %1 (%2)"};

inline constexpr ResourceText ExchangeCaption{2092, "Survey data exchange"};
// The period after the parentheses belongs to the frame, so %1 takes a cause without one, and %4
// starts a sentence of its own. %3 holds either a line or a code, which the text leaves open.
inline constexpr ResourceText ExchangeWarning{2093, "%1 (%2, line or code %3). %4"};
inline constexpr ResourceText ExchangeError{2094, "Error: %1 (%2, line or code %3). %4"};
// The first value opens the sentence and says whose property it is, so a kind such as "Point"
// fits, giving "Point property". The reason comes last, as %5, after the period.
inline constexpr ResourceText DefinitionNotImported{
    2095, "%1 property %2 (shown as \"%3\", described as \"%4\") was not imported. %5"};
inline constexpr ResourceText DefinitionElementInvalid{2096, "This is no valid property definition: %1"};
inline constexpr ResourceText QueryNotImported{2111, "The query %1 of %2 could not be stored."};

// The causes from here to ExchangeNewerVersion have no final period, since a frame adds it. Their
// numbers run from 2098 to 2109 with 2119 and 2120 in between, so a cause cannot be found by
// adding an error code to 2098.
inline constexpr ResourceText ExchangeNoError{2098, "No error"};
inline constexpr ResourceText ExchangeUnknownError{2099, "An unknown error occurred"};
inline constexpr ResourceText ExchangeNotSupported{2100, "The operation is not supported"};
inline constexpr ResourceText ExchangeOutOfMemory{2101, "There is not enough memory"};
inline constexpr ResourceText ExchangeValueMissing{2102, "A required value is missing"};
inline constexpr ResourceText ExchangeValueMalformed{2103, "A value is not of the expected type"};
// This concerns what an element holds. ExchangeParseError means that the file cannot be read as
// plain XML at all, and ExchangeWrongElement that readable XML is not the expected package.
inline constexpr ResourceText ExchangeContentInvalid{2104, "The content of an element is not valid"};
inline constexpr ResourceText ExchangeDomError{2105, "A name or text cannot be held in XML"};
inline constexpr ResourceText ExchangeParseError{2106, "The file is damaged or is not plain XML"};
inline constexpr ResourceText ExchangeFileError{2119, "The file cannot be read or written"};
inline constexpr ResourceText ExchangeLibraryError{2120, "The XML library failed"};
inline constexpr ResourceText ExchangeHeaderUnreadable{2107, "The header of the package cannot be read"};
inline constexpr ResourceText ExchangeWrongElement{
    2108, "This is no survey data package, as another element is expected here"};
inline constexpr ResourceText ExchangeNewerVersion{2109, "The package was written by a newer version"};

}  // namespace qorv::Text
