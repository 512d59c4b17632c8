#include "app/window/main_window.h"
#include "app/window/window_controls.h"
#include "app_test_support.h"

#include <QPushButton>
#include <QTabBar>

using namespace rainquill;

namespace {

// Counts the events delivered to one object and to everything it owns, from anywhere in the
// program.
class EventsTo : public QObject
{
public:
    explicit EventsTo(QObject* watched) : m_watched(watched) { qApp->installEventFilter(this); }
    ~EventsTo() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent*) override
    {
        for (QObject* o = receiver; o; o = o->parent())
            if (o == m_watched || m_watched == qApp) {
                ++count;
                break;
            }
        return false;
    }

private:
    QObject* m_watched;
};

QString largeInput()
{
    return QStringLiteral("an idle window does nothing, 中文字 \U0001F600\r\n").repeated(3000);
}

} // namespace

class TestIdle : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsFolder> m_folder;

private slots:
    void init() { m_folder = std::make_unique<SettingsFolder>(); }
    void cleanup() { m_folder.reset(); }

    // Whatever the window last did, once it is done its background work is idle: no watcher, timer
    // or queued call goes round while nothing happens.
    void nothingRunsWhenNothingHappens_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("start") << "start";
        QTest::newRow("conversion") << "conversion";
        QTest::newRow("more formats") << "more formats";
        QTest::newRow("cancelled") << "cancelled";
    }
    void nothingRunsWhenNothingHappens()
    {
        QFETCH(QString, before);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        if (before != QLatin1String("start")) {
            c.inputPane->setPlainText(largeInput());
            if (before == QLatin1String("more formats"))
                c.outputTabs->setCurrentIndex(WindowControls::MoreFormatsPage);
            c.convertButton->click();
            if (before == QLatin1String("cancelled")) {
                QVERIFY(window.forTests().conversions().isConverting());
                c.clearButton->click();
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.forTests().conversions().isConverting(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.forTests().moreFormatConversions().isConverting(), 60000);
        if (before == QLatin1String("more formats"))
            QVERIFY(
                !window.forTests().moreFormatConversions().lastResult().text.toQString().isEmpty());
        QTest::qWait(200); // what the end itself posted

        EventsTo conversions(&window.forTests().conversions());
        EventsTo moreFormats(&window.forTests().moreFormatConversions());
        EventsTo everything(qApp);
        QTest::qWait(2000);
        QVERIFY2(conversions.count <= 3, qPrintable(QString::number(conversions.count)));
        QVERIFY2(moreFormats.count <= 3, qPrintable(QString::number(moreFormats.count)));
        // The browser's own housekeeping comes to a few hundred; a loop anywhere, to tens of
        // thousands.
        QVERIFY2(everything.count <= 1500, qPrintable(QString::number(everything.count)));
        QVERIFY(!window.forTests().conversions().isConverting());
        QVERIFY(!window.forTests().moreFormatConversions().isConverting());
    }
};

RAINQUILL_APP_TEST_MAIN(TestIdle)

#include "test_idle.moc"
