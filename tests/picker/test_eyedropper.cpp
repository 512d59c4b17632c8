// The eyedropper driven the way a user drives it: xdotool presses the right button on a button of
// a stand-in main window, moves and releases, on a private X server whose root window is painted
// a known colour.

#include "app_info.h"
#include "pick_driver.h"
#include "picker/eyedropper.h"
#include "picker/eyedropper_window.h"
#include "picker/pick_backend.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

using namespace rainquill;
using namespace rainquill::testing;

Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// Must name the same colour as kRootColourName, since xsetroot paints the root with the name and
// the picks compare against this value.
constexpr Colour kRootColour = rgb(0x33, 0x66, 0x99);
const QString kRootColourName = QStringLiteral("#336699");
constexpr Colour kPatchColour = rgb(0xC0, 0x40, 0x20);
// Its centre is (799, 714), because QRect::center() halves left+right (700+899) and top+bottom
// (640+789) in integers; kOverPatch is that point and the keyboard test starts beside it.
const QRect kPatchGeometry(700, 640, 200, 150);
const QRect kHostGeometry(100, 100, 300, 120);

// Away from the main window, the patch and the screen centre, where the eyedropper first shows.
const QPoint kOverRoot(300, 800);
const QPoint kOverPatch = kPatchGeometry.center();

// Another X client holding the pointer or the keyboard, as a screen locker or a menu of another
// program would.
class ForeignGrab
{
public:
    enum Device { Pointer, Keyboard };

    // Opens a separate X connection (the display comes from the environment) and tries to grab the
    // device on the first screen's root. The grab lasts as long as this object does.
    explicit ForeignGrab(Device device)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        // On a failed connection nothing is grabbed and m_held stays false.
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // Starts as a non-success status, so a null reply counts as not held.
        uint8_t status = XCB_GRAB_STATUS_FROZEN;
        if (device == Pointer) {
            xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
                m_connection,
                xcb_grab_pointer(m_connection, 0, screen->root, XCB_EVENT_MASK_BUTTON_PRESS,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                 XCB_CURRENT_TIME),
                nullptr);
            status = reply ? reply->status : status;
            // XCB replies are malloc'd and owned by the caller; std::free(nullptr) is harmless
            // when the request failed.
            std::free(reply);
        } else {
            xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
                m_connection,
                xcb_grab_keyboard(m_connection, 0, screen->root, XCB_CURRENT_TIME,
                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr);
            status = reply ? reply->status : status;
            std::free(reply);
        }
        // Only SUCCESS counts; a device already held by another client, such as a running pick,
        // gives another status and so false.
        m_held = status == XCB_GRAB_STATUS_SUCCESS;
    }
    // Dropping the connection makes the X server release any grab it held, which is how a scoped
    // ForeignGrab frees the device again.
    ~ForeignGrab() { xcb_disconnect(m_connection); }
    bool held() const { return m_held; }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_held = false;
};

// Notes the exceptions that escape event handlers, as the program's event loop does.
class CatchingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    // Only std::exception is caught and recorded; the event then counts as unhandled, and the loop
    // goes on so the test can check what state the pick left.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            caught << QString::fromUtf8(error.what());
            return false;
        }
    }
    QStringList caught;
};

} // namespace

class TestEyedropper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickTakesPixelUnderRelease_data();
    void pickTakesPixelUnderRelease();
    void quickClickEndsPick();
    void windowShowsColourAndCode();
    void severalPicksInARow();
    void secondReleaseWhileApplyingIsIgnored();
    void throwingApplyStillEndsPick();
    void refusedGrabRestoresMainWindow_data();
    void refusedGrabRestoresMainWindow();
    void closedFromOutsideRestoresMainWindow();
    void escapeCancelsPick();
    void keyboardPickMovesByArrowsAndTakesWithEnter();

    void codeText_data();
    void codeText();
    void codeTextIsReadableOnAnyColour();
    void devicePixelInGrab_data();
    void devicePixelInGrab();

