#include "base/resource_text.h"

namespace qorv {

std::string fillInserts(std::string_view wording, std::span<const std::string> inserts) {
    std::string result;
    for (std::size_t i = 0; i < wording.size(); ++i) {
        const char next = wording[i] == '%' && i + 1 < wording.size() ? wording[i + 1] : '\0';
        if (next >= '1' && next <= '9') {
            if (const std::size_t index = next - '1'; index < inserts.size()) result += inserts[index];
            ++i;
        } else {
            result += wording[i];
            if (next == '%') ++i;
        }
    }
    return result;
}

}  // namespace qorv
