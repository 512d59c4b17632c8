// Conversion speed against the plainest possible producer of the same output: memcpy into
// buffers that already exist, for each style. convert/ and floor/ time each alone;
// convert-then-floor/ runs them in turns and gives the ratio of their times, which the last lines
// print: "style N convert/floor ratio: R".
// fresh-convert/ is the conversion pass the programs run (writeConversion handing its pieces to a
// sink), here appending the four texts to fresh strings; its floor, fresh-floor/, copies the same
// texts into fresh memory. The window's whole conversion (WindowConversion with its sinks, the
// preview page included) has a bench of its own, window_conversion_bench.cpp. The clusters/ input is text in which
// emoji with modifiers, joined families, flags and combining accents keep the grapheme clusters'
// break iterator busy.

#include "mixed_input.h"
#include "ratio_reporter.h"

#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/output_targets.h"
#include "markup/target_writer.h"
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

const std::vector<std::u16string>& input()
{
    static const std::vector<std::u16string> lines = MixedInputLines(kInputBytes);
    return lines;
}

// Lines of words and grapheme clusters of several code points: emoji with skin tones, families
// joined by zero width joiners, flags, and letters with combining accents, the same on every run.
const std::vector<std::u16string>& clusterInput()
{
    static const std::vector<std::u16string> lines = [] {
        static const char16_t* const pieces[] = {
            u"gradient",
            u"caf\u0065\u0301",                            // e and a combining acute
            u"n\u0303o",                                   // n and a combining tilde
            u"\U0001F44D\U0001F3FD",                       // thumbs up, skin tone
            u"\U0001F468\u200D\U0001F469\u200D\U0001F467", // a family of three
            u"\U0001F1E9\U0001F1EA",                       // a flag
            u"\U0001F600",                                 // an emoji alone
            u"\u4E2D\u6587",                               // CJK
            u"a\u0308\u0323",                              // two marks on one letter
        };
        std::mt19937 random(20240612);
        std::vector<std::u16string> result;
        std::size_t units = 0;
        while (units * 2 < kInputBytes) {
            std::u16string line;
            const std::size_t target = 10 + random() % 150;
            while (line.size() < target) {
                line += pieces[random() % std::size(pieces)];
                line += u' ';
            }
            units += line.size() + 1;
            result.push_back(std::move(line));
        }
        return result;
    }();
    return lines;
}

enum class Input { Mixed, Clusters };

