/*
 * Pairs numbers with the English messages about catalogues and their table files, whose %1, %2 and
 * so on mark where values go. Some are whole messages, others only the reason that follows a
 * file's name.
 */
#pragma once

#include "base/resource_text.h"

// Equipment and figure-prefix databases, and the table files that hold them

namespace qorv::Text {

inline constexpr ResourceText CatalogCaption{9460, "Catalogues"};
inline constexpr ResourceText CatalogNumberNotRead{
    9461,
    "%1, record %2: %3 holds %4, which is no number that it can hold; 0 is used in its place, and the next "
    "change to the file writes 0 there."};
inline constexpr ResourceText CatalogFlagNotRead{
    9464,
    "%1, record %2: %3 holds %4, which is no word of a switch (%5); off is used in its place, and the next change to "
    "the file writes 0 there."};
// The value is %3 and its field %4, the reverse of `CatalogNumberNotRead`; %5 has to complete
// "which is".
inline constexpr ResourceText CatalogValueNotKept{
    9462, "the equipment %1 of the database %2 holds %3 in %4, which is %5, so that no setup can take it"};

// Why a table file was refused; each follows the file's name.
inline constexpr ResourceText CatalogFieldMissing{9470, "record %1 has no field %2"};
// %4 is a noun: 7, Height, abc and number give "record 7: Height holds abc, which is no number".
inline constexpr ResourceText CatalogFieldNotRead{9471, "record %1: %2 holds %3, which is no %4"};
inline constexpr ResourceText CatalogPartMissing{9472, "it has no %1"};
inline constexpr ResourceText CatalogColumnRepeated{9473, "the column %1 is declared twice"};
inline constexpr ResourceText CatalogXmlRefused{9474, "line %1: %2"};
inline constexpr ResourceText CatalogOtherKind{9475, "it holds a table of the class %1"};
// %2 and %3 are the lowest and highest revision that can be kept.
inline constexpr ResourceText CatalogRevisionNotRead{9478,
                                                     "the revision of its RecordDesc is %1, which is no number from %2 "
                                                     "to %3 that it can keep"};

}  // namespace qorv::Text
