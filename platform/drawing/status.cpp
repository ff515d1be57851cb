/*
 * Turns a drawing status into a clause for a message. Some statuses share a text, so the text
 * cannot be mapped back to a status. The views point at string literals and stay valid for the
 * whole run.
 */
#include "drawing/status.h"

namespace qorv {

std::string_view describe(DrawingStatus status) {
    using enum DrawingStatus;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a newly added status. A value outside the enumeration, such as 5 cast to the type,
    // leaves the switch and gets the last text.
    switch (status) {
    case Ok: return "no error";
    case NotSupported: return "the operation is not supported";
    case NotApplicable: return "the operation does not apply";
    case InvalidInput: return "the input is not valid";
    case NullId:
    case NullEntity: return "no object was given";
    case WrongObjectType:
    case WrongClass: return "the object is of another kind";
    case BadDxfSequence: return "the exchange data is out of order";
    case Repaired: return "the object was repaired";
    case NonUniformScale: return "the object cannot be scaled unevenly";
    case WrongSubentityType: return "the object has no such piece";
    case UnsupportedVersion: return "it was written by another version of the program";
    case IsProxy: return "the object belongs to a module that is not loaded";
    case ServiceMissing: return "a required service is not loaded";
    case UnknownId: return "the drawing has no such object";
    case Erased: return "the object was erased";
    case ReadOnly: return "the drawing is read-only";
    case DuplicateKey: return "the name is taken";
    case EndOfData: return "it ends too early";
    case NotADrawing: return "it is not a drawing";
    case UnexpectedItem:
    case Damaged: return "it is damaged";
    case CannotRead: return "it cannot be read";
    case CannotWrite: return "it cannot be written";
    }
    return "unknown error";
}

}  // namespace qorv
