#pragma once

#include <cmath>

#include "project/util/unset.h"

namespace qorv {

/// How far a shot lies from earlier ones in one respect. Unset when there was nothing to compare.
struct Deviation {
    double value = kSvUnsetValue;
    bool isError = false;

    static Deviation of(double value, double tolerance) { return {value, value > std::abs(tolerance)}; }
};

struct ToleranceResults {
    Deviation coordinates;
    Deviation distance;
    Deviation angle;
    Deviation elevation;
};

/// What earlier measurements of one quantity agree on. Each further one within the tolerance moves it halfway to
/// itself; outliers and unset values are passed over.
class AgreedValue {
public:
    enum class Quantity { Length, Azimuth };

    AgreedValue(Quantity quantity, double tolerance) : quantity_(quantity), tolerance_(tolerance) {}

    void add(double value);
    Deviation compare(double value) const;

private:
    Quantity quantity_;
    double tolerance_;
    double mean_ = kSvUnsetValue;
};

}  // namespace qorv
