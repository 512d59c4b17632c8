// The conversion as the window runs it, against the plainest producer of the same output.
// window-convert/ is one conversion of the window: WindowConversion with its sinks, a request like
// the one the window makes (the input as one string, the preview page in blocks), the preview
// body and its page first, then the three markup texts, the HTML text beside them on a second
// thread as the window's job runner gives it one. Each conversion writes into fresh memory, as the
// window's do. window-floor/ copies the same five texts (three markup texts, the preview body, the
// page) into fresh memory taken the same way. window-convert-then-floor/ runs the two in turns and
// gives the ratio of their times, which the last lines print: "style N window convert/floor
// ratio: R". The input is the engine bench's mixed text (1 MB of UTF-8).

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
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace rainquill;

namespace {

constexpr std::size_t kInputBytes = 1 << 20; // of UTF-8, as the text would be in a file
constexpr std::size_t kPageLimit = std::size_t(64) << 20; // the window's
const QSize kPreviewSize(800, 600);

// Mixed Latin and CJK lines of varied length with a few blank lines, joined by CR LF as the input
// pane gives them; the same text as the engine bench's.
const QString& input()
{
    static const QString text = [] {
        static const char16_t* const words[] = {u"gradient", u"colour", u"forum",     u"text",
                                                u"the",      u"of",     u"Rainquill", u"[b]",
                                                u"<br>",     u"a&b"};
        std::mt19937 random(20240611);
        std::u16string joined;
        std::size_t utf8Bytes = 0;
        bool first = true;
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
            utf8Bytes += 1;
            if (!first)
                joined += u"\r\n";
            first = false;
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
    const SlotColours slots{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808000, 0x000080};
    paintStyle(style, request.swatch, slots);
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
        for (const PaneText* text : {&out.bbCode, &out.bbCodeHash, &out.htmlTag})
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
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ConversionOutputs out = convertAsTheWindowDoes(request);
        benchmark::DoNotOptimize(out.htmlTag.size());
        if (bytes == 0)
            bytes = Texts(out).totalBytes();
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

// Shows the console report and keeps each paired benchmark's ratio (the median of repetitions).
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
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
    const std::map<std::string, double>& ratios() const { return m_ratios; }

private:
    std::map<std::string, double> m_ratios;
    std::map<std::string, bool> m_fromMedian;
};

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

    // As the engine bench: medians of repetitions in random order, unless the command line says
    // otherwise (a later flag wins).
    std::string defaultMinTime = "--benchmark_min_time=0.2";
    std::string defaultRepetitions = "--benchmark_repetitions=5";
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
    for (const auto& [name, style] : paired) {
        const auto it = reporter.ratios().find(name);
        if (it != reporter.ratios().end() && it->second > 0)
            std::printf("style %d window convert/floor ratio: %.2f\n", style, it->second);
    }
    return 0;
}
