#include "app/main_window.h"
#include "app_test_support.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/preview_page.h"

#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <optional>

using namespace rainquill;

namespace {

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

QColor screenPixel(const QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    QScreen* screen = widget->screen();
    const QPoint onScreen = global - screen->geometry().topLeft();
    return screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage().pixelColor(0, 0);
}

QByteArray page(const std::string& body, Colour background)
{
    const std::string text = previewPage(body, background);
    return QByteArray(text.data(), qsizetype(text.size()));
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
        QCOMPARE(window.previewView->lastPage(),
                 QByteArray("<body bgcolor=FFFFFF><font Style=\"font-size:9pt\">\r\n"
                            "</font></body>\r\n"));
        // ...which the creation of the window then replaces with a blank one.
        LoadLog loads(window.previewView);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(QUrl(QStringLiteral("about:blank"))), 20000);
        QCOMPARE(window.previewView->url(), QUrl(QStringLiteral("about:blank")));
    }

    void previewShowsTheTextOnTheBackground()
    {
        m_folder->writeStore(SettingsFolder::store("SelectStyle=6"));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Colour background = rgb(0x20, 0x60, 0xA0);
        window.setButtonColour(window.backgroundButton, background);
        const QString input = QStringLiteral("a<b&c\n</body><i>x");
        window.inputPane->setPlainText(input);
        LoadLog loads(window.previewView);

        window.convertButton->click();

        const ConversionResult result =
            convert(splitLines(input.toStdU16String()), 6, window.swatch());
        QCOMPARE(window.previewView->lastPage(), page(result.previewBody, background));
        QTRY_VERIFY_WITH_TIMEOUT(loads.sawSuccess(window.previewView->lastPageUrl()), 20000);
        // Shown as text, never as markup.
        QCOMPARE(evaluate(window.previewView, QStringLiteral("document.body.innerText")).toString(),
                 QStringLiteral("a<b&c\n</body><i>x\n"));
        const QPoint farCorner(window.previewView->width() - 20, window.previewView->height() - 20);
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(window.previewView, farCorner), ToQColor(background),
                                  20000);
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
};

RAINQUILL_APP_TEST_MAIN(TestPreview)

#include "test_preview.moc"
