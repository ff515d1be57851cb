/*
 * Pairs numbers with English texts for reporting on a change log: notes on events that cannot be
 * told in full, warnings about the log file, and labels for the values an event holds. The %1, %2
 * and %3 marks are slots for values, so a caller has to supply them in that numbering, whatever
 * order the sentence uses. The constants are inline constexpr, which lets many source files
 * include them and still share one object for each.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText LogProjectSettings{1330, "Project settings"};
inline constexpr ResourceText LogSettingsChanged{1331, "Changed the project settings"};
inline constexpr ResourceText LogNoValue{1426, "(none)"};
inline constexpr ResourceText LogEventUnfinished{2012,
                                                 "(Not finished: another run of the program is still at work on this. "
                                                 "What it did is not in this report; make the report again when it has "
                                                 "finished.)"};
inline constexpr ResourceText LogAheadCaption{2140, "Change log"};
// This takes line, log name and reason, while LogEventUnreadable takes line and reason alone. The
// reason is therefore %3 here and %2 there, and the two cannot swap argument lists.
inline constexpr ResourceText LogLineUnreadable{
    9562, "Line %1 of the change log \"%2\" cannot be read (%3), so the report leaves out the event there."};
inline constexpr ResourceText LogEventUnreadable{
    9563, "(Line %1 of the change log cannot be read: %2. What the event there holds is not in this report.)"};
// One argument fills both places marked %1, so the file the user is told to move is the same one
// the warning names.
inline constexpr ResourceText LogAheadOfDatabase{
    2141,
    "The change log \"%1\" tells of work that the survey database does not hold, as it does after the database was put "
    "back from a copy or changed by an older version of the program. Its events are kept, and new ones follow them; "
    "to begin a new log that holds only what follows, move \"%1\" out of the project folder."};
// The reason lands in the middle of a paragraph, between a colon and a full stop. It has to be a
// clause with no capital and no full stop of its own, as the ones from LogIsReadOnly to
// LogDiskError are.
inline constexpr ResourceText LogNotWritten{
    2142,
    "The change log \"%1\" cannot be written: %2. The work goes on, but the log does not tell of what this run "
    "changes from here on."};
inline constexpr ResourceText LogNotCutBack{
    2146,
    "The change log \"%1\" cannot be cut back to the work that the survey database holds: %2. It still tells of what "
    "a run that was stopped did and did not keep."};
inline constexpr ResourceText LogIsReadOnly{2143, "it is read-only"};
inline constexpr ResourceText LogIsLink{2144, "it is a symbolic link, and the log is never written through one"};
inline constexpr ResourceText LogIsNoFile{2145, "it is not an ordinary file"};
inline constexpr ResourceText LogDiskFull{2147, "the disk is full"};
inline constexpr ResourceText LogDiskError{2148, "the disk reported an input/output error"};

// How an import event came about
inline constexpr ResourceText ImportedFieldBook{1346, "Field book file"};
inline constexpr ResourceText ImportedPointFile{1347, "Point file"};
inline constexpr ResourceText ImportedDrawingPoints{1348, "Points from a drawing"};
inline constexpr ResourceText ImportedLandXml{1349, "LandXML file"};

// What a general-purpose number of a figure node or an observation holds
inline constexpr ResourceText HoldsEasting{1258, "Easting"};
inline constexpr ResourceText HoldsNorthing{1431, "Northing"};
inline constexpr ResourceText HoldsDeflection{1159, "Deflection Angle"};
inline constexpr ResourceText HoldsChordAngle{1150, "Chord Direction"};
inline constexpr ResourceText HoldsChordLength{1151, "Chord Length"};
inline constexpr ResourceText HoldsRadius{1451, "Radius"};
inline constexpr ResourceText HoldsInitialAzimuth{1352, "Initial Azimuth"};
inline constexpr ResourceText HoldsSemiMajorAxis{1458, "Semi-major Axis"};
inline constexpr ResourceText HoldsSemiMinorAxis{1459, "Semi-minor Axis"};
inline constexpr ResourceText HoldsMajorAxisAzimuth{1412, "Major Axis Azimuth"};
inline constexpr ResourceText HoldsConfidence{1154, "Confidence Interval"};

// Unit symbols, as opposed to the spelled-out unit names in names.h. The degree sign is not ASCII,
// so the source has to be read in the encoding it was saved in.
inline constexpr ResourceText InCelsius{1160, "°C"};
inline constexpr ResourceText InFahrenheit{1161, "°F"};
inline constexpr ResourceText InKelvin{1162, "K"};
inline constexpr ResourceText InMillibars{1413, "mbar"};
inline constexpr ResourceText InMillimetersOfMercury{1418, "mm Hg"};

}  // namespace qorv::Text
