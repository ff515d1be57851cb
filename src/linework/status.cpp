/*
 * Turns a linework status into its message in two steps: a switch picks the text resource, and
 * loadText fetches the string. The choice depends on the status alone, and this code keeps nothing
 * between calls. Only the message function is visible outside; the switch is local to it.
 */
#include "linework/status.h"

#include "texts/linework.h"

namespace qorv {
namespace {

// Matches whole values and ignores how the numbers are grouped: 0x80030 gives the fillet text,
// while 0x80035, which has no enumerator, gives the unknown-status text and not that of CurveError
// at 0x80000.
ResourceText textOf(LwStatus status) {
    switch (status) {
    case LwStatus::Ok: return Text::LwOk;
    case LwStatus::Failed: return Text::LwFailed;
    case LwStatus::NotHandled: return Text::LwNotHandled;
    case LwStatus::Unavailable: return Text::LwUnavailable;
    case LwStatus::InvalidInput: return Text::LwInvalidInput;
    case LwStatus::NoMorePoints: return Text::LwNoMorePoints;
    case LwStatus::NotFound: return Text::LwNotFound;
    case LwStatus::FileError: return Text::LwFileError;
    case LwStatus::ForeignFile: return Text::LwForeignFile;
    case LwStatus::NoPoints: return Text::LwNoPoints;
    case LwStatus::NoFigures: return Text::LwNoFigures;
    case LwStatus::ParseError: return Text::LwParseError;
    case LwStatus::InvalidCommand: return Text::LwInvalidCommand;
    case LwStatus::InvalidParameter: return Text::LwInvalidParameter;
    case LwStatus::FigureNotOpen: return Text::LwFigureNotOpen;
    case LwStatus::UnusedOnCircle: return Text::LwUnusedOnCircle;
    case LwStatus::BesideCircle: return Text::LwBesideCircle;
    case LwStatus::CurveError: return Text::LwCurveError;
    case LwStatus::UnmatchedEndCurve: return Text::LwUnmatchedEndCurve;
    case LwStatus::UnmatchedBeginCurve: return Text::LwUnmatchedBeginCurve;
    case LwStatus::NoFillet: return Text::LwNoFillet;
    case LwStatus::NoArcAfterSegment: return Text::LwNoArcAfterSegment;
    case LwStatus::NoArcBeforeSegment: return Text::LwNoArcBeforeSegment;
    case LwStatus::NoStraightNeighbour: return Text::LwNoStraightNeighbour;
    case LwStatus::NoTwoPointCurve: return Text::LwNoTwoPointCurve;
    case LwStatus::NoThreePointArc: return Text::LwNoThreePointArc;
    case LwStatus::CurveFitFailed: return Text::LwCurveFitFailed;
    case LwStatus::TooFewVertices: return Text::LwTooFewVertices;
    case LwStatus::OffsetLinesMiss: return Text::LwOffsetLinesMiss;
    case LwStatus::OffsetLineMissesArc: return Text::LwOffsetLineMissesArc;
    case LwStatus::OffsetArcMissesLine: return Text::LwOffsetArcMissesLine;
    case LwStatus::OffsetArcsMiss: return Text::LwOffsetArcsMiss;
    case LwStatus::OffsetExceedsRadius: return Text::LwOffsetExceedsRadius;
    case LwStatus::OffsetVariesOnArc: return Text::LwOffsetVariesOnArc;
    case LwStatus::OffsetLegHasNoLength: return Text::LwOffsetLegHasNoLength;
    case LwStatus::OutputError: return Text::LwOutputError;
    // With a default present, compilers usually do not warn about an enumerator that has no case,
    // so a new status needs its line added here by hand.
    default: return Text::LwUnknownStatus;
    }
}

}  // namespace

// Ok has a message too, so a caller that wants silence on success must test for it first.
std::string lineworkEventMessage(LwStatus status) {
    return loadText(textOf(status));
}

}  // namespace qorv
