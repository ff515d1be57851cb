#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/flags.h"

namespace qorv::SvDx {

/// Codes 0 to 3 are reserved: nothing raises them.
enum class DxError : std::uint32_t {
    ValueMissing = 4,
    ValueMalformed = 5,
    ContentInvalid = 6,
    Dom = 7,
    Parse = 8,
    File = 9,
    Library = 10,
    HeaderUnreadable = 11,
    WrongElement = 12,
    NewerVersion = 13,
};

/// Empty for an unknown code.
std::string exchangeErrorText(DxError code);

/// A problem met in an exchange. None leaves the operation that runs the exchange.
struct DxException {
    /// The element, attribute or file concerned.
    std::string name;
    DxError code;
    /// A line, a code of the XML library or a version; 0 when there is none.
    std::uint32_t detail = 0;
    std::string message = {};
};

/// What a handler wants done with an item. `actCancel` is also thrown, to end a whole exchange.
enum class Action : std::uint32_t {
    actCancel = 0,
    actImport = 16,
    actRename = 32,
    actSkip = 64,
    actContinue = 128,
    actImportAsNew = 256,
};

using Answer = Flags<Action>;

/// Passes the answer on, unless it cancels.
inline Answer unlessCancelled(Answer answer) {
    if (answer.empty()) throw Action{Action::actCancel};
    return answer;
}

enum class Severity { Warning, Error };

/// Is told of each problem, and answers whether the exchange goes on without the element concerned.
class DxEventHandler {
public:
    virtual ~DxEventHandler() = default;

    /// Both report the problem as a message and answer with their flag.
    virtual bool onError(const DxException& problem);
    virtual bool onWarning(const DxException& problem);

    bool onProblem(Severity severity, const DxException& problem) {
        return severity == Severity::Error ? onError(problem) : onWarning(problem);
    }

    bool continueOnError = false;
    bool continueOnWarning = false;
};

class DxEventSource {
public:
    explicit DxEventSource(DxEventHandler* handler) : handler_(handler) {}

    /// May be null.
    DxEventHandler* getEventHandler() const { return handler_; }
    /// Returns the one before.
    DxEventHandler* setEventHandler(DxEventHandler* handler) { return std::exchange(handler_, handler); }

    /// Runs `work`, and gives false when it threw a `DxException`. The handler hears of that, and may cancel instead.
    bool attempt(Severity severity, const auto& work) const {
        try {
            work();
            return true;
        } catch (const DxException& problem) {
            if (handler_ && !handler_->onProblem(severity, problem)) throw Action{Action::actCancel};
            return false;
        }
    }

private:
    DxEventHandler* handler_;
};

}  // namespace qorv::SvDx
