// Screen picks through the desktop portal, in the real main window, against a portal the test
// plays on its own session bus. The window runs on Xvfb in what the test declares a Wayland
// session: the XWayland case, where the program must ask the portal and not read the X screen.

#include "../app/app_test_support.h"
#include "app/window/main_window.h"
#include "app_info.h"
#include "markup/colour_text.h"
#include "pick_driver.h"
#include "picker/eyedropper_window.h"
#include "picker/pick_backend.h"
#include "picker/portal_pick.h"
#include "stand_in_portal.h"

#include <QColorDialog>
#include <QRegularExpression>

#include <optional>

using namespace rainquill;
using namespace rainquill::testing;

// Registers the enum with Qt's meta-type system so it can be a column type in choosesBackend_data.
Q_DECLARE_METATYPE(rainquill::PickBackendKind)

namespace {

// Style "基本型一" (slots 1 and 3, left to right), slot 1 red, slot 3 blue.
const QByteArray kStore = "[General]\nColor1=255\nColor2=0\nColor3=16711680\nColor4=0\n"
                          "Color5=0\nColor6=0\nSelectStyle=0\n";
// What Color1=255 in kStore shows as on slot 1's button; a pick that brings no colour must leave
// exactly this.
constexpr Colour kStoredSlot1 = rgb(255, 0, 0);
const QString kInput = QStringLiteral("abc");

Colour slotColour(const ColourButton* button)
{
    return button->glyph().pixel(5, 5);
}

// A QString here, since these checks search text; the page search converts it with toLatin1.
QString colourText(Colour c)
{
    return QString::fromStdString(ColourText(c));
}

// What a pick must leave alone or change, taken before it.
struct Outputs
{
    explicit Outputs(MainWindow& window)
        : bbCode(window.controls().bbcodePane->text()), html(window.controls().htmlPane->text()),
          page(window.previewView()->lastPage()), swatch(window.forTests().swatch())
    {}
    QString bbCode, html;
    QByteArray page;
    Raster swatch;
};

// The window handle in the portal's "x11:" form with the id in lowercase hex: an id of 0x2a00007
// gives "x11:2a00007".
QString x11Name(const QWidget* window)
{
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

// Finds Qt's own screen-pick button in the colour dialog by its translated label; nullptr if no
// button carries it.
QPushButton* chooserScreenPickButton(QColorDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QColorDialog::tr("&Pick Screen Color"))
            return button;
    return nullptr;
}

} // namespace

class TestPortalPick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosesBackend_data();
    void choosesBackend();
    void pickedColourIsApplied_data();
    void pickedColourIsApplied();
    void nothingChangesWithoutAColour_data();
    void nothingChangesWithoutAColour();
    void bringingTheWindowBackCancels_data();
    void bringingTheWindowBackCancels();
    void closingTheWindowWithdrawsTheRequest();
    void pickRightAfterStart();
    void chooserPicksThroughThePortal();
    void chooserTellsWhyNoColourCame_data();
    void chooserTellsWhyNoColourCame();

private:
    // QTest::mouseClick sends a synthesized press and release straight to the widget, without
    // moving the X pointer.
    void rightPress(ColourButton* button) { QTest::mouseClick(button, Qt::RightButton); }

    std::optional<SettingsFolder> m_folder;
    // Held by pointer so a test can drop it or replace it with a portal of another version.
    std::unique_ptr<StandInPortal> m_portal;
    std::unique_ptr<MainWindow> m_window;
};

void TestPortalPick::initTestCase()
{
    // The test's portal registers on the session bus, so the bus must be a private one.
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
             "needs a private session bus (dbus-run-session)");
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "needs an X server (tests/run-under-xvfb.sh)");
}

void TestPortalPick::init()
{
    // Declared a Wayland session while Qt runs on xcb, so the window's automatic backend choice
    // falls on the portal.
    qputenv("XDG_SESSION_TYPE", "wayland");
    // Clears any forced backend, so the choice stays automatic.
    qunsetenv(kBackendVariable);
    // The portal is on the bus before the window exists, so the window finds it from its first
    // pick.
    m_portal = std::make_unique<StandInPortal>();
    QVERIFY(m_portal->joinBus());
    m_folder.emplace();
    m_folder->writeStore(kStore);
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->controls().inputPane->setPlainText(kInput);
    m_window->controls().convertButton->click();
}

