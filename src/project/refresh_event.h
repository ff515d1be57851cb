#pragma once

namespace qorv {

/// The events that records, projects and their collections fire. Listeners rely on the numbers.
enum class QorvSvRefreshEvent {
    RevisionChanged = 0,  ///< The stored row changed under the object.
    Written = 1,
    Removed = 2,
    MembersChanged = 3,
    Opening = 4,
    Opened = 5,
    Closing = 6,
    Closed = 7,
    // The project store has handled the files of a project.
    FilesCommitted = 8,
    FilesFetched = 9,
    FilesCheckedOut = 10,
    FileRecordsRefreshed = 11,
    DrawingUpdated = 12,
    // Fired by the collection of projects.
    CurrentProjectChanged = 13,
    ProjectOpened = 14,
    ProjectClosed = 15,
};

}  // namespace qorv
