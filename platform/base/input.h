#pragma once

#include <functional>

// The user's input while long work runs.

namespace qorv {

/// May be called from any thread.
void setEscapeKeyDown(bool down);
bool isEscapeKeyDown();

/// A host with windows gives the function that dispatches one waiting message and says whether there was one.
void setMessageDispatcher(std::function<bool()> dispatcher);
bool dispatchWaitingMessage();

}  // namespace qorv
