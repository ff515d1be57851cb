/*
 * Gives a new code set its default vocabulary and tells whether a text can serve as delimiter.
 * Keywords and escape are loaded as texts here, while the blank delimiter and the switches come
 * from the member initializers of the class.
 */
#include "linework/code_definition.h"

#include "base/text.h"
#include "texts/code_set.h"

namespace qorv {

QorvSvLwCodeDefinition::QorvSvLwCodeDefinition() : fieldCodeEscape_(loadText(Text::FieldCodeEscape)) {
    setBeginKeyword(loadText(Text::KeywordBegin));
    setContinueKeyword(loadText(Text::KeywordContinue));
    setEndKeyword(loadText(Text::KeywordEnd));
    setCloseKeyword(loadText(Text::KeywordClose));
    setHOffsetKeyword(loadText(Text::KeywordHOffset));
    setVOffsetKeyword(loadText(Text::KeywordVOffset));
    setStopOffsetKeyword(loadText(Text::KeywordStopOffset));
    setRecallPointKeyword(loadText(Text::KeywordRecallPoint));
    setConnectPointKeyword(loadText(Text::KeywordConnectPoint));
    setRectangleKeyword(loadText(Text::KeywordRectangle));
    setRightTurnKeyword(loadText(Text::KeywordRightTurn));
    setExtendKeyword(loadText(Text::KeywordExtend));
    setBeginCurveKeyword(loadText(Text::KeywordBeginCurve));
    setEndCurveKeyword(loadText(Text::KeywordEndCurve));
    setCircleKeyword(loadText(Text::KeywordCircle));
    setPointOnCurveKeyword(loadText(Text::KeywordPointOnCurve));
}

// An empty text fails, and so does "::" with its two characters. setDelimiter does not call this,
// so a caller that cares must ask first.
bool QorvSvLwCodeDefinition::isDelimiter(std::string_view text) {
    return characterCount(text) == 1;
}

}  // namespace qorv
