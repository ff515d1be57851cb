#pragma once

#include <stdexcept>
#include <string_view>

namespace qorv {

/// The outcome of an operation on a drawing.
enum class [[nodiscard]] DrawingStatus{
    Ok = 0,
    NotSupported = 1,
    NotApplicable = 2,
    InvalidInput = 3,
    NullId = 16,
    NullEntity = 20,
    WrongObjectType = 34,
    WrongClass = 46,
    BadDxfSequence = 52,
    Repaired = 120,
    NonUniformScale = 136,
    WrongSubentityType = 230,
    UnsupportedVersion = 301,
    IsProxy = 303,
    ServiceMissing = 335,

    UnknownId = 1000,
    Erased,
    ReadOnly,
    DuplicateKey,
    EndOfData,
    UnexpectedItem,
    NotADrawing,
    Damaged,
    CannotRead,
    CannotWrite,
};

/// What went wrong, as a clause that can follow a file's or an object's name.
std::string_view describe(DrawingStatus status);

/// Thrown when a caller breaks the drawing's rules, such as changing an object that is only open for read.
class DrawingMisuse : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace qorv
