/*
 * Checks the Engine::Steady math functions at three levels of strictness: a small relative error
 * against the C library over wide ranges, fixed answers at special arguments, and exact equality
 * with recorded results. Each test is a table of named rows and a loop over it, and the row's name
 * goes into the failure message. The sweeps call their functions inside the loop, while the other
 * two tables hold results computed as the table is built.
 */
#include "Engine/Base/SteadyMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using Engine::Steady::Acos;
using Engine::Steady::Asin;
using Engine::Steady::Atan2;
using Engine::Steady::Cos;
using Engine::Steady::Exp;
using Engine::Steady::Log;
using Engine::Steady::Pow;
using Engine::Steady::Sin;
using Engine::Steady::Tan;

// One row of the comparison: a function of a single variable, so a function of two arguments has
// one of them fixed in the lambda. The limit defaults to 8 for rows that leave it out.
struct Sweep {
    const char* name;
    std::function<double(double)> steady, library;
    double from, to;
    double ulps = 8; // pow: e^(y ln x) carries ln x's rounding times y
};

// Within a few units in the last place (a power: within 16) of the C library's result over the ranges the
// game uses.
TEST(SteadyMathTest, AgreesWithTheCLibrary) {
    const Sweep sweeps[] = {
        {"sin", [](double x) { return Sin(x); }, [](double x) { return std::sin(x); }, -40, 40},
        {"cos", [](double x) { return Cos(x); }, [](double x) { return std::cos(x); }, -40, 40},
        {"sin far out", [](double x) { return Sin(x); }, [](double x) { return std::sin(x); }, -1e5, 1e5},
        {"tan", [](double x) { return Tan(x); }, [](double x) { return std::tan(x); }, -1.5, 1.5},
        {"atan2 (y, 0.7)", [](double y) { return Atan2(y, 0.7); },
         [](double y) { return std::atan2(y, 0.7); }, -30, 30},
        {"atan2 (0.3, x)", [](double x) { return Atan2(0.3, x); },
         [](double x) { return std::atan2(0.3, x); }, -30, 30},
        {"asin", [](double x) { return Asin(x); }, [](double x) { return std::asin(x); }, -1, 1},
        {"acos", [](double x) { return Acos(x); }, [](double x) { return std::acos(x); }, -1, 1},
        {"exp", [](double x) { return Exp(x); }, [](double x) { return std::exp(x); }, -700, 700},
        {"log", [](double x) { return Log(x); }, [](double x) { return std::log(x); }, 1e-6, 1e6},
        {"pow (0.75, e)", [](double e) { return Pow(0.75, e); }, [](double e) { return std::pow(0.75, e); },
         -50, 50, 16},
        {"pow (b, 2.4)", [](double b) { return Pow(b, 2.4); }, [](double b) { return std::pow(b, 2.4); },
         0.01, 100, 16},
    };
    constexpr int STEPS = 20011; // not a divisor of the ranges: the points fall everywhere in the periods
    for (const Sweep& sweep : sweeps) {
        double worst = 0, at = 0;
        for (int i = 0; i <= STEPS; ++i) {
            // Each point is computed from its index, so rounding doesn't pile up along the sweep.
            // The first sine row starts at -40 and advances by 80 / 20011, about 0.004.
            const double x = sweep.from + (sweep.to - sweep.from) * i / STEPS;
            const double expected = sweep.library(x);
            // The error is relative to the library's result. The floor prevents a division by
            // zero: acos ends at x = 1, where the expected value is 0.
            const double error =
                std::fabs(sweep.steady(x) - expected) / std::max(std::fabs(expected), DBL_MIN);
            if (error > worst) {
                worst = error;
                at = x;
            }
        }
        // The default limit is 8 * DBL_EPSILON, a relative error of about 1.8e-15.
        EXPECT_LT(worst, sweep.ulps * DBL_EPSILON) << sweep.name << " at " << at;
    }
}

