// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "display/PointerCommand.h"
#include "display/SoftKeyMap.h"
#include "engine/Engine.h"
#include "engine/Preset.h"
#include "engine/ScreenRenderer.h"
#include "support/CommaDecimalLocale.h"

namespace corvix {
namespace {

constexpr double kTop = 0.05521;
constexpr double kPitch = 8.56898;

double yForKeyPosition(double t) {
    return t / kPitch + kTop;
}

struct HitCase {
    double x;
    double t;  // position along the key column, in keys from the first key's top
    int key;
};

const HitCase kHitCases[] = {
    {0.90, 3.5, 3},   {0.90, 3.95, -1}, {0.81, 3.5, -1},  {0.8101, 3.5, 3}, {0.999, 0.5, 0},
    {1.0, 0.5, -1},   {0.90, 0.1, 0},   {0.90, 0.05, -1}, {0.90, 6.9, 6},   {0.90, 7.5, -1},
    {0.90, -0.5, -1}, {0.90, 1.91, 1},  {0.90, 2.09, 2},  {0.50, 2.5, -1},
};

TEST(SoftKeyMap, HitsTheLabelsAndNotTheGapsBetweenThem) {
    for (const HitCase& c : kHitCases) {
        EXPECT_EQ(SoftKeyMap::softKeyAt(c.x, yForKeyPosition(c.t)), c.key)
            << "x " << c.x << " t " << c.t;
    }
}

// The instrument draws its labels where the hit test looks for them: every key's middle is
// inside a label box, every gap between two keys outside.
TEST(SoftKeyMap, MatchesWhereTheInstrumentDrawsItsLabels) {
    sim::Engine engine(*sim::Preset::find("classic"));
    const sim::ScreenImage screen = sim::ScreenRenderer::render(engine.snapshot());
    const auto pixelAt = [&](double x, double y) {
        return screen.pixels[static_cast<size_t>(y * screen.height) * screen.width +
                             static_cast<size_t>(x * screen.width)];
    };
    for (int key = 0; key < 7; ++key) {
        const double middle = yForKeyPosition(key + 0.5);
        EXPECT_EQ(SoftKeyMap::softKeyAt(0.83, middle), key);
        EXPECT_NE(pixelAt(0.83, middle), 0) << key;
        EXPECT_EQ(pixelAt(0.83, yForKeyPosition(key + 0.99)), 0) << key;
    }
}

// A desktop in German must not turn the fractions' decimal point into a comma, which the
// instrument would read as a third argument.
TEST(PointerCommand, KeepsTheDecimalPointUnderAnyLocale) {
    test::CommaDecimalLocale german;
    ASSERT_TRUE(german.active());
    using Action = PointerCommand::Action;
    EXPECT_EQ(PointerCommand::text(Action::Press, 0.508929, 0.441667),
              "$$SY_XY LBUTTONDOWN,0.508929,0.441667");
    EXPECT_EQ(PointerCommand::text(Action::Release, 1.0, 0.0),
              "$$SY_XY LBUTTONUP,1.000000,0.000000");
    EXPECT_EQ(PointerCommand::text(Action::DoubleClick, 0.25, 0.5),
              "$$SY_XY LBUTTONDBLCLKE,0.250000,0.500000");
}

}  // namespace
}  // namespace corvix