void TestPortalPick::cleanup()
{
    m_window.reset();
    m_portal.reset();
    m_folder.reset();
    // Waits until no pick is left, so one test's pick cannot take an answer meant for the next.
    QTRY_COMPARE(PortalPick::current(), nullptr);
}

void TestPortalPick::choosesBackend_data()
{
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<bool>("waylandDisplay");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<PickBackendKind>("expected");

    const auto X11 = PickBackendKind::X11;
    const auto Portal = PickBackendKind::Portal;
    const auto None = PickBackendKind::None;
    const QString xcb = QStringLiteral("xcb");
    const QString wayland = QStringLiteral("wayland");
    const QString offscreen = QStringLiteral("offscreen");

    // Unforced rows: a Wayland session type, a Wayland display or the wayland platform each lead
    // to the portal; xcb without any of them reads the X screen, and offscreen without them has
    // nothing to pick with.
    QTest::newRow("X11 session, xcb")
        << QStringLiteral("x11") << false << xcb << QByteArray() << X11;
    QTest::newRow("no session type, xcb")
        << QStringLiteral("") << false << xcb << QByteArray() << X11;
    QTest::newRow("tty session started X, xcb")
        << QStringLiteral("tty") << false << xcb << QByteArray() << X11;
    QTest::newRow("Wayland session, wayland")
        << QStringLiteral("wayland") << true << wayland << QByteArray() << Portal;
    // XWayland: the X root holds no desktop to read.
    QTest::newRow("Wayland session, xcb")
        << QStringLiteral("wayland") << true << xcb << QByteArray() << Portal;
    QTest::newRow("Wayland display only, xcb")
        << QStringLiteral("") << true << xcb << QByteArray() << Portal;
    QTest::newRow("Wayland session type only, xcb")
        << QStringLiteral("wayland") << false << xcb << QByteArray() << Portal;
    QTest::newRow("wayland plugin only")
        << QStringLiteral("") << false << wayland << QByteArray() << Portal;
    QTest::newRow("X11 session, offscreen")
        << QStringLiteral("x11") << false << offscreen << QByteArray() << None;
    QTest::newRow("nothing known")
        << QStringLiteral("") << false << offscreen << QByteArray() << None;

    // A forced name wins over everything the session says.
    QTest::newRow("x11 forced in Wayland")
        << QStringLiteral("wayland") << true << xcb << QByteArray("x11") << X11;
    QTest::newRow("portal forced in X11")
        << QStringLiteral("x11") << false << xcb << QByteArray("portal") << Portal;
    QTest::newRow("none forced in X11")
        << QStringLiteral("x11") << false << xcb << QByteArray("none") << None;
    QTest::newRow("none forced in Wayland")
        << QStringLiteral("wayland") << true << wayland << QByteArray("none") << None;
    // A name the program does not know is ignored, and the automatic choice, X11 here, stands.
    QTest::newRow("unknown name ignored")
        << QStringLiteral("x11") << false << xcb << QByteArray("gtk") << X11;
}

void TestPortalPick::choosesBackend()
{
    QFETCH(QString, sessionType);
    QFETCH(bool, waylandDisplay);
    QFETCH(QString, platform);
    QFETCH(QByteArray, forced);
    QFETCH(PickBackendKind, expected);
    // The braced fields follow the column order: session type, Wayland display, platform, forced
    // name.
    QCOMPARE(ChoosePickBackend({sessionType, waylandDisplay, platform, forced}), expected);
}

void TestPortalPick::pickedColourIsApplied_data()
{
    QTest::addColumn<int>("slot"); // 0 for the background button
    QTest::addColumn<bool>("answerBeforeReply");
    QTest::addColumn<bool>("portalChoosesPath");
    QTest::addColumn<PortalColour>("answer");
    QTest::addColumn<Colour>("expected");

    // Each component is scaled by 255: 0.2 gives 51 (0x33), 0.4 gives 102 (0x66), 0.6 gives 153
    // (0x99).
    const PortalColour answer{0.2, 0.4, 0.6};
    const Colour expected = rgb(0x33, 0x66, 0x99);
    QTest::newRow("answer after the reply") << 1 << false << false << answer << expected;
    // Only a subscription made before the call hears this one.
    QTest::newRow("answer before the reply") << 1 << true << false << answer << expected;
    // The portal answers on a request path it picks itself, not the one the caller derives from
    // its token.
    QTest::newRow("path chosen by the portal") << 1 << false << true << answer << expected;
    // 0.5 times 255 is 127.5, which rounds to 128; 1.25 is clamped to 255 and -0.5 to 0.
    QTest::newRow("rounded to nearest and clamped")
        << 1 << false << false << PortalColour{0.5, 1.25, -0.5} << rgb(128, 255, 0);
    QTest::newRow("background button") << 0 << false << false << answer << expected;
}

