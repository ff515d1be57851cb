#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/guid.h"
#include "base/refresh.h"
#include "base/scope.h"
#include "project/status_or.h"

namespace qorv {

class QorvSvProject;

using QorvSvProjectArray = std::vector<std::unique_ptr<QorvSvProject>>;

/// The projects in the working folder and in the project store, and the one that is current.
///
/// A project of the collection lives until a scan no longer finds it. Fires `MembersChanged`, `CurrentProjectChanged`,
/// `ProjectOpened`, `ProjectClosed` and, at the end of the process, `Removed`.
class QorvSvProjectCol : public QorvRefreshCallbackOriginator, private QorvRefreshCallback, Pinned {
public:
    static QorvSvProjectCol& getInstance();

    /// The project that operations work on when they are given none; it need not be one of the collection. May be null.
    static QorvSvProject* getCurrentProject();
    static void setCurrentProject(QorvSvProject* project);

    /// Scans on every call. Leaves out databases that are newer than this program.
    StatusOr<const QorvSvProjectArray*> getProjects();
    /// Scans first; ignores case.
    QorvSvProject* findProjectByFolder(const Path& folder);
    QorvSvProject* findProjectByGuid(const Guid& guid, bool rescan);
    /// Scans unless the collection holds the result of a scan already.
    void ensureScanned();
    bool containsProject(const QorvSvProject* project) const;
    /// Closes and deletes them.
    void releaseAllProjects();

    /// The last working folder that the host named.
    Path getWorkingFolder();

private:
    struct Candidate;

    QorvSvProjectCol();
    ~QorvSvProjectCol() override;

    void onRefresh(QorvRefreshCallbackOriginator&, RefreshEvent event) override { onWorkingFolderEvent(event); }
    void onWorkingFolderEvent(RefreshEvent event);
    static std::vector<Candidate> findCandidates(const Path& workingFolder);
    /// True when the candidate became a new project, rather than none or one of `former`.
    bool admit(const Candidate& candidate, QorvSvProjectArray& former);

    QorvSvProjectArray projects_;
    Path workingFolder_;
    bool scanning_ = false;
    bool scanned_ = false;
};

/// The name of the current project; empty when there is none.
std::string getCurrentProjectText();

}  // namespace qorv
