#pragma once
// A turn about the vertical axis, in degrees, the way the figure builders
// take a facing. The unit is written where the value is passed
// (Build::human(…, Degrees(226))), and a turn held in radians has to say so
// (Degrees::of_radians(yaw)): a bare number does not compile, so a radian
// value cannot slip into a builder that reads degrees.
struct Degrees {
    double value = 0.0;

    constexpr Degrees() = default;
    explicit constexpr Degrees(double deg) : value(deg) {}
    static constexpr Degrees of_radians(double rad) { return Degrees(rad * 180.0 / PI); }
    constexpr double radians() const { return value * PI / 180.0; }

    static constexpr double PI = 3.14159265358979323846;
};
