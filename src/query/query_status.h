#pragma once

#include <cstdint>

namespace qorv {

/// The outcome of an operation on queries. These are not the numbers of `QorvSvStatus`.
enum class [[nodiscard]] QueryStatus : std::int32_t{
    Ok = 0,
    Failed = 1,
    /// An empty name or identifier.
    Empty = 2,
    /// The document, its project or the project's side database is missing.
    Unbound = 3,
    NoFolder = 4,
    UnsavedChanges = 6,
    ProjectNotFound = 7,
    ProjectNotOpen = 8,
    NotWritable = 9,
    OtherProjectOpen = 10,
    NotFound = 11,
    NoContent = 12,
    TooLong = 13,
    NullGuid = 14,
    /// A stored query holds a code or kind that this program does not know.
    UnknownPart = 15,
    DatabaseError = 25,
};

constexpr bool succeeded(QueryStatus status) {
    return status == QueryStatus::Ok;
}

constexpr bool failed(QueryStatus status) {
    return status != QueryStatus::Ok;
}

}  // namespace qorv
