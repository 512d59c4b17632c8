#include "app/jobs/conversion_controller.h"
#include "app/jobs/more_formats_controller.h"
#include "app_test_support.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/output_targets.h"
#include "markup/preview_page.h"
#include "markup/target_writer.h"
#include "swatch/renderers.h"

#include <memory>

using namespace rainquill;

namespace {

Raster colourfulSwatch(int style)
{
    Raster swatch(kSwatchSide, kSwatchSide, kBlack);
    paintStyle(style, swatch, {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFFFF, 0x800080});
    return swatch;
}

ConversionRequest request(const QString& input, int style)
{
    ConversionRequest r;
    r.input = input;
    r.styleIndex = style;
    r.swatch = colourfulSwatch(style);
    return r;
}

// Long enough to go to another thread.
QString largeInput(int lines = 4000)
{
    QString text;
    for (int line = 0; line < lines; ++line)
        text += QStringLiteral("line %1, 中文字 and \U0001F600 e\u0301\r\n").arg(line);
    return text;
}

// What the controller reports, in order.
struct Reports
{
    explicit Reports(ConversionController& controller)
    {
        QObject::connect(&controller, &ConversionController::previewReady,
                         [this](const ConversionOutputs& o) { order << "preview", previews << o; });
        QObject::connect(&controller, &ConversionController::textsReady,
                         [this](const ConversionOutputs& o) { order << "texts", texts << o; });
        QObject::connect(&controller, &ConversionController::busyChanged,
                         [this](bool busy) { order << (busy ? "busy" : "free"); });
    }

    QStringList order;
    QList<ConversionOutputs> previews;
    QList<ConversionOutputs> texts;
};

void compareWithEngine(const ConversionOutputs& outputs, const ConversionRequest& r)
{
    const ConversionResult expected =
        convert(splitLines(r.input.toStdU16String()), r.styleIndex, r.swatch);
    QCOMPARE(outputs.bbCode.toQString(), QString::fromStdU16String(expected.bbCode));
    QCOMPARE(outputs.bbCodeHash.toQString(), QString::fromStdU16String(expected.bbCodeHash));
    QCOMPARE(outputs.htmlTag.toQString(), QString::fromStdU16String(expected.htmlTag));
    QCOMPARE(outputs.previewBody.toQString(), QString::fromStdString(expected.previewBody));
    QVERIFY(outputs.page);
    QVERIFY(outputs.page->isFinished());
    QCOMPARE(outputs.page->text(),
             previewPageInBlocks(expected.previewBody, r.background, r.blocks));
}

} // namespace

class TestConversionController : public QObject
{
    Q_OBJECT

private slots:
    void shortInputConvertsAtOnce()
    {
        ConversionController controller;
        Reports reports(controller);
        const ConversionRequest r = request(QStringLiteral("ab\r\n\r\nc<&"), 6);
        controller.convert(r);
        QVERIFY(!controller.isConverting());
        QCOMPARE(reports.order, (QStringList{"preview", "texts"}));
        compareWithEngine(reports.texts.first(), r);
        compareWithEngine(controller.lastOutputs(), r);
    }

    // Preview first, the texts when all is written; busy in between once the work takes long.
    void longInputConvertsOnAnotherThread()
    {
        ConversionController controller;
        controller.setBusyDelay(0);
        Reports reports(controller);
        const ConversionRequest r = request(largeInput(), 6);
        controller.convert(r);
        QVERIFY(controller.isConverting());
        QVERIFY(reports.order.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isConverting(), 60000);
        QCOMPARE(reports.order.size(), 4);
        const auto at = [&reports](const char* report) { return reports.order.indexOf(report); };
        QVERIFY(at("busy") >= 0 && at("busy") < at("free"));
        QVERIFY(at("preview") >= 0 && at("preview") < at("free"));
        QCOMPARE(at("texts"), 3);
        QVERIFY(!controller.isBusy());
        QCOMPARE(reports.previews.first().page, reports.texts.first().page);
        compareWithEngine(reports.texts.first(), r);
    }

    // Asked again while one runs: the running one stops and reports nothing, the new one follows.
    void laterRequestReplacesTheRunningOne()
    {
        ConversionController controller;
        Reports reports(controller);
        controller.convert(request(largeInput(8000), 6));
        const ConversionRequest later = request(largeInput(3000), 1);
        controller.convert(later);
        QTRY_VERIFY_WITH_TIMEOUT(reports.texts.size() == 1, 60000);
        QVERIFY(!controller.isConverting());
        QCOMPARE(reports.previews.size(), 1);
        compareWithEngine(reports.texts.first(), later);
        QCOMPARE(reports.previews.first().page, reports.texts.first().page);
    }

