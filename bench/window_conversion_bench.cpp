// The conversion as the window runs it, against the plainest producer of the same output.
// window-convert/ is one conversion of the window: WindowConversion with its sinks, a request like
// the one the window makes (the input as one string, the preview page in blocks), the preview
// body and its page first, then the three markup texts, the HTML text beside them on a second
// thread as the window's job runner gives it one. Each conversion writes into fresh memory, as the
// window's do. window-floor/ copies the same five texts (three markup texts, the preview body, the
// page) into fresh memory taken the same way. window-convert-then-floor/ runs the two in turns and
// gives the ratio of their times, which the last lines print: "style N window convert/floor
// ratio: R". The input is the engine bench's mixed text (1 MB of UTF-8).

#include "mixed_input.h"
#include "ratio_reporter.h"

#include "app/jobs/window_conversion.h"
#include "app/preview/large_memory.h"
#include "app/preview/preview_browser.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSize>
#include <QThreadPool>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using namespace rainquill;

namespace {

constexpr std::size_t kInputBytes = 1 << 20; // of UTF-8, as the text would be in a file
constexpr std::size_t kPageLimit = std::size_t(64) << 20; // the window's
const QSize kPreviewSize(800, 600);

// The engine bench's input, its lines joined by CR LF as the input pane gives them.
const QString& input()
{
    static const QString text = [] {
        std::u16string joined;
        bool first = true;
        for (const std::u16string& line : MixedInputLines(kInputBytes)) {
            if (!std::exchange(first, false))
                joined += u"\r\n";
            joined += line;
        }
        return QString::fromStdU16String(joined);
    }();
    return text;
}

ConversionRequest requestFor(int style)
{
    ConversionRequest request;
    request.input = input();
    request.styleIndex = style;
    const SlotColours slotColours{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808000, 0x000080};
    paintStyle(style, request.swatch, slotColours);
    request.blocks = PreviewBlocksFor(kPreviewSize);
    return request;
}

// The window's second thread for long texts.
QThreadPool& besidePool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

// One conversion of the window, into fresh memory; the outputs are let go as the window lets go
// of the ones before.
ConversionOutputs convertAsTheWindowDoes(const ConversionRequest& request)
{
    ConversionOutputs out;
    auto page = std::make_shared<PreviewPageStream>();
    WindowConversion conversion(request);
    conversion.writePreview(out, kPageLimit, *page, [](const ConversionOutputs&) {});
    conversion.writeMarkup(out, &besidePool());
    out.page = page;
    return out;
}

// The five texts of a conversion as the floor copies them.
struct Texts
{
    std::vector<std::u16string> markup; // BB Code, BB Code(#), HTML Tag
    std::vector<std::string> bytes;     // the preview body, the page

    explicit Texts(const ConversionOutputs& out)
    {
        for (const SharedText* text : {&out.bbCode, &out.bbCodeHash, &out.htmlTag})
            markup.push_back(text->toQString().toStdU16String());
        bytes.push_back(out.previewBody.latin1() ? *out.previewBody.latin1() : std::string());
        bytes.push_back(out.page ? out.page->text() : std::string());
    }
    std::size_t totalBytes() const
    {
        std::size_t total = 0;
        for (const auto& text : markup)
            total += text.size() * sizeof(char16_t);
        for (const auto& text : bytes)
            total += text.size();
        return total;
    }
};

// The floor: the texts copied into memory taken as the window takes it, untouched before.
void copyFresh(const Texts& texts)
{
    for (const std::u16string& text : texts.markup) {
        std::u16string copy;
        ReserveInLargePages(copy, text.size());
        copy.append(text);
        benchmark::DoNotOptimize(copy.data());
    }
    for (const std::string& text : texts.bytes) {
        std::string copy;
        ReserveInLargePages(copy, text.size());
        copy.append(text);
        benchmark::DoNotOptimize(copy.data());
    }
    benchmark::ClobberMemory();
}

void convertBenchmark(benchmark::State& state, int style)
{
    const ConversionRequest request = requestFor(style);
    const std::size_t bytes = Texts(convertAsTheWindowDoes(request)).totalBytes();
    for (auto _ : state) {
        const ConversionOutputs out = convertAsTheWindowDoes(request);
        benchmark::DoNotOptimize(out.htmlTag.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

void floorBenchmark(benchmark::State& state, int style)
{
    const Texts texts(convertAsTheWindowDoes(requestFor(style)));
    for (auto _ : state)
        copyFresh(texts);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texts.totalBytes()));
}

double seconds()
{
    // Wall time: the window's conversion uses a second thread, whose work a thread's CPU clock
    // would leave out.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Both in turns, each timed on its own, so that they meet the machine in the same moments.
void pairedBenchmark(benchmark::State& state, int style)
{
    const ConversionRequest request = requestFor(style);
    const Texts texts(convertAsTheWindowDoes(request));
    double convertSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const double start = seconds();
        {
            const ConversionOutputs out = convertAsTheWindowDoes(request);
            benchmark::DoNotOptimize(out.htmlTag.size());
        }
        const double converted = seconds();
        copyFresh(texts);
        convertSeconds += converted - start;
        floorSeconds += seconds() - converted;
    }
    state.counters["ratio"] = floorSeconds > 0 ? convertSeconds / floorSeconds : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the page stream is a QObject
    std::vector<std::pair<std::string, int>> paired;
    for (int style = 0; style < kStyleCount; ++style) {
        const std::string suffix = "/style:" + std::to_string(style);
        benchmark::RegisterBenchmark(("window-convert" + suffix).c_str(), convertBenchmark, style)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("window-floor" + suffix).c_str(), floorBenchmark, style)
            ->Unit(benchmark::kMillisecond);
        const std::string name = "window-convert-then-floor" + suffix;
        benchmark::RegisterBenchmark(name.c_str(), pairedBenchmark, style)
            ->Unit(benchmark::kMillisecond);
        paired.emplace_back(name, style);
    }

    RatioReporter reporter;
    if (!RunRepeated(argc, argv, 5, reporter))
        return 1;

    std::fflush(stdout);
    for (const auto& [name, style] : paired) {
        const double ratio = reporter.ratio(name);
        if (ratio > 0)
            std::printf("style %d window convert/floor ratio: %.2f\n", style, ratio);
    }
    return 0;
}
