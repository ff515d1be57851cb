#pragma once

#include "engineering/application.h"

namespace qorv {

/// Tells the user interface whether the host's editor is in the middle of an interactive sequence.
class QorvSvEdInputContextReactor : public QorvEdInputContextReactor {
public:
    void onSequenceBegin() override { inProgress_ = true; }
    void onSequenceEnd() override { inProgress_ = false; }

    bool isInProgress() const { return inProgress_; }

private:
    bool inProgress_ = false;
};

}  // namespace qorv