    // Too large a page is neither built nor its body kept; the panes' texts are made all the same.
    void tooLargePageIsNotBuilt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("at once") << QStringLiteral("abc\r\ndef");
        QTest::newRow("on another thread") << largeInput();
    }
    void tooLargePageIsNotBuilt()
    {
        QFETCH(QString, input);
        ConversionController controller;
        controller.setPageLimit(20);
        Reports reports(controller);
        const ConversionRequest r = request(input, 6);
        controller.convert(r);
        QTRY_VERIFY_WITH_TIMEOUT(reports.texts.size() == 1, 60000);
        for (const ConversionOutputs& o : {reports.previews.first(), reports.texts.first()}) {
            QVERIFY(o.pageTooLarge);
            QVERIFY(!o.page);
            QVERIFY(o.previewBody.isEmpty());
        }
        const ConversionResult expected =
            convert(splitLines(r.input.toStdU16String()), r.styleIndex, r.swatch);
        QCOMPARE(reports.texts.first().htmlTag.toQString(),
                 QString::fromStdU16String(expected.htmlTag));
    }

    // A failure of the work is reported by signal, at once or from the other thread, and the next
    // conversion runs.
    void failureOfTheWorkIsReported_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("at once") << 2;
        QTest::newRow("on another thread") << 4000;
    }
    void failureOfTheWorkIsReported()
    {
        QFETCH(int, lines);
        ConversionController controller;
        controller.setBusyDelay(0);
        Reports reports(controller);
        QSignalSpy failures(&controller, &ConversionController::failed);
        ConversionRequest broken = request(largeInput(lines), 6);
        broken.swatch = Raster(0, 0); // nothing to sample from
        controller.convert(broken);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isConverting(), 60000);
        QTRY_COMPARE(failures.size(), 1);
        QVERIFY(!failures.first().first().toString().isEmpty());
        QVERIFY(reports.texts.isEmpty());
        QVERIFY(!controller.isBusy());

        const ConversionRequest r = request(largeInput(), 6);
        controller.convert(r);
        QTRY_VERIFY_WITH_TIMEOUT(reports.texts.size() == 1, 60000);
        compareWithEngine(reports.texts.first(), r);
    }

    // The further formats' conversion with a length budget, on inputs that keep its search
    // long inside one line: a cancellation stops it at the next checkpoint, inside that line,
    // not once the line is done. The budget is the shortest the text can get, so the search runs
    // to the step at which every line is one colour.
    void budgetSearchStopsInsideALine_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("perLine");
        const QString words = QStringLiteral("ab cd ").repeated(3000);
        QTest::newRow("runs joined across lines") << "bbcode" << words << true;
        QTest::newRow("a long line among short ones")
            << "bbcode" << QStringLiteral("a\n").repeated(2000) + words << true;
        QTest::newRow("live codes, lines on their own")
            << "minecraft-hex" << QStringLiteral("&a").repeated(9000) << true;
        QTest::newRow("named colours, the whole") << "minecraft-legacy" << words << false;
        QTest::newRow("tags as long as their colour") << "template" << words << true;
    }

    void budgetSearchStopsInsideALine()
    {
        QFETCH(QString, target);
        QFETCH(QString, input);
        QFETCH(bool, perLine);
        const QByteArray name = target.toUtf8();
        TemplatePatterns patterns;
        patterns.open = u"<c r={r}>";
        patterns.close = u"</c>";
        const ResolvedTarget resolved =
            resolveTarget(std::string_view(name.constData(), std::size_t(name.size())), patterns);
        QVERIFY(resolved.target);
        const Raster swatch = colourfulSwatch(0);
        TargetOptions options;
        std::optional<std::size_t>& budget = perLine ? options.maxLineLength : options.maxLength;
        budget = 0;
        const MoreFormatsResult shortest =
            ConvertForMoreFormats(input, 0, swatch, *resolved.target, options);
        budget = perLine ? shortest.fit.lineLength : shortest.fit.length;

        // Cancelled at the fifth checkpoint: a search that asked only between lines and while
        // writing would have asked fewer times in all.
        constexpr int kCancelledAt = 5;
        int asked = 0;
        QVERIFY_THROWS_EXCEPTION(
            ConversionCancelled,
            ConvertForMoreFormats(input, 0, swatch, *resolved.target, options,
                                  [&asked] { return ++asked >= kCancelledAt; }));
        QCOMPARE(asked, kCancelledAt);
    }

    // Gone while the work runs: the work stops, nothing is reported.
    void destroyedWhileConverting()
    {
        auto controller = std::make_unique<ConversionController>();
        Reports reports(*controller);
        controller->convert(request(largeInput(40000), 6));
        QVERIFY(controller->isConverting());
        controller.reset();
        QCoreApplication::processEvents();
        QVERIFY(reports.texts.isEmpty());
    }
};

RAINQUILL_APP_TEST_MAIN(TestConversionController)

#include "test_conversion_controller.moc"
