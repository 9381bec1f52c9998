// SPDX-License-Identifier: MIT
#include "PairedRuns.h"

#include <algorithm>
#include <cstdio>

namespace corvix::bench {

namespace {

// Three significant digits without an exponent.
std::string quantity(double value) {
    // Room for any value this code formats: at most 32 characters, including the terminating NUL.
    char text[32];
    // The precision falls as the value grows, so 250.4 prints as "250", 12.34 as "12.3" and 1.234
    // as "1.23".
    std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f", value);
    return text;
}

}  // namespace

// Both vectors grow together, so index i always holds the program and baseline times of the same
// round, which report pairs up.
void PairedRuns::add(double program, double baseline) {
    m_program.push_back(program);
    m_baseline.push_back(baseline);
}

// The vector is taken by value, so sorting leaves the stored round order, and with it the pairing,
// untouched; no values gives 0.
double PairedRuns::median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // For {1, 2, 3, 4}, middle is 2 and the result is (2 + 3) / 2 = 2.5; for {1, 2, 3}, it is
    // values[1] = 2.
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double PairedRuns::ratioOf(Ratio kind, double program, double baseline) {
    // A zero or negative time on either side gives 0 instead of a division by zero or a negative
    // ratio.
    if (program <= 0 || baseline <= 0) {
        return 0;
    }
    // With a baseline of 2 and a program of 1, Speed gives 2.0 and Cost gives 0.5.
    return kind == Ratio::Speed ? baseline / program : program / baseline;
}

// This is the ratio of the two medians, not the median of the per-round ratios that report uses
// for the spread.
double PairedRuns::ratio(Ratio kind) const {
    return ratioOf(kind, programMedian(), baselineMedian());
}

void PairedRuns::report(const Figure& figure) const {
    double lowest = 0;
    double highest = 0;
    for (size_t i = 0; i < m_program.size(); ++i) {
        const double round = ratioOf(figure.ratio, m_program[i], m_baseline[i]);
        // The first round seeds both bounds; with no rounds, lowest and highest stay 0.
        lowest = i == 0 ? round : std::min(lowest, round);
        highest = i == 0 ? round : std::max(highest, round);
    }
    const double value = ratio(figure.ratio);
    std::string note;
    // A target of 0 leaves the note empty.
    if (figure.target > 0) {
        const bool met =
            figure.ratio == Ratio::Speed ? value >= figure.target : value <= figure.target;
        char text[64];
        std::snprintf(text, sizeof text, "%s %s %.2f", met ? "meets" : "MISSES",
                      figure.ratio == Ratio::Speed ? ">=" : "<=", figure.target);
        note = text;
    }
    std::printf("@figure\t%s\t%s %s %s\t%s %s %s\t%.2f%s\t%.2f-%.2f (%zu rounds)\t%s\n",
                figure.name.c_str(), figure.program.c_str(),
                quantity(programMedian() * figure.scale).c_str(), figure.unit.c_str(),
                figure.baseline.c_str(), quantity(baselineMedian() * figure.scale).c_str(),
                figure.unit.c_str(), value, figure.ratio == Ratio::Speed ? "x speed" : "x cost",
                lowest, highest, m_program.size(), note.c_str());
    // Flushed at once, so a reader of the pipe gets each line as soon as it is written.
    std::fflush(stdout);
}

void reportSkipped(const std::string& name, const std::string& program, const std::string& baseline,
                   const std::string& reason) {
    // Dashes fill the value and ratio fields, so the line keeps the same tag and tab layout as the
    // lines that report prints.
    std::printf("@figure\t%s\t%s\t%s\t-\t-\tskipped: %s\n", name.c_str(), program.c_str(),
                baseline.c_str(), reason.c_str());
    std::fflush(stdout);
}

}  // namespace corvix::bench
