/*
 * Gives a survey status its sentence for the user. The texts are grouped by what failed: queries,
 * prefix and equipment databases, the project's own database, figures, networks, extended
 * properties, files and imports. Numbers follow neither the order of the lines nor the groups, so
 * a status has to be matched to its constant and not computed from a position. Many texts differ
 * in a single point, such as missing against unreadable, and that point is what tells the user
 * what to do.
 */
#pragma once

#include "base/resource_text.h"

// The messages of the survey statuses.

namespace qorv::Text {

// The fallback for a status without a sentence of its own, and the one text here with a
// placeholder: status 77 reads "The operation failed with status 77."
inline constexpr ResourceText StatusUnknown{1011, "The operation failed with status %1."};
// Query statuses stand in two places: these four, about reading, naming and loading, and those
// numbered 2071 to 2074 at the end of the list.
inline constexpr ResourceText StatusQueryFailed{2088, "The query could not be read or written."};
inline constexpr ResourceText StatusQueryNameInvalid{2089, "The query has no valid name."};
inline constexpr ResourceText StatusQueryNotLoaded{2090, "The query has not been loaded."};
inline constexpr ResourceText StatusQueryFolderMissing{2091, "There is no folder of query files."};
// The ten prefix texts run parallel to the ten equipment texts 1012 to 1021, each 13 higher: 1025
// matches 1012 and 1034 matches 1021. A wording changed in one set usually has a twin in the
// other.
inline constexpr ResourceText StatusPrefixFileFailed{1025, "The figure prefix database could not be read or written."};
inline constexpr ResourceText StatusPrefixNameEmpty{1033, "A figure prefix needs a name."};
inline constexpr ResourceText StatusPrefixNameDuplicate{1032, "There is already a figure prefix of that name."};
// The database is missing here, while StatusPrefixNotFound means that a database lacks the entry.
inline constexpr ResourceText StatusPrefixFileNotFound{1027, "There is no figure prefix database of that name."};
inline constexpr ResourceText StatusPrefixNotFound{1034, "There is no such figure prefix."};
inline constexpr ResourceText StatusPrefixFileInvalid{1028, "The file is not a figure prefix database."};
inline constexpr ResourceText StatusPrefixFileNameInvalid{1029,
                                                          "That is not a valid name for a figure prefix database."};
// Three states can stop a write, and they call for different remedies: a read-only folder, a
// read-only file, and a file that another program has in use.
inline constexpr ResourceText StatusPrefixFolderReadOnly{1026,
                                                         "The folder of the figure prefix databases is read-only."};
inline constexpr ResourceText StatusPrefixFileLocked{1030, "The figure prefix database is in use by another program."};
inline constexpr ResourceText StatusPrefixFileReadOnly{1031, "The figure prefix database is read-only."};
// Covers reading and writing together. The texts below are more exact about a missing, invalid,
// locked or read-only database.
inline constexpr ResourceText StatusEquipmentFileFailed{1012, "The equipment database could not be read or written."};
inline constexpr ResourceText StatusEquipmentNameEmpty{1020, "The equipment needs a name."};
inline constexpr ResourceText StatusEquipmentNameDuplicate{1019, "There is already equipment of that name."};
inline constexpr ResourceText StatusEquipmentFileNotFound{1014, "There is no equipment database of that name."};
inline constexpr ResourceText StatusEquipmentNotFound{1021, "There is no such equipment."};
// The file exists but holds something else. StatusEquipmentFileNameInvalid is about the name
// alone, whatever the file holds.
inline constexpr ResourceText StatusEquipmentFileInvalid{1015, "The file is not an equipment database."};
inline constexpr ResourceText StatusEquipmentFileNameInvalid{1016,
                                                             "That is not a valid name for an equipment database."};
inline constexpr ResourceText StatusEquipmentFolderReadOnly{1013,
                                                            "The folder of the equipment databases is read-only."};
inline constexpr ResourceText StatusEquipmentFileLocked{1017, "The equipment database is in use by another program."};
inline constexpr ResourceText StatusEquipmentFileReadOnly{1018, "The equipment database is read-only."};
// This sentence does not name the value; it sends the user to the equipment itself, where the
// value is named.
inline constexpr ResourceText StatusEquipmentValueNotKept{
    9463, "The default equipment holds a value that a setup cannot keep; showing the equipment names it."};
inline constexpr ResourceText StatusDatabaseError{1083, "The survey database could not be read or written."};
// The value is refused as a whole and not cut to fit, so the text can say that nothing was
// written.
inline constexpr ResourceText StatusValueRefused{
    9531, "A value computed for the survey database lies outside what its column keeps, so nothing was written."};
// Failing to open is kept apart from StatusDatabaseError, which is about reading and writing, and
// from StatusDatabaseNotFound, which also covers a file that is no survey database.
inline constexpr ResourceText StatusDatabaseOpenFailed{1085, "The survey database could not be opened."};
inline constexpr ResourceText StatusCreateFailed{1084, "A file or folder of the survey project could not be created."};
inline constexpr ResourceText StatusDatabaseNotFound{1087,
                                                     "The survey database is missing or is not a survey database."};
inline constexpr ResourceText StatusNotWritable{1088, "The survey project is read-only."};
// A project is meant but is not open. StatusNoProject means that there is none to work in.
inline constexpr ResourceText StatusNotOpen{1086, "The survey project is not open."};
// Three texts deal with the version of a database. Only the one for an older version offers a way
// on, the upgrade; a newer one or one from development has none in its sentence.
inline constexpr ResourceText StatusNewerVersion{1090,
                                                 "The survey database was made by a newer version of this program."};
inline constexpr ResourceText StatusTransitionalVersion{
    1089, "The survey database was made by a development version and cannot be used."};
inline constexpr ResourceText StatusNeedsUpgrade{
    1511, "The survey database was made by an older version and must be upgraded."};
inline constexpr ResourceText StatusDatabaseInUse{1522, "The survey database is in use by another program."};
// A snapshot that could not be made differs from one that exists but no longer matches the
// project, which the next text covers.
inline constexpr ResourceText StatusSnapshotFailed{1523, "The snapshot of the survey project could not be made."};
inline constexpr ResourceText StatusSnapshotOutOfDate{1524, "The snapshot of the survey project is out of date."};
inline constexpr ResourceText StatusInfoFileFailed{
    1525, "The information file of the survey project could not be read or written."};
inline constexpr ResourceText StatusFigureNameEmpty{1022, "A figure needs a name."};
// One status covers a figure and an entry of a list, so the sentence names both; a missing vertex
// has its own.
inline constexpr ResourceText StatusFigureNotFound{1024, "The figure or list entry was not found."};
inline constexpr ResourceText StatusFigureNodeNotFound{1023, "A vertex of the figure was not found."};
// This is about computing or drawing a figure, while StatusFigureInvalid says that the figure
// itself is wrong.
inline constexpr ResourceText StatusFigureNotComputed{1036, "The figure could not be computed or drawn."};
inline constexpr ResourceText StatusFigureInvalid{1035, "The figure is not valid."};
inline constexpr ResourceText StatusNetworkNameEmpty{1049, "A network needs a name."};
inline constexpr ResourceText StatusNetworkNameDuplicate{1047, "There is already a network of that name."};
inline constexpr ResourceText StatusNetworkNotFound{1050, "The network was not found."};
inline constexpr ResourceText StatusFieldBookFailed{1048, "The field book could not be written."};
// As with figures, one status stands for two things, an observation or a station. Setups have a
// status of their own.
inline constexpr ResourceText StatusObservationNotFound{1051, "The observation or station was not found."};
inline constexpr ResourceText StatusSetupNotFound{1082, "The setup was not found."};
inline constexpr ResourceText StatusTraverseNameEmpty{1467, "A traverse needs a name."};
// The three record texts name no kind of record, so they suit kinds that have no sentence of their
// own, but they tell the user less than those for networks or figures.
inline constexpr ResourceText StatusRecordNotFound{1094, "The record was not found."};
inline constexpr ResourceText StatusRecordNameEmpty{1093, "The record needs a name."};
inline constexpr ResourceText StatusRecordNameDuplicate{1092, "There is already a record of that name."};
// Says that the operation does not apply to this project or record. Missing rights are worded
// elsewhere, by StatusNotWritable and StatusPermissionRefused.
inline constexpr ResourceText StatusRefused{1054, "The operation cannot be carried out on this project or record."};
inline constexpr ResourceText StatusNoProject{1466, "There is no survey project to work in."};
inline constexpr ResourceText StatusPointNotFound{1055, "The point was not found."};
// The file as a whole could not be read or saved. StatusSdxMissing says that it is not available,
// and StatusSdxNoDefaultsFile concerns the separate file of defaults.
inline constexpr ResourceText StatusSdxUnavailable{1067, "The file of extended properties could not be read or saved."};
inline constexpr ResourceText StatusSdxPropertyNotFound{1068, "The extended property or its value was not found."};
inline constexpr ResourceText StatusSdxNotWritable{1069, "The extended properties cannot be changed."};
inline constexpr ResourceText StatusSdxNoDefaultsFile{1066, "There is no file of default extended properties."};
inline constexpr ResourceText StatusSdxMissing{1065, "The file of extended properties is not available."};
inline constexpr ResourceText StatusPermissionRefused{1056, "Permission to open the survey project was refused."};
// Definitions have one status for opening them and one for opening them to edit, so the text shows
// which attempt failed. StatusSdxDataReadFailed and StatusSdxDataWriteFailed make the same split
// for the values of a record.
inline constexpr ResourceText StatusSchemaReadFailed{1076, "The extended property definitions could not be opened."};
inline constexpr ResourceText StatusSchemaWriteFailed{
    1077, "The extended property definitions could not be opened for editing."};
inline constexpr ResourceText StatusDefinitionNotFound{1072, "There is no such extended property."};
// Values already stored protect a definition from deletion. StatusDefinitionTypeDiffers guards its
// type, whose change would leave such values in the wrong form.
inline constexpr ResourceText StatusDefinitionInUse{1071, "The extended property holds values and cannot be deleted."};
// Three conditions share this status, name, type and kind of record, so all three are listed. A
// name that is present but not allowed gets StatusDefinitionNameInvalid.
inline constexpr ResourceText StatusDefinitionInvalid{
    1075, "An extended property needs a name, a valid type and a valid kind of record."};
inline constexpr ResourceText StatusDefinitionDuplicate{1073, "There is already an extended property of that name."};
inline constexpr ResourceText StatusDefinitionNameInvalid{1070, "That is not a valid name for an extended property."};
// The limit comes from the property's type, and a value beyond it is not rounded or cut: nothing
// is stored.
inline constexpr ResourceText StatusPropertyValueOutOfRange{
    9641, "The value lies outside what the type of its extended property holds, so nothing was stored."};
// A quote is not refused everywhere. By this rule the description 12" pipe can be carried, while
// one that begins with a quote, such as "old" pipe, cannot; nor can one that holds both a tab and
// a quote.
inline constexpr ResourceText StatusDefinitionTextInvalid{
    9561,
    "A text of the extended property holds what a definitions file cannot carry: a control character, or a quote "
    "in a description that holds a tab or begins with a quote."};
inline constexpr ResourceText StatusNotStored{1074, "The definition or settings could not be stored."};
inline constexpr ResourceText StatusDefinitionTypeDiffers{2110, "The type of an extended property cannot be changed."};
inline constexpr ResourceText StatusSdxDataReadFailed{1060,
                                                      "The extended properties of the record could not be opened."};
inline constexpr ResourceText StatusSdxDataWriteFailed{
    1061, "The extended properties of the record could not be opened for editing."};
// The property exists, but for another kind of record, for instance a figure's property asked of a
// point.
inline constexpr ResourceText StatusSdxKeyInvalid{1064, "The extended property belongs to another kind of record."};
// Three texts mark how deep a search got: StatusSdxDataNotFound when the record has no extended
// properties, this one when it lacks the collection, and StatusSdxRecordNotFound when the
// collection lacks the entry.
inline constexpr ResourceText StatusSdxCollectionNotFound{1057,
                                                          "The record has no extended properties of that collection."};
inline constexpr ResourceText StatusSdxRecordNotFound{1063, "The collection has no such entry."};
inline constexpr ResourceText StatusSdxCollectionNotCreated{1058,
                                                            "The collection of extended properties could not be made."};
inline constexpr ResourceText StatusSdxDataNotFound{1062, "The record has no extended properties."};
inline constexpr ResourceText StatusSdxRecordNotAdded{1059, "The entry could not be added to the collection."};
// These three texts name no kind of file. Point files of an import have their own,
// StatusImportFileNotFound and StatusImportFileInvalid.
inline constexpr ResourceText StatusFileNotFound{1078, "The file was not found."};
inline constexpr ResourceText StatusFileReadFailed{1080, "The file could not be read."};
inline constexpr ResourceText StatusFileWriteFailed{1081, "The file could not be written."};
// The file was found, but its content is of another sort, so trying again with the same file does
// not help.
inline constexpr ResourceText StatusWrongSettingsType{1079, "The file does not hold survey project settings."};
inline constexpr ResourceText StatusImportEventNotStored{1039, "The import event does not belong to a project."};
// Only one import can be under way. This text answers a second start, and the next one answers a
// step that needs a running import.
inline constexpr ResourceText StatusImportEventActive{1037, "Another import is under way."};
inline constexpr ResourceText StatusImportEventNotActive{1038, "No import is under way."};
// A general text among those of the import: it does not say which value is missing or wrong.
inline constexpr ResourceText StatusInvalidArgument{1091, "A value that the operation needs is missing or not valid."};
inline constexpr ResourceText StatusImportEventNameEmpty{1044, "An import event needs a name."};
inline constexpr ResourceText StatusImportEventNameDuplicate{1040, "There is already an import event of that name."};
inline constexpr ResourceText StatusImportEventNotFound{1045, "The import event was not found."};
inline constexpr ResourceText StatusImportFileNotFound{1042, "The point file was not found."};
inline constexpr ResourceText StatusImportFileInvalid{1043, "The point file could not be read."};
// It is the named format that is missing, not the point file, so the user has to choose another
// format.
inline constexpr ResourceText StatusPointFileFormatNotFound{1046, "There is no point file format of that name."};
inline constexpr ResourceText StatusImportFailed{1041, "The import failed."};
// Each of these two words a status of the import and one of the change report.
inline constexpr ResourceText StatusSkippedOrNoLog{2000, "The point was skipped, or the project has no change log."};
inline constexpr ResourceText StatusCancelledOrNoStyleSheet{
    2001, "The import was cancelled, or the style sheet of the change report is missing."};
// From here on a number has one meaning again. The three texts follow the report through its
// stages: preparing it, turning the change log into it, and showing it.
inline constexpr ResourceText StatusReportWrapperFailed{2002, "The change report could not be prepared."};
inline constexpr ResourceText StatusReportTransformFailed{2003, "The change log could not be turned into a report."};
inline constexpr ResourceText StatusReportNotShown{2004, "The change report could not be shown."};
inline constexpr ResourceText StatusQueryNameEmpty{2072, "A query needs a name."};
inline constexpr ResourceText StatusQueryWriteFailed{2071, "The query could not be stored."};
// Two causes share this status, a missing query and a name that is already taken, so the sentence
// has to allow for both.
inline constexpr ResourceText StatusQueryNotFound{2073, "The query was not found, or its name is taken."};
// Length is a cause of its own, apart from StatusQueryWriteFailed, since the user can cure it by
// shortening the query.
inline constexpr ResourceText StatusQueryTooLong{2074, "The query is too long to be stored."};

}  // namespace qorv::Text
