// Angles, powers and logarithms that every build computes to the same bits. The C library's sin, cos,
// tan, atan2, asin, acos, exp, log and pow differ in their last bits from one library to another (the
// desktop's and the browser's do, for most of them): a seeded run that turns, aims or eases through them
// parts ways between builds after a few frames. These use only additions, multiplications, divisions
// and square roots, which IEEE arithmetic rounds alike everywhere, and are as close as the C library's
// (a few units in the last place of a double, a power of a large exponent up to 16; a float's is rounded
// from its double).
#pragma once

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Engine::Steady {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Atan2(double y, double x);
double Asin(double x);
double Acos(double x);
double Exp(double x);
double Log(double x);
double Pow(double base, double exponent);

inline float Sin(float x) {
    return static_cast<float>(Sin(static_cast<double>(x)));
}
inline float Cos(float x) {
    return static_cast<float>(Cos(static_cast<double>(x)));
}
inline float Tan(float x) {
    return static_cast<float>(Tan(static_cast<double>(x)));
}
inline float Atan2(float y, float x) {
    return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Asin(float x) {
    return static_cast<float>(Asin(static_cast<double>(x)));
}
inline float Acos(float x) {
    return static_cast<float>(Acos(static_cast<double>(x)));
}
inline float Exp(float x) {
    return static_cast<float>(Exp(static_cast<double>(x)));
}
inline float Pow(float base, float exponent) {
    return static_cast<float>(Pow(static_cast<double>(base), static_cast<double>(exponent)));
}
// The float's square roots of sums of squares, in double (exact products, one rounding of the sum).
inline float Hypot(float x, float y) {
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// A turn of `angle` radians about the unit `axis`, as glm::angleAxis makes it.
template <typename T, glm::qualifier Q> glm::qua<T, Q> AngleAxis(T angle, const glm::vec<3, T, Q>& axis) {
    const T half = angle * static_cast<T>(0.5);
    return glm::qua<T, Q>(Cos(half), axis * Sin(half));
}

} // namespace Engine::Steady
