#pragma once

#include <cstdint>

#include "cli/failure.h"

namespace qorv {
class QorvSvImportEvent;
class QorvSvLwCodeDefinition;
}  // namespace qorv

namespace qorv::cli {

class Session;

/// The user stopped a run of linework; nothing of it is kept.
class LineworkCancelled : public Failure {
public:
    LineworkCancelled() : Failure("linework was cancelled; the figures are as they were") {}
};

/// A run made figures that the survey database would not keep, each named in a warning; nothing of the run is kept.
class FiguresNotSaved : public Failure {
public:
    explicit FiguresNotSaved(std::uint64_t count);
    std::uint64_t count() const { return count_; }

private:
    std::uint64_t count_;
};

/// Replaces the generated figures of an import, or of the whole project for null, by those of a new run. It warns of
/// wrong codes and says what it made. `FiguresNotSaved` when a figure cannot be written, another `Failure` when the
/// run cannot be made, and `LineworkCancelled` when the user cancels before its last point is read; from there on a
/// press of the key is answered with `tooLate`.
void runLinework(Session& session, QorvSvImportEvent* event, const QorvSvLwCodeDefinition& codes,
                 std::string_view tooLate);

}  // namespace qorv::cli
