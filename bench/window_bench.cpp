// Drives the real main window as a user would: paste a text, press Convert & Preview, wait for the
// preview. Run it on a display (tests/run-under-xvfb.sh gives it a private one):
//
//   tests/run-under-xvfb.sh build/bench/rainquill-window-bench [--runs N] [SIZE...]
//
// SIZE is the pasted text's size in UTF-8 bytes (10K, 100K, 1M; these three by default). Each
// run is a fresh program, so peak memory belongs to that run alone. Per run it prints:
//   blocked      longest stretch the window's thread handled no events, from the click on
//   outputs      the click until the counters show the final lengths (Copy has its text)
//   paint        the click until the preview's first contentful paint, as the page reports it
//   screen       the click until the view's own pixels first show one of the text's colours
//   loaded       the click until the preview page has finished loading
//   laid-out     the click until the page answers for its height (its height known, the part
//                in view laid out)
//   all-in       the click until no block of the page waits in a comment any more: the page
//                holds all its text
//   page-cpu     CPU seconds of the preview's page process, from the click to all-in
//   tree-cpu     CPU seconds of the whole process tree (window and browser), same span
//   peak-mb      sum of the peak resident memory of every process in the tree
//   rss-mb       the tree's resident memory two seconds after all-in
//   drag-ms      the preview's scroll bar then dragged from top to bottom with the mouse, in
//                steps of 1/40 of the track every 16 ms, and held at the bottom until the view
//                stops changing: the longest stretch the view showed no text (one colour only).
//                At the line's end: how many such stretches, their median and 90th percentile,
//                how many pictures of the page the view showed on the way, and how long after
//                the last move it showed its last
//   tab-ms       longest stall while then switching to the BB Code tab, until its editor holds
//                the whole text
//   fill-ms      the switch until the BB Code editor holds the whole text
//   again-ms     longest stall while converting a text one line longer with the BB Code tab
//                shown, until its editor holds the whole new text
//   again-lo     that second click until its preview page is laid out (the preview not shown)
//   cli          the converter writing the same four texts (bbcode, bbcode-hash, html,
//                preview-body) from the same text, one run each, side by side with the window
//   copy         Select All then Copy inside the preview, until the clipboard holds the text
//   idle-start   the program's CPU (this process, the window's) over 10 s of idling once the
//                window is on screen and the blank page has settled, in % of one core
//   idle-conv    the same once the conversion above is all in
//   idle-more    the same once the "更多格式" tab's conversion of the text has ended
//   idle-cancel  the same once a conversion of the text was cancelled by Clear
//
// With --idle-memory SIZE SECONDS it converts one text and then only watches the idle program's
// memory and CPU, and how long it takes to close (see idleMemory).
// A text whose preview page is too large gets blocked, outputs (until the message is shown too),
// the message and cli, and then how long the window takes to close while converting it again.

#include "app/window/main_window.h"
#include "app/window/more_formats_panel.h"
#include "app/window/text_pane.h"
#include "app/preview/preview_module.h"
#include "app/preview/preview_view.h"
#include "app/startup/startup.h"
#include "markup/conversion.h"
#include "markup/lines.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <unistd.h>

using namespace rainquill;

