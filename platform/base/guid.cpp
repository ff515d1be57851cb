/*
 * Makes random GUIDs and their text through libuuid, and hashes them by their 16 bytes.
 */
#include "base/guid.h"

#include <uuid/uuid.h>

namespace qorv {

Guid Guid::generate() {
    Guid guid;
    uuid_generate_random(guid.bytes.data());
    return guid;
}

std::string Guid::toString() const {
    // One more than the 36 characters, for the zero that uuid_unparse_upper puts after them.
    std::array<char, kLayout.size() + 1> text{};
    uuid_unparse_upper(bytes.data(), text.data());
    return '{' + std::string(text.data()) + '}';
}

}  // namespace qorv

std::size_t std::hash<qorv::Guid>::operator()(const qorv::Guid& guid) const noexcept {
    return std::hash<std::string_view>()({reinterpret_cast<const char*>(guid.bytes.data()), guid.bytes.size()});
}
