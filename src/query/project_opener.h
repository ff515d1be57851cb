#pragma once

#include "base/guid.h"
#include "query/query_status.h"

namespace qorv {

class QorvSvProject;

/// Makes the project with a GUID open and current, unless another one is. The project stays so afterwards.
class QorvQssProjectOpener {
public:
    explicit QorvQssProjectOpener(const Guid& projectGuid) : status_(open(projectGuid)) {}

    /// `Ok`, `NullGuid`, `OtherProjectOpen`, `ProjectNotFound` or `ProjectNotOpen`.
    QueryStatus getStatus() const { return status_; }
    /// Null unless the status is `Ok`.
    QorvSvProject* getProject() const { return succeeded(status_) ? project_ : nullptr; }

private:
    QueryStatus open(const Guid& projectGuid);

    QorvSvProject* project_ = nullptr;
    QueryStatus status_;
};

}  // namespace qorv
