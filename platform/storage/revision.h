#pragma once

#include <concepts>
#include <cstdint>
#include <utility>

#include "storage/domain.h"
#include "storage/error.h"

namespace qorv {

/// Throws the refusal of `next`, a revision beyond what its counter keeps: `counter` with the value and its domain.
[[noreturn]] void refuseRevision(std::int64_t next, const ValueDomain& domain, WriteRefusal counter);

/// The revision that the next write of a record, a settings store or a catalogue row gives it: one above `revision`.
/// A revision never wraps. At the largest that `domain` holds, the write is refused: this throws
/// `QorvMgdMeasureOverflow` for the counter that `nameCounter()` names (its table or file, its column or key and its
/// row or section, as a `WriteRefusal` without a value), with the revision that it would have been given. Call it
/// before anything of the write is stored, so that a refusal leaves all as it was. The name is made only then.
///
/// The survey database, the project settings and the profile keep revisions as unsigned 32-bit numbers
/// (`Domain::Unsigned`); a catalogue keeps them signed (`Domain::Signed`), so -1 is raised to 0 there.
template <std::integral Revision, std::invocable NameCounter>
Revision nextRevision(Revision revision, const ValueDomain& domain, NameCounter&& nameCounter) {
    const std::int64_t next = static_cast<std::int64_t>(revision) + 1;
    if (!std::in_range<Revision>(next) || !domain.takes(next)) refuseRevision(next, domain, nameCounter());
    return static_cast<Revision>(next);
}

}  // namespace qorv
