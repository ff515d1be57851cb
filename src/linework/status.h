#pragma once

#include <cstdint>
#include <string>

namespace qorv {

/// The outcome of a linework operation, or a problem met in a figure. These are not `QorvSvStatus` numbers.
enum class [[nodiscard]] LwStatus : std::uint32_t{
    Ok = 0,
    Failed = 1,
    NotHandled = 2,
    /// Nothing to work on; above all, a point that a code refers to does not exist.
    Unavailable = 3,
    /// A missing component, an unusable argument, or a call in the wrong state.
    InvalidInput = 4,
    NoMorePoints = 5,
    NotFound = 6,
    FileError = 7,
    ForeignFile = 8,
    NoPoints = 9,
    NoFigures = 10,
    FileLocked = 11,

    ParseError = 0x20000,
    InvalidCommand = 0x40000,
    InvalidParameter = 0x40010,
    /// A code whose figure is not open, and may not begin there.
    FigureNotOpen = 0x40020,
    /// A code that a circle of one shot, which has no legs, has no use for.
    UnusedOnCircle = 0x40030,
    /// A code on a figure of one shot, which is not drawn, beside the circle of its name, which is.
    BesideCircle = 0x40040,

    CurveError = 0x80000,
    UnmatchedEndCurve = 0x80010,
    UnmatchedBeginCurve = 0x80020,
    NoFillet = 0x80030,
    NoArcAfterSegment = 0x80040,
    NoArcBeforeSegment = 0x80050,
    NoStraightNeighbour = 0x80060,
    NoTwoPointCurve = 0x80070,
    NoThreePointArc = 0x80080,
    CurveFitFailed = 0x80090,

    TooFewVertices = 0x100000,
    OffsetLinesMiss = 0x1000a0,
    OffsetLineMissesArc = 0x1000b0,
    OffsetArcMissesLine = 0x1000c0,
    OffsetArcsMiss = 0x1000d0,
    OffsetExceedsRadius = 0x1000e0,
    OffsetVariesOnArc = 0x1000f0,
    OffsetLegHasNoLength = 0x100100,

    OutputError = 0x200000,
};

/// What `status` means, in a surveyor's words.
std::string lineworkEventMessage(LwStatus status);

}  // namespace qorv
