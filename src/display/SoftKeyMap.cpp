// SPDX-License-Identifier: MIT
#include "display/SoftKeyMap.h"

#include <cmath>

namespace corvix {

namespace {

constexpr double kColumnLeft = 0.81;
constexpr double kColumnRight = 1.0;
constexpr double kFirstKeyTop = 0.05521;
constexpr double kKeysPerHeight = 8.56898;
constexpr double kLowerBand = 0.08;
constexpr double kUpperBand = 0.92;
constexpr int kKeyCount = 7;

}  // namespace

// Example: yFraction 0.2 gives t = (0.2 - 0.05521) * 8.56898 ≈ 1.241, so whole 1 and fraction
// 0.241, inside the 0.08 to 0.92 band: key 1.
int SoftKeyMap::softKeyAt(double xFraction, double yFraction) {
    // Written as a negated range test so a NaN fraction is refused too.
    if (!(xFraction > kColumnLeft && xFraction < kColumnRight)) {
        return kNoKey;
    }
    const double t = (yFraction - kFirstKeyTop) * kKeysPerHeight;
    // Also refuses NaN and points above the first key.
    if (!(t >= 0.0)) {
        return kNoKey;
    }
    const double whole = std::floor(t);
    const double fraction = t - whole;
    if (whole >= kKeyCount || fraction < kLowerBand || fraction > kUpperBand) {
        return kNoKey;
    }
    return static_cast<int>(whole);
}

}  // namespace corvix
