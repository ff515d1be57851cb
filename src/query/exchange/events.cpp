/*
 * Reports exchange problems to the user and answers whether the exchange goes on, as the handler's
 * two flags say.
 */
#include "query/exchange/events.h"

#include <array>

#include "base/messages.h"
#include "base/text.h"
#include "texts/queries.h"

namespace qorv::SvDx {
namespace {

// The message level follows `goesOn`, not the kind of problem: an error that the handler lets pass
// is shown as a warning. Trimming removes what an empty message leaves at the end.
bool report(ResourceFormat<4> text, const DxException& problem, bool goesOn) {
    reportMessage(
        goesOn ? MessageLevel::Warning : MessageLevel::Error, loadText(Text::ExchangeCaption),
        trimRight(format(text, exchangeErrorText(problem.code), problem.name, problem.detail, problem.message)));
    return goesOn;
}

}  // namespace

std::string exchangeErrorText(DxError code) {
    using namespace Text;
    // Indexed by the value of `DxError`, so the order must match that enumeration. With 14 texts,
    // code 13 gives the last, and 14 gives an empty string.
    static constexpr std::array kTexts{ExchangeNoError,        ExchangeUnknownError, ExchangeNotSupported,
                                       ExchangeOutOfMemory,    ExchangeValueMissing, ExchangeValueMalformed,
                                       ExchangeContentInvalid, ExchangeDomError,     ExchangeParseError,
                                       ExchangeFileError,      ExchangeLibraryError, ExchangeHeaderUnreadable,
                                       ExchangeWrongElement,   ExchangeNewerVersion};
    return toUnderlying(code) < kTexts.size() ? loadText(kTexts[toUnderlying(code)]) : std::string();
}

bool DxEventHandler::onError(const DxException& problem) {
    return report(Text::ExchangeError, problem, continueOnError);
}

bool DxEventHandler::onWarning(const DxException& problem) {
    return report(Text::ExchangeWarning, problem, continueOnWarning);
}

}  // namespace qorv::SvDx
