// Decoding speed, and how it grows with the input: every benchmark runs at several sizes and
// reports its complexity, which should come out as O(N). decode_* read a target's output of
// ordinary text; hostile_* read inputs made to be slow: colour tags nested deep, megabytes of
// formatting tags, one escape sequence with a huge number of parameters, brackets that never
// close, Unity's <noparse> that never closes, arrays nested deep in Minecraft's JSON.
// hostile_bracket_tags_to_terraria decodes red text and a long uncoloured tail of Terraria tag
// openings and writes it as Terraria's again, as --decode --format terraria does.
// fit/five-stops fits a ramp to the colours of a line as wide as the swatch.

#include "markup/decode.h"
#include "markup/lines.h"
#include "markup/ramp_fit.h"
#include "markup/target_writer.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace rainquill;

namespace {

constexpr std::int64_t kSmallest = 1 << 16; // code units of input
constexpr std::int64_t kLargest = 1 << 22;

// A target's output of lines of Latin and CJK text, cut to `units` code units.
std::u16string targetOutput(TargetId id, std::size_t units)
{
    std::mt19937 random(7);
    std::vector<std::u16string> lines;
    std::size_t total = 0;
    while (total < units) {
        std::u16string line;
        for (std::size_t k = 10 + random() % 80; k > 0; --k)
            line += random() % 4 == 0 ? static_cast<char16_t>(0x4E00 + random() % 0x5000)
                                      : static_cast<char16_t>(u'a' + random() % 26);
        total += line.size() * 12; // every character a tag of its own, roughly
        lines.push_back(std::move(line));
    }
    Raster swatch(kSwatchSide, kSwatchSide);
    paintStyle(0, swatch, {rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 200, 0), 0, 0, 0});
    std::u16string text;
    writeTarget(std::vector<std::u16string_view>(lines.begin(), lines.end()), 0, swatch,
                outputTarget(id), {}, 1, [&text](std::u16string_view piece) { text += piece; });
    text.resize(std::min(text.size(), units));
    return text;
}

// The opening, repeated, then the closing repeated as often, within `units` code units.
std::u16string nested(std::u16string_view open, std::u16string_view middle,
                      std::u16string_view close, std::size_t units)
{
    const std::size_t times = units / (open.size() + close.size());
    std::u16string text;
    text.reserve(units + middle.size());
    for (std::size_t i = 0; i < times; ++i)
        text += open;
    text += middle;
    for (std::size_t i = 0; i < times; ++i)
        text += close;
    return text;
}

