/*
 * Computes a tyre's force factor from slip in straight segments, with the order of the branches
 * guarding each division.
 */
#include "platform/physics/friction_curve.h"

#include <cmath>

namespace triform {

float FrictionCurve::evaluate(float slip) const {
    const float s = std::fabs(slip);
    float factor;
    if (s <= 0.0f) {
        factor = 0.0f;
    } else if (s < extremumSlip) {
        factor = extremumValue * s / extremumSlip;
    } else if (s < asymptoteSlip) {
        // Slip is at least extremumSlip and below asymptoteSlip here, so the divisor is positive.
        // With forward(), slip 0.6 gives t 0.5 and factor 0.75.
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        factor = extremumValue + (asymptoteValue - extremumValue) * t;
    } else if (asymptoteSlip <= extremumSlip && s <= extremumSlip) {
        factor = extremumValue;  // the extremum itself, before the second step
    } else {
        factor = asymptoteValue;
    }
    return factor * stiffness;
}

float FrictionCurve::initialSlope() const {
    return extremumSlip > 0.0f ? stiffness * extremumValue / extremumSlip : 0.0f;
}

}  // namespace triform