namespace {

constexpr int kPerCharacterStyle = 6; // the six-colour style: the most colour changes
constexpr int kTimeoutMs = 600'000;
// The converter's spelling of the colours in kStore.
const QString kColours = QStringLiteral("FF0000,00FF00,0000FF,FFFF00,FFFFFF,800080");
const QByteArray kStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                          "Color4=65535\nColor5=16777215\nColor6=8388736\nSelectStyle=6\n";
const char* const kColumns[] = {"blocked", "outputs",  "paint",    "screen",   "loaded", "laid-out",
                                "all-in",  "page-cpu", "tree-cpu", "peak-mb",  "rss-mb", "drag-ms",
                                "tab-ms",  "fill-ms",  "again-ms", "again-lo", "cli",    "copy",
                                "idle-start", "idle-conv", "idle-more", "idle-cancel"};
const char* const kUnits[] = {"ms", "ms", "ms", "ms", "ms", "ms", "ms", "s",  "s",
                              "MB", "MB", "ms", "ms", "ms", "ms", "ms", "ms", "ms",
                              "%",  "%",  "%",  "%"};
// The browser's vertical scroll bar: its width, and the length of the arrow button at each end.
constexpr int kScrollBarWidth = 15;
constexpr int kScrollArrowLength = 15;
constexpr int kDragSteps = 40;
constexpr int kDragStepMs = 16;
// How long the window is left alone for each idle figure.
constexpr int kIdleMs = 10'000;

// Mixed Latin and CJK lines of 20 to 120 characters with a few blank lines, the same every run.
QString inputText(qint64 utf8Bytes)
{
    static const char16_t* const words[] = {u"gradient", u"colour",    u"forum", u"text", u"the",
                                            u"of",       u"Rainquill", u"[b]",   u"<br>", u"a&b"};
    std::mt19937 random(20240611);
    std::u16string text;
    qint64 bytes = 0;
    while (bytes < utf8Bytes) {
        if (random() % 25 != 0) {
            const std::size_t target = 20 + random() % 101;
            const bool cjk = random() % 3 == 0;
            std::size_t length = 0;
            while (length < target) {
                if (cjk || random() % 4 == 0) {
                    for (int i = 0; i < 4; ++i)
                        text += static_cast<char16_t>(0x4E00 + random() % 0x5000);
                    length += 4;
                    bytes += 12;
                } else {
                    const std::u16string word = words[random() % std::size(words)];
                    text += word;
                    length += word.size();
                    bytes += qint64(word.size());
                }
                text += u' ';
                ++length;
                ++bytes;
            }
        }
        text += u'\n';
        ++bytes;
    }
    return QString::fromStdU16String(text);
}

qint64 parseSize(const QString& text)
{
    QString t = text.trimmed().toUpper();
    qint64 factor = 1;
    if (t.endsWith(u'K'))
        factor = 1000;
    else if (t.endsWith(u'M'))
        factor = 1000 * 1000;
    if (factor != 1)
        t.chop(1);
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && value > 0 ? qint64(value * double(factor)) : -1;
}

// The process and its descendants, from /proc.
QList<qint64> processTree(qint64 root)
{
    std::multimap<qint64, qint64> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.emplace(fields[1].toLongLong(), pid);
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        auto range = children.equal_range(tree[i]);
        for (auto it = range.first; it != range.second; ++it)
            tree << it->second;
    }
    return tree;
}

double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// This process's CPU, in % of one core, while the event loop runs alone for kIdleMs.
double idleCpuPercent()
{
    const double before = cpuSeconds(getpid());
    QElapsedTimer clock;
    clock.start();
    // The program's own event loop, as it runs when nobody uses it (QTest::qWait would wake it
    // every few milliseconds).
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return 100.0 * (cpuSeconds(getpid()) - before) / seconds;
}

double treeCpuSeconds()
{
    double sum = 0;
    for (qint64 pid : processTree(getpid()))
        sum += cpuSeconds(pid);
    return sum;
}

// Sum over the tree of one /proc/PID/status field, in MB.
double treeMemoryMb(const QByteArray& field)
{
    double kb = 0;
    for (qint64 pid : processTree(getpid())) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field + ':'))
                kb += line.mid(field.size() + 1).trimmed().split(' ').first().toDouble();
        }
    }
    return kb / 1024.0;
}

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    QEventLoop loop;
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    loop.exec();
    return result;
}

// Notes the longest time between two turns of the event loop.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // Call from inside work that may stall, so the stall is measured from its start.
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The lengths of the texts of a conversion, keeping none of them.
struct TextLengths final : ConversionSink
{
    void writeMarkup(MarkupText text, std::u16string_view piece) override
    {
        if (text == kBbCodeText)
            bbCode += piece.size();
        else if (text == kHtmlTagText)
            htmlTag += piece.size();
    }
    void writePreviewBody(std::string_view) override {}

    qint64 bbCode = 0;
    qint64 htmlTag = 0;
};

TextLengths lengthsOf(const QString& input, int style, const Raster& swatch)
{
    TextLengths lengths;
    writeConversion(splitLines(input.toStdU16String()), style, swatch, kBbCodeText | kHtmlTagText,
                    lengths);
    return lengths;
}

