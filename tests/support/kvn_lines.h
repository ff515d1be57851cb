#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

// Lines of KVN files. Point n lies at northing 100 + n, easting 200 and elevation 10.

namespace qorv::test {

inline std::string kvnLine(int number, int code, std::string_view values, std::string_view description = {}) {
    return fmt::format(" {:8} {:4} {:11.3f} {:11.3f} {:9.3f}{:32} {}\r\n", number, code, 100.0 + number, 200.0, 10.0,
                       values, description);
}

inline std::string kvnValues(int line, int second, int third, int role) {
    return fmt::format("{:8}{:8}{:8}{:8}", line, second, third, role);
}

inline std::string symLine(int code, std::string_view attributeCodes, std::string_view name) {
    return fmt::format(" {:<30}{} {}\r\n", code, attributeCodes, name);
}

}  // namespace qorv::test