void TestPortalPick::pickedColourIsApplied()
{
    QFETCH(int, slot);
    QFETCH(bool, answerBeforeReply);
    QFETCH(bool, portalChoosesPath);
    QFETCH(PortalColour, answer);
    QFETCH(Colour, expected);

    ColourButton* button =
        slot ? m_window->controls().slotButton(slot) : m_window->controls().backgroundButton;
    const Outputs before(*m_window);
    if (answerBeforeReply)
        m_portal->answerBeforeReply = StandInPortal::picked(answer);
    m_portal->choosePath = portalChoosesPath;

    rightPress(button);
    if (!answerBeforeReply) {
        QTRY_COMPARE(m_portal->calls.size(), 1);
        // The desktop's picker is up: the window has stepped aside into the task bar.
        QVERIFY(m_window->isMinimized());
        QVERIFY(m_window->isVisible());
        // Another press (the window may still be reachable, e.g. by a shortcut) starts nothing,
        // and another caller's answer is not ours.
        m_window->forTests().colourButtonPressed(button, Qt::RightButton);
        // An answer on a request path that is not this pick's must be ignored.
        m_portal->send(kPortalPath + QStringLiteral("/request/other/t1"),
                       StandInPortal::picked({1, 1, 1}));
        // Lets the bus traffic above be handled before the checks that follow.
        m_portal->settle();
        QCOMPARE(m_portal->calls.size(), 1);
        QVERIFY(m_window->isMinimized());
        // Only now does this pick's own answer arrive.
        m_portal->answer(StandInPortal::picked(answer));
    }
    // The answer ends the pick and brings the window back from the task bar.
    QTRY_VERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());
    QCOMPARE(PortalPick::current(), nullptr);
    QCOMPARE(EyedropperWindow::current(), nullptr);

    // The request as the portal's protocol has it.
    QCOMPARE(m_portal->calls.size(), 1);
    const StandInPortal::Call call = m_portal->calls.constFirst();
    // The call came from this process's own name on the bus.
    QCOMPARE(call.sender, QDBusConnection::sessionBus().baseService());
    // The portal is given the main window as the parent for its picker.
    QCOMPARE(call.parentWindow, x11Name(m_window.get()));
    const QString token = call.options.value(QStringLiteral("handle_token")).toString();
    // The handle token may hold only letters, digits and underscores.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]+$")).match(token).hasMatch(),
             qPrintable(token));

    QCOMPARE(slotColour(button), expected);
    const Outputs after(*m_window);
    if (slot) {
        // Slot 1 is the swatch's left edge, so the swatch and all outputs take the picked colour.
        QCOMPARE(m_window->forTests().swatch().pixel(0, 0), expected);
        QVERIFY(after.bbCode.startsWith(QStringLiteral("[color=%1]a").arg(colourText(expected))));
        QVERIFY(
            after.html.startsWith(QStringLiteral("<font color=#%1>a").arg(colourText(expected))));
        QVERIFY(after.page.contains(colourText(expected).toLatin1()));
    } else {
        // As with an X11 pick: the glyph only, until the next conversion.
        QCOMPARE(after.bbCode, before.bbCode);
        QCOMPARE(after.page, before.page);
        QCOMPARE(after.swatch, before.swatch);
    }

    QVERIFY(m_window->close());
    const QByteArray saved = m_folder->readStore();
    // A background pick leaves slot 1 as stored, so the save must still hold 255.
    const Colour savedSlot1 = slot ? expected : kStoredSlot1;
    QVERIFY2(saved.contains("Color1=" + QByteArray::number(savedSlot1) + '\n'), saved.constData());
}

