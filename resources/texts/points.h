/*
 * Supplies the texts for changes to points, point groups and imports: lines for a log, captions,
 * progress lines and the wording of import conflicts. Values enter through %1, %2, which are tied
 * to arguments by their number and not by their place in the sentence. The log lines for added,
 * deleted and changed records follow one pattern for points, groups and imports alike.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

// Points
inline constexpr ResourceText LogPointInserted{1323, "Added point %2 (record %1)"};
// The record number is %1 although it comes last in the sentence. With 57 as %1 and 1001 as %2,
// the line reads "Deleted point 1001 (record 57)"; swapped arguments would still give a plausible
// line.
inline constexpr ResourceText LogPointErased{1324, "Deleted point %2 (record %1)"};
inline constexpr ResourceText LogPointChanged{1325, "Changed point %2 (record %1)"};
inline constexpr ResourceText DeletingPoints{1165, "Deleting points"};
inline constexpr ResourceText InsertingPoints{1474, "Inserting points into the drawing"};
inline constexpr ResourceText ImportingPoints{1350, "Importing %1 points"};
inline constexpr ResourceText PointImportCaption{1261, "Point import"};
inline constexpr ResourceText DrawingPointUnreadable{1287, "The drawing has no usable point %1."};
inline constexpr ResourceText PointNotSavedCaption{1518, "Point not saved"};

// Conflicts of an import
inline constexpr ResourceText ConflictCaption{1268, "%1"};
inline constexpr ResourceText ConflictLine{1269, "line %1"};
inline constexpr ResourceText ConflictAt{1264, "%1: point %2 already exists"};
inline constexpr ResourceText Conflict{1265, "point %1 already exists"};

// Groups
inline constexpr ResourceText LogGroupInserted{1300, "Added the group %2 (record %1)"};
inline constexpr ResourceText LogGroupErased{1301, "Deleted the group %2 (record %1)"};
inline constexpr ResourceText LogGroupChanged{1302, "Changed the group %2 (record %1)"};

// Import events
inline constexpr ResourceText DeletingFigures{1163, "Deleting figures"};
inline constexpr ResourceText LogImportEventInserted{1303, "Added the import %2 (record %1)"};
inline constexpr ResourceText LogImportEventErased{1304, "Deleted the import %2 (record %1)"};
inline constexpr ResourceText LogImportEventChanged{1305, "Changed the import %2 (record %1)"};
// These lines say "Deleting" and not "Deleted": they word work that is under way, while
// LogImportEventErased words the finished deletion of the import itself.
inline constexpr ResourceText LogErasingImportedFigures{1291, "Deleting the figures of the import %2 (record %1)"};
inline constexpr ResourceText LogErasingImportedPoints{1292, "Deleting the points of the import %2 (record %1)"};
inline constexpr ResourceText LogProcessingLinework{1329, "Processing the linework of the import %2 (record %1)"};
inline constexpr ResourceText LogErasingImportedData{1333, "Deleting the data of the import %2 (record %1)"};

}  // namespace qorv::Text
