// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace corvix::bench {

// Measurements of the program and of its baseline taken in turns, one of each per round, so
// that a load on the shared machine falls on both alike. The figure is the ratio of the two
// medians; the spread is the lowest and highest ratio of a single round.
class PairedRuns {
public:
    // Whether the figure divides the baseline by the program (a speed: higher is better) or
    // the program by the baseline (a cost: lower is better).
    enum class Ratio { Speed, Cost };

    struct Figure {
        std::string name;
        std::string program;
        std::string baseline;
        Ratio ratio = Ratio::Speed;
        double target = 0;  // 0: reported without a target
        std::string unit = "ms";
        double scale = 1e3;  // from the measured unit (seconds, bytes) to the printed one
    };

    void add(double program, double baseline);
    bool empty() const { return m_program.empty(); }
    double programMedian() const { return median(m_program); }
    double baselineMedian() const { return median(m_baseline); }
    double ratio(Ratio kind) const;

    // One line for bench/run-all, tagged so that it can pick it out of the benchmark's output.
    void report(const Figure& figure) const;

private:
    static double median(std::vector<double> values);
    static double ratioOf(Ratio kind, double program, double baseline);

    std::vector<double> m_program;
    std::vector<double> m_baseline;
};

// The program's text set aside, with a reason, when it cannot be measured on this machine.
void reportSkipped(const std::string& name, const std::string& program, const std::string& baseline,
                   const std::string& reason);

}  // namespace corvix::bench
