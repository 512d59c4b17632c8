// The whole window natively on Wayland: Qt's wayland plugin in a headless Weston compositor
// (tests/run-under-weston.sh), the desktop portal played by the test on a private session bus.
// Start, convert with the preview, the about window, and a screen pick through the portal.

#include "../app/app_test_support.h"
#include "about/about_dialog.h"
#include "app/window/main_window.h"
#include "app/preview/preview_view.h"
#include "markup/colour_text.h"
#include "picker/pick_backend.h"
#include "picker/portal_pick.h"
#include "stand_in_portal.h"

#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEnginePage>

#include <optional>

using namespace rainquill;
using namespace rainquill::testing;

namespace {

// Style "基本型一" (slots 1 and 3, left to right), slot 1 red, slot 3 blue.
const QByteArray kStore = "[General]\nColor1=255\nColor2=0\nColor3=16711680\nColor4=0\n"
                          "Color5=0\nColor6=0\nSelectStyle=0\n";

Colour slotColour(const ColourButton* button)
{
    return button->glyph().pixel(5, 5);
}

QString colourText(Colour c)
{
    return QString::fromStdString(ColourText(c));
}

} // namespace

class TestWaylandEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startConvertAndPick();
};

void TestWaylandEndToEnd::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("wayland"),
             "needs a Wayland compositor (tests/run-under-weston.sh)");
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
             "needs a private session bus (dbus-run-session)");
    QCOMPARE(CurrentPickBackend(), PickBackendKind::Portal);
}

void TestWaylandEndToEnd::startConvertAndPick()
{
    SettingsFolder folder;
    folder.writeStore(kStore);
    StandInPortal portal;
    QVERIFY(portal.joinBus());

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Convert: outputs and the preview page, loaded by the browser.
    PreviewView* preview = PreviewView::of(window.previewView());
    QSignalSpy loads(preview->page(), &QWebEnginePage::loadFinished);
    window.controls().inputPane->setPlainText(QStringLiteral("abc"));
    window.controls().convertButton->click();
    const QString red = colourText(rgb(255, 0, 0));
    QVERIFY(
        window.controls().bbcodePane->text().startsWith(QStringLiteral("[color=%1]a").arg(red)));
    QTRY_VERIFY_WITH_TIMEOUT(loads.contains(QVariantList{true}) &&
                                 preview->url() == preview->lastPageUrl(),
                             30000);

    // The about window opens over it and closes.
    bool aboutShown = false;
    QTimer::singleShot(0, this, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        if (!about)
            about = window.findChild<AboutDialog*>();
        if (about) {
            aboutShown = QTest::qWaitForWindowExposed(about);
            about->close();
        }
    });
    window.controls().aboutButton->click();
    QVERIFY(aboutShown);

    // Pick: the right press asks the portal; the window is minimised until it answers. The
    // compositor takes it off the screen (Qt still calls it visible, and even not minimised:
    // Wayland does not tell), and the pick goes on.
    QTest::mouseClick(window.controls().slotButton(1), Qt::RightButton);
    QTRY_COMPARE(portal.calls.size(), 1);
    // No X11 window to name here.
    QCOMPARE(portal.calls.constFirst().parentWindow, QString());
    QTRY_VERIFY(!window.windowHandle()->isExposed());
    QVERIFY(window.isVisible());
    portal.settle();
    QVERIFY(PortalPick::current());
    portal.answer(StandInPortal::picked({0.2, 0.4, 0.6}));
    QTRY_COMPARE(PortalPick::current(), nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const Colour picked = rgb(0x33, 0x66, 0x99);
    QCOMPARE(slotColour(window.controls().slotButton(1)), picked);
    QCOMPARE(window.forTests().swatch().pixel(0, 0), picked);
    QVERIFY(window.controls().bbcodePane->text().startsWith(
        QStringLiteral("[color=%1]a").arg(colourText(picked))));
    QVERIFY(window.previewView()->lastPage().contains(colourText(picked).toLatin1()));

    QVERIFY(window.close());
    const QByteArray saved = folder.readStore();
    QVERIFY2(saved.contains("Color1=" + QByteArray::number(picked) + '\n'), saved.constData());
}

RAINQUILL_APP_TEST_MAIN(TestWaylandEndToEnd)

#include "test_wayland_e2e.moc"
