/*
 * Words the messages of an import, most of which say what was left out and why. Several are
 * fragments meant to be put into another text, so their grammar has to fit the sentence that
 * receives them.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText LeftOut{1448, "%1 was left out: %2"};
inline constexpr ResourceText LogImporting{1519, "Import %1, \"%2\", from %3"};
// The file is the last argument though it is read first: line, value, file.
inline constexpr ResourceText KvnBadField{1263, "%3, line %1 was left out: it has \"%2\" where a number belongs"};
inline constexpr ResourceText KvnUnknownCode{1271, "%4, line %1: point %2 has the code %3, which is in no code table"};

inline constexpr ResourceText FileLine{3100, "%1, line %2"};
inline constexpr ResourceText OutsideZone{3101, "its position cannot be expressed in the project's zone"};
inline constexpr ResourceText PointNotWritten{3102, "its point could not be stored"};
inline constexpr ResourceText PointNotNumbered{3103, "its point cannot be given a number; is the offset too large?"};
// The limit is 2 to the power 29, less 1, and is spelled out in the text, so it has to change
// together with the numbering range.
inline constexpr ResourceText NoFreePointNumber{
    9611, "no number is free for its point: each from 1 to 536870911 is taken, or given by another line"};
inline constexpr ResourceText CodeTableUnreadable{3104, "the code table cannot be read"};
inline constexpr ResourceText SavingImportedPoints{3105, "Saving the groups of %1 points"};
// The reason follows "it is", which suits NotANumber, NotAWholeNumber and NotATruth. HoldsNul has
// its own "it holds" and would not fit.
inline constexpr ResourceText ValueLeftOut{9642, "%1: the %2 \"%3\" was left out: it is %4"};
inline constexpr ResourceText NotANumber{9643, "not a number"};
inline constexpr ResourceText NotAWholeNumber{9644, "not a whole number of 32 bits"};
inline constexpr ResourceText NotATruth{9645, "neither yes nor no"};
inline constexpr ResourceText HoldsNul{3120, "it holds a NUL byte, which is not text"};
inline constexpr ResourceText ReadAsWindows1252{
    9612,
    "%1 holds a byte that is not UTF-8, as the mark at the start of the file says it is, so the whole file is "
    "read as Windows-1252; save it as UTF-8 to keep its letters"};

}  // namespace qorv::Text