const std::vector<std::u16string>& inputOf(Input which)
{
    return which == Input::Mixed ? input() : clusterInput();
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

// Benchmark names: the mixed input's keep their names from before the cluster input came.
std::string nameOf(const char* what, Input which, int style)
{
    return std::string(which == Input::Clusters ? "clusters/" : "") + what +
           "/style:" + std::to_string(style);
}

// The four texts' sizes in bytes and where they are, as the floors copy them.
struct Texts
{
    std::size_t sizes[4];
    const void* sources[4];

    explicit Texts(const ConversionResult& r)
        : sizes{r.bbCode.size() * sizeof(char16_t), r.bbCodeHash.size() * sizeof(char16_t),
                r.htmlTag.size() * sizeof(char16_t), r.previewBody.size()},
          sources{r.bbCode.data(), r.bbCodeHash.data(), r.htmlTag.data(), r.previewBody.data()}
    {}
};

// The conversion into one result kept across iterations: its strings are allocated and touched
// by a first conversion before timing, as the floor's buffers are.
void convertBenchmark(benchmark::State& state, Input which, int style)
{
    const auto& lines = inputOf(which);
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
void floorBenchmark(benchmark::State& state, Input which, int style)
{
    const ConversionResult model = convert(inputOf(which), style, paintedSwatch(style));
    const Texts texts(model);
    std::vector<char> copies[4];
    for (int i = 0; i < 4; ++i)
        copies[i].assign(texts.sizes[i], '\0');
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            std::memcpy(copies[i].data(), texts.sources[i], texts.sizes[i]);
            benchmark::DoNotOptimize(copies[i].data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * outputBytes(model)));
}

// Appends each text's pieces to a string of its own.
struct AppendTexts final : ConversionSink
{
    void writeMarkup(MarkupText text, std::u16string_view piece) override
    {
        (text == kBbCodeText ? bbCode : text == kBbCodeHashText ? bbCodeHash : htmlTag)
            .append(piece);
    }
    void writePreviewBody(std::string_view piece) override { previewBody.append(piece); }

    std::u16string bbCode, bbCodeHash, htmlTag;
    std::string previewBody;
};

// The conversion pass as the programs run it, its texts kept in memory it has just allocated.
void convertFresh(const std::vector<std::u16string>& lines, int style, const Raster& swatch)
{
    AppendTexts texts;
    writeConversion(lines, style, swatch, kAllMarkupTexts, texts);
    benchmark::DoNotOptimize(texts.bbCode.data());
    benchmark::DoNotOptimize(texts.previewBody.data());
    benchmark::ClobberMemory();
}

// Its floor: the four texts copied into memory allocated for the copy, untouched before it.
void copyFresh(const Texts& texts)
{
    std::unique_ptr<char[]> copies[4];
    for (int i = 0; i < 4; ++i) {
        copies[i].reset(new char[texts.sizes[i]]);
        std::memcpy(copies[i].get(), texts.sources[i], texts.sizes[i]);
        benchmark::DoNotOptimize(copies[i].get());
    }
    benchmark::ClobberMemory();
}

void freshConvertBenchmark(benchmark::State& state, Input which, int style)
{
    const auto& lines = inputOf(which);
    const Raster swatch = paintedSwatch(style);
    for (auto _ : state)
        convertFresh(lines, style, swatch);
    const std::size_t bytes = outputBytes(convert(lines, style, swatch));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

void freshFloorBenchmark(benchmark::State& state, Input which, int style)
{
    const ConversionResult model = convert(inputOf(which), style, paintedSwatch(style));
    const Texts texts(model);
    for (auto _ : state)
        copyFresh(texts);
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
// With fresh, both write into fresh memory, as fresh-convert/ and fresh-floor/ do.
void pairedBenchmark(benchmark::State& state, Input which, int style, bool fresh)
{
    const auto& lines = inputOf(which);
    const Raster swatch = paintedSwatch(style);
    ConversionResult result;
    convertInto(lines, style, swatch, result);
    const ConversionResult model = result;
    const Texts texts(model);
    std::vector<char> copies[4];
    for (int i = 0; i < 4; ++i)
        copies[i].assign(texts.sizes[i], '\0');
    double convertSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        if (fresh) {
            convertFresh(lines, style, swatch);
        } else {
            convertInto(lines, style, swatch, result);
            benchmark::DoNotOptimize(result.bbCode.data());
            benchmark::ClobberMemory();
        }
        const double converted = threadSeconds();
        if (fresh) {
            copyFresh(texts);
        } else {
            for (int i = 0; i < 4; ++i) {
                std::memcpy(copies[i].data(), texts.sources[i], texts.sizes[i]);
                benchmark::DoNotOptimize(copies[i].data());
            }
            benchmark::ClobberMemory();
        }
        convertSeconds += converted - start;
        floorSeconds += threadSeconds() - converted;
    }
    state.counters["ratio"] = floorSeconds > 0 ? convertSeconds / floorSeconds : 0;
}

// A swatch repainted, as the window does at every colour or style change: Mixing::Standard,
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

// hostile-budget/ times a conversion with a length budget on inputs made to slow its search
// against the same conversion without one, as a ratio.
// The length budget's search for the smallest step, at its longest: the mixed input with one
// line of 240,000 characters (words, brackets and backslashes) after it, white space plain, and
// a budget that only one colour a line meets, so that every step up to the longest line is
// measured.
// The input of the length budget's search: the mixed input and one long line.
const std::vector<std::u16string>& fitInput()
{
    static const std::vector<std::u16string> lines = [] {
        std::vector<std::u16string> result = input();
        static const char16_t* const words[] = {u"gradient", u"text", u"\u5F69\u8679",
                                                u"a]b",      u"x\\y", u"<tag>"};
        std::mt19937 random(20261213);
        std::u16string longLine;
        while (longLine.size() < 240000) {
            longLine += words[random() % std::size(words)];
            longLine += u' ';
        }
        result.push_back(std::move(longLine));
        return result;
    }();
    return lines;
}

// `perLine`: the budget per line at its longest instead, every line within what the long line
// takes in one colour, so that the long line is measured at every step up to its length.
void fitBenchmark(benchmark::State& state, TargetId id, bool perLine)
{
    const std::vector<std::u16string>& lines = fitInput();
    const std::vector<std::u16string_view> views(lines.begin(), lines.end());
    const Raster swatch = paintedSwatch(0);
    const OutputTarget& target = outputTarget(id);
    TargetOptions options;
    options.plainSpaces = true;
    // A budget of nothing gives the shortest the text can be; that is the budget measured.
    std::optional<std::size_t>& budget = perLine ? options.maxLineLength : options.maxLength;
    budget = 0;
    const TargetFit shortest = fitTarget(views, 0, swatch, target, options);
    budget = perLine ? shortest.lineLength : shortest.length;
    for (auto _ : state) {
        TargetFit fit = fitTarget(views, 0, swatch, target, options);
        benchmark::DoNotOptimize(fit.step);
    }
}

// Inputs made to make the length budget's search slow, each of about `units` code units: one line
// of a live code repeated ("&a" in Minecraft's codes), many short lines and one long one, and the
// same again with a budget for the whole output in a target of sixteen named colours.
enum class Hostile { LiveCodes, ShortLinesAndLongOne, NamedColoursWhole };

struct HostileCase
{
    std::vector<std::u16string> lines;
    TargetId target;
    TargetOptions options;
};

HostileCase hostileCase(Hostile which, std::size_t units)
{
    HostileCase c;
    if (which == Hostile::LiveCodes) {
        std::u16string line;
        while (line.size() + 2 <= units)
            line += u"&a";
        c.lines.push_back(std::move(line));
        c.target = TargetId::MinecraftHex;
        c.options.maxLineLength = 256;
        return c;
    }
    // Half the units in lines of one letter (with their line breaks), half in one line.
    c.lines.assign(units / 4, u"a");
    c.lines.push_back(std::u16string(units / 2, u'b'));
    if (which == Hostile::ShortLinesAndLongOne) {
        c.target = TargetId::BbCode;
        c.options.maxLineLength = 10;
    } else {
        // A budget that one colour a line meets but that no smaller step does.
        c.target = TargetId::MinecraftLegacy;
        TargetOptions probe;
        probe.maxLength = 0;
        const std::vector<std::u16string_view> views(c.lines.begin(), c.lines.end());
        c.options.maxLength =
            fitTarget(views, 0, paintedSwatch(0), outputTarget(c.target), probe).length;
    }
    return c;
}

// The conversion with its budget (the search and, when it fits, the text) and without, in
// turns, each timed on its own; "ratio" is the first's time over the second's.
void hostileBudgetBenchmark(benchmark::State& state, Hostile which, std::size_t units)
{
    const HostileCase c = hostileCase(which, units);
    const std::vector<std::u16string_view> views(c.lines.begin(), c.lines.end());
    const Raster swatch = paintedSwatch(0);
    const OutputTarget& target = outputTarget(c.target);
    TargetOptions unlimited = c.options;
    unlimited.maxLength.reset();
    unlimited.maxLineLength.reset();
    double budgetSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        TargetText budgeted = convertToTarget(views, 0, swatch, target, c.options);
        benchmark::DoNotOptimize(budgeted.text.data());
        const double middle = threadSeconds();
        TargetText plain = convertToTarget(views, 0, swatch, target, unlimited);
        benchmark::DoNotOptimize(plain.text.data());
        budgetSeconds += middle - start;
        plainSeconds += threadSeconds() - middle;
    }
    state.counters["ratio"] = plainSeconds > 0 ? budgetSeconds / plainSeconds : 0;
}

} // namespace

