#include "cli/failure.h"

#include "app/services.h"
#include "base/text.h"
#include "project/storage_guard.h"

namespace qorv::cli {

void check(QorvSvStatus status, std::string_view action) {
    if (succeeded(status)) return;
    const std::string sentence = QorvSv::getStatusMessage(status);
    const std::string_view reason = trimRight(sentence, ".");
    const std::string cause = takeStorageFailure();
    throw Failure("cannot {}: {}{}{}", action, toLower(characters(reason, 0, 1)), characters(reason, 1),
                  cause.empty() ? "" : " (" + cause + ")");
}

}  // namespace qorv::cli