// Milliseconds the converter takes for the four texts the window writes, one run each.
double converterMs(const QString& text)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.txt"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return -1;
    file.close();
    QElapsedTimer clock;
    clock.start();
    for (const char* format : {"bbcode", "bbcode-hash", "html", "preview-body"}) {
        QProcess converter;
        converter.setStandardOutputFile(QProcess::nullDevice());
        converter.start(QStringLiteral(RAINQUILL_TEXT_PATH),
                        {QStringLiteral("--style"), QString::number(kPerCharacterStyle),
                         QStringLiteral("--colors"), kColours, QStringLiteral("--format"),
                         QLatin1String(format), input});
        if (!converter.waitForFinished(kTimeoutMs) || converter.exitCode() != 0)
            return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// The colours of the swatch but the preview's white background: what the text shows in.
QSet<QRgb> textColours(const Raster& swatch)
{
    QSet<QRgb> colours;
    for (int y = 0; y < swatch.height(); ++y)
        for (int x = 0; x < swatch.width(); ++x) {
            const Colour c = swatch.pixel(x, y);
            colours.insert(qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    colours.remove(qRgb(255, 255, 255));
    return colours;
}

bool showsAnyOf(const QImage& image, const QSet<QRgb>& colours)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (colours.contains(line[x] | 0xFF000000u))
                return true;
    }
    return false;
}

// What the view shows on the screen.
QImage screenShot(const QWidget* widget)
{
    const QPoint topLeft =
        widget->mapToGlobal(QPoint(0, 0)) - widget->screen()->geometry().topLeft();
    return widget->screen()
        ->grabWindow(0, topLeft.x(), topLeft.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The page's part of a shot: whether it shows text at all, and a hash of its pixels.
struct PagePicture
{
    bool empty = true;
    std::size_t hash = 0;
};

// The page's part of a shot is all one colour when the view shows no text, whether the browser
// drew the page's background or nothing at all.
PagePicture pagePicture(const QImage& shot)
{
    PagePicture picture;
    const int width = shot.width() - kScrollBarWidth;
    if (width <= 0 || shot.height() <= 0)
        return picture;
    const QRgb first = reinterpret_cast<const QRgb*>(shot.constScanLine(0))[0];
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < width && picture.empty; ++x)
            picture.empty = line[x] == first;
        picture.hash = qHashBits(line, std::size_t(width) * sizeof(QRgb), picture.hash);
    }
    return picture;
}

struct DragFigures
{
    std::vector<double> emptyMs; // each stretch the view showed no text, in order
    double longestMs = 0;
    double catchUpMs = 0; // from the last move until the view stops changing
    int pictures = 0;     // different pictures of the page the view showed, drag and hold
    bool reachedEnd = false;

    double percentile(double p) const
    {
        if (emptyMs.empty())
            return 0;
        std::vector<double> sorted = emptyMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::size_t(p * double(sorted.size() - 1) + 0.5)];
    }
};

// Drags the preview's scroll bar thumb from the top of its track to the bottom as a user does,
// with the mouse, grabbing the view's pixels all the while, and holds it at the bottom until the
// view has not changed for a while.
DragFigures dragScrollBar(QWidget& window, PreviewView* view)
{
    constexpr double kSettledMs = 1000;
    constexpr int kSampleMs = 8;
    QWebEnginePage* page = view->page();
    evaluate(page, QStringLiteral("window.scrollTo(0, 0)"));
    QTest::qWait(500);
    QWindow* handle = window.windowHandle();
    const auto onBar = [&](int y) { return view->mapTo(&window, QPoint(view->width() - 8, y)); };
    const int top = kScrollArrowLength + 2; // on the thumb, at the top of the track
    const int bottom = view->height() - kScrollArrowLength - 2;

    DragFigures figures;
    QElapsedTimer clock;
    double emptySince = -1;
    double changedAt = 0;
    std::size_t lastHash = 0;
    const auto sample = [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        const PagePicture picture = pagePicture(screenShot(view));
        if (picture.hash != lastHash) {
            lastHash = picture.hash;
            changedAt = now;
            ++figures.pictures;
        }
        if (picture.empty && emptySince < 0) {
            emptySince = now;
        } else if (!picture.empty && emptySince >= 0) {
            figures.emptyMs.push_back(now - emptySince);
            figures.longestMs = std::max(figures.longestMs, now - emptySince);
            emptySince = -1;
        }
        // The grabs leave the browser most of the time: this machine may have few cores.
        QTest::qWait(kSampleMs);
        return now;
    };
    QTest::mouseMove(handle, onBar(top));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, onBar(top));
    clock.start();
    sample();
    figures.pictures = 0; // the page as it was before the drag
    for (int step = 1; step <= kDragSteps; ++step) {
        QTest::mouseMove(handle, onBar(top + (bottom - top) * step / kDragSteps));
        while (sample() < double(step * kDragStepMs)) {
        }
    }
    const double lastMove = double(clock.nsecsElapsed()) / 1e6;
    for (double now = lastMove; now < lastMove + 20'000;) {
        now = sample();
        if (now - std::max(changedAt, lastMove) > kSettledMs && emptySince < 0)
            break;
    }
    figures.catchUpMs = std::max(0.0, changedAt - lastMove);
    if (emptySince >= 0) // still empty: counts as long as it lasted
        figures.longestMs =
            std::max(figures.longestMs, double(clock.nsecsElapsed()) / 1e6 - emptySince);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, onBar(bottom));
    const double y = evaluate(page, QStringLiteral("window.scrollY")).toDouble();
    const double end = evaluate(page, QStringLiteral("document.documentElement.scrollHeight - "
                                                     "window.innerHeight"))
                           .toDouble();
    figures.reachedEnd = y > 0.95 * end;

    return figures;
}