TEST(SteadyMathTest, EdgesAreTheCLibrarys) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double PI = 3.141592653589793;
    struct Case {
        const char* name;
        double got, expected;
    };
    // The sign of a zero decides some rows: Pow(-0.0, -1.0) gives minus infinity, Pow(0.0, -1.0)
    // plus infinity. Keep the decimal point, since an integer -0 has no sign.
    const Case cases[] = {
        {"sin 0", Sin(0.0), 0},
        {"cos 0", Cos(0.0), 1},
        {"sin inf", Sin(INF), NaN},
        {"cos nan", Cos(NaN), NaN},
        {"atan2 (0, -0)", Atan2(0.0, -0.0), PI},
        {"atan2 (-0, -1)", Atan2(-0.0, -1.0), -PI},
        {"atan2 (-1, 0)", Atan2(-1.0, 0.0), -PI / 2},
        {"atan2 (inf, -inf)", Atan2(INF, -INF), 3 * PI / 4},
        {"atan2 (1, inf)", Atan2(1.0, INF), 0},
        {"asin 1", Asin(1.0), PI / 2},
        {"asin 1.5", Asin(1.5), NaN},
        {"acos -1", Acos(-1.0), PI},
        {"exp 0", Exp(0.0), 1},
        {"exp 1000", Exp(1000.0), INF},
        {"exp -1000", Exp(-1000.0), 0},
        {"log 1", Log(1.0), 0},
        {"log 0", Log(0.0), -INF},
        {"log -1", Log(-1.0), NaN},
        {"log inf", Log(INF), INF},
        {"pow (x, 0)", Pow(NaN, 0.0), 1},
        {"pow (-2, 3)", Pow(-2.0, 3.0), -8},
        {"pow (-2, 2)", Pow(-2.0, 2.0), 4},
        {"pow (-2, 0.5)", Pow(-2.0, 0.5), NaN},
        {"pow (0, -1)", Pow(0.0, -1.0), INF},
        {"pow (-0, -1)", Pow(-0.0, -1.0), -INF},
        {"pow (0, 2)", Pow(0.0, 2.0), 0},
    };
    // NaN equals nothing, not even itself, so it needs its own check, and an infinity must match
    // in sign. Finite results get a tolerance that grows only above 1: 4 epsilon for an expected
    // 0, 32 epsilon for -8.
    for (const Case& c : cases) {
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(c.got)) << c.name << ": " << c.got;
        else if (std::isinf(c.expected))
            EXPECT_EQ(c.got, c.expected) << c.name;
        else
            EXPECT_NEAR(c.got, c.expected, 4 * DBL_EPSILON * std::max(1.0, std::fabs(c.expected))) << c.name;
    }
}

// The bits every build makes (these are the browser build's too). A change here means the arithmetic is
// no longer rounded alike: a fused multiply-add crept in, or an operation's order changed.
TEST(SteadyMathTest, SameBitsInEveryBuild) {
    struct Case {
        const char* name;
        double got, expected;
    };
    // Hexadecimal literals give a binary value without decimal rounding; the number after p is a
    // power of two, so Exp(3.7) is about 1.264 * 2^5 = 40.45. The C library's results can't stand
    // in for these, as they may differ in the last places.
    const Case cases[] = {
        {"Sin(0.5)", Sin(0.5), 0x1.eaee8744b05fp-2},
        {"Cos(2.0)", Cos(2.0), -0x1.aa22657537205p-2},
        {"Tan(1.2)", Tan(1.2), 0x1.493c43acb164cp+1},
        {"Atan2(0.3, -0.7)", Atan2(0.3, -0.7), 0x1.5e4c36ca0118ap+1},
        {"Asin(0.9)", Asin(0.9), 0x1.1ea93705fa172p+0},
        {"Acos(-0.4)", Acos(-0.4), 0x1.fb78e047dfba5p+0},
        {"Exp(3.7)", Exp(3.7), 0x1.4394144eeec81p+5},
        {"Log(123.456)", Log(123.456), 0x1.343774f3e2362p+2},
        {"Pow(0.75, 1.0000001)", Pow(0.75, 1.0000001), 0x1.7fffff46a9888p-1},
        {"Sin(1e4)", Sin(1e4), -0x1.38f2fa75d9289p-2},
        {"Sin(2.5f)", static_cast<double>(Sin(2.5f)), 0x1.326afp-1},
    };
    // There is no tolerance here: a difference in the last bit fails.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

} // namespace
