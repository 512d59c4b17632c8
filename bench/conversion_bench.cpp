// Conversion speed against the plainest possible producer of the same output: memcpy into
// buffers that already exist, for each style. convert/ and floor/ time each alone;
// convert-then-floor/ runs them in turns and gives the ratio of their times, which the last lines
// print: "style N convert/floor ratio: R".

#include "markup/conversion.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace rainquill;

namespace {

constexpr std::size_t kInputBytes = 1 << 20; // of UTF-8, as the text would be in a file

// Mixed Latin and CJK lines of varied length with a few blank lines, the same on every run.
const std::vector<std::u16string>& input()
{
    static const std::vector<std::u16string> lines = [] {
        static const char16_t* const words[] = {u"gradient", u"colour", u"forum",     u"text",
                                                u"the",      u"of",     u"Rainquill", u"[b]",
                                                u"<br>",     u"a&b"};
        std::mt19937 random(20240611);
        std::vector<std::u16string> result;
        std::size_t utf8Bytes = 0;
        while (utf8Bytes < kInputBytes) {
            std::u16string line;
            if (random() % 25 != 0) {
                const std::size_t target = 10 + random() % 150;
                const bool cjk = random() % 3 == 0;
                while (line.size() < target) {
                    if (cjk || random() % 4 == 0) {
                        for (int i = 0; i < 4; ++i) {
                            line += static_cast<char16_t>(0x4E00 + random() % 0x5000);
                            utf8Bytes += 3;
                        }
                    } else {
                        const std::u16string word = words[random() % std::size(words)];
                        line += word;
                        utf8Bytes += word.size();
                    }
                    line += u' ';
                    ++utf8Bytes;
                }
            }
            utf8Bytes += 1; // the line break
            result.push_back(std::move(line));
        }
        return result;
    }();
    return lines;
}

Raster paintedSwatch(int style)
{
    Raster swatch(kSwatchSide, kSwatchSide);
    const SlotColours slots{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808000, 0x000080};
    paintStyle(style, swatch, slots);
    return swatch;
}

std::size_t outputBytes(const ConversionResult& r)
{
    return (r.bbCode.size() + r.bbCodeHash.size() + r.htmlTag.size()) * sizeof(char16_t) +
           r.previewBody.size();
}

std::string convertName(int style)
{
    return "convert/style:" + std::to_string(style);
}
std::string floorName(int style)
{
    return "floor/style:" + std::to_string(style);
}

std::string pairedName(int style)
{
    return "convert-then-floor/style:" + std::to_string(style);
}

// The conversion into one result kept across iterations: its strings are allocated and touched
// by a first conversion before timing, as the floor's buffers are.
void convertBenchmark(benchmark::State& state, int style)
{
    const auto& lines = input();
    const Raster swatch = paintedSwatch(style);
    ConversionResult result;
    convertInto(lines, style, swatch, result);
    for (auto _ : state) {
        convertInto(lines, style, swatch, result);
        benchmark::DoNotOptimize(result.bbCode.data());
        benchmark::ClobberMemory();
    }
    const std::size_t bytes = outputBytes(result);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

// The floor: the same style's four texts copied into buffers that are allocated and touched
// before timing.
void floorBenchmark(benchmark::State& state, int style)
{
    const ConversionResult model = convert(input(), style, paintedSwatch(style));
    const std::size_t sizes[4] = {
        model.bbCode.size() * sizeof(char16_t), model.bbCodeHash.size() * sizeof(char16_t),
        model.htmlTag.size() * sizeof(char16_t), model.previewBody.size()};
    const void* sources[4] = {model.bbCode.data(), model.bbCodeHash.data(), model.htmlTag.data(),
                              model.previewBody.data()};
    std::vector<char> copies[4];
    for (int i = 0; i < 4; ++i)
        copies[i].assign(sizes[i], '\0');
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            std::memcpy(copies[i].data(), sources[i], sizes[i]);
            benchmark::DoNotOptimize(copies[i].data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * outputBytes(model)));
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The conversion and its floor in turns, each timed on its own: both meet the machine in the same
// moments, so their ratio holds up on a busy machine better than the two benchmarks' times do.
void pairedBenchmark(benchmark::State& state, int style)
{
    const auto& lines = input();
    const Raster swatch = paintedSwatch(style);
    ConversionResult result;
    convertInto(lines, style, swatch, result);
    const std::size_t sizes[4] = {
        result.bbCode.size() * sizeof(char16_t), result.bbCodeHash.size() * sizeof(char16_t),
        result.htmlTag.size() * sizeof(char16_t), result.previewBody.size()};
    const ConversionResult model = result;
    const void* sources[4] = {model.bbCode.data(), model.bbCodeHash.data(), model.htmlTag.data(),
                              model.previewBody.data()};
    std::vector<char> copies[4];
    for (int i = 0; i < 4; ++i)
        copies[i].assign(sizes[i], '\0');
    double convertSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        convertInto(lines, style, swatch, result);
        benchmark::DoNotOptimize(result.bbCode.data());
        benchmark::ClobberMemory();
        const double converted = threadSeconds();
        for (int i = 0; i < 4; ++i) {
            std::memcpy(copies[i].data(), sources[i], sizes[i]);
            benchmark::DoNotOptimize(copies[i].data());
        }
        benchmark::ClobberMemory();
        convertSeconds += converted - start;
        floorSeconds += threadSeconds() - converted;
    }
    state.counters["ratio"] = floorSeconds > 0 ? convertSeconds / floorSeconds : 0;
}

// A swatch repainted, as the window does at every colour or style change: the designed mixing,
// or OKLab's, which converts both colours of every mix there and back.
void paintBenchmark(benchmark::State& state, int style, Mixing mixing)
{
    Raster swatch(kSwatchSide, kSwatchSide);
    const SlotColours slots{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808000, 0x000080};
    for (auto _ : state) {
        paintStyle(style, swatch, slots, mixing);
        benchmark::DoNotOptimize(swatch.pixels().data());
        benchmark::ClobberMemory();
    }
}

// Shows the usual console report and keeps each benchmark's mean CPU time per iteration: on a
// shared machine the wall clock also counts time spent waiting for a core.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {} // plain text: it usually ends up in a log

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

} // namespace

