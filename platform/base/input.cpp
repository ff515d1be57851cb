/*
 * Holds the Escape key's state and the host's dispatcher for the whole process.
 */
#include "base/input.h"

#include <atomic>

namespace qorv {
namespace {

std::atomic<bool> escapeKeyDown = false;
std::function<bool()> messageDispatcher;

}  // namespace

void setEscapeKeyDown(bool down) {
    escapeKeyDown = down;
}
bool isEscapeKeyDown() {
    return escapeKeyDown;
}

void setMessageDispatcher(std::function<bool()> dispatcher) {
    messageDispatcher = std::move(dispatcher);
}
bool dispatchWaitingMessage() {
    // Without a dispatcher this is false, as if no message waited.
    return messageDispatcher && messageDispatcher();
}

}  // namespace qorv
