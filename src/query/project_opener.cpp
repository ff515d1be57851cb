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

    project_ = QorvSvProjectCol::getInstance().findProjectByGuid(projectGuid, /*rescan=*/true);
    if (!project_) return QueryStatus::ProjectNotFound;
    if (failed(project_->open())) return QueryStatus::ProjectNotOpen;
    QorvSvProjectCol::setCurrentProject(project_);
    return QueryStatus::Ok;
}

}  // namespace qorv
