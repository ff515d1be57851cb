/*
 * Folds repeated measurements into one agreed value, testing each against it first.
 */
#include "network/tolerances.h"

#include "project/util/angles.h"

namespace qorv {

void AgreedValue::add(double value) {
    if (isUnset(mean_)) {
        mean_ = value;
    } else if (isSet(value) && !compare(value).isError) {
        // Azimuths move along the shorter arc: in degrees, 359 and 3 differ by 4 and give 361,
        // where plain averaging would give 181.
        mean_ =
            quantity_ == Quantity::Azimuth ? mean_ + normalizeAngleSignedPi(value - mean_) / 2 : (mean_ + value) / 2;
    }
}

Deviation AgreedValue::compare(double value) const {
    if (isUnset(mean_) || isUnset(value)) return {};
    const double difference = quantity_ == Quantity::Azimuth ? normalizeAngleSignedPi(value - mean_) : value - mean_;
    return Deviation::of(std::abs(difference), tolerance_);
}

}  // namespace qorv
