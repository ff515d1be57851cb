#pragma once

#include <cstdint>

#include "base/guid.h"

namespace qorv {

enum class SurveyEntityKind { Figure, Network };

/// What ties an entity to the survey record that it shows.
class SurveyRecordLink {
public:
    virtual SurveyEntityKind entityKind() const = 0;
    virtual Guid getProjectGuid() const = 0;
    /// The id of the figure or the network.
    virtual std::uint32_t linkedRecordId() const = 0;

protected:
    ~SurveyRecordLink() = default;
};

}  // namespace qorv
