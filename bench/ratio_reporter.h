#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace rainquill {

// Shows the usual console report and keeps the "ratio" counter of each benchmark that has one:
// the median of its repetitions, or its one run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {} // plain text: it usually ends up in a log

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median of them; otherwise the one run.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const auto ratio = run.counters.find("ratio");
            if (ratio == run.counters.end())
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_ratios[name] = ratio->second.value;
                m_fromMedian[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_fromMedian[name]) {
                m_ratios[name] = ratio->second.value;
            }
        }
    }

    double ratio(const std::string& name) const
    {
        const auto it = m_ratios.find(name);
        return it == m_ratios.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_ratios;
    std::map<std::string, bool> m_fromMedian;
};

// Runs the registered benchmarks as medians of `repetitions` runs in random order, so that a
// conversion and its floor meet the machine in the same moods, unless the command line says
// otherwise (a later flag wins): the machine may be busy with other work. False when the command
// line has a flag Google Benchmark does not know.
inline bool RunRepeated(int argc, char** argv, int repetitions, RatioReporter& reporter)
{
    std::string minTime = "--benchmark_min_time=0.2";
    std::string repeated = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], minTime.data(), repeated.data(), interleaving.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data()))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

} // namespace rainquill