void TestPortalPick::nothingChangesWithoutAColour_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message"); // none when empty

    // Shown when the desktop offers no screen picking at all.
    const QString noPicking = NoScreenPickingMessage();
    const auto failed = [](const QString& reason) { return PickFailedMessage(reason); };
    const auto row = [](const char* name, const char* how, const QString& message) {
        QTest::newRow(name) << QString::fromLatin1(how) << message;
    };
    // A cancel is the user's own choice, so no message follows.
    row("cancelled by the user", "cancel", QString());
    // The desktop cannot pick at all.
    row("no portal on the bus", "missing", noPicking);
    row("portal without Screenshot", "no screenshot", noPicking);
    row("portal without PickColor", "version 1", noPicking);
    // It can, but this pick went wrong: the user is told why.
    row("call refused", "error", failed(QStringLiteral("not allowed")));
    row("portal gave up", "response 2", failed(PortalColourPicker::tr("桌面中止了取色。")));
    row("success without a colour", "no colour",
        failed(PortalColourPicker::tr("桌面没有给出颜色。")));
    row("portal left the bus", "leaves",
        failed(PortalColourPicker::tr("桌面门户在取色时退出了。")));
}

void TestPortalPick::nothingChangesWithoutAColour()
{
    QFETCH(QString, how);
    QFETCH(QString, message);

    // With the portal off the bus, nothing can answer the pick.
    if (how == QLatin1String("missing")) {
        m_portal->leaveBus();
    } else if (how == QLatin1String("version 1") || how == QLatin1String("no screenshot")) {
        // A portal of version 1 replaces the usual one; the two rows differ only in the flag
        // passed to joinBus.
        m_portal = std::make_unique<StandInPortal>(1);
        QVERIFY(m_portal->joinBus(how == QLatin1String("version 1")));
    }
    // The portal answers the call with an error instead of a request.
    m_portal->failCalls = how == QLatin1String("error");
    // Rows in which the portal receives the call and then ends the pick itself.
    const bool called = how == QLatin1String("cancel") || how == QLatin1String("response 2") ||
                        how == QLatin1String("no colour") || how == QLatin1String("leaves");
    const Outputs before(*m_window);
    MessageBoxWatcher watcher(m_window.get());

    rightPress(m_window->controls().slotButton(1));
    if (called) {
        QTRY_COMPARE(m_portal->calls.size(), 1);
        QVERIFY(m_window->isMinimized());
        // The four ways the called portal ends the pick: cancelled, failed, an answer of 0 with no
        // results, or leaving the bus.
        if (how == QLatin1String("cancel"))
            m_portal->answer(StandInPortal::cancelled());
        else if (how == QLatin1String("response 2"))
            m_portal->answer(StandInPortal::failed());
        else if (how == QLatin1String("no colour"))
            m_portal->answer({0, {}});
        else if (how == QLatin1String("leaves"))
            m_portal->leaveBus();
    }

    if (!message.isEmpty()) {
        // Exactly one message, under the program's title.
        QTRY_COMPARE(watcher.texts, QStringList{message});
        QCOMPARE(watcher.titles, QStringList{QString::fromUtf8(kApplicationTitle)});
        // The user reads it over the window, which is back.
        QCOMPARE(watcher.hostVisible, QList<bool>{true});
    } else {
        QTRY_VERIFY(!m_window->isMinimized());
        // Settling first makes sure no message turns up late.
        m_portal->settle();
        QVERIFY(watcher.texts.isEmpty());
    }
    QVERIFY(m_window->isVisible() && !m_window->isMinimized());
    // A missing or too old portal is never called; "error" is skipped, since the refused call may
    // still be recorded.
    if (!called && how != QLatin1String("error"))
        QVERIFY(m_portal->calls.isEmpty());
    QCOMPARE(PortalPick::current(), nullptr);
    // Slot 1 keeps the stored colour, and the outputs below stay as they were.
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), kStoredSlot1);
    const Outputs after(*m_window);
    QCOMPARE(after.bbCode, before.bbCode);
    QCOMPARE(after.swatch, before.swatch);
}

void TestPortalPick::bringingTheWindowBackCancels_data()
{
    QTest::addColumn<QString>("how");
    // An X11 window manager unmaps a minimised window and maps it again when it is restored; on
    // Wayland the window only loses and regains the activation.
    QTest::newRow("mapped again") << QStringLiteral("map");
    QTest::newRow("activated again") << QStringLiteral("activate");
    QTest::newRow("un-minimised") << QStringLiteral("restore");
}