// The program as the window runs in it, its settings in a folder of its own with kStore in it.
struct BenchProgram
{
    QTemporaryDir config;
    int argc = 1;
    char name[sizeof("rainquill-window-bench")] = "rainquill-window-bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<RainquillApplication> app;

    bool start()
    {
        QDir().mkpath(config.path() + QStringLiteral("/Marrowfen"));
        QFile store(config.path() + QStringLiteral("/Marrowfen/BrindleboxPro11.conf"));
        if (!store.open(QIODevice::WriteOnly) || store.write(kStore) != kStore.size())
            return false;
        store.close();
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        PrepareProcess();
        app = std::make_unique<RainquillApplication>(argc, argv);
        SetPreviewModuleFile(QStringLiteral(RAINQUILL_PREVIEW_MODULE_FILE));
        return true;
    }
};

int runOnce(qint64 size)
{
    BenchProgram program;
    if (!program.start())
        return 1;

    auto windowOwner = std::make_unique<MainWindow>();
    MainWindow& window = *windowOwner;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    PreviewView* preview = PreviewView::of(window.previewView());
    if (!preview)
        return 1;
    QWebEnginePage* page = preview->page();
    QTest::qWait(1000); // the blank page and the browser's processes settle
    const double idleStart = idleCpuPercent();

    const QString text = inputText(size);
    window.controls().inputPane->setPlainText(text);
    QTest::qWait(200);
    const TextLengths expected =
        lengthsOf(window.controls().inputPane->text(), kPerCharacterStyle, window.forTests().swatch());
    const QString bbCodeCount = QString::number(expected.bbCode);
    const QString htmlCount = QString::number(expected.htmlTag);
    const QSet<QRgb> colours = textColours(window.forTests().swatch());

    StallWatch stalls;
    QElapsedTimer clock;
    qint64 outputsNs = -1, loadedNs = -1, laidOutNs = -1;
    double clickEpochMs = 0;
    bool loaded = false;
    bool clicked = false;
    const QUrl urlBefore = preview->lastPageUrl();
    QObject::connect(page, &QWebEnginePage::loadFinished, &window, [&](bool ok) {
        const QUrl url = preview->lastPageUrl();
        if (clicked && ok && url != urlBefore && page->url() == url && loadedNs < 0) {
            loadedNs = clock.nsecsElapsed();
            loaded = true;
        }
    });
    QTimer outputsPoll;
    outputsPoll.setInterval(1);
    QObject::connect(&outputsPoll, &QTimer::timeout, &window, [&] {
        if (window.controls().statusBar->panelText(3) == bbCodeCount &&
            window.controls().statusBar->panelText(6) == htmlCount && outputsNs < 0)
            outputsNs = clock.nsecsElapsed();
    });

    // The first screen in the text's colours, as the view's own pixels show it.
    qint64 screenNs = -1;
    QTimer screenPoll;
    screenPoll.setInterval(15);
    QObject::connect(&screenPoll, &QTimer::timeout, &window, [&] {
        if (clicked && screenNs < 0 &&
            showsAnyOf(preview->grab().toImage(), colours)) {
            screenNs = clock.nsecsElapsed();
            screenPoll.stop();
        }
    });

    const double pageCpuBefore = cpuSeconds(page->renderProcessPid());
    const qint64 pidBefore = page->renderProcessPid();
    const double treeCpuBefore = treeCpuSeconds();
    stalls.start();
    outputsPoll.start();
    screenPoll.start();
    QTimer::singleShot(5, &window, [&] {
        clickEpochMs = double(QDateTime::currentMSecsSinceEpoch());
        clock.start();
        stalls.tick();
        clicked = true;
        window.controls().convertButton->click();
        if (window.controls().statusBar->panelText(3) == bbCodeCount && outputsNs < 0)
            outputsNs = clock.nsecsElapsed();
    });
    QElapsedTimer deadline;
    deadline.start();
    while (!loaded && preview->message().isEmpty() && deadline.elapsed() < kTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!loaded && !preview->message().isEmpty()) {
        const qint64 messageNs = clock.nsecsElapsed();
        while (outputsNs < 0 && deadline.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double readyMs = double(std::max(outputsNs, messageNs)) / 1e6;
        const double blockedMs = stalls.longestMs();
        stalls.stop();
        const double cliMs = converterMs(window.controls().inputPane->text());
        const QString message = preview->message().simplified();
        // Closed while the same text converts again.
        window.controls().convertButton->click();
        QTest::qWait(300);
        const bool stillConverting = window.forTests().isConverting();
        QElapsedTimer closeClock;
        closeClock.start();
        window.close();
        windowOwner.reset();
        const double closeMs = double(closeClock.nsecsElapsed()) / 1e6;
        std::printf("%-8lld %8.0f %8.0f   message after %.0f ms, no preview (%s); cli %.0f;"
                    " closed %s converting in %.0f ms; idle at start %.2f %%\n",
                    static_cast<long long>(size), blockedMs, readyMs, double(messageNs) / 1e6,
                    qPrintable(message), cliMs, stillConverting ? "while" : "after", closeMs,
                    idleStart);
        return 0;
    }
    if (!loaded) {
        std::fprintf(stderr, "the preview did not load within %d s\n", kTimeoutMs / 1000);
        return 1;
    }
    const double height =
        evaluate(page, QStringLiteral("document.documentElement.scrollHeight")).toDouble();
    laidOutNs = clock.nsecsElapsed();
    const QString blocksWaiting =
        QStringLiteral("Array.from(document.body.children).filter(b => b.firstChild && "
                       "b.firstChild.nodeType === Node.COMMENT_NODE).length");
    while (evaluate(page, blocksWaiting).toInt() > 0 && deadline.elapsed() < kTimeoutMs)
        QTest::qWait(10);
    const qint64 allInNs = clock.nsecsElapsed();
    while ((outputsNs < 0 || screenNs < 0) && deadline.elapsed() < kTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    stalls.stop();
    screenPoll.stop();
    outputsPoll.stop();
    const double blockedMs = stalls.longestMs();
    const qint64 pid = page->renderProcessPid();
    const double pageCpu = cpuSeconds(pid) - (pid == pidBefore ? pageCpuBefore : 0);
    const double treeCpu = treeCpuSeconds() - treeCpuBefore;

    const QVariantList paint =
        evaluate(page, QStringLiteral("(function() {"
                                      "  var p = performance.getEntriesByName("
                                      "      'first-contentful-paint');"
                                      "  return p.length ? [performance.timeOrigin, p[0].startTime]"
                                      "                  : [];"
                                      "})()"))
            .toList();
    const double paintMs =
        paint.size() == 2 ? paint[0].toDouble() + paint[1].toDouble() - clickEpochMs : -1;

    QTest::qWait(2000);
    const double rssMb = treeMemoryMb("VmRSS");
    const double peakMb = treeMemoryMb("VmHWM");
    const double idleConversion = idleCpuPercent();

    const DragFigures drag = dragScrollBar(window, preview);
    if (!drag.reachedEnd)
        std::fprintf(stderr, "the scroll bar drag did not reach the end of the page\n");

    // Select All and Copy inside the preview, as a user types them.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    window.activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&window);
    QWidget* pageWidget = window.previewView()->widget()->focusProxy();
    QElapsedTimer copyClock;
    if (pageWidget) {
        pageWidget->setFocus();
        copyClock.start();
        QTest::keyClick(pageWidget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pageWidget, Qt::Key_C, Qt::ControlModifier);
        deadline.restart();
        while (clipboard->text().isEmpty() && deadline.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double copyMs = copyClock.isValid() ? double(copyClock.nsecsElapsed()) / 1e6 : -1;

    // The BB Code pane as the editor holds it, not as the counters know it.
    auto bbCodeInEditor = [&window] {
        const QTextDocument* doc = window.controls().bbcodePane->document();
        return qint64(doc->characterCount()) - 1 + qint64(doc->blockCount()) - 1;
    };
    auto waitFor = [&deadline](const std::function<bool()>& done) {
        deadline.restart();
        while (!done() && deadline.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    StallWatch tabStalls;
    tabStalls.start();
    QElapsedTimer fillClock;
    QTimer::singleShot(5, &window, [&] {
        tabStalls.tick();
        fillClock.start();
        window.controls().outputTabs->setCurrentIndex(1);
    });
    waitFor([&] { return fillClock.isValid() && bbCodeInEditor() == expected.bbCode; });
    const qint64 fillMs = fillClock.elapsed();
    QTest::qWait(100);
    tabStalls.stop();

    // Once more with the pane in view, from a text one line longer.
    const QString longer = text + QStringLiteral("one more line\n");
    window.controls().inputPane->setPlainText(longer);
    const TextLengths expectedAgain =
        lengthsOf(window.controls().inputPane->text(), kPerCharacterStyle, window.forTests().swatch());
    QTest::qWait(200);
    StallWatch againStalls;
    againStalls.start();
    bool clickedAgain = false;
    bool loadedAgain = false;
    QElapsedTimer againClock;
    const QUrl urlBeforeAgain = preview->lastPageUrl();
    QObject::connect(page, &QWebEnginePage::loadFinished, &window, [&](bool ok) {
        const QUrl url = preview->lastPageUrl();
        if (clickedAgain && ok && url != urlBeforeAgain && page->url() == url)
            loadedAgain = true;
    });
    QTimer::singleShot(5, &window, [&] {
        againStalls.tick();
        clickedAgain = true;
        againClock.start();
        window.controls().convertButton->click();
    });
    waitFor([&] { return clickedAgain && bbCodeInEditor() == expectedAgain.bbCode; });
    QTest::qWait(100);
    againStalls.stop();
    waitFor([&] { return loadedAgain; });
    evaluate(page, QStringLiteral("document.documentElement.scrollHeight"));
    const qint64 againLaidOutMs = againClock.elapsed();

    const double cliMs = converterMs(longer);

    // The fifth tab's conversion of the same text, then left alone.
    // Idling starts once its pane holds the whole text: filling the pane is work, not idling.
    window.controls().outputTabs->setCurrentIndex(WindowControls::MoreFormatsPage);
    waitFor([&] {
        const TextPane* pane = window.controls().moreFormatsPanel
                                   ? window.controls().moreFormatsPanel->pane
                                   : nullptr;
        return !window.forTests().moreFormatConversions().isConverting() &&
               !window.forTests().moreFormatConversions().lastResult().text.toQString().isEmpty() &&
               pane && !pane->isFilling();
    });
    const double idleMoreFormats = idleCpuPercent();

    // A conversion cancelled by Clear while it runs, then left alone.
    window.controls().outputTabs->setCurrentIndex(WindowControls::PreviewPage);
    window.controls().inputPane->setPlainText(text);
    window.controls().convertButton->click();
    const bool cancelled = window.forTests().isConverting();
    window.controls().clearButton->click();
    waitFor([&] {
        return !window.forTests().isConverting() && !window.forTests().moreFormatConversions().isConverting();
    });
    if (!cancelled)
        std::fprintf(stderr, "the conversion ended before Clear could cancel it\n");
    const double idleCancelled = idleCpuPercent();

    auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("%-8lld %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.2f %8.2f %8.0f %8.0f %8.0f"
                " %8.0f %8lld %8.0f %8lld %8.0f %8.0f %10.2f %9.2f %9.2f %11.2f   (page height %.0f px; drag: %zu empty, median"
                " %.0f ms, 90%% %.0f ms; %d pictures, caught up %.0f ms after the last move)\n",
                static_cast<long long>(size), blockedMs, ms(outputsNs), paintMs, ms(screenNs),
                ms(loadedNs), ms(laidOutNs), ms(allInNs), pageCpu, treeCpu, peakMb, rssMb,
                drag.longestMs, tabStalls.longestMs(), static_cast<long long>(fillMs),
                againStalls.longestMs(), static_cast<long long>(againLaidOutMs), cliMs, copyMs,
                idleStart, idleConversion, idleMoreFormats, idleCancelled, height,
                drag.emptyMs.size(), drag.percentile(0.5), drag.percentile(0.9), drag.pictures,
                drag.catchUpMs);
    std::fflush(stdout);
    return 0;
}

// Converts a text of `size` bytes, leaves the window alone for `seconds`, printing the resident
// memory of the program and of the rest of its tree every ten seconds, then closes it. Run it with
// a screen reader's bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 under an AT-SPI bus) to see what
// describing the window costs while nothing happens.
int idleMemory(qint64 size, int seconds)
{
    BenchProgram program;
    if (!program.start())
        return 1;
    auto window = std::make_unique<MainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()) || !window->previewView())
        return 1;
    QTest::qWait(1000);
    window->controls().inputPane->setPlainText(inputText(size));
    window->controls().convertButton->click();
    QElapsedTimer deadline;
    deadline.start();
    while (window->forTests().isConverting() && deadline.elapsed() < kTimeoutMs)
        QTest::qWait(50);
    const auto programMb = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        return 0.0;
    };
    std::printf("accessibility %s; %lld bytes converted\n%8s %12s %12s %10s\n",
                QAccessible::isActive() ? "on" : "off", static_cast<long long>(size), "s",
                "program-mb", "others-mb", "cpu-%");
    for (int elapsed = 0; elapsed <= seconds; elapsed += 10) {
        const double own = programMb();
        std::printf("%8d %12.0f %12.0f", elapsed, own, treeMemoryMb("VmRSS") - own);
        if (elapsed < seconds)
            std::printf(" %10.2f\n", idleCpuPercent());
        else
            std::printf("\n");
        std::fflush(stdout);
    }
    QElapsedTimer closeClock;
    closeClock.start();
    window->close();
    window.reset();
    std::printf("closed in %.0f ms\n", double(closeClock.nsecsElapsed()) / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 3 && args[0] == QLatin1String("--idle-memory")) {
        const qint64 size = parseSize(args[1]);
        return size > 0 ? idleMemory(size, std::max(10, args[2].toInt())) : 2;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--one")) {
        const qint64 size = parseSize(args[1]);
        return size > 0 ? runOnce(size) : 2;
    }

    QCoreApplication app(argc, argv);
    int runs = 1;
    QList<qint64> sizes;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (parseSize(args[i]) > 0) {
            sizes << parseSize(args[i]);
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [SIZE...]   (SIZE like 10K, 100K, 1M)\n",
                         argv[0]);
            return 2;
        }
    }
    if (sizes.isEmpty())
        sizes = {10'000, 100'000, 1'000'000};

    std::printf("%-8s", "bytes");
    for (const char* column : kColumns)
        std::printf(" %8s", column);
    std::printf("\n%-8s", "");
    for (std::size_t i = 0; i < std::size(kUnits); ++i)
        std::printf(" %*s", std::max(8, int(std::strlen(kColumns[i]))), kUnits[i]);
    std::printf("\n");
    std::fflush(stdout);
    int status = 0;
    for (qint64 size : sizes) {
        for (int run = 0; run < runs; ++run) {
            QProcess one;
            one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            one.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--one"), QString::number(size)});
            if (!one.waitForFinished(kTimeoutMs + 60'000) || one.exitCode() != 0) {
                std::fprintf(stderr, "the run for %lld bytes failed\n",
                             static_cast<long long>(size));
                status = 1;
            }
            std::fputs(one.readAllStandardOutput().constData(), stdout);
            std::fflush(stdout);
        }
    }
    return status;
}
