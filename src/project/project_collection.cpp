/*
 * Keeps the list of projects in step with what is on disk and in the open project store.
 * getProjects does the work: it sets the old list aside, lets admit move each project that is
 * still found back into the new list or build a new one, and closes what is left over. The lookups
 * return raw pointers into that list, good until a scan drops the project or releaseAllProjects
 * runs. scanning_ stops a scan from starting inside another, and scanned_ tells ensureScanned
 * whether a result is there.
 */
#include "project/project_collection.h"

#include <algorithm>

#include "app/checks.h"
#include "engineering/project_store.h"
#include "engineering/working_folder.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/util/file_utils.h"

namespace qorv {
namespace {

// Borrowed, not owned: setCurrentProject swaps the pointer and deletes nothing.
QorvSvProject* currentProject = nullptr;

// Takes the list by value, so the caller's own list is already without these projects when close()
// runs other code.
void closeAndDelete(QorvSvProjectArray projects) {
    for (auto& project : projects) {
        if (project && project->isOpen()) project->close();
        project.reset();
    }
}

/// Takes note of where a project's database is. False when it is of no use to this program.
bool accept(QorvSvProject& project, const ProjectFiles& files) {
    // Any status but these two keeps the project listed, so one that needs an upgrade can still be
    // shown.
    const QorvSvStatus status = project.setDatabase(files.database, files.state);
    return status != QorvSvStatus::NewerVersion && status != QorvSvStatus::DatabaseOpenFailed;
}

}  // namespace

// A folder that may hold a project; admit finds out whether it has a database.
struct QorvSvProjectCol::Candidate {
    Path folder;
    std::string name;
    ProjectOrigin origin;
};

QorvSvProjectCol::QorvSvProjectCol() = default;

QorvSvProjectCol::~QorvSvProjectCol() {
    // Comes before the event, so that listeners find no projects any more.
    releaseAllProjects();
    fire(QorvSvRefreshEvent::Removed);
}

QorvSvProjectCol& QorvSvProjectCol::getInstance() {
    static QorvSvProjectCol instance;
    return instance;
}

QorvSvProject* QorvSvProjectCol::getCurrentProject() {
    return currentProject;
}

void QorvSvProjectCol::setCurrentProject(QorvSvProject* project) {
    // The new pointer is in place before listeners run, and setting the same project again fires
    // nothing.
    if (std::exchange(currentProject, project) != project)
        getInstance().fire(QorvSvRefreshEvent::CurrentProjectChanged);
}

Path QorvSvProjectCol::getWorkingFolder() {
    // Attaching here rather than in the constructor takes up the events again after Closing has
    // detached them.
    workingFolderNotifier().attach(*this);
    // An empty answer leaves the last known folder standing.
    if (!surveyWorkingFolder().empty()) workingFolder_ = surveyWorkingFolder();
    return workingFolder_;
}

void QorvSvProjectCol::onWorkingFolderEvent(RefreshEvent event) {
    if (event == WorkingFolderEvent::Changed) static_cast<void>(getProjects());
    if (event == WorkingFolderEvent::Closing) {
        workingFolderNotifier().detach(*this);
        releaseAllProjects();
    }
}

std::vector<QorvSvProjectCol::Candidate> QorvSvProjectCol::findCandidates(const Path& workingFolder) {
    std::vector<Candidate> candidates;
    if (const ProjectStore* store = ProjectStore::current(); store && store->isOpen())
        for (const StoreProject& project : store->projects())
            candidates.push_back({project.localFolder(StoreFolder::Survey), project.name, ProjectOrigin::ProjectStore});
    for (const Path& entry : listFolder(workingFolder))
        if (folderExists(entry)) candidates.push_back({entry, entry.filename().string(), ProjectOrigin::WorkingFolder});
    return candidates;
}

// A project found again keeps its object, and with it the pointers that others hold.
bool QorvSvProjectCol::admit(const Candidate& candidate, QorvSvProjectArray& former) {
    const std::optional<ProjectFiles> files = detectProjectDatabase(candidate.folder);
    if (!files) return false;

    // Entries of former turn null once an earlier candidate has taken them, hence the test.
    const auto known = std::ranges::find_if(
        former, [&](const auto& project) { return project && isSamePath(project->getFolder(), candidate.folder); });
    if (known != former.end()) {
        // A project that is refused stays in former, where getProjects closes it and counts it as
        // a change.
        if (accept(**known, *files)) projects_.push_back(std::move(*known));
        return false;
    }

    auto project = std::make_unique<QorvSvProject>(candidate.folder, candidate.name, files->state, candidate.origin);
    if (!accept(*project, *files)) return false;
    projects_.push_back(std::move(project));
    return true;
}

StatusOr<const QorvSvProjectArray*> QorvSvProjectCol::getProjects() {
    // A call from within a scan gets the list as far as it is built.
    if (scanning_) return &projects_;

    bool changed = false;
    const Path folder = getWorkingFolder();
    const bool isValid = isValidFolderPath(folder);
    {
        const ScopedValue<bool> whileScanning(scanning_, true);
        QorvSvProjectArray former = std::exchange(projects_, {});
        // With an invalid folder nothing is admitted, so every former project is closed below.
        if (isValid) {
            ensureFolderExists(folder);
            for (const Candidate& candidate : findCandidates(folder)) changed |= admit(candidate, former);
        }
        // What is left was not found again. With A and B before and B and C now, B was moved, C is
        // new and A is closed here.
        std::erase(former, nullptr);
        changed |= !former.empty();
        // Still under scanning_, so that a getProjects call made while a project closes does not
        // scan again.
        closeAndDelete(std::move(former));
        scanned_ = true;
    }
    // Fired after scanning_ is reset, so a listener that asks for the projects gets a full scan.
    if (changed) fire(QorvSvRefreshEvent::MembersChanged);
    if (!isValid) return QorvSvStatus::CreateFailed;
    return &projects_;
}

QorvSvProject* QorvSvProjectCol::findProjectByFolder(const Path& folder) {
    static_cast<void>(getProjects());
    for (const auto& project : projects_)
        if (isSamePath(project->getFolder(), folder)) return project.get();
    return nullptr;
}

QorvSvProject* QorvSvProjectCol::findProjectByGuid(const Guid& guid, bool rescan) {
    // Without a rescan, a project counts only if the last scan found it.
    if (rescan) static_cast<void>(getProjects());
    for (const auto& project : projects_)
        if (project->getProjectGuid() == guid) return project.get();
    return nullptr;
}

void QorvSvProjectCol::ensureScanned() {
    if (!scanned_) static_cast<void>(getProjects());
}

bool QorvSvProjectCol::containsProject(const QorvSvProject* project) const {
    // Compares addresses and does not look into the project.
    return std::ranges::any_of(projects_, [&](const auto& each) { return each.get() == project; });
}

void QorvSvProjectCol::releaseAllProjects() {
    // Makes the next ensureScanned scan again.
    scanned_ = false;
    closeAndDelete(std::exchange(projects_, {}));
}

std::string getCurrentProjectText() {
    return currentProject ? currentProject->getName() : std::string();
}

}  // namespace qorv
