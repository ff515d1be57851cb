/*
 * Names the kinds of record that can carry extended properties and words the complaints about a
 * text of property definitions. Such a text has one definition to a line, in at least seven fields
 * parted by tabs, and the messages give the line number as %1. The field numbers and ranges are
 * written into the sentences, so a change of the format has to be made here too.
 */
#pragma once

#include "base/resource_text.h"

// Extended properties.

namespace qorv::Text {

inline constexpr ResourceText SdxDataClass{1442, "Survey property values"};
inline constexpr ResourceText SdxSchemaClass{1443, "Survey property definitions"};
inline constexpr ResourceText SurveyObjectDescription{1009, "Survey data kept in a drawing"};

// The user reads "Project" where the constant says database. The seven kinds have consecutive
// numbers from 2112 to 2118.
inline constexpr ResourceText KindDatabase{2112, "Project"};
inline constexpr ResourceText KindNetwork{2113, "Network"};
inline constexpr ResourceText KindNetworkGroup{2114, "Network group"};
inline constexpr ResourceText KindFigure{2115, "Figure"};
inline constexpr ResourceText KindFigureGroup{2116, "Figure group"};
inline constexpr ResourceText KindPoint{2117, "Point"};
inline constexpr ResourceText KindPointGroup{2118, "Point group"};

inline constexpr ResourceText DefinitionsCaption{1270, "Property definitions"};
inline constexpr ResourceText DefinitionTooShort{1281, "Line %1 has fewer than 7 fields; separate them with tabs."};
inline constexpr ResourceText DefinitionTypeInUse{1282,
                                                  "Line %1 would change the type of a property that holds values."};
inline constexpr ResourceText DefinitionBadCollection{1283, "Line %1: the first field is no collection number."};
// The range is fixed text and not a placeholder: by this wording 1 and 20 are accepted, 0 and 21
// are not.
inline constexpr ResourceText DefinitionBadType{1284, "Line %1: the second field is no type number (1 to 20)."};
inline constexpr ResourceText DefinitionBadDisplayed{1285, "Line %1: the seventh field (displayed) must be 0 or 1."};
inline constexpr ResourceText DefinitionBadRequired{1286, "Line %1: the sixth field (required) must be 0 or 1."};
// The placeholders are out of order: the character is %3 and comes before its column, %2.
inline constexpr ResourceText DefinitionHoldsControl{
    2163, "Line %1 holds the control character %3 at column %2, which no definition holds; the line was left out."};

}  // namespace qorv::Text
