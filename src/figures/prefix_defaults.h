#pragma once

#include <string>
#include <string_view>

namespace qorv {

/// What a figure gets from its name.
struct FigureDefaults {
    std::string layer = "0";
    std::string style;
    std::string site;
    bool breakline = false;
    bool lotLine = false;
    bool prefixDatabaseOpened = false;
};

/// Those of the best-matching prefix in the user's current prefix database, empty texts included; else the user's
/// defaults. The database is read again for each call unless someone holds a reference to it.
FigureDefaults figureDefaultsFor(std::string_view figureName);

}  // namespace qorv
