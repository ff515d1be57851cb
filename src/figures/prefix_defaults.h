#pragma once

#include <optional>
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
/// defaults, also where there is no such database. Nothing when the database is there but cannot be read, since the
/// figure would then take defaults that may not be its prefix's. The database is read again for each call unless
/// someone holds a reference to it.
std::optional<FigureDefaults> figureDefaultsFor(std::string_view figureName);

}  // namespace qorv
