/*
 * Words what happens when a survey project is opened or closed and when the folders of its
 * networks are made, renamed or removed. The folder messages sort the outcomes by what follows:
 * the next command tries again, the user must act first, or the recorded change is dropped and the
 * folder stays. Some constants are full sentences, others are lowercase clauses without a period
 * that fit into a sentence's placeholder.
 */
#pragma once

#include "base/resource_text.h"

// Opening and closing survey projects.

namespace qorv::Text {

inline constexpr ResourceText LogDatabaseClosed{1289, "Closed the survey database %1"};
inline constexpr ResourceText LogDatabaseOpened{1290, "Opened the survey database %1"};
inline constexpr ResourceText ProjectCaption{1510, "Survey project"};
inline constexpr ResourceText RemovingFromLists{2087, "Removing records from groups and networks"};

// The folders of networks, which change as the survey database commits.
inline constexpr ResourceText FolderKept{2170,
                                         "The folder \"%1\" of a deleted network stays in the project's folder, with "
                                         "what it holds besides the network's own files: %2."};
// The reason goes into %2 in front of a period that the text already has, so it should be a clause
// without one. The closing sentence promises another attempt, which separates this outcome from
// those that need the user.
inline constexpr ResourceText FolderNotMade{
    2171, "The folder \"%1\" of a network could not be made: %2. The next command that changes the project makes it."};
inline constexpr ResourceText FolderNotMoved{2172,
                                             "The folder \"%1\" of a network could not be renamed to \"%2\": %3. The "
                                             "next command that changes the project renames it."};
// No attempt follows here, since a rename could replace something that appears at the new name in
// the meantime. The user renames the folder, and the next command completes what is left to do.
inline constexpr ResourceText FolderMoveUnsupported{
    2466,
    "The folder \"%1\" of a network could not be renamed to \"%2\": this file system cannot rename a folder without "
    "the risk of replacing what appears at the new name meanwhile, so no command renames it. Rename the folder by "
    "hand; the next command that changes the project then finishes the rename."};
// Something already holds the new name, so a repeated attempt succeeds only after one of the two
// has been moved away. That is why the text names this condition before it promises the rename.
inline constexpr ResourceText FolderMoveBlocked{
    2196,
    "The folder \"%1\" of a network could not be renamed to \"%2\", which another folder or file holds already. "
    "It keeps its name until one of the two is moved away; the next command that changes the project after that "
    "renames it."};
inline constexpr ResourceText FolderNotRemoved{2173,
                                               "The folder \"%1\" of a deleted network could not be removed: %2. The "
                                               "next command that changes the project removes it."};
// Closes a shortened list, such as the one in %2 of FolderKept: with five names of which three are
// shown, it reads "and 2 more".
inline constexpr ResourceText FolderKeptMore{2193, "and %1 more"};
// Unlike FolderKept, which names what the folder holds besides the network's own files, this one
// covers a folder that keeps its files because it is read-only.
inline constexpr ResourceText FolderReadOnlyKept{
    2190,
    "The folder \"%1\" of a deleted network stays in the project's folder with its files, since it is read-only."};
inline constexpr ResourceText FolderChangeRefused{2191,
                                                  "The project's record of a change of a network's folder, \"%1\", "
                                                  "names no change that the project made; it was not carried out."};
// Three texts cover records in an earlier form, and each names a different gap: here the files are
// not listed, in FolderChangeOfEarlierForm the folder is not identified, and in
// FolderRemovalListedByTime the files are told by a time that can be set back. In all three the
// change is not carried out.
inline constexpr ResourceText FolderRemovalUnlisted{
    2195,
    "The project's record of a change of a network's folder, \"%1\", does not name the files that it takes, as an "
    "earlier version wrote it; it was not carried out, and the folder \"%2\" stays with its files."};
// This speaks of the network folders as a whole, with the place in %1 and the reason in %2. The
// clauses numbered 2462 to 2464 are worded to follow its colon.
inline constexpr ResourceText FoldersNotChanged{
    2192,
    "The folders of networks in \"%1\" could not be changed: %2. The next command that changes the project "
    "changes them."};
// A reason and not a message: it starts in lowercase and has no period, so it fits behind the
// colon of a text such as FolderNotRemoved.
inline constexpr ResourceText FolderNotLocked{2194, "it is no longer the folder that this command locked"};
inline constexpr ResourceText FolderChangeOfEarlierForm{
    2460,
    "The project's record of a change of a network's folder, \"%1\", does not say which folder it takes, as an "
    "earlier version wrote it; it was not carried out, and the folder \"%2\" stays as it is."};
// The folder found under the name is not the one that the record took, so a matching name alone
// does not count. FolderChangeGone covers the other case, in which nothing is left there to
// rename.
inline constexpr ResourceText FolderChangeNotItsFolder{
    2461,
    "The project's record of a change of a network's folder, \"%1\", was not carried out: \"%2\" is not the folder "
    "that it took, and what lies there stays as it is."};
inline constexpr ResourceText FolderChangeGone{
    2465,
    "The project's record of a change of a network's folder, \"%1\", was not carried out: the folder \"%2\" that it "
    "renames is no longer there."};
// In a copied project the recorded folder cannot be told apart from its copy. A rename can still
// be finished by hand, so this text says that the change waits, whereas FolderRemovalInCopy says
// that the removal was not carried out.
inline constexpr ResourceText FolderMoveByHand{
    2481,
    "The folder \"%1\" of a network waits to be renamed to \"%2\": the rename was recorded in another folder of the "
    "project, which this is a copy of, so the folder cannot be told for the one that it took. Rename it by hand; the "
    "next command that changes the project then finishes the rename."};
inline constexpr ResourceText FolderRemovalInCopy{
    2482,
    "The project's record of a change of a network's folder, \"%1\", was recorded in another folder of the project, "
    "which this is a copy of, so none of the files can be told for the ones that it takes; it was not carried out, "
    "and the folder \"%2\" stays with its files. Delete them by hand if they are no longer wanted."};
inline constexpr ResourceText FolderRemovalListedByTime{
    2483,
    "The project's record of a change of a network's folder, \"%1\", names the files that it takes by a time that "
    "can be set back, as an earlier version wrote it; it was not carried out, and the folder \"%2\" stays with its "
    "files."};
// The wanted name %1 appears twice and the name in use, %2, once. Both places of %1 have to be
// filled from the same argument.
inline constexpr ResourceText FolderTakesFreeName{
    2484,
    "The folder of a network that was to be \"%1\" is \"%2\" instead: the project keeps the name \"%1\" for a file "
    "of its own, since its folder was renamed."};
// "Their" refers to the folders named in FoldersNotChanged, so the clause makes sense only inside
// such a sentence. The inner cause goes into the parentheses.
inline constexpr ResourceText FolderRecordUnreadable{2462, "their record could not be read (%1)"};
inline constexpr ResourceText FolderNetworksUnreadable{2463, "the networks could not be read"};
inline constexpr ResourceText FolderRecordNotWritten{2464, "what is left of their record could not be written (%1)"};
// The record is dropped as well as refused, so the text also says that it is forgotten. %1 is the
// record and %2 the project file that it names.
inline constexpr ResourceText DrawingRecordRefused{
    2198,
    "The project's record of a drawing, \"%1\", names %2, one of the files of a project, which is never a drawing; "
    "it was not followed, and is forgotten; nothing beside that file was changed."};
// Takes four values in the order of the sentence: the record, the folder it names, the network,
// and the folder that is used instead. The last one tells the user where the files really are.
inline constexpr ResourceText NetworkFolderRecordRefused{
    2197,
    "The project's record \"%1\" names the folder \"%2\" for the network %3, which is no folder that the project gives "
    "it; it was not followed, and the network's folder is \"%4\"."};

}  // namespace qorv::Text
