// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace corvix {

// Numbers of the plot in engineering form: the SI prefix that writes a magnitude with one to
// three digits before the point, and tick steps of 1, 2 or 5 times a power of ten.
class AxisScale {
public:
    struct Prefix {
        double scale;
        const char* symbol;
    };

    static Prefix prefixFor(double magnitude);
    // A step giving about wanted ticks over span.
    static double tickStep(double span, int wanted);
    // "1.234 ms": value with four significant digits, the prefix and the unit.
    static QString text(double value, const QString& unit);
};

}  // namespace corvix
