// Series after an exact argument reduction. Compiled with -ffp-contract=off (see the build rules): a
// fused multiply-add would round differently from a build without one.
#include "Engine/Base/SteadyMath.h"

#include <cmath>
#include <limits>

namespace Engine::Steady {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;
constexpr double SIXTH_PI = 0.5235987755982989;
constexpr double TWO_OVER_PI = 0.6366197723675814;
// pi / 2 in three parts, the first two with 33 bits, so that k times each is exact for |k| < 2^20.
constexpr double HALF_PI_1 = 0x1.921fb544p+0;
constexpr double HALF_PI_2 = 0x1.0b4611a6p-34;
constexpr double HALF_PI_3 = 0x1.3198a2e037073p-69;
// ln 2 in two parts, the first with 32 bits, so that k times it is exact for every exponent.
constexpr double LN2_1 = 0x1.62e42ffp-1;
constexpr double LN2_2 = -4.2009150726810846e-11;
constexpr double LOG2_E = 1.4426950408889634;
constexpr double SQRT3 = 1.7320508075688772;
constexpr double TAN_TWELFTH_PI = 0.2679491924311227;

constexpr double Factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

// sin r and cos r for |r| <= pi / 4, by their Taylor series to r^17 and r^16 (the next terms are below
// 1e-17 of the result).
double SinSeries(double r) {
    const double z = r * r;
    double sum = 1 / Factorial(17);
    for (int n = 15; n >= 3; n -= 2)
        sum = ((n / 2) % 2 == 0 ? 1 : -1) / Factorial(n) + z * sum;
    return r + r * z * sum;
}

double CosSeries(double r) {
    const double z = r * r;
    double sum = 1 / Factorial(16);
    for (int n = 14; n >= 2; n -= 2)
        sum = ((n / 2) % 2 == 0 ? 1 : -1) / Factorial(n) + z * sum;
    return 1 + z * sum;
}

// x = k pi/2 + r with |r| <= pi/4 (a little more for |x| beyond 2^20 pi/2, still the same bits).
struct Reduced {
    long long quarter; // k mod 4
    double r;
};

Reduced Reduce(double x) {
    const double k = std::floor(x * TWO_OVER_PI + 0.5);
    const double r = ((x - k * HALF_PI_1) - k * HALF_PI_2) - k * HALF_PI_3;
    const double quarter = k - 4 * std::floor(k / 4);
    return {static_cast<long long>(quarter), r};
}

// sin(k pi/2 + r) for k mod 4 = quarter % 4 and |r| <= pi/4.
double SinOfQuarter(long long quarter, double r) {
    switch (quarter % 4) {
    case 0:
        return SinSeries(r);
    case 1:
        return CosSeries(r);
    case 2:
        return -SinSeries(r);
    default:
        return -CosSeries(r);
    }
}

// atan a for 0 <= a <= 1: a past tan(pi/12) is moved below it by atan a = pi/6 + atan((a sqrt3 - 1) / (a +
// sqrt3)), then the series to a^29 (the next term is below 1e-19).
double AtanUpToOne(double a) {
    double offset = 0;
    if (a > TAN_TWELFTH_PI) {
        a = (a * SQRT3 - 1) / (a + SQRT3);
        offset = SIXTH_PI;
    }
    const double z = a * a;
    double sum = -1.0 / 29;
    for (int n = 27; n >= 3; n -= 2)
        sum = ((n / 2) % 2 == 1 ? 1.0 : -1.0) / n + z * sum;
    return offset + (a - a * z * sum);
}

double Atan(double x) {
    if (std::isnan(x))
        return x;
    const double a = std::fabs(x);
    const double angle = a > 1 ? HALF_PI - AtanUpToOne(1 / a) : AtanUpToOne(a);
    return std::copysign(angle, x);
}

} // namespace

double Sin(double x) {
    if (!std::isfinite(x))
        return NOT_A_NUMBER;
    const Reduced reduced = Reduce(x);
    return SinOfQuarter(reduced.quarter, reduced.r);
}

double Cos(double x) {
    if (!std::isfinite(x))
        return NOT_A_NUMBER;
    const Reduced reduced = Reduce(x);
    return SinOfQuarter(reduced.quarter + 1, reduced.r); // cos x = sin(x + pi/2)
}

double Tan(double x) {
    if (!std::isfinite(x))
        return NOT_A_NUMBER;
    const Reduced reduced = Reduce(x);
    const double s = SinSeries(reduced.r), c = CosSeries(reduced.r);
    return reduced.quarter % 2 == 0 ? s / c : -c / s;
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y))
        return NOT_A_NUMBER;
    if (std::isinf(x) && std::isinf(y))
        return std::copysign(x > 0 ? PI / 4 : 3 * PI / 4, y);
    if (x == 0) {
        if (y == 0)
            return std::copysign(std::signbit(x) ? PI : 0.0, y);
        return std::copysign(HALF_PI, y);
    }
    const double angle = Atan(y / x);
    if (x > 0)
        return angle;
    return std::signbit(y) ? angle - PI : angle + PI;
}

double Asin(double x) {
    return Atan2(x, std::sqrt((1 - x) * (1 + x))); // NaN past +-1, as the square root is
}

double Acos(double x) {
    return Atan2(std::sqrt((1 - x) * (1 + x)), x);
}

// e^x = 2^k e^r with |r| <= ln2 / 2, the series to r^14 (the next term is below 1e-18).
double Exp(double x) {
    if (std::isnan(x))
        return x;
    if (x > 709.8)
        return std::numeric_limits<double>::infinity();
    if (x < -745.2)
        return 0;
    const double k = std::floor(x * LOG2_E + 0.5);
    const double r = (x - k * LN2_1) - k * LN2_2;
    double sum = 1 / Factorial(14);
    for (int n = 13; n >= 1; --n)
        sum = 1 / Factorial(n) + r * sum;
    return std::ldexp(1 + r * sum, static_cast<int>(k));
}

// ln x = e ln2 + ln m with m in [sqrt(1/2), sqrt 2), ln m = 2 atanh f with f = (m - 1) / (m + 1), |f| <=
// 0.172, the series to f^25 (the next term is below 1e-19).
double Log(double x) {
    if (std::isnan(x) || x < 0)
        return NOT_A_NUMBER;
    if (x == 0)
        return -std::numeric_limits<double>::infinity();
    if (std::isinf(x))
        return x;
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < 0.7071067811865476) {
        m *= 2;
        --e;
    }
    const double f = (m - 1) / (m + 1), z = f * f;
    double sum = 1.0 / 25;
    for (int n = 23; n >= 3; n -= 2)
        sum = 1.0 / n + z * sum;
    const double lnM = 2 * f + 2 * f * z * sum;
    return e * LN2_1 + (e * LN2_2 + lnM);
}

double Pow(double base, double exponent) {
    if (exponent == 0 || base == 1)
        return 1;
    if (std::isnan(base) || std::isnan(exponent))
        return NOT_A_NUMBER;
    const bool whole = std::floor(exponent) == exponent;
    const bool odd = whole && std::fabs(exponent) < 9007199254740992.0 && std::fmod(exponent, 2) != 0;
    if (base == 0)
        return exponent > 0 ? (odd ? base : 0.0) : (odd ? 1 / base : std::numeric_limits<double>::infinity());
    if (base < 0) {
        if (!whole)
            return NOT_A_NUMBER;
        const double magnitude = Pow(-base, exponent);
        return odd ? -magnitude : magnitude;
    }
    return Exp(exponent * Log(base));
}

} // namespace Engine::Steady
