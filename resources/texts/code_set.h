/*
 * Gives the short codes that a new linework code set starts with, one constant for each code. All
 * of them differ from one another, and an added code has to differ too, or two operations would
 * answer to the same word.
 */
#pragma once

#include "base/resource_text.h"

// The vocabulary of a new linework code set.
namespace qorv::Text {

inline constexpr ResourceText KeywordBegin{1361, "B"};
inline constexpr ResourceText KeywordContinue{1366, "CONT"};
// E also begins EXT, and C begins CONT, CP, CB, CE, CI and CV, so a match on the first letters
// alone would be ambiguous.
inline constexpr ResourceText KeywordEnd{1367, "E"};
inline constexpr ResourceText KeywordClose{1364, "C"};
inline constexpr ResourceText KeywordHOffset{1371, "HO"};
inline constexpr ResourceText KeywordVOffset{1377, "VO"};
inline constexpr ResourceText KeywordStopOffset{1376, "STOP"};
inline constexpr ResourceText KeywordRecallPoint{1373, "RP"};
inline constexpr ResourceText KeywordConnectPoint{1365, "CP"};
inline constexpr ResourceText KeywordRectangle{1374, "RE"};
inline constexpr ResourceText KeywordRightTurn{1375, "RT"};
inline constexpr ResourceText KeywordExtend{1369, "EXT"};
inline constexpr ResourceText KeywordBeginCurve{1362, "CB"};
inline constexpr ResourceText KeywordEndCurve{1368, "CE"};
inline constexpr ResourceText KeywordCircle{1363, "CI"};
inline constexpr ResourceText KeywordPointOnCurve{1372, "CV"};
inline constexpr ResourceText FieldCodeEscape{1370, "/"};

}  // namespace qorv::Text
