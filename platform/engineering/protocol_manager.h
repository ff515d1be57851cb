#pragma once

#include <memory>
#include <utility>

#include "drawing/runtime_class.h"

namespace qorv {

/// Lets an `Extension` answer `Protocol` for `Class` between `attach` and `detach`.
template <class Protocol, class Extension, class Class>
class QorvProtocolExtensionManagerT {
public:
    /// Does nothing unless both classes are registered.
    void attach() {
        if (attached_ || !findClass(Class::desc().name()) || !findClass(Protocol::desc().name())) return;
        setProtocolExtension(Class::desc(), Protocol::desc(), std::make_unique<Extension>());
        attached_ = true;
    }

    void detach() {
        if (std::exchange(attached_, false)) setProtocolExtension(Class::desc(), Protocol::desc(), nullptr);
    }

private:
    bool attached_ = false;
};

}  // namespace qorv