void decodeBenchmark(benchmark::State& state, const std::u16string& (*make)(std::size_t))
{
    const std::u16string& text = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeText(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

template <TargetId id> const std::u16string& outputOf(std::size_t units)
{
    static std::u16string text;
    text = targetOutput(id, units);
    return text;
}

const std::u16string& deepBbCode(std::size_t units)
{
    static std::u16string text;
    text = nested(u"[color=#FF0000]", u"x", u"[/color]", units);
    return text;
}

const std::u16string& deepSpans(std::size_t units)
{
    static std::u16string text;
    text = nested(u"<span style=\"color:#FF0000\">", u"x", u"</span>", units);
    return text;
}

const std::u16string& manyFormattingTags(std::size_t units)
{
    static std::u16string text;
    text = u"<#ff0000>" + nested(u"<b>", u"x", u"</b>", units);
    return text;
}

const std::u16string& longEscape(std::size_t units)
{
    static std::u16string text;
    text = u"\x1b[";
    while (text.size() < units)
        text += u"99999999999999999999;";
    text += u"38;2;255;0;0mx";
    return text;
}

const std::u16string& unclosedNoParse(std::size_t units)
{
    static std::u16string text;
    text = u"<color=#FF0000>x";
    while (text.size() < units)
        text += u"<noparse>";
    return text;
}

const std::u16string& deepComponentValue(std::size_t units)
{
    static std::u16string text;
    text = u"[{\"x\":" + nested(u"[", u"", u"]", units) + u",\"text\":\"x\",\"color\":\"red\"}]";
    return text;
}

const std::u16string& unclosedBrackets(std::size_t units)
{
    static std::u16string text;
    text = u"[color=#FF0000]x" + std::u16string(units, u'[');
    return text;
}

// Plain text full of what look like codes, each judged by where it stands; and codes before long
// runs of white space, which a code's judgement looks past.
const std::u16string& codesByChance(std::size_t units)
{
    static std::u16string text;
    text.clear();
    while (text.size() < units)
        text += u"Q&A with R&D, 2>&1 &amp; 3&4 &c   ";
    return text;
}

const std::u16string& codesBeforeWhiteSpace(std::size_t units)
{
    static std::u16string text;
    text = u"&c" + std::u16string(units / 2, u' ') + u"&6" + std::u16string(units / 2, u' ') + u"x";
    return text;
}

// Red text, then the opening of a Terraria tag repeated, uncoloured: every '[' is written in a
// tag of its own, in the colour of the text before it.
const std::u16string& bracketTagsAfterColour(std::size_t units)
{
    static std::u16string text;
    text = u"&#FF0000x&r";
    while (text.size() + 3 <= units)
        text += u"[a:";
    return text;
}

// What --decode --format terraria does: the text decoded, then written again as Terraria's.
void decodeToTerrariaBenchmark(benchmark::State& state)
{
    const std::u16string& text = bracketTagsAfterColour(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const DecodedText decoded = decodeText(text);
        const std::vector<std::u16string> lines = decoded.plainLines();
        std::size_t written = 0;
        writeColouredLines(std::vector<std::u16string_view>(lines.begin(), lines.end()),
                           decoded.colours(), outputTarget(TargetId::Terraria), {},
                           [&written](std::u16string_view piece) { written += piece.size(); });
        benchmark::DoNotOptimize(written);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void fitBenchmark(benchmark::State& state, Mixing mixing)
{
    std::mt19937 random(3);
    std::vector<FittedStop> stops;
    for (int position : {0, 20, 45, 70, 100})
        stops.push_back({static_cast<Colour>(random() & 0xFFFFFF), position});
    std::vector<RampSample> samples;
    for (int x = 0; x < kSwatchSide; ++x)
        samples.push_back({x, rampColourAtSwatch(stops.data(), stops.size(), x)});
    for (auto _ : state)
        benchmark::DoNotOptimize(fitRamp(samples, mixing));
}

#define DECODE_BENCHMARK(name, make)                                                            \
    BENCHMARK_CAPTURE(decodeBenchmark, name, make)                                               \
        ->RangeMultiplier(4)                                                                     \
        ->Range(kSmallest, kLargest)                                                             \
        ->Complexity()                                                                           \
        ->Unit(benchmark::kMillisecond)

DECODE_BENCHMARK(decode_bbcode, outputOf<TargetId::BbCode>);
DECODE_BENCHMARK(decode_span, outputOf<TargetId::Span>);
DECODE_BENCHMARK(decode_json, outputOf<TargetId::Json>);
DECODE_BENCHMARK(decode_minecraft_section, outputOf<TargetId::MinecraftSection>);
DECODE_BENCHMARK(decode_minimessage, outputOf<TargetId::MiniMessage>);
DECODE_BENCHMARK(decode_minecraft_json, outputOf<TargetId::MinecraftJson>);
DECODE_BENCHMARK(decode_minecraft_motd, outputOf<TargetId::MinecraftMotd>);
DECODE_BENCHMARK(decode_unity, outputOf<TargetId::Unity>);
DECODE_BENCHMARK(decode_roblox, outputOf<TargetId::Roblox>);
DECODE_BENCHMARK(hostile_deep_bbcode, deepBbCode);
DECODE_BENCHMARK(hostile_deep_spans, deepSpans);
DECODE_BENCHMARK(hostile_formatting_tags, manyFormattingTags);
DECODE_BENCHMARK(hostile_long_escape, longEscape);
DECODE_BENCHMARK(hostile_unclosed_brackets, unclosedBrackets);
DECODE_BENCHMARK(hostile_unclosed_noparse, unclosedNoParse);
DECODE_BENCHMARK(hostile_deep_component_value, deepComponentValue);
DECODE_BENCHMARK(hostile_codes_by_chance, codesByChance);
DECODE_BENCHMARK(hostile_codes_before_white_space, codesBeforeWhiteSpace);
BENCHMARK_CAPTURE(fitBenchmark, standard, Mixing::Standard)
    ->Name("fit/five-stops")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fitBenchmark, oklab, Mixing::Oklab)
    ->Name("fit/five-stops-oklab")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodeToTerrariaBenchmark)
    ->Name("hostile_bracket_tags_to_terraria")
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
