#include "app/window/main_window.h"
#include "app/preview/preview_view.h"
#include "app_test_support.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/preview_page.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <optional>

#include <signal.h>

using namespace rainquill;

namespace {

// The window's preview browser, made now if it is not yet.
PreviewView* previewOf(MainWindow& window)
{
    return PreviewView::of(window.previewView());
}

// Notes every finished load with the address it was for.
class LoadLog : public QObject
{
public:
    explicit LoadLog(PreviewView* browser)
    {
        connect(browser->page(), &QWebEnginePage::loadFinished, this,
                [this, browser](bool ok) { finished << qMakePair(browser->url(), ok); });
    }
    bool sawSuccess(const QUrl& url) const { return finished.contains(qMakePair(url, true)); }

    QList<QPair<QUrl, bool>> finished;
};

// Runs a script beside the page (the page's own scripts are off) and returns its result.
QVariant evaluate(PreviewView* browser, const QString& script)
{
    QVariant result;
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    browser->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                   [&](const QVariant& value) {
                                       result = value;
                                       loop.quit();
                                   });
    loop.exec();
    return result;
}

QByteArray page(const std::string& body, Colour background)
{
    const std::string text = previewPage(body, background);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void showPage(PreviewView& browser, const QByteArray& page)
{
    LoadLog loads(&browser);
    browser.loadPage(page);
    QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(browser.lastPageUrl()), 20000);
}

// The picture once the browser has stopped drawing.
QImage settledShot(const QWidget* widget)
{
    QImage last = screenImage(widget);
    for (int same = 0, tries = 0; same < 3 && tries < 100; ++tries) {
        QTest::qWait(100);
        const QImage next = screenImage(widget);
        same = next == last ? same + 1 : 0;
        last = next;
    }
    return last;
}

// The page's part of a shot, without the vertical scroll bar: its thumb follows the page's
// height, in which blocks not laid out yet count with their guessed heights.
QImage textPart(const QImage& shot)
{
    constexpr int kScrollBarWidth = 15;
    return shot.copy(0, 0, shot.width() - kScrollBarWidth, shot.height());
}

int pageNumber(PreviewView& browser, const char* script)
{
    return evaluate(&browser, QString::fromLatin1(script)).toInt();
}

void scrollTo(PreviewView& browser, int y)
{
    evaluate(&browser, QStringLiteral("window.scrollTo(0, %1)").arg(y));
}

// Scrolls to the end until the end stays put: blocks laid out on the way change the height.
void scrollToEnd(PreviewView& browser)
{
    int last = -1;
    for (int tries = 0; tries < 50; ++tries) {
        const int y = pageNumber(browser, "window.scrollTo(0, document.documentElement."
                                          "scrollHeight); window.scrollY");
        if (y == last)
            return;
        last = y;
        QTest::qWait(100);
    }
}

Raster swatchOf(int style)
{
    Raster swatch(kSwatchSide, kSwatchSide);
    paintStyle(style, swatch, {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0x808000});
    return swatch;
}

// Mixed Latin and CJK lines of 20 to 120 characters, the same every time.
QString mixedLines(int count)
{
    QString text;
    quint32 seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < count; ++i) {
        const quint32 length = 20 + next() % 101;
        for (quint32 k = 0; k < length; ++k) {
            const quint32 pick = next() % 10;
            text += pick < 3   ? QChar(char16_t(0x4E00 + next() % 0x5000))
                    : pick < 4 ? QChar(u' ')
                               : QChar(char16_t(u'a' + next() % 26));
        }
        text += u'\n';
    }
    return text;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private:
    std::optional<SettingsFolder> m_folder;

