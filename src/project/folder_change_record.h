#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/folder_changes.h"

// The record of the changes of networks' folders, as `FolderChanges` keeps it in the survey database, and what the
// order of its changes means.

namespace qorv::folder_record {

/// A name that can only mean a folder of a network directly in the project's folder, and not the one that the project
/// keeps for itself. What the survey database holds must lead nowhere else. (The project's own files are files, which
/// no change touches.)
bool isFolderName(std::string_view name);
/// A name of a file that a removal may list.
bool isListedName(std::string_view name);
/// A change as an earlier version recorded it, which does not say what it takes.
bool isOfEarlierForm(const FolderChanges::Change& change);
/// A removal as an earlier version recorded it, which names its files by a time that the user can set back.
bool isListedByTime(const FolderChanges::Change& change);

std::string encode(const FolderChanges::Change& change);
std::string encode(const std::vector<FolderChanges::Change>& changes);

struct Decoded {
    std::vector<FolderChanges::Change> changes;
    /// The entries that name no change at all.
    std::vector<std::string> unreadable;
};
/// Reads every form that this version and earlier ones wrote.
Decoded decode(std::string_view text);

/// Where the folder that `name` names once the first `end` of `changes` are carried out lies before any is: nothing
/// when one of them makes it.
std::optional<std::string> holderBefore(const std::vector<FolderChanges::Change>& changes, std::size_t end,
                                        std::string name);
/// Folds the move `change`, of a folder that a make of `changes` from `first` on makes, into that make, which this run
/// has not tried yet: the folder is made under the new name. False, with nothing changed, where a change in between
/// names either folder.
bool foldIntoMake(std::vector<FolderChanges::Change>& changes, std::size_t first, const FolderChanges::Change& change);
/// Whether one of `others` names a folder that `change` names, in any letter case.
bool namesAny(const FolderChanges::Change& change, const std::vector<FolderChanges::Change>& others);

}  // namespace qorv::folder_record
