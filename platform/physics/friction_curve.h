#pragma once
// The two-segment tyre curve of a wheel collider: the force factor rises in a straight line from
// 0 at zero slip to the extremum value at the extremum slip, then runs straight to the asymptote
// value at the asymptote slip and stays there. Stiffness multiplies the whole curve. The factor
// times the wheel's load is the most force the tyre gives at that slip.

namespace triform {

struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    /// The engine's default curve along the wheel's rolling direction.
    static constexpr FrictionCurve forward() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
    /// The engine's default curve across the wheel.
    static constexpr FrictionCurve sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

    /// Force factor at `slip` (its sign is ignored). An extremum slip of 0 or less makes the
    /// first segment a step; an asymptote slip at or below the extremum slip a second step.
    float evaluate(float slip) const;
    /// Slope of the first segment: factor per unit of slip (0 when that segment is a step).
    float initialSlope() const;

    bool operator==(const FrictionCurve&) const = default;
};

}  // namespace triform
