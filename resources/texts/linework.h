/*
 * Turns the outcomes of linework processing into sentences for the user. The groups follow the
 * work: the result of a whole operation, trouble with a code in a description, curves that cannot
 * be built, and figures or offsets that cannot be formed. Some texts report a failure, while
 * others say that a chord was used in place of an arc, so the wording has to keep telling the user
 * which of the two happened.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText LwOk{1405, "Linework finished."};
inline constexpr ResourceText LwFailed{1392, "The linework operation failed."};
inline constexpr ResourceText LwNotHandled{1380, "Nothing is set up to carry out this linework operation."};
inline constexpr ResourceText LwUnavailable{1394, "The point was not found."};
inline constexpr ResourceText LwInvalidInput{1395, "Linework cannot run with this code set or these points."};
inline constexpr ResourceText LwNoMorePoints{1409, "There are no more points."};
// Three file and name problems are kept apart: nothing was found under the name, the file could
// not be read or written, or it could be read but is not a code set this version understands.
inline constexpr ResourceText LwNotFound{1396, "The code set or name was not found."};
inline constexpr ResourceText LwFileError{1393, "The code set file cannot be read or written."};
inline constexpr ResourceText LwForeignFile{1512, "The file is not a linework code set that this version can read."};
inline constexpr ResourceText LwNoPoints{2005, "There are no points to process."};
inline constexpr ResourceText LwNoFigures{2006, "No figures were made."};
inline constexpr ResourceText LwUnknownStatus{1411, "Unknown linework problem."};

inline constexpr ResourceText LwParseError{1408, "The description cannot be read."};
// This covers a code in the wrong place as well as a wrong value, while LwInvalidParameter blames
// the value alone.
inline constexpr ResourceText LwInvalidCommand{1381, "The code cannot be used here, or its value is wrong."};
inline constexpr ResourceText LwInvalidParameter{1407, "The value of the code is wrong."};
inline constexpr ResourceText LwFigureNotOpen{9610, "The code names no figure that is open."};
inline constexpr ResourceText LwUnusedOnCircle{9646, "A circle of one shot has no use for the code."};
inline constexpr ResourceText LwBesideCircle{
    9647,
    "Only the circle of that name is drawn at this shot; the figure of the one shot beside it, which holds the code, "
    "needs at least two points."};
inline constexpr ResourceText LwOutputError{1410, "The figure cannot be written."};

inline constexpr ResourceText LwCurveError{1391, "The curves of the figure cannot be built."};
inline constexpr ResourceText LwUnmatchedEndCurve{1390, "A curve ends here that was not begun."};
inline constexpr ResourceText LwUnmatchedBeginCurve{1383, "A curve begins here that is not ended."};
inline constexpr ResourceText LwNoFillet{1382, "No arc through this point is tangent to the legs on both sides."};
inline constexpr ResourceText LwNoArcAfterSegment{1385, "No arc to this point is tangent to the leg before it."};
inline constexpr ResourceText LwNoArcBeforeSegment{1386, "No arc from this point is tangent to the leg after it."};
inline constexpr ResourceText LwNoStraightNeighbour{1384, "A curve of one point needs a straight leg next to it."};
inline constexpr ResourceText LwNoTwoPointCurve{1389, "A curve of two points needs straight legs next to it."};
// Three points fix a circle only when they are distinct and not in one line, so both cases share
// this message.
inline constexpr ResourceText LwNoThreePointArc{1388, "The three points of the curve lie in a line or coincide."};
inline constexpr ResourceText LwCurveFitFailed{1387, "No smooth curve fits the points; two of them may coincide."};

inline constexpr ResourceText LwTooFewVertices{1398, "A figure needs at least two points."};
// This text promises no substitute, unlike the five about arcs below, which name a chord.
inline constexpr ResourceText LwOffsetLinesMiss{1402, "The offsets of two straight legs do not meet."};
inline constexpr ResourceText LwOffsetLineMissesArc{
    1401, "The offset of a straight leg misses that of the arc after it; the chord is used."};
inline constexpr ResourceText LwOffsetArcMissesLine{
    1400, "The offset of an arc misses that of the straight leg after it; the chord is used."};
inline constexpr ResourceText LwOffsetArcsMiss{1399, "The offsets of two arcs do not meet; a chord is used."};
// Offsetting towards the centre shortens the radius: with a radius of 10 and an offset of 12 it
// would be -2, so no parallel arc exists and the chord takes its place.
inline constexpr ResourceText LwOffsetExceedsRadius{
    1397, "The offset is wider than the radius of the arc; the chord is used."};
inline constexpr ResourceText LwOffsetVariesOnArc{1404, "The offset changes along an arc; the chord is used."};
inline constexpr ResourceText LwOffsetLegHasNoLength{1403, "Two neighbouring points of the offset figure coincide."};
// The last slot takes a phrase for what is allowed, such as CodeSetDelimiterTakes, which makes the
// sentence end "where it takes one character, so that linework cannot run with it".
inline constexpr ResourceText CodeSetFieldRefused{
    9476, "%1: the code set %2 holds \"%3\" in %4, where it takes %5, so that linework cannot run with it"};
inline constexpr ResourceText CodeSetDelimiterTakes{9477, "one character"};

}  // namespace qorv::Text
