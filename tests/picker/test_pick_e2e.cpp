// Screen picks in the real main window, driven with xdotool as a user drives them: right press on
// a colour button, move anywhere, release.

#include "../app/app_test_support.h"
#include "app/window/main_window.h"
#include "app_info.h"
#include "markup/colour_text.h"
#include "pick_driver.h"
#include "picker/eyedropper_window.h"
#include "picker/pick_backend.h"
#include "swatch/catalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

using namespace rainquill;
using namespace rainquill::testing;

namespace {

// The root colour that initTestCase paints with xsetroot (#336699), so a pick released over bare
// desktop must read exactly this value.
constexpr Colour kRootColour = rgb(0x33, 0x66, 0x99);
// Colour of the ColourPatch window shown at kPatchGeometry; a pick released at its centre, (1100,
// 175), must read this and not the root colour.
constexpr Colour kPatchColour = rgb(0xC0, 0x40, 0x20);
const QRect kPatchGeometry(1000, 100, 200, 150);
// Style "基本型一" (slots 1 and 3, left to right), slot 1 red, slot 3 blue.
const QByteArray kStore = "[General]\nColor1=255\nColor2=0\nColor3=16711680\nColor4=0\n"
                          "Color5=0\nColor6=0\nSelectStyle=0\n";
// Converted in init, so every output starts with the first character 'a' right after its colour
// tag, which the checks look for.
const QString kInput = QStringLiteral("abc");

// Takes the pixel at (5, 5) of the button's glyph as the colour the button shows.
Colour slotColour(const ColourButton* button)
{
    return button->glyph().pixel(5, 5);
}

// Byte form of the colour's markup text, for searching the preview page, which is a QByteArray.
QByteArray colourText(Colour c)
{
    return QByteArray::fromStdString(ColourText(c));
}

// Searches all top-level widgets by object name and does not go through
// EyedropperWindow::current(), so it still finds a window that is no longer current but not yet
// destroyed; nullptr means it is really gone.
QWidget* eyedropperWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("eyedropperWindow"))
            return window;
    return nullptr;
}

// What a pick must leave alone or change, taken before it.
struct Outputs
{
    // Every value is read here, at construction, so a pick made later is compared against the
    // state before it.
    explicit Outputs(MainWindow& window)
        : bbCode(window.controls().bbcodePane->text()),
          bbCodeHash(window.controls().bbcodeHashPane->text()),
          html(window.controls().htmlPane->text()), page(window.previewView()->lastPage()),
          swatch(window.forTests().swatch())
    {}
    QString bbCode, bbCodeHash, html;
    QByteArray page;
    Raster swatch;
};

// Another X client, as a window manager or a task bar is to the program.
class OtherClient
{
public:
    // xcb_connect with null arguments opens a connection of its own to the display named in
    // DISPLAY, apart from Qt's, so its grabs compete with the program's as another client's would.
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Asks a window to close as a window manager does: WM_DELETE_WINDOW in WM_PROTOCOLS.
    bool askToClose(WId window)
    {
        // On a failed connection nothing can be sent, so the message is reported as not sent.
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        // Propagate is 0 and the event mask is empty, so the server delivers the message to the
        // client that created the window, as it does for a window manager's close request.
        xcb_send_event(m_connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        // xcb_flush returns a positive value only if the request was written to the server.
        return xcb_flush(m_connection) > 0;
    }

    // Whether the pointer is free for anyone to take (no pick holds it).
    bool canTakePointer()
    {
        if (xcb_connection_has_error(m_connection))
            return false;
        // The grab is tried on the root window of the first screen, so it covers the whole
        // display.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
            m_connection,
            xcb_grab_pointer(m_connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             XCB_CURRENT_TIME),
            nullptr);
        // A missing reply or any status but success, such as a pointer another client already
        // holds, counts as not free.
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        // The probe lets go at once, so asking never leaves this client holding the pointer and a
        // later probe or pick can still grab it.
        xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        return taken;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        // only_if_exists is 0 above, so the server makes the atom if it does not exist yet; a
        // failed request yields XCB_ATOM_NONE.
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
};

} // namespace

class TestPickEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slotPickRefreshesSwatchOutputsAndSettings();
    void backgroundPickChangesTheBackgroundOnly();
    void rampStopPickChangesThatStop();
    void severalPicksInARow();
    void refusedGrabRestoresMainWindow();
    void closingDuringPickEndsPickAndProgram();
    void secondPressDuringAPickChangesNothing();
    void destroyingTheWindowEndsARunningPick();

private:
    // One whole gesture on `button` (or a ramp stop's handle), released at `target`; waits for
    // the pick to end.
    void pick(QWidget* button, QPoint target);
    // A point on the desktop, clear of every window and of the screen centre.
    QPoint overDesktop() const;

    // Optional, so each test gets a fresh settings folder in init and drops it in cleanup.
    std::optional<SettingsFolder> m_folder;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ColourPatch> m_patch;
    // A QPointer turns null once the last pick's window is destroyed; pick() and
    // severalPicksInARow both rely on that.
    QPointer<EyedropperWindow> m_lastEyedropper;
};

void TestPickEndToEnd::initTestCase()
{
    // Paints the whole root window kRootColour once for all tests, so any point over bare desktop
    // reads that colour.
    QVERIFY(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#336699")}));
}

void TestPickEndToEnd::init()
{
    // With the variable unset the program chooses its pick backend itself;
    // refusedGrabRestoresMainWindow sets it, and this undoes that before the next test.
    qunsetenv(kBackendVariable);
    m_folder.emplace();
    m_folder->writeStore(kStore);
    m_patch = std::make_unique<ColourPatch>(kPatchGeometry, kPatchColour);
    m_patch->show();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->previewView(); // the browser starts before the first pick
    QVERIFY(QTest::qWaitForWindowExposed(m_patch.get()));
    // The main window must not cover the patch, or a pick at the patch centre would land on the
    // window.
    QVERIFY(!m_window->frameGeometry().intersects(kPatchGeometry));
    m_window->controls().inputPane->setPlainText(kInput);
    // Converting now fills the outputs, the swatch and the preview page, so each test has a state
    // to compare against.
    m_window->controls().convertButton->click();
}

void TestPickEndToEnd::cleanup()
{
    // A test that fails mid-pick can leave the eyedropper up and the right button held; ending
    // both keeps the next test from starting inside a gesture.
    if (QTest::currentTestFailed()) {
        if (EyedropperWindow::current())
            EyedropperWindow::current()->close();
        releaseRight();
    }
    m_window.reset();
    m_patch.reset();
    m_folder.reset();
}

QPoint TestPickEndToEnd::overDesktop() const
{
    // Bottom-left corner, 20 pixels in: on a 1920 by 1080 screen at (0, 0), bottom() is 1079,
    // giving (20, 1059).
    const QRect screen = m_window->screen()->geometry();
    return QPoint(screen.left() + 20, screen.bottom() - 20);
}

void TestPickEndToEnd::pick(QWidget* button, QPoint target)
{
    // A target inside the main window's frame would not be over the desktop or the patch.
    QVERIFY(!m_window->frameGeometry().contains(target));
    // The press lands on the button's centre in global coordinates, where the real pointer is
    // moved.
    QVERIFY(pressRightAt(button->mapToGlobal(button->rect().center())));
    QTRY_VERIFY(EyedropperWindow::current() && EyedropperWindow::current()->isVisible());
    // Each pick must bring a new window; meeting the previous one means it was never destroyed.
    QVERIFY2(EyedropperWindow::current() != m_lastEyedropper,
             "the last pick's window is still there");
    m_lastEyedropper = EyedropperWindow::current();
    // The main window hides for the whole pick, so it cannot be picked from.
    QVERIFY(!m_window->isVisible());
    QVERIFY(moveTo(target));
    // Waits until the eyedropper has followed the pointer to the target, so the release happens
    // where it reads the colour.
    QTRY_COMPARE(EyedropperWindow::current()->pos(), target);
    QVERIFY(releaseRight());
    // A failed QVERIFY here only returns from this helper, so every caller checks
    // QTest::currentTestFailed() right after it.
    QTRY_VERIFY(!EyedropperWindow::current());
}

void TestPickEndToEnd::slotPickRefreshesSwatchOutputsAndSettings()
{
    const QPoint target = overDesktop();
    pick(m_window->controls().slotButton(1), target);
    if (QTest::currentTestFailed())
        return;

    // The pick keeps the button it started on as its target after it ends.
    QCOMPARE(m_window->forTests().pickTarget(), m_window->controls().slotButton(1));
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), kRootColour);
    // Slot 1 is the left edge of this style's swatch, where the first character's colour comes
    // from.
    QCOMPARE(m_window->forTests().swatch().pixel(0, 0), kRootColour);
    const QString rootText = QString::fromLatin1(colourText(kRootColour));
    QVERIFY(m_window->controls().bbcodePane->text().startsWith(
        QStringLiteral("[color=%1]a").arg(rootText)));
    QVERIFY(m_window->controls().bbcodeHashPane->text().startsWith(
        QStringLiteral("[color=#%1]a").arg(rootText)));
    QVERIFY(m_window->controls().htmlPane->text().startsWith(
        QStringLiteral("<font color=#%1>a").arg(rootText)));
    QVERIFY(m_window->previewView()->lastPage().contains(colourText(kRootColour)));

    QVERIFY(m_window->isVisible());
    // The pick leaves no override cursor behind.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTRY_COMPARE(eyedropperWindow(), nullptr);

    // Closing the window writes the settings, where slot 1's new colour must appear as its number.
    QVERIFY(m_window->close());
    const QByteArray saved = m_folder->readStore();
    QVERIFY2(saved.contains("Color1=" + QByteArray::number(kRootColour) + '\n'), saved.constData());
}

