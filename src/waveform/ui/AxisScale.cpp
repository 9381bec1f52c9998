// SPDX-License-Identifier: MIT
#include "waveform/ui/AxisScale.h"

#include <array>
#include <cmath>

namespace corvix {

namespace {

constexpr std::array<AxisScale::Prefix, 9> kPrefixes = {{
    {1e12, "p"},
    {1e9, "n"},
    {1e6, "\u00b5"},
    {1e3, "m"},
    {1, ""},
    {1e-3, "k"},
    {1e-6, "M"},
    {1e-9, "G"},
    {1e-12, "T"},
}};

}  // namespace

AxisScale::Prefix AxisScale::prefixFor(double magnitude) {
    for (const Prefix& prefix : kPrefixes) {
        if (magnitude * prefix.scale < 1000) {
            return prefix;
        }
    }
    return kPrefixes.back();
}

double AxisScale::tickStep(double span, int wanted) {
    double rough = span / wanted;
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    return 10 * power;
}

QString AxisScale::text(double value, const QString& unit) {
    // Below a pico-unit a value is a rounding residue of zero.
    Prefix prefix = std::fabs(value) < 1e-12 ? Prefix{1, ""} : prefixFor(std::fabs(value));
    double shown = std::fabs(value) < 1e-12 ? 0 : value * prefix.scale;
    return QString::number(shown, 'g', 4) + " " + prefix.symbol + unit;
}

}  // namespace corvix
