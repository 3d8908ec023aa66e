#pragma once
// A console reporter that keeps each benchmark's time per iteration, so that a program can
// print, at the end of the same run, how our layer compares with the raw baseline it measures.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace triform::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median (reported after the runs) counts, else the single run.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
                times_[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// CPU time per iteration of the named run, when it ran.
    std::optional<double> time(const std::string& name) const {
        const auto it = times_.find(name);
        if (it == times_.end()) return std::nullopt;
        return it->second;
    }

    /// Prints "LABEL: ratio" of two runs; nothing when either did not run.
    void printRatio(const char* label, const std::string& numerator,
                    const std::string& denominator) const {
        const auto a = time(numerator), b = time(denominator);
        if (a && b) std::printf("%s: %.3f\n", label, *a / *b);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace triform::bench