void TestPortalPick::bringingTheWindowBackCancels()
{
    QFETCH(QString, how);
    // A second window to take the activation away from the main window.
    QWidget other;
    other.setGeometry(900, 600, 100, 100);
    QVERIFY(activateWithPreview(*m_window));
    // The window id in decimal, the form passed to xdotool below.
    const QString windowId = QString::number(m_window->winId());
    const Outputs before(*m_window);
    MessageBoxWatcher watcher(m_window.get());

    rightPress(m_window->controls().slotButton(1));
    QTRY_COMPARE(m_portal->calls.size(), 1);
    QVERIFY(m_window->isMinimized());
    // The desktop's picker may take as long as the user likes: nothing ends the pick by itself.
    m_portal->settle();
    QVERIFY(PortalPick::current());

    // The window goes away, as the window manager or compositor takes it off the screen...
    if (how == QLatin1String("map")) {
        // --sync waits until the window is really unmapped.
        QVERIFY(xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), windowId}));
        QTRY_VERIFY(!m_window->windowHandle()->isExposed());
    } else {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!m_window->isActiveWindow());
    }
    QVERIFY(PortalPick::current());
    // ...and the user brings it back from the task bar.
    if (how == QLatin1String("map"))
        QVERIFY(xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), windowId}));
    else if (how == QLatin1String("activate"))
        m_window->activateWindow();
    else
        m_window->showNormal();

    // Bringing the window back withdraws the request at the portal and ends the pick.
    QTRY_VERIFY(m_portal->lastClosed());
    QCOMPARE(PortalPick::current(), nullptr);
    QVERIFY(m_window->isVisible() && !m_window->isMinimized());
    // An answer that crosses the withdrawal reaches nothing.
    m_portal->answer(StandInPortal::picked({0, 0, 1}));
    m_portal->settle();
    QVERIFY(watcher.texts.isEmpty());
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), kStoredSlot1);
    const Outputs after(*m_window);
    QCOMPARE(after.bbCode, before.bbCode);
    QCOMPARE(after.swatch, before.swatch);

    // The next pick starts afresh.
    rightPress(m_window->controls().slotButton(1));
    // A second call goes out, and its answer {0, 0, 1} gives blue, since 1 times 255 is 255.
    QTRY_COMPARE(m_portal->calls.size(), 2);
    m_portal->answer(StandInPortal::picked({0, 0, 1}));
    QTRY_COMPARE(slotColour(m_window->controls().slotButton(1)), rgb(0, 0, 255));
}

void TestPortalPick::closingTheWindowWithdrawsTheRequest()
{
    rightPress(m_window->controls().slotButton(1));
    QTRY_COMPARE(m_portal->calls.size(), 1);
    QVERIFY(m_window->isMinimized());

    // Closing the minimised window withdraws the open request.
    QVERIFY(m_window->close());
    QTRY_VERIFY(m_portal->lastClosed());
    QCOMPARE(PortalPick::current(), nullptr);

    // An answer that crosses the close reaches nothing.
    m_portal->answer(StandInPortal::picked({0, 0, 1}));
    m_portal->settle();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), kStoredSlot1);
    // The save holds the stored 255, not the blue of the late answer.
    QVERIFY(m_folder->readStore().contains("Color1=255\n"));
}