private:
    // Right press on the host's button; waits for the eyedropper to be up.
    void pressOnButton();
    // Release at the present pointer position; waits for the pick to be over.
    void releaseAndWaitForEnd();

    std::unique_ptr<HostWindow> m_host;
    std::unique_ptr<ColourPatch> m_patch;
};

// Root painting happens once for all tests; every pick over the desktop expects kRootColour.
void TestEyedropper::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "needs an X server (tests/run-under-xvfb.sh)");
    QVERIFY(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), kRootColourName}));
}

void TestEyedropper::init()
{
    // refusedGrabRestoresMainWindow sets this variable and may return early on failure before
    // clearing it, so each test clears it first.
    qunsetenv(kBackendVariable);
    m_patch = std::make_unique<ColourPatch>(kPatchGeometry, kPatchColour);
    m_patch->show();
    m_host = std::make_unique<HostWindow>(kHostGeometry);
    m_host->show();
    // Both windows must be on screen before a pick, or the pixels read would not be theirs.
    QVERIFY(QTest::qWaitForWindowExposed(m_patch.get()));
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestEyedropper::cleanup()
{
    // A failed test may leave a pick running; end it so the next test starts clean.
    if (QTest::currentTestFailed()) {
        if (EyedropperWindow::current())
            EyedropperWindow::current()->close();
        // Lets go of a right button a failed test may have left pressed, so the next press starts
        // a new gesture.
        releaseRight();
    }
    m_host.reset();
    m_patch.reset();
}

void TestEyedropper::pressOnButton()
{
    QVERIFY(pressRightAt(m_host->buttonCentre()));
    // A QVERIFY failing in a helper returns only from the helper, so callers check
    // QTest::currentTestFailed() afterwards.
    QTRY_VERIFY(EyedropperWindow::current() && EyedropperWindow::current()->isVisible());
}

void TestEyedropper::releaseAndWaitForEnd()
{
    QVERIFY(releaseRight());
    // The pick is over once no eyedropper window is current.
    QTRY_VERIFY(!EyedropperWindow::current());
}

void TestEyedropper::pickTakesPixelUnderRelease_data()
{
    // Needs the std::optional<QPoint> metatype declared above; an empty optional means no move.
    QTest::addColumn<std::optional<QPoint>>("destination");
    QTest::addColumn<Colour>("expected");

    // Without a move the press point is read, where the main window no longer is.
    QTest::newRow("release where pressed") << std::optional<QPoint>() << kRootColour;
    QTest::newRow("over the desktop") << std::optional<QPoint>(kOverRoot) << kRootColour;
    // The window's corner sits on the point read: the colour must be the one beneath it.
    QTest::newRow("over another window") << std::optional<QPoint>(kOverPatch) << kPatchColour;
}

void TestEyedropper::pickTakesPixelUnderRelease()
{
    QFETCH(std::optional<QPoint>, destination);
    QFETCH(Colour, expected);

    pressOnButton();
    if (QTest::currentTestFailed())
        return;
    // QPointer turns null once the window is deleted, which the last check waits for.
    const QPointer<EyedropperWindow> window = EyedropperWindow::current();
    QVERIFY(!m_host->isVisible());
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    QCOMPARE(window->objectName(), QStringLiteral("eyedropperWindow"));
    // The window starts 50 × 18, centred on its screen, away from kOverRoot.
    QCOMPARE(window->size(), QSize(50, 18));
    QCOMPARE(window->geometry().center(), window->screen()->geometry().center());

    if (destination) {
        QVERIFY(moveTo(*destination));
        // The window's top-left follows the pointer, so its position equals the pointer's.
        QTRY_COMPARE(window->pos(), *destination);
    }
    releaseAndWaitForEnd();
    if (QTest::currentTestFailed())
        return;

    // Exactly one colour is applied per pick.
    QCOMPARE(m_host->applied, QList<Colour>{expected});
    QVERIFY(m_host->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Destruction can come after current() is cleared, hence QTRY.
    QTRY_VERIFY(window.isNull());
}

// The colour read is the root's: the host is hidden by then and the button centre is over the
// desktop.
void TestEyedropper::quickClickEndsPick()
{
    // Press and release reach the server before the pick has taken the pointer.
    QVERIFY(xdotool(QStringList{QStringLiteral("mousemove")} + at(m_host->buttonCentre()) +
                    QStringList{QStringLiteral("click"), QStringLiteral("3")}));

    QTRY_COMPARE(m_host->applied, QList<Colour>{kRootColour});
    QVERIFY(m_host->isVisible());
    QCOMPARE(EyedropperWindow::current(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestEyedropper::windowShowsColourAndCode()
{
    pressOnButton();
    if (QTest::currentTestFailed())
        return;
    EyedropperWindow* window = EyedropperWindow::current();
    QVERIFY(moveTo(kOverPatch));
    QTRY_COMPARE(window->shownColour(), std::optional<Colour>(kPatchColour));

    // Frame layout traced below: rows 0 and 17 are black, a one-pixel band of the fill runs inside
    // the frame, and the code is drawn in x 10 to 48, y 3 to 16.
    const QImage shown = window->grab().toImage();
    const QColor fill(redOf(kPatchColour), greenOf(kPatchColour), blueOf(kPatchColour));
    QCOMPARE(shown.pixelColor(49, 17), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(25, 0), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(2, 9), fill);
    QCOMPARE(shown.pixelColor(48, 9), fill); // right of the code
    // The code, in the colour that stands out over this one (white here).
    QCOMPARE(rainquill::codeTextColour(kPatchColour), kWhite);
    // inkPixels counts anything unlike the fill, antialiasing included; fullInkPixels counts only
    // pure white, the chosen code colour.
    int inkPixels = 0;
    int fullInkPixels = 0;
    for (int y = 3; y < 17; ++y)
        for (int x = 10; x < 49; ++x) {
            inkPixels += shown.pixelColor(x, y) != fill;
            fullInkPixels += shown.pixelColor(x, y) == QColor(Qt::white);
        }
    QVERIFY2(inkPixels > 20, "no code drawn");
    QVERIFY2(fullInkPixels > 10, "code not drawn in its colour");
    // The code stays inside the frame: the frame lines are whole and a clear line of the colour
    // runs along them inside.
    for (int x = 0; x < 50; ++x) {
        QCOMPARE(shown.pixelColor(x, 0), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(x, 17), QColor(Qt::black));
        if (x > 0 && x < 49) {
            QCOMPARE(shown.pixelColor(x, 1), fill);
            QCOMPARE(shown.pixelColor(x, 16), fill);
        }
    }
    for (int y = 1; y < 17; ++y) {
        QCOMPARE(shown.pixelColor(1, y), fill);
        QCOMPARE(shown.pixelColor(48, y), fill);
    }

    releaseAndWaitForEnd();
    QCOMPARE(m_host->applied, QList<Colour>{kPatchColour});
}

void TestEyedropper::severalPicksInARow()
{
    // Visits the patch, the desktop and the patch again, so each pick must replace the previous
    // colour with the new one rather than keep it.
    const QList<QPoint> targets = {kOverPatch, kOverRoot, kOverPatch};
    QList<Colour> expected;
    QPointer<EyedropperWindow> previous;
    for (const QPoint& target : targets) {
        pressOnButton();
        if (QTest::currentTestFailed())
            return;
        const QPointer<EyedropperWindow> window = EyedropperWindow::current();
        QVERIFY(previous.isNull());
        QVERIFY(moveTo(target));
        QTRY_COMPARE(window->pos(), target);
        releaseAndWaitForEnd();
        if (QTest::currentTestFailed())
            return;
        // Applied colours accumulate, one per pick, in pick order.
        expected << (target == kOverPatch ? kPatchColour : kRootColour);
        QCOMPARE(m_host->applied, expected);
        QVERIFY(m_host->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QTRY_VERIFY(window.isNull());
        previous = window;
    }
}

void TestEyedropper::secondReleaseWhileApplyingIsIgnored()
{
    // Applying a colour may handle events (the conversion waits for the preview); the user may
    // release again meanwhile, elsewhere.
    bool secondGestureDone = false;
    // Runs inside the host's apply. Only while the host holds at most one applied colour does it
    // start the second gesture.
    m_host->onApply = [&](Colour) {
        if (m_host->applied.size() > 1)
            return;
        QProcess second;
        second.start(QStringLiteral("xdotool"),
                     QStringList{QStringLiteral("mousemove")} + at(kOverPatch) +
                         QStringList{QStringLiteral("mousedown"), QStringLiteral("3"),
                                     QStringLiteral("mouseup"), QStringLiteral("3")});
        // qWaitFor processes events while it waits, so the second press and release can reach the
        // program while the first apply is still running.
        secondGestureDone = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; });
        // Gives the program time to handle the second gesture before apply returns.
        QTest::qWait(300);
    };

    pressOnButton();
    if (QTest::currentTestFailed())
        return;
    const QPointer<EyedropperWindow> window = EyedropperWindow::current();
    QVERIFY(moveTo(kOverRoot));
    QTRY_COMPARE(window->pos(), kOverRoot);
    releaseAndWaitForEnd();

    QVERIFY(secondGestureDone);
    // Only the first release's colour is applied; the second, over the patch, must not produce a
    // kPatchColour entry.
    QCOMPARE(m_host->applied, QList<Colour>{kRootColour});
    QVERIFY(m_host->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTRY_VERIFY(window.isNull());
}

void TestEyedropper::throwingApplyStillEndsPick()
{
    // Valid only because main() builds a CatchingApplication.
    auto* app = static_cast<CatchingApplication*>(qApp);
    app->caught.clear();
    // Every apply throws, so the pick must end on an exception escaping the release handling.
    m_host->onApply = [](Colour) { throw std::runtime_error("conversion failed"); };

    pressOnButton();
    if (QTest::currentTestFailed())
        return;
    const QPointer<EyedropperWindow> window = EyedropperWindow::current();
    releaseAndWaitForEnd();

    // Exactly one exception reached notify().
    QCOMPARE(app->caught, QStringList{QStringLiteral("conversion failed")});
    QVERIFY(m_host->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTRY_VERIFY(window.isNull());
}

void TestEyedropper::refusedGrabRestoresMainWindow_data()
{
    QTest::addColumn<bool>("forceNoBackend");
    QTest::newRow("no backend for the platform") << true;
    QTest::newRow("pointer held by another client") << false;
}

void TestEyedropper::refusedGrabRestoresMainWindow()
{
    QFETCH(bool, forceNoBackend);
    // The watcher records each message box shown over the host: text, title, whether the host was
    // visible and whether the pointer was hidden.
    MessageBoxWatcher watcher(m_host.get());
    QPointer<EyedropperWindow> window;
    {
        // Scoped so the foreign grab is released before the follow-up pick below.
        std::optional<ForeignGrab> foreign;
        if (forceNoBackend) {
            // The value "none" asks for no backend, so the grab is refused without another client.
            qputenv(kBackendVariable, "none");
        } else {
            foreign.emplace(ForeignGrab::Pointer);
            QVERIFY(foreign->held());
        }
        // As the right-press handler does; a press cannot be sent while another client holds
        // the pointer.
        m_host->startPick();
        window = EyedropperWindow::current();
        QVERIFY(window);
        // Waits for the refusal message to be shown.
        QTRY_COMPARE(watcher.texts.size(), 1);
    }

    QCOMPARE(watcher.texts, QStringList{QStringLiteral("Fail to Hook!")});
    QCOMPARE(watcher.titles, QStringList{QString::fromUtf8(kApplicationTitle)});
    // The user sees the program and the pointer while answering the message.
    QCOMPARE(watcher.hostVisible, QList<bool>{true});
    QCOMPARE(watcher.pointerHidden, QList<bool>{false});
    QVERIFY(m_host->applied.isEmpty());
    QVERIFY(m_host->isVisible());
    QCOMPARE(EyedropperWindow::current(), nullptr);
    QTRY_VERIFY(window.isNull());

    // Nothing is left behind that would spoil the next pick.
    qunsetenv(kBackendVariable);
    pressOnButton();
    if (QTest::currentTestFailed())
        return;
    releaseAndWaitForEnd();
    // The follow-up pick reads the desktop colour, as a pick released where pressed does.
    QCOMPARE(m_host->applied, QList<Colour>{kRootColour});
}

void TestEyedropper::closedFromOutsideRestoresMainWindow()
{
    pressOnButton();
    if (QTest::currentTestFailed())
        return;
    const QPointer<EyedropperWindow> window = EyedropperWindow::current();
    // Closing the window directly ends the pick without any release or key.
    window->close();

    QVERIFY(m_host->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(EyedropperWindow::current(), nullptr);
    QTRY_VERIFY(window.isNull());
    // The release that follows belongs to no pick.
    QVERIFY(releaseRight());
    // The release must be handled by the program before checking that nothing was applied.
    QVERIFY(pointerEventsHandled(m_host.get()));
    QVERIFY(m_host->applied.isEmpty());
}

void TestEyedropper::escapeCancelsPick()
{
    pressOnButton();
    if (QTest::currentTestFailed())
        return;
    const QPointer<EyedropperWindow> window = EyedropperWindow::current();
    // Over another window, which the keys would reach if the pick did not hold the keyboard.
    QVERIFY(moveTo(kOverPatch));
    QTRY_COMPARE(window->pos(), kOverPatch);
    // xdotool sends the key through the server, so it reaches the pick only if the pick holds the
    // keyboard.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_COMPARE(EyedropperWindow::current(), nullptr);

    QVERIFY(m_host->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTRY_VERIFY(window.isNull());
    // Pointer and keyboard are free again for every other program.
    QVERIFY(ForeignGrab(ForeignGrab::Pointer).held());
    QVERIFY(ForeignGrab(ForeignGrab::Keyboard).held());
    // The right button, still down, is released later: that belongs to no pick.
    QVERIFY(releaseRight());
    QVERIFY(pointerEventsHandled(m_host.get()));
    QVERIFY(m_host->applied.isEmpty());
}

void TestEyedropper::keyboardPickMovesByArrowsAndTakesWithEnter()
{
    // Eleven pixels left of the patch, over the desktop.
    const QPoint start(kPatchGeometry.left() - 11, kPatchGeometry.center().y());
    // Start is (689, 714); shift+Right moves 10 to 699, Right 1 more to 700, the patch's left
    // column. Up and Down return to it, so Return takes kPatchColour.
    QVERIFY(moveTo(start));
    m_host->startKeyboardPick();
    QTRY_VERIFY(EyedropperWindow::current() && EyedropperWindow::current()->isVisible());
    // No button is down, and that is no quick click: the pick waits for the keys.
    QTest::qWait(200);
    QVERIFY(EyedropperWindow::current());

    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+Right")}));
    QTRY_COMPARE(QCursor::pos(), start + QPoint(10, 0));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Right")}));
    QTRY_COMPARE(QCursor::pos(), start + QPoint(11, 0));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Up")}));
    QTRY_COMPARE(QCursor::pos(), start + QPoint(11, -1));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
    QTRY_COMPARE(QCursor::pos(), start + QPoint(11, 0));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    QTRY_VERIFY(!EyedropperWindow::current());

    QCOMPARE(m_host->applied, QList<Colour>{kPatchColour});
    QVERIFY(m_host->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestEyedropper::codeText_data()
{
    QTest::addColumn<Colour>("under");
    QTest::addColumn<QString>("code");
    QTest::addColumn<Colour>("ink");

    // The code is six uppercase hex digits with no prefix; ink is black or white, whichever the
    // contrast test accepts.
    QTest::newRow("black") << kBlack << QStringLiteral("000000") << kWhite;
    QTest::newRow("white") << kWhite << QStringLiteral("FFFFFF") << kBlack;
    QTest::newRow("red, red pair first") << rgb(255, 0, 0) << QStringLiteral("FF0000") << kBlack;
    QTest::newRow("blue, blue pair last") << rgb(0, 0, 255) << QStringLiteral("0000FF") << kWhite;
    QTest::newRow("green of a forum theme")
        << rgb(0x33, 0xAA, 0x55) << QStringLiteral("33AA55") << kBlack;
    QTest::newRow("dark olive") << rgb(0x55, 0x6B, 0x2F) << QStringLiteral("556B2F") << kWhite;
}

void TestEyedropper::codeText()
{
    QFETCH(Colour, under);
    QFETCH(QString, code);
    QFETCH(Colour, ink);
    QCOMPARE(rainquill::codeText(under), code);
    QCOMPARE(rainquill::codeTextColour(under), ink);
}

void TestEyedropper::codeTextIsReadableOnAnyColour()
{
    // WCAG 2's contrast ratio; 4.5 : 1 is what it asks of body text.
    const auto luminance = [](Colour c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(redOf(c)) + 0.7152 * linear(greenOf(c)) + 0.0722 * linear(blueOf(c));
    };
    const auto contrast = [&](Colour a, Colour b) {
        const double la = luminance(a), lb = luminance(b);
        // Ranges from 1 to 21; black on white gives (1 + 0.05) / (0 + 0.05) = 21.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    // Steps of 5 reach 255 exactly (51 × 5), giving 52 values per channel and 140,608 colours. The
    // better of black and white never falls below about 4.58 : 1, at luminance near 0.179, so the
    // bound can always be met.
    for (int red = 0; red < 256; red += 5)
        for (int green = 0; green < 256; green += 5)
            for (int blue = 0; blue < 256; blue += 5) {
                const Colour under = rgb(red, green, blue);
                const Colour ink = rainquill::codeTextColour(under);
                QVERIFY(ink == kBlack || ink == kWhite);
                // The message shows the ink code, the background code and the ratio found.
                if (contrast(under, ink) < 4.5)
                    QFAIL(qPrintable(QStringLiteral("%1 on %2: %3 : 1")
                                         .arg(rainquill::codeText(ink), rainquill::codeText(under))
                                         .arg(contrast(under, ink))));
            }
}

void TestEyedropper::devicePixelInGrab_data()
{
    QTest::addColumn<QPointF>("globalPos");
    QTest::addColumn<QSize>("grabSize");
    QTest::addColumn<QPoint>("pixel");

    // The rows fit pixel = floor((pos − floor(pos)) × grab size), for example 10.5 with size 2
    // gives 0.5 × 2 = 1, so the second device pixel.
    QTest::newRow("unscaled") << QPointF(10.0, 20.0) << QSize(1, 1) << QPoint(0, 0);
    QTest::newRow("scaled 2, first device pixel")
        << QPointF(10.0, 20.0) << QSize(2, 2) << QPoint(0, 0);
    QTest::newRow("scaled 2, second device pixel")
        << QPointF(10.5, 20.5) << QSize(2, 2) << QPoint(1, 1);
    // −3.5 lies half-way into the pixel starting at −4, so it maps to 1, as rounding down, not
    // toward zero, gives.
    QTest::newRow("scaled 2, left of the origin")
        << QPointF(-3.5, 20.0) << QSize(2, 2) << QPoint(1, 0);
    // 10.7 gives 0.7 × 2 = 1.4, so index 1; 20.3 gives 0.6, so 0.
    QTest::newRow("scaled 1.5") << QPointF(10.7, 20.3) << QSize(2, 2) << QPoint(1, 0);
}

void TestEyedropper::devicePixelInGrab()
{
    QFETCH(QPointF, globalPos);
    QFETCH(QSize, grabSize);
    QFETCH(QPoint, pixel);
    QCOMPARE(rainquill::devicePixelInGrab(globalPos, grabSize), pixel);
}

int main(int argc, char** argv)
{
    // throwingApplyStillEndsPick casts qApp to this type, so the test needs this application
    // class.
    CatchingApplication app(argc, argv);
    TestEyedropper test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_eyedropper.moc"