void TestPickEndToEnd::rampStopPickChangesThatStop()
{
    QComboBox* styles = m_window->controls().styleList;
    // setCurrentIndex does not emit activated, which only a user's choice sends, so the test emits
    // it to switch to the ramp style.
    styles->setCurrentIndex(kRampStyle);
    emit styles->activated(kRampStyle);
    RampEditor* editor = m_window->controls().rampEditor;
    QTRY_VERIFY(editor->isVisible());
    // The whole ramp before the pick, for the check on the untouched stop and for the undo.
    const ColourRamp before = editor->ramp();
    const QPoint target = overDesktop();
    pick(editor->handle(0), target);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_window->forTests().rampPickTarget(), 0);
    QCOMPARE(editor->ramp().stops[0].colour, kRootColour);
    // Only the picked stop changes; the next stop stays as it was.
    QCOMPARE(editor->ramp().stops[1], before.stops[1]);
    QCOMPARE(m_window->forTests().swatch().pixel(0, 0), kRootColour);
    QVERIFY(m_window->controls().bbcodeHashPane->text().startsWith(
        QStringLiteral("[color=#%1]a").arg(QString::fromLatin1(colourText(kRootColour)))));
    QVERIFY(m_window->isVisible());
    // One undo restores the whole ramp, so the pick is a single history step.
    m_window->history().undo();
    QCOMPARE(editor->ramp(), before);
}

