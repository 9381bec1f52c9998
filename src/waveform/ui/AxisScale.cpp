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
    // The prefix is chosen for the value as shown: 0.99999 V reads "1 V", not "1000 mV".
    double rounded = QString::number(value, 'g', 4).toDouble();
    // Below a pico-unit a value is a rounding residue of zero.
    bool zero = std::fabs(rounded) < 1e-12;
    Prefix prefix = zero ? Prefix{1, ""} : prefixFor(std::fabs(rounded));
    return QString::number(zero ? 0 : rounded * prefix.scale, 'g', 4) + " " + prefix.symbol + unit;
}

}  // namespace corvix
