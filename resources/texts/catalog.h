#pragma once

#include "base/resource_text.h"

// Equipment and figure-prefix databases, and the table files that hold them

namespace qorv::Text {

inline constexpr ResourceText CatalogCaption{9460, "Catalogues"};
inline constexpr ResourceText CatalogNumberNotRead{
    9461,
    "%1, record %2: %3 holds %4, which is no number that it can hold; 0 is used in its place, and the next "
    "change to the file writes 0 there."};
inline constexpr ResourceText CatalogValueNotKept{
    9462, "the equipment %1 of the database %2 holds %3 in %4, which is %5, so that no setup can take it"};

}  // namespace qorv::Text
