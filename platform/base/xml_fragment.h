#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qorv {

/// Where a piece of XML stops being well-formed: the line, counted from 1 within the piece, and the parser's words.
struct XmlFault {
    std::size_t line = 0;
    std::string message;
};

/// Checks `content`, UTF-8 text that is to stand as the content of an element: balanced elements nested at most 256
/// deep, character data and references to characters and to the five entities that XML predefines. Nothing is loaded
/// and no tree is built.
std::optional<XmlFault> findXmlFault(std::string_view content);

}  // namespace qorv