// A ratio the last lines print, and the benchmark it comes from.
struct RatioLine
{
    std::string benchmark;
    std::string label;
    std::string note;
};

int main(int argc, char** argv)
{
    std::vector<RatioLine> ratios;
    const auto registerInput = [&](Input which, int style) {
        const auto add = [&](const char* what, auto function, auto... arguments) {
            benchmark::RegisterBenchmark(nameOf(what, which, style).c_str(), function, which, style,
                                         arguments...)
                ->Unit(benchmark::kMillisecond);
        };
        add("convert", convertBenchmark);
        add("floor", floorBenchmark);
        add("convert-then-floor", pairedBenchmark, false);
        add("fresh-convert", freshConvertBenchmark);
        add("fresh-floor", freshFloorBenchmark);
        add("fresh-convert-then-floor", pairedBenchmark, true);
        const std::string label = std::string(which == Input::Clusters ? "clusters " : "") +
                                  "style " + std::to_string(style);
        const std::string perLine = style == kPerLineStyle ? " (per line)" : "";
        ratios.push_back(
            {nameOf("convert-then-floor", which, style), label + " convert/floor ratio", perLine});
        ratios.push_back({nameOf("fresh-convert-then-floor", which, style),
                          label + " fresh convert/floor ratio", perLine});
    };
    for (int style = 0; style < kStyleCount; ++style)
        registerInput(Input::Mixed, style);
    // The cluster input once per character and once per line.
    registerInput(Input::Clusters, 0);
    registerInput(Input::Clusters, kPerLineStyle);
    for (int style = 0; style < kStyleCount; ++style) {
        for (const auto& [mixing, name] :
             {std::pair{Mixing::Standard, "standard"}, std::pair{Mixing::Oklab, "oklab"}}) {
            const std::string paintName =
                "paint/style:" + std::to_string(style) + "/mixing:" + name;
            benchmark::RegisterBenchmark(paintName.c_str(), paintBenchmark, style, mixing)
                ->Unit(benchmark::kMicrosecond);
        }
    }

    for (const TargetId id : {TargetId::BbCode, TargetId::Terraria, TargetId::MinecraftHex}) {
        const std::string name = std::string("fit/target:") + outputTarget(id).name.data();
        benchmark::RegisterBenchmark(name.c_str(), fitBenchmark, id, false)
            ->Unit(benchmark::kMillisecond);
    }
    for (const TargetId id : {TargetId::MinecraftHex, TargetId::MinecraftLegacy}) {
        const std::string name = std::string("fit-lines/target:") + outputTarget(id).name.data();
        benchmark::RegisterBenchmark(name.c_str(), fitBenchmark, id, true)
            ->Unit(benchmark::kMillisecond);
    }

    for (const auto& [which, name] : {std::pair{Hostile::LiveCodes, "live-codes"},
                                      std::pair{Hostile::ShortLinesAndLongOne, "long-line"},
                                      std::pair{Hostile::NamedColoursWhole, "named-whole"}}) {
        for (const auto& [units, size] :
             {std::pair{std::size_t(20000), "20K"}, std::pair{std::size_t(1) << 20, "1M"}}) {
            const std::string benchmarkName = std::string("hostile-budget/") + name + "/" + size;
            benchmark::RegisterBenchmark(benchmarkName.c_str(), hostileBudgetBenchmark, which,
                                         units)
                ->Unit(benchmark::kMillisecond);
            ratios.push_back(
                {benchmarkName,
                 std::string("hostile ") + name + " " + size + " budget/no budget ratio", ""});
        }
    }

    RatioReporter reporter;
    if (!RunRepeated(argc, argv, 9, reporter))
        return 1;

    std::fflush(stdout);
    for (const RatioLine& line : ratios) {
        const double ratio = reporter.ratio(line.benchmark);
        if (ratio > 0)
            std::printf("%s: %.2f%s\n", line.label.c_str(), ratio, line.note.c_str());
    }
    return 0;
}