int main(int argc, char** argv)
{
    for (int style = 0; style < kStyleCount; ++style) {
        benchmark::RegisterBenchmark(convertName(style).c_str(), convertBenchmark, style)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(floorName(style).c_str(), floorBenchmark, style)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(pairedName(style).c_str(), pairedBenchmark, style)
            ->Unit(benchmark::kMillisecond);
        for (const auto& [mixing, name] :
             {std::pair{Mixing::Standard, "standard"}, std::pair{Mixing::Oklab, "oklab"}}) {
            const std::string paintName =
                "paint/style:" + std::to_string(style) + "/mixing:" + name;
            benchmark::RegisterBenchmark(paintName.c_str(), paintBenchmark, style, mixing)
                ->Unit(benchmark::kMicrosecond);
        }
    }

    // Medians of several repetitions, run in random order so that a conversion and its floor
    // meet the machine in the same moods, unless the command line says otherwise (a later flag
    // wins): the machine may be busy with other work.
    std::string defaultMinTime = "--benchmark_min_time=0.2";
    std::string defaultRepetitions = "--benchmark_repetitions=9";
    std::string defaultInterleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], defaultMinTime.data(), defaultRepetitions.data(),
                            defaultInterleaving.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data()))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fflush(stdout);
    for (int style = 0; style < kStyleCount; ++style) {
        const double ratio = reporter.ratio(pairedName(style));
        if (ratio > 0)
            std::printf("style %d convert/floor ratio: %.2f%s\n", style, ratio,
                        style == kPerLineStyle ? " (per line)" : "");
    }
    return 0;
}