void TestPickEndToEnd::backgroundPickChangesTheBackgroundOnly()
{
    const Outputs before(*m_window);
    // The page starts with a white background, so any change to it would show.
    QVERIFY(before.page.startsWith("<body bgcolor=FFFFFF"));

    pick(m_window->controls().backgroundButton, overDesktop());
    if (QTest::currentTestFailed())
        return;

    // The background button's glyph takes the picked colour at once.
    QCOMPARE(slotColour(m_window->controls().backgroundButton), kRootColour);
    // Nothing is converted: outputs and preview keep the old background until the next one.
    const Outputs after(*m_window);
    QCOMPARE(after.bbCode, before.bbCode);
    QCOMPARE(after.bbCodeHash, before.bbCodeHash);
    QCOMPARE(after.html, before.html);
    QCOMPARE(after.page, before.page);
    QCOMPARE(after.swatch, before.swatch);
    QVERIFY(m_window->isVisible());
    QTRY_COMPARE(eyedropperWindow(), nullptr);

    m_window->controls().convertButton->click();
    // The next conversion carries the picked background into the preview page.
    QVERIFY(
        m_window->previewView()->lastPage().startsWith("<body bgcolor=" + colourText(kRootColour)));
}

void TestPickEndToEnd::severalPicksInARow()
{
    struct Step
    {
        ColourButton* button;
        QPoint target;
        Colour expected;
    };
    // The third step picks slot 1 a second time, now from the patch, so a slot that already holds
    // a picked colour is picked again.
    const QList<Step> steps = {
        {m_window->controls().slotButton(1), overDesktop(), kRootColour},
        {m_window->controls().slotButton(3), kPatchGeometry.center(), kPatchColour},
        {m_window->controls().slotButton(1), kPatchGeometry.center(), kPatchColour},
    };
    for (const Step& step : steps) {
        pick(step.button, step.target);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(slotColour(step.button), step.expected);
        // After each step the swatch's left edge follows slot 1, whether slot 1 was the one picked
        // or not.
        QCOMPARE(m_window->forTests().swatch().pixel(0, 0),
                 slotColour(m_window->controls().slotButton(1)));
        QVERIFY(m_window->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Each pick's window is destroyed before the next pick starts.
        QTRY_VERIFY(m_lastEyedropper.isNull());
    }
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), kPatchColour);
    QCOMPARE(slotColour(m_window->controls().slotButton(3)), kPatchColour);
}

void TestPickEndToEnd::refusedGrabRestoresMainWindow()
{
    const Outputs before(*m_window);
    // The "none" backend makes the pick fail at its start, as a refused pointer grab does.
    qputenv(kBackendVariable, "none");
    MessageBoxWatcher watcher(m_window.get());

    QVERIFY(pressRightAt(m_window->controls().slotButton(1)->mapToGlobal(
        m_window->controls().slotButton(1)->rect().center())));
    // The failure shows one message box with this text while the right button is still held.
    QTRY_COMPARE(watcher.texts, QStringList{QStringLiteral("Fail to Hook!")});
    QVERIFY(releaseRight());

    QCOMPARE(watcher.titles, QStringList{QString::fromUtf8(kApplicationTitle)});
    // The box appears over the main window, shown again, and with the pointer not hidden.
    QCOMPARE(watcher.hostVisible, QList<bool>{true});
    QCOMPARE(watcher.pointerHidden, QList<bool>{false});
    QVERIFY(m_window->isVisible());
    // Slot 1 keeps the red from kStore.
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), rgb(255, 0, 0));
    QCOMPARE(m_window->controls().bbcodePane->text(), before.bbCode);
    QCOMPARE(m_window->forTests().swatch(), before.swatch);
    QCOMPARE(EyedropperWindow::current(), nullptr);
    QTRY_COMPARE(eyedropperWindow(), nullptr);
}

