#include "query/project_opener.h"

#include "project/project.h"
#include "project/project_collection.h"

namespace qorv {

QueryStatus QorvQssProjectOpener::open(const Guid& projectGuid) {
    if (projectGuid.isNull()) return QueryStatus::NullGuid;

    project_ = QorvSvProjectCol::getCurrentProject();
    if (project_ && project_->isOpen())
        return project_->getProjectGuid() == projectGuid ? QueryStatus::Ok : QueryStatus::OtherProjectOpen;
    if (project_) QorvSvProjectCol::setCurrentProject(nullptr);

    // The collection as the host last scanned it: a folder made since is found only after the next scan.
    QorvSvProjectCol& collection = QorvSvProjectCol::getInstance();
    collection.ensureScanned();
    project_ = collection.findProjectByGuid(projectGuid, /*rescan=*/false);
    if (!project_) return QueryStatus::ProjectNotFound;
    if (failed(project_->open())) return QueryStatus::ProjectNotOpen;
    QorvSvProjectCol::setCurrentProject(project_);
    return QueryStatus::Ok;
}

}  // namespace qorv
