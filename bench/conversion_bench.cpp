// Conversion speed against the plainest possible producer of the same output: memcpy.
// The last line printed is "convert/copy ratio: R" for the per-character case.

#include "markup/conversion.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace rainquill;

namespace {

constexpr std::size_t kInputBytes = 1 << 20; // of UTF-8, as the text would be in a file
constexpr int kPerCharacterStyle = 6;        // the six-colour style: the most colour changes
constexpr char kConvertPerCharacter[] = "convert/per-character";
constexpr char kConvertPerLine[] = "convert/per-line";
constexpr char kCopyPerCharacter[] = "copy/per-character";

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
    PreviewCurrentStyle(style, swatch, slots);
    return swatch;
}

void convertBenchmark(benchmark::State& state, int style)
{
    const auto& lines = input();
    const Raster swatch = paintedSwatch(style);
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        ConversionResult r = convert(lines, style, swatch);
        benchmark::DoNotOptimize(r.bbCode.data());
        outputBytes =
            (r.bbCode.size() + r.bbCodeHash.size() + r.htmlTag.size()) * sizeof(char16_t) +
            r.previewBody.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * outputBytes));
    state.counters["output_MB"] = static_cast<double>(outputBytes) / 1e6;
}

// Copies as many bytes as the per-character conversion writes, in the same four pieces. Like
// convert(), which returns fresh strings, every iteration copies into freshly allocated memory,
// so both sides pay for new pages.
void copyBenchmark(benchmark::State& state)
{
    const ConversionResult model =
        convert(input(), kPerCharacterStyle, paintedSwatch(kPerCharacterStyle));
    const std::size_t sizes[4] = {
        model.bbCode.size() * sizeof(char16_t), model.bbCodeHash.size() * sizeof(char16_t),
        model.htmlTag.size() * sizeof(char16_t), model.previewBody.size()};
    const void* sources[4] = {model.bbCode.data(), model.bbCodeHash.data(), model.htmlTag.data(),
                              model.previewBody.data()};
    for (auto _ : state) {
        std::unique_ptr<char[]> copies[4];
        for (int i = 0; i < 4; ++i) {
            copies[i].reset(new char[sizes[i]]);
            std::memcpy(copies[i].get(), sources[i], sizes[i]);
            benchmark::DoNotOptimize(copies[i].get());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() *
                                                      (sizes[0] + sizes[1] + sizes[2] + sizes[3])));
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
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_secondsPerIteration[run.run_name.function_name] =
                    run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
    }

    double seconds(const std::string& name) const
    {
        const auto it = m_secondsPerIteration.find(name);
        return it == m_secondsPerIteration.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_secondsPerIteration;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark(kConvertPerCharacter, convertBenchmark, kPerCharacterStyle)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kCopyPerCharacter, copyBenchmark)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kConvertPerLine, convertBenchmark, kPerLineStyle)
        ->Unit(benchmark::kMillisecond);

    // Several iterations even at half a second each, unless the command line says otherwise
    // (a later flag wins).
    std::string defaultMinTime = "--benchmark_min_time=2";
    std::vector<char*> args{argv[0], defaultMinTime.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data()))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double convertSeconds = reporter.seconds(kConvertPerCharacter);
    const double copySeconds = reporter.seconds(kCopyPerCharacter);
    std::fflush(stdout);
    if (convertSeconds > 0 && copySeconds > 0)
        std::printf("convert/copy ratio: %.2f\n", convertSeconds / copySeconds);
    else
        std::printf("convert/copy ratio: n/a (run both %s and %s)\n", kConvertPerCharacter,
                    kCopyPerCharacter);
    return 0;
}