// A right press in the first moment after start, before the window has made its preview browser.
// Making the browser moves the activation away from the window and back, which would end the
// pick as if the user had brought the window back: the browser waits until the pick is over.
void TestPortalPick::pickRightAfterStart()
{
    // A fresh window replaces init's, and the press comes before it is exposed or has made its
    // browser.
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    rightPress(m_window->controls().slotButton(1));
    QTRY_COMPARE(m_portal->calls.size(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_portal->settle();
    QVERIFY(PortalPick::current());
    QVERIFY(!m_portal->lastClosed());
    // No browser is made while the pick runs.
    QVERIFY(!m_window->controls().previewView);

    m_portal->answer(StandInPortal::picked({0, 0, 1}));
    QTRY_COMPARE(slotColour(m_window->controls().slotButton(1)), rgb(0, 0, 255));
    QVERIFY(!m_window->isMinimized());
    // Once the pick has ended, the browser is made.
    QTRY_VERIFY(m_window->controls().previewView);
}

void TestPortalPick::chooserPicksThroughThePortal()
{
    QColorDialog* dialog = m_window->controls().colourDialog();
    QPushButton* screenPick = chooserScreenPickButton(dialog);
    QVERIFY(screenPick);
    bool grabbed = true;
    bool disabledWhilePending = false;
    QString dialogName;
    // Runs inside the chooser's modal loop, which the slot button's click below starts.
    QTimer::singleShot(0, this, [&] {
        // Whatever happens, the chooser ends.
        QTimer::singleShot(20000, dialog, &QDialog::reject);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialogName = x11Name(dialog);
        screenPick->click();
        // Qt's own picker would hold the pointer now.
        grabbed = QWidget::mouseGrabber() != nullptr;
        // If no call comes, the timer above rejects the chooser.
        if (!QTest::qWaitFor([&] { return m_portal->calls.size() == 1; }))
            return;
        // The screen-pick button stays disabled while the portal's answer is pending.
        disabledWhilePending = !screenPick->isEnabled();
        m_portal->answer(StandInPortal::picked({0.2, 0.4, 0.6}));
        // Accepts only once the dialog shows the portal's colour, 0x336699 from the 0.2, 0.4, 0.6
        // answer.
        if (QTest::qWaitFor([&] { return dialog->currentColor() == QColor(0x33, 0x66, 0x99); }))
            dialog->accept();
    });
    m_window->controls()
        .slotButton(1)
        ->click(); // the chooser, modal until the lambda above ends it

    QVERIFY(!grabbed);
    QVERIFY(disabledWhilePending);
    QCOMPARE(m_portal->calls.size(), 1);
    // The request's parent is the chooser dialog, not the main window.
    QCOMPARE(m_portal->calls.constFirst().parentWindow, dialogName);
    // The screen-pick button is enabled again once the pick has ended.
    QVERIFY(screenPick->isEnabled());
    // Accepting the chooser applies its colour to slot 1.
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), rgb(0x33, 0x66, 0x99));
}

void TestPortalPick::chooserTellsWhyNoColourCame_data()
{
    QTest::addColumn<bool>("portalTooOld");
    QTest::addColumn<QString>("message");
    QTest::newRow("no picking") << true << NoScreenPickingMessage();
    QTest::newRow("could not be picked")
        << false << PickFailedMessage(PortalColourPicker::tr("桌面中止了取色。"));
}

void TestPortalPick::chooserTellsWhyNoColourCame()
{
    QFETCH(bool, portalTooOld);
    QFETCH(QString, message);
    if (portalTooOld) {
        // A version 1 portal is never called, so the chooser must show the no-picking message.
        m_portal = std::make_unique<StandInPortal>(1);
        QVERIFY(m_portal->joinBus());
    }
    QColorDialog* dialog = m_window->controls().colourDialog();
    QPushButton* screenPick = chooserScreenPickButton(dialog);
    QVERIFY(screenPick);
    MessageBoxWatcher watcher(dialog);
    QTimer::singleShot(0, this, [&] {
        // Ends the chooser after 20 seconds if nothing else does.
        QTimer::singleShot(20000, dialog, &QDialog::reject);
        if (!QTest::qWaitForWindowExposed(dialog))
            return;
        screenPick->click();
        if (!portalTooOld && QTest::qWaitFor([&] { return m_portal->calls.size() == 1; }))
            m_portal->answer(StandInPortal::failed());
        // Closes the chooser only once the message is shown and the button is enabled again.
        if (QTest::qWaitFor([&] { return !watcher.texts.isEmpty() && screenPick->isEnabled(); }))
            dialog->reject();
    });
    m_window->controls().slotButton(1)->click();

    QCOMPARE(watcher.texts, QStringList{message});
    // Over the chooser, which stays open until the user is done with it.
    QCOMPARE(watcher.hostVisible, QList<bool>{true});
    // The chooser was rejected, so slot 1 keeps its stored colour.
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), kStoredSlot1);
}

RAINQUILL_APP_TEST_MAIN(TestPortalPick)

#include "test_portal_pick.moc"
