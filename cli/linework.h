#pragma once

namespace qorv {
class QorvSvImportEvent;
class QorvSvLwCodeDefinition;
}  // namespace qorv

namespace qorv::cli {

class Session;

/// Replaces the generated figures of an import, or of the whole project for null, by those of a new run. It warns of
/// wrong codes and says what it made. A `Failure` when a figure cannot be written or the user cancels.
void runLinework(Session& session, QorvSvImportEvent* event, const QorvSvLwCodeDefinition& codes);

}  // namespace qorv::cli