void TestPickEndToEnd::closingDuringPickEndsPickAndProgram()
{
    OtherClient other;
    // With the store removed, only a save made by the close can put Color1 back in it.
    QVERIFY(QFile::remove(m_folder->storeFile()));
    QVERIFY(pressRightAt(m_window->controls().slotButton(1)->mapToGlobal(
        m_window->controls().slotButton(1)->rect().center())));
    QTRY_VERIFY(EyedropperWindow::current() && EyedropperWindow::current()->isVisible());
    const QPointer<EyedropperWindow> eyedropper = EyedropperWindow::current();
    QVERIFY(!m_window->isVisible());
    // The running pick holds the pointer, so another client cannot grab it.
    QVERIFY(!other.canTakePointer());

    // The program's own event loop, which must end with the main window, hidden or not.
    QTimer::singleShot(0, this, [&] { QVERIFY(other.askToClose(m_window->winId())); });
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    // If the close never ends the loop, this ends it with code 1 after 10 seconds, so the
    // comparison below fails instead of hanging.
    fallback.start(10000);
    // Code 0 means the close ended the loop, not the fallback.
    QCOMPARE(QApplication::exec(), 0);
    fallback.stop();

    // The close saved the settings and ended the pick: pointer released, window gone.
    QVERIFY(m_folder->readStore().contains("Color1=255\n"));
    QCOMPARE(EyedropperWindow::current(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The grab was released, so another client can take the pointer again.
    QVERIFY(other.canTakePointer());
    QTRY_VERIFY(eyedropper.isNull());

    // The release that ends the gesture shows nothing again and picks nothing.
    QVERIFY(releaseRight());
    m_patch->show(); // the end of the event loop closed it
    QVERIFY(QTest::qWaitForWindowExposed(m_patch.get()));
    // The patch receives pointer events again, so no grab is left over.
    QVERIFY(pointerEventsHandled(m_patch.get()));
    // The release neither brings the main window back nor changes slot 1.
    QVERIFY(!m_window->isVisible());
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), rgb(255, 0, 0));
}

void TestPickEndToEnd::secondPressDuringAPickChangesNothing()
{
    const Colour slot3Before = slotColour(m_window->controls().slotButton(3));
    QVERIFY(pressRightAt(m_window->controls().slotButton(1)->mapToGlobal(
        m_window->controls().slotButton(1)->rect().center())));
    QTRY_VERIFY(EyedropperWindow::current() && EyedropperWindow::current()->isVisible());
    const QPointer<EyedropperWindow> eyedropper = EyedropperWindow::current();

    // Another right press (a colour button that still had it queued, say) while the pick runs.
    m_window->forTests().colourButtonPressed(m_window->controls().slotButton(3), Qt::RightButton);
    // The running pick keeps its window and its target, slot 1.
    QCOMPARE(EyedropperWindow::current(), eyedropper.data());
    QCOMPARE(m_window->forTests().pickTarget(), m_window->controls().slotButton(1));

    const QPoint target = overDesktop();
    QVERIFY(moveTo(target));
    QTRY_COMPARE(EyedropperWindow::current()->pos(), target);
    QVERIFY(releaseRight());
    QTRY_VERIFY(!EyedropperWindow::current());
    QCOMPARE(slotColour(m_window->controls().slotButton(1)), kRootColour);
    // Slot 3 keeps its colour, so the second press picked nothing.
    QCOMPARE(slotColour(m_window->controls().slotButton(3)), slot3Before);
}

void TestPickEndToEnd::destroyingTheWindowEndsARunningPick()
{
    OtherClient other;
    QVERIFY(pressRightAt(m_window->controls().slotButton(1)->mapToGlobal(
        m_window->controls().slotButton(1)->rect().center())));
    QTRY_VERIFY(EyedropperWindow::current() && EyedropperWindow::current()->isVisible());
    const QPointer<EyedropperWindow> eyedropper = EyedropperWindow::current();
    QVERIFY(!other.canTakePointer());

    // Destroying the window mid-pick must end the pick at once: the checks right after it do not
    // wait.
    m_window.reset();
    QCOMPARE(EyedropperWindow::current(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(other.canTakePointer());
    QTRY_VERIFY(eyedropper.isNull());

    // The release that ends the gesture reaches no window.
    QVERIFY(releaseRight());
    // The patch gets the release's pointer events, so no grab outlived the window.
    QVERIFY(pointerEventsHandled(m_patch.get()));
}

RAINQUILL_APP_TEST_MAIN(TestPickEndToEnd)

#include "test_pick_e2e.moc"