private slots:
    void init() { m_folder.emplace(); }

    void startsOnABlankPage()
    {
        MainWindow window;
        // The first conversion has made a page, on white, with an empty body...
        QCOMPARE(previewOf(window)->lastPage(),
                 QByteArray("<body bgcolor=FFFFFF>\r\n</body>\r\n"));
        // ...which the creation of the window then replaces with a blank one.
        LoadLog loads(previewOf(window));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(QUrl(QStringLiteral("about:blank"))), 20000);
        QCOMPARE(previewOf(window)->url(), QUrl(QStringLiteral("about:blank")));
    }

    void previewShowsTheTextOnTheBackground()
    {
        m_folder->writeStore(SettingsFolder::store("SelectStyle=6"));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Colour background = rgb(0x20, 0x60, 0xA0);
        window.forTests().setButtonColour(window.controls().backgroundButton, background);
        const QString input = QStringLiteral("a<b&c\n</body><i>x");
        window.controls().inputPane->setPlainText(input);
        LoadLog loads(previewOf(window));

        window.controls().convertButton->click();

        const ConversionResult result =
            convert(splitLines(input.toStdU16String()), 6, window.forTests().swatch());
        const std::string expected =
            previewPageInBlocks(result.previewBody, background, previewOf(window)->pageBlocks());
        QCOMPARE(previewOf(window)->lastPage(), QByteArray::fromStdString(expected));
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(previewOf(window)->lastPageUrl()), 20000);
        // Shown as text, never as markup.
        QCOMPARE(
            evaluate(previewOf(window), QStringLiteral("document.body.innerText")).toString(),
            QStringLiteral("a<b&c\n</body><i>x\n"));
        const QPoint farCorner(previewOf(window)->width() - 20,
                               previewOf(window)->height() - 20);
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(previewOf(window), farCorner),
                                  ToQColor(background), 20000);
    }

    void largePageShowsWhole()
    {
        // Past the 2 MB where handing a page over as a string stops.
        std::string body;
        std::string line = "<font color=#FF0000>";
        for (int i = 0; i < 250; ++i)
            line += "&#97;";
        line += "</font><br>\r\n";
        while (body.size() < 5'500'000)
            body += line;
        body += "<font color=#0000FF>&#69;&#78;&#68;</font><br>\r\n";
        PreviewView browser;
        browser.resize(400, 300);
        browser.show();
        LoadLog loads(&browser);

        browser.loadPage(page(body, kWhite));

        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(browser.lastPageUrl()), 60000);
        const QString text =
            evaluate(&browser, QStringLiteral("document.body.innerText")).toString();
        QVERIFY(text.endsWith(QStringLiteral("aaaa\nEND\n")));
        QCOMPARE(text.count(u'\n'), qsizetype(body.size() / line.size()) + 1);
    }

    void blockPageLooksLikeThePlainPage_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("oneColour");
        QTest::addColumn<int>("linesPerBlock");
        // Blocks written as markup before the others wait in comments: 0 all, -1 as the view
        // writes its pages.
        QTest::addColumn<int>("markupHeight");
        // One colour throughout: a single run crosses every block edge.
        QTest::newRow("run across block edges") << mixedLines(9) << 0 << true << 2 << 0;
        QTest::newRow("blank lines at block edges")
            << QStringLiteral("ab cd\n\nef\ngh\n\n\nij\nkl\n\n") << 6 << false << 2 << 1;
        QTest::newRow("long page, wrapped lines") << mixedLines(80) << 6 << false << 4 << 0;
        QTest::newRow("per-line style") << mixedLines(12) << 1 << false << 3 << 0;
        // A stretch the view cannot wrap sticks out to the right and can be scrolled to.
        QTest::newRow("unbreakable stretch")
            << QStringLiteral("one two\n%1\nthree\nfour\nfive").arg(QString(150, u'w')) << 6
            << false << 2 << 1;
        // All but the first block wait in comments until the view puts them in.
        QTest::newRow("blocks put in, run across block edges")
            << mixedLines(9) << 0 << true << 2 << 1;
        QTest::newRow("blocks put in, long page") << mixedLines(80) << 6 << false << 4 << -1;
    }

    void blockPageLooksLikeThePlainPage()
    {
        QFETCH(QString, input);
        QFETCH(int, style);
        QFETCH(bool, oneColour);
        QFETCH(int, linesPerBlock);
        QFETCH(int, markupHeight);
        const Raster swatch =
            oneColour ? Raster(kSwatchSide, kSwatchSide, rgb(200, 40, 0)) : swatchOf(style);
        const std::string body =
            convert(splitLines(input.toStdU16String()), style, swatch).previewBody;
        const Colour background = rgb(255, 250, 230);
        PreviewView browser;
        browser.resize(400, 300);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        PreviewBlocks blocks = browser.pageBlocks();
        blocks.linesPerBlock = std::size_t(linesPerBlock);
        if (markupHeight >= 0)
            blocks.markupHeight = std::size_t(markupHeight);

        showPage(browser, page(body, background));
        const int height = pageNumber(browser, "document.documentElement.scrollHeight");
        const int width = pageNumber(browser, "document.documentElement.scrollWidth");
        const QList<int> stops{0, (height - browser.height()) / 2};
        QList<QImage> plain;
        for (int y : stops) {
            scrollTo(browser, y);
            plain << settledShot(&browser);
        }
        scrollToEnd(browser);
        const QImage plainEnd = settledShot(&browser);

        const std::string blockPage = previewPageInBlocks(body, background, blocks);
        if (markupHeight != 0)
            QVERIFY(blockPage.find("<!--") != std::string::npos); // some blocks wait in comments
        showPage(browser, QByteArray::fromStdString(blockPage));
        // The first screen at once, the last one by scrolling down.
        QTRY_COMPARE_WITH_TIMEOUT(textPart(screenImage(&browser)), textPart(plain[0]), 10000);
        scrollToEnd(browser);
        QTRY_COMPARE_WITH_TIMEOUT(textPart(screenImage(&browser)), textPart(plainEnd), 10000);
        // Soon no block waits in a comment any more.
        QTRY_COMPARE_WITH_TIMEOUT(
            pageNumber(browser, "Array.from(document.body.children).filter(b => b.firstChild && "
                                "b.firstChild.nodeType === Node.COMMENT_NODE).length"),
            0, 10000);
        // Every block laid out, the page has the plain page's size and looks the same throughout.
        evaluate(&browser, QStringLiteral("for (const b of document.querySelectorAll('div')) "
                                          "b.style.contentVisibility = 'visible'"));
        QCOMPARE(pageNumber(browser, "document.documentElement.scrollHeight"), height);
        QCOMPARE(pageNumber(browser, "document.documentElement.scrollWidth"), width);
        for (qsizetype i = 0; i < stops.size(); ++i) {
            scrollTo(browser, stops[i]);
            QTRY_COMPARE_WITH_TIMEOUT(screenImage(&browser), plain[i], 10000);
        }
    }

    // A block the view lays out as the page is scrolled to it is skipped again once left far
    // behind, at the height it was laid out to: nothing on the page moves, and the page keeps
    // its height.
    void blocksLeftBehindKeepTheirHeight()
    {
        const std::string body =
            convert(splitLines(mixedLines(600).toStdU16String()), 6, swatchOf(6)).previewBody;
        PreviewView browser;
        browser.resize(400, 300);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        PreviewBlocks blocks = browser.pageBlocks();
        blocks.linesPerBlock = 8;
        showPage(browser, QByteArray::fromStdString(previewPageInBlocks(body, kWhite, blocks)));
        QTRY_COMPARE_WITH_TIMEOUT(
            pageNumber(browser, "Array.from(document.body.children).filter(b => b.firstChild && "
                                "b.firstChild.nodeType === Node.COMMENT_NODE).length"),
            0, 10000);
        // Where the last block starts, and the page's height: both follow the heights of the
        // blocks above.
        const auto where = [&] {
            // Two frames: the scroll's, and the one after it, in which the browser lays out the
            // blocks near the view.
            evaluate(&browser, QStringLiteral("window.framesDone = 0; requestAnimationFrame(() =>"
                                              " requestAnimationFrame(() => framesDone = 1))"));
            if (!QTest::qWaitFor([&] { return pageNumber(browser, "window.framesDone") == 1; },
                                 10000))
                return QString();
            return evaluate(&browser,
                            QStringLiteral("Array.from(document.querySelectorAll('body > div'))"
                                           ".pop().getBoundingClientRect().top + window.scrollY +"
                                           "' ' + document.documentElement.scrollHeight"))
                .toString();
        };
        const int middle = pageNumber(browser, "document.documentElement.scrollHeight") / 2;
        scrollTo(browser, middle);
        const QString laidOut = where();
        QVERIFY(!laidOut.isEmpty());
        for (const int y : {0, middle}) {
            scrollTo(browser, y);
            QCOMPARE(where(), laidOut);
        }
    }

    // Selected and copied at once, before the view has put in the blocks that wait in comments,
    // the page gives the same text as with every block in markup.
    void copyTakesTheWholeText()
    {
        QString input;
        for (int i = 0; i < 6000; ++i)
            input += QStringLiteral("line %1 of the text\n").arg(i);
        const std::string body =
            convert(splitLines(input.toStdU16String()), 6, swatchOf(6)).previewBody;
        PreviewView browser;
        browser.resize(400, 300);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        browser.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&browser));
        QClipboard* clipboard = QGuiApplication::clipboard();
        const auto copyAll = [&] {
            clipboard->clear();
            browser.setFocus();
            browser.page()->triggerAction(QWebEnginePage::SelectAll);
            if (!QTest::qWaitFor([&] { return browser.hasSelection(); }, 20000))
                return QString();
            browser.page()->triggerAction(QWebEnginePage::Copy);
            return QTest::qWaitFor([&] { return !clipboard->text().isEmpty(); }, 20000)
                       ? clipboard->text()
                       : QString();
        };
        PreviewBlocks blocks = browser.pageBlocks();
        blocks.markupHeight = 0;
        showPage(browser, QByteArray::fromStdString(previewPageInBlocks(body, kWhite, blocks)));
        const QString markup = copyAll();
        QVERIFY(markup.contains(QStringLiteral("line 5999 of the text")));

        blocks.markupHeight = 1;
        showPage(browser, QByteArray::fromStdString(previewPageInBlocks(body, kWhite, blocks)));
        QCOMPARE(copyAll(), markup);
    }

    // On the preview's tab, Copy gives the coloured text (as the preview shows it) and the plain
    // text; so does Select All then Copy inside the preview, from the conversion at once.
    void copyFromThePreviewIsRichText()
    {
        m_folder->writeStore(SettingsFolder::store("SelectStyle=6"));
        MainWindow window;
        window.show();
        QVERIFY(activateWithPreview(window));
        const WindowControls& c = window.controls();
        const QString input = QStringLiteral("a<b  c\n\u4E2D\u6587\U0001F600 &x");
        c.inputPane->setPlainText(input);
        LoadLog loads(previewOf(window));
        c.convertButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(window.previewView()->lastPageUrl()), 20000);
        QCOMPARE(c.outputTabs->currentIndex(), int(WindowControls::PreviewPage));
        QVERIFY(c.copyButton->isEnabled());

        QClipboard* clipboard = QGuiApplication::clipboard();
        c.copyButton->click();
        const QMimeData* copied = clipboard->mimeData();
        QCOMPARE(copied->text(), input);
        QVERIFY(copied->html().contains(window.forTests().previewBody()));
        QVERIFY(window.forTests().previewBody().contains(QStringLiteral("<font color=")));

        clipboard->setText(QStringLiteral("before"));
        QWidget* page = window.previewView()->widget()->focusProxy();
        QVERIFY(page);
        page->setFocus();
        QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), input);
        QVERIFY(clipboard->mimeData()->html().contains(window.forTests().previewBody()));

        // A click in the page may select something else: the browser copies that.
        clipboard->setText(QStringLiteral("before"));
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
    }

    void previewSaysWhenItCannotShowAndComesBack()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PreviewView* preview = previewOf(window);
        LoadLog loads(preview);
        window.controls().inputPane->setPlainText(QStringLiteral("first"));
        window.controls().convertButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(preview->lastPageUrl()), 20000);
        QVERIFY(preview->message().isEmpty());

        // The page process ends.
        QVERIFY(preview->page()->renderProcessPid() > 0);
        QCOMPARE(::kill(pid_t(preview->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(preview->message().startsWith(QStringLiteral("预览无法显示")),
                                 20000);
        auto* message = preview->findChild<QWidget*>(QStringLiteral("previewMessage"));
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->geometry(), preview->rect());
        QTest::qWait(500); // the browser's own surfaces settle beneath it
        const QColor face = message->palette().color(QPalette::Window);
        QTRY_COMPARE(screenPixel(preview, QPoint(5, 5)), face);

        // The window goes on working, and the next conversion brings the preview back.
        window.controls().inputPane->setPlainText(QStringLiteral("second"));
        window.controls().convertButton->click();
        QVERIFY(window.controls().bbcodePane->text().contains(QStringLiteral("second")));
        QVERIFY(preview->message().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(preview->lastPageUrl()), 20000);
        // A page process just started may answer the first script before the page is in it.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(preview, QStringLiteral("document.body.innerText")).toString().trimmed(),
            QStringLiteral("second"), 20000);

        // A page too large to build says so too, and the next one shows again.
        ConversionOutputs tooLarge;
        tooLarge.pageTooLarge = true;
        window.forTests().showPreview(tooLarge);
        QVERIFY(preview->message().contains(QStringLiteral("过大")));
        QTest::qWait(500);
        QTRY_COMPARE(screenPixel(preview, QPoint(5, 5)), face);
        window.controls().convertButton->click();
        QVERIFY(preview->message().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(preview->lastPageUrl()), 20000);
    }

    // A page still being written shows as far as it is written, and whole once it is finished.
    void pageShowsWhileItIsWritten()
    {
        PreviewView browser;
        browser.resize(300, 200);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        LoadLog loads(&browser);
        auto page = std::make_shared<PreviewPageStream>();
        browser.loadPage(page);
        QTest::qWait(200);
        QString first;
        for (int i = 0; i < 3000; ++i)
            first += QStringLiteral("&#65;");
        page->append("<body bgcolor=FFFFFF>\r\n<div>" + first.toStdString() + "</div>");
        const auto shownText = [&] {
            return evaluate(&browser,
                            QStringLiteral("document.body ? document.body.innerText : ''"))
                .toString()
                .trimmed();
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownText().size(), 3000, 20000);
        QVERIFY(!loads.sawSuccess(browser.lastPageUrl())); // the rest is still to come

        page->append("<div>&#66;</div></body>\r\n");
        page->finish();
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(browser.lastPageUrl()), 20000);
        QCOMPARE(shownText(), QString(3000, u'A') + QStringLiteral("\nB"));
    }

    void eachLoadReplacesTheWholePage()
    {
        PreviewView browser;
        browser.resize(300, 200);
        browser.show();
        LoadLog loads(&browser);
        browser.loadPage(page("&#65;&#65;&#65;<br>\r\n", kWhite));
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(browser.lastPageUrl()), 20000);

        browser.loadPage(page("&#66;<br>\r\n", rgb(0, 0, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(browser.lastPageUrl()), 20000);

        QCOMPARE(evaluate(&browser, QStringLiteral("document.body.innerText")).toString(),
                 QStringLiteral("B\n"));
        QCOMPARE(
            evaluate(&browser, QStringLiteral("document.body.getAttribute('bgcolor')")).toString(),
            QStringLiteral("000000"));
        QTRY_VERIFY(!browser.page()->history()->canGoBack()); // no way back to the first page
    }

    void pageReachesNoFileAndRunsNoScript()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("dot.png"));
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(picture));
        PreviewView browser;
        browser.resize(300, 200);
        browser.show();
        LoadLog loads(&browser);

        browser.loadPage("<body><img src=\"" + QUrl::fromLocalFile(picture).toEncoded() +
                         "\"><script>document.title = 'ran';</script></body>");

        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(browser.lastPageUrl()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(&browser, QStringLiteral("document.images[0].complete")).toBool(), 20000);
        QCOMPARE(evaluate(&browser, QStringLiteral("document.images[0].naturalWidth")).toInt(), 0);
        QVERIFY(browser.title() != QStringLiteral("ran"));
    }

    // Nothing reaches a web address: not the page's pictures, not a page that sends the browser
    // on, not an address handed to the view. A listener on this machine hears nothing by the time
    // the browser has given up.
    void reachesNoWebAddress_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("how");
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
            for (const QString& how :
                 {QStringLiteral("picture"), QStringLiteral("refresh"), QStringLiteral("address")})
                QTest::addRow("%s %s", qPrintable(scheme), qPrintable(how)) << scheme << how;
        }
    }
    void reachesNoWebAddress()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, how);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            ++connections;
            delete listener.nextPendingConnection();
        });
        const QString address =
            QStringLiteral("%1://127.0.0.1:%2/x").arg(scheme).arg(listener.serverPort());
        PreviewView browser;
        browser.resize(300, 200);
        browser.show();
        LoadLog loads(&browser);

        if (how == QLatin1String("address")) {
            browser.navigate(address);
        } else if (how == QLatin1String("refresh")) {
            browser.loadPage("<head><meta http-equiv=refresh content=\"0; url=" +
                             address.toLatin1() + "\"></head><body>a</body>");
        } else {
            browser.loadPage("<body><img src=\"" + address.toLatin1() + "\"></body>");
            QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(browser.lastPageUrl()), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(
                evaluate(&browser, QStringLiteral("document.images[0].complete")).toBool(), 20000);
        }
        if (how != QLatin1String("picture")) {
            // The browser's attempt at the address ends, refused.
            QTRY_VERIFY_WITH_TIMEOUT(loads.finished.contains(qMakePair(QUrl(address), false)) ||
                                         loads.finished.contains(qMakePair(QUrl(), false)),
                                     20000);
        }
        QCoreApplication::processEvents();
        QCOMPARE(connections, 0);
    }
};

RAINQUILL_APP_TEST_MAIN(TestPreview)

#include "test_preview.moc"
