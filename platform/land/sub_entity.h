#pragma once

#include <string>

namespace qorv {

/// One selectable piece of an entity.
class QorvSubEntity {
public:
    virtual ~QorvSubEntity() = default;

    /// What the user is told of it; empty when it has no name of its own.
    virtual std::string name() const { return {}; }
};

}  // namespace qorv
