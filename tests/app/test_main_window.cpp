/*
 * Drives the main window as a user would and checks it against the conversion engine called
 * directly. Each test slot opens a window through the fixture's open(), optionally on a settings
 * store given as text, then clicks buttons, presses keys, answers the colour chooser, drops files
 * or calls the presets and history objects. It then compares panes, status bar counters, the
 * swatch raster and the undo history with what engineResult and paintStyle produce for the same
 * input, style and colours. The free helpers in the anonymous namespace read controls and simulate
 * input. init() gives every test a fresh settings folder and cleanup() closes the window. Slots
 * ending in _data supply the rows that QFETCH reads in the slot of the same name.
 */
#include "about/about_dialog.h"
#include "app/jobs/gradient_import.h"
#include "app/window/input_encoding.h"
#include "app/window/main_window.h"
#include "app/window/text_file.h"
#include "app/window/window_presets.h"
#include "app_test_support.h"
#include "picker/eyedropper.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QCursor>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace rainquill;

namespace {

// Slot colours that give every style a visible gradient.
const QByteArray kColourfulStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                                   "Color4=65535\nColor5=16777215\nColor6=8388736\n"
                                   "SelectStyle=6\n";
// The same with a colour ramp of three stops evenly spread chosen over them.
const QByteArray kRampStore = kColourfulStore + "[Ramp]\nStops=\"FF0000,00FF00,0000FF\"\n"
                                                "Chosen=true\n";

// Reads one status bar panel by index; the tests use 1 for the input count, 3 for BB Code, 4 for
// BB Code(#) and 6 for HTML Tag.
QString panel(const MainWindow& window, int index)
{
    return window.controls().statusBar->panelText(index);
}

// Samples pixel (5, 5), inside the glyph's fill; pixel (0, 0) is its frame, which the tests check
// on its own because a black fill gets a white frame.
Colour slotColour(const ColourButton* button)
{
    return button->glyph().pixel(5, 5);
}

// Slots are numbered 1 to 6 and added in ascending order, so the result compares directly with the
// literal lists in the data rows.
QList<int> enabledSlots(const MainWindow& window)
{
    QList<int> enabled;
    for (int slot = 1; slot <= 6; ++slot) {
        if (window.controls().slotButton(slot)->isEnabled())
            enabled << slot;
    }
    return enabled;
}

void chooseStyle(MainWindow& window, int index)
{
    // As the user picks it from the list.
    window.controls().styleList->setCurrentIndex(index);
    // QComboBox emits activated only on user interaction, never from setCurrentIndex, so the test
    // emits it itself to reach whatever the window connects to the user's pick.
    emit window.controls().styleList->activated(index);
}

// The name a screen reader announces for the widget.
QString spokenName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // No accessible interface gives an empty name, which everyControlHasItsOwnName counts as a
    // failure.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The width a label has for its text: its contents less the indent, which a label with a frame
// makes half an "x" wide unless told otherwise.
int textRoom(const QLabel* label)
{
    // A negative indent means the label picks its own. For example, with a frame and an 'x'
    // advance of 7 the indent is 3, by integer division, and that much comes off the contents
    // width.
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    return label->contentsRect().width() - indent;
}

// The window's own controls: every widget named in the window's style, lower camel case; Qt's
// inner parts (viewports, scroll bars, the browser's surface) go by other names or none.
QList<QWidget*> ownControls(MainWindow& window)
{
    window.moreFormatsPanel(); // the fifth tab's controls too, which the window makes once shown
    QList<QWidget*> controls;
    // Only widgets whose top-level window is the main window count, so the colour chooser and
    // popup menus, which are top-level windows of their own, are left out even when they are its
    // children.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (w->window() == &window && !name.isEmpty() && name.front().isLower() &&
            !name.startsWith(QLatin1String("qt_")))
            controls << w;
    }
    return controls;
}

// The control that has the focus: the focus widget or the named control it is part of.
QString focusedControl(MainWindow& window)
{
    const QList<QWidget*> controls = ownControls(window);
    // Walks up from the focus widget, so focus on an inner part such as a viewport or the
    // browser's surface reports the named control that holds it; an empty string means no named
    // control holds the focus.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (controls.contains(w))
            return w->objectName();
    }
    return QString();
}

ConversionResult engineResult(MainWindow& window, const QString& input)
{
    // The reference result runs the engine on the same lines, the style now selected and the
    // swatch the window currently shows, so expectations follow any colour or style change the
    // test has made.
    return convert(splitLines(input.toStdU16String()), window.controls().styleList->currentIndex(),
                   window.forTests().swatch());
}

// Clicks the colour button and answers the chooser it opens: `answer`, or Cancel when invalid.
// Returns the colour the chooser opened on.
QColor clickAndAnswer(MainWindow& window, ColourButton* button, const QColor& answer)
{
    // openedOn is filled in by the timer and returned only after click(), so the comparisons in
    // the callers rely on click() returning once the chooser has closed.
    QColor openedOn;
    QTimer poll;
    // The chooser is answered from a timer because the test's own code does not run again until
    // click() returns; the timer checks every 10 ms whether the chooser has appeared.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QColorDialog* chooser = window.controls().colourDialog();
        if (!chooser->isVisible())
            return;
        // Stops polling before answering, so the timer answers one opening only and never touches
        // a chooser opened later.
        poll.stop();
        openedOn = chooser->currentColor();
        // An invalid QColor, such as QColor(), stands for Cancel; any valid colour is set and
        // accepted.
        if (answer.isValid()) {
            chooser->setCurrentColor(answer);
            chooser->accept();
        } else {
            chooser->reject();
        }
    });
    poll.start(10);
    button->click();
    return openedOn;
}

// Catches the message about a dropped file instead of showing it.
class ShownFileProblems
{
public:
    ShownFileProblems()
    {
        // Replaces the message box the window would show about a dropped or re-read file with a
        // recording of the window passed and the text, so tests can check the message without a
        // modal box blocking them.
        SetTextFileProblemBoxHook([this](QWidget* window, const QString& text) {
            windows << window;
            texts << text;
        });
    }
    // The hook's lambda captures this, so it is replaced when the catcher is destroyed and never
    // calls into a dead object; scope the catcher around the step under test.
    ~ShownFileProblems() { SetTextFileProblemBoxHook({}); }

    QList<QWidget*> windows;
    QStringList texts;
};

// Drags the data over the widget and drops it there, offering to copy or to move, as a file
// manager does. Returns the drop event as the widget left it.
std::unique_ptr<QDropEvent> dragAndDrop(QWidget* target, const QMimeData* data, QPoint at)
{
    // Offers both copy and move, so a test can check which of the two the target chose.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the enter event gets no move or drop, and the caller receives nullptr,
    // which the tests treat as a refused drop.
    if (!enter.isAccepted())
        return nullptr;
    QDragMoveEvent move(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // The drop event lives on the heap so the caller can still read isAccepted() and dropAction()
    // after the target has handled it.
    auto drop = std::make_unique<QDropEvent>(QPointF(at), offered, data, Qt::LeftButton,
                                             Qt::NoModifier);
    QApplication::sendEvent(target, drop.get());
    return drop;
}

// Returns once the events posted so far have been handled.
void handlePostedEvents()
{
    bool handled = false;
    // A queued call runs after events posted before it, so once handled is true any message the
    // window posted during the drop would already have been delivered.
    QMetaObject::invokeMethod(qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
    // QTRY_VERIFY spins the event loop until the flag is set, or fails the test on timeout.
    QTRY_VERIFY(handled);
}

// What the window's history takes back and puts again: the input, the colour set and the saved
// presets.
struct HistoryState
{
    // Input text as the input pane returns it, with CR LF line ends.
    QString input;
    ColourState colours;
    QList<Preset> saved;

    // All three parts must match, so an undo that restores the text but leaves a preset or a
    // colour changed still fails the comparison.
    bool operator==(const HistoryState& other) const
    {
        return input == other.input && colours == other.colours && saved == other.saved;
    }
};

HistoryState historyState(MainWindow& window)
{
    // Read from the live window after each step; the presets come from the in-memory store, while
    // outputsFollow checks the file on disk separately.
    return {window.controls().inputPane->text(), window.colourState(),
            window.presets().store().savedPresets()};
}

// A change the user makes, with a folder for files it needs.
using UserChange = std::function<void(MainWindow& window, const QString& folder)>;

} // namespace

// Registers the std::function type with Qt's meta-type system so it can be a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(UserChange)

class TestMainWindow : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    // Presses Tab, with Shift when asked, and notes the control that takes the focus.
    void pressTab(Qt::KeyboardModifiers modifiers, QStringList& visited)
    {
        // Sends the key to the widget that has the focus now, so the key travels the same path as
        // a real Tab.
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab, modifiers);
        // The browser hands the focus on once its page has seen the key.
        QTRY_VERIFY(QApplication::focusWidget() != before);
        // Records the named control rather than the raw focus widget, so lists compare by object
        // name.
        visited << focusedControl(*m_window);
    }

private slots:
    // Each test gets a new settings folder, so stores written by one test never reach the next.
    void init() { m_folder.emplace(); }
    void cleanup() { closeWindow(); }

    void firstStart()
    {
        // No store passed: the window starts as on a first run.
        MainWindow& window = open();

        // The store on disk afterwards equals the default text, so a first start writes the
        // defaults out.
        QCOMPARE(m_folder->readStore(), SettingsFolder::store());
        QCOMPARE(window.controls().styleList->currentText(), QStringLiteral("基本型一"));
        // Style 0 uses slots 1 and 3 only; the data of styleChangeEnablesItsSlots lists the slots
        // of every style.
        QCOMPARE(enabledSlots(window), (QList<int>{1, 3}));
        for (int slot = 1; slot <= 6; ++slot) {
            const ColourButton* button = window.controls().slotButton(slot);
            QCOMPARE(slotColour(button), kBlack);
            QCOMPARE(button->glyph().pixel(0, 0), kWhite); // a black slot stays visible
        }
        // Every slot is black on a first start, so whatever the style paints, the whole swatch is
        // black.
        QCOMPARE(window.forTests().swatch(), Raster(kSwatchSide, kSwatchSide, kBlack));
        QCOMPARE(slotColour(window.controls().backgroundButton), kWhite);
        for (int counter : {1, 3, 4, 6})
            QCOMPARE(panel(window, counter), QStringLiteral("0"));
        QVERIFY(window.controls().copyButton->isEnabled()); // on the preview too: rich text
        QCOMPARE(window.controls().outputTabs->currentIndex(), 0);
        QCOMPARE(window.controls().outputPages->currentIndex(), 0);
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Brindlebox-专业版V1.1  简体版")));
        window.controls().colourDialog(); // made when first asked for
        // QVERIFY2 passes the name as the message, so a failure tells which object is missing.
        for (const char* name :
             {"styleColumn", "topBand",       "outputArea",  "inputSide",        "commandBar",
              "aboutPanel",  "swatchView",    "styleList",   "backgroundButton", "convertButton",
              "copyButton",  "clearButton",   "aboutButton", "statusBar",        "outputPages",
              "outputTabs",  "previewHolder", "inputPane",   "bbcodePane",       "bbcodeHashPane",
              "htmlPane",    "colourDialog"})
            QVERIFY2(window.findChild<QObject*>(QLatin1String(name)), name);
    }

    void storedSettingsComeBack_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("enabled");
        QTest::addColumn<Colour>("slot1");
        // All six stored colours with style 6, which enables every slot; slot 1 was stored as 255.
        QTest::newRow("six colours")
            << kColourfulStore << 6 << QList<int>{1, 2, 3, 4, 5, 6} << Colour(255);
        // -1 selects no style, so no slot button is enabled and the swatch stays black.
        QTest::newRow("no style") << SettingsFolder::store("SelectStyle=-1") << -1 << QList<int>{}
                                  << kBlack;
        // Values the window has no use for are not read: the first start's take their place.
        QTest::newRow("style past the list")
            << SettingsFolder::store("SelectStyle=7") << 0 << QList<int>{1, 3} << kBlack;
        // 16777471 is 0x010000FF: a bit set above the low 24 bits, so the stored value is not read
        // and slot 1 keeps the first start's black.
        QTest::newRow("colour with a top byte")
            << SettingsFolder::store("Color1=16777471") << 0 << QList<int>{1, 3} << kBlack;
    }

    void storedSettingsComeBack()
    {
        QFETCH(QByteArray, store);
        QFETCH(int, style);
        QFETCH(QList<int>, enabled);
        QFETCH(Colour, slot1);
        MainWindow& window = open(store);

        QCOMPARE(window.controls().styleList->currentIndex(), style);
        QCOMPARE(enabledSlots(window), enabled);
        QCOMPARE(slotColour(window.controls().slotButton(1)), slot1);
        // Builds the expected swatch from the colours the buttons show, not from the store, so the
        // check holds for rows whose stored values were not read.
        SlotColours colours{};
        for (int slot = 1; slot <= 6; ++slot)
            colours[std::size_t(slot - 1)] = slotColour(window.controls().slotButton(slot));
        Raster expected(kSwatchSide, kSwatchSide, kBlack);
        // With no style the expected raster stays all black, as the window's should.
        if (style >= 0)
            paintStyle(style, expected, colours);
        QCOMPARE(window.forTests().swatch(), expected);
        const QImage shown = window.controls().swatchView->pixmap().toImage();
        // Checks one pixel of the pixmap on screen as well, so the view shows the raster and does
        // not only hold it.
        QCOMPARE(shown.pixelColor(87, 0), ToQColor(expected.pixel(87, 0)));
    }

    void styleChangeEnablesItsSlots_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("enabled");
        QTest::newRow("基本型一") << 0 << QList<int>{1, 3};
        QTest::newRow("基本型二") << 1 << QList<int>{1, 4};
        QTest::newRow("基本型三") << 2 << QList<int>{1, 6};
        QTest::newRow("基本型四") << 3 << QList<int>{3, 4};
        QTest::newRow("进阶型") << 4 << QList<int>{1, 2, 3};
        QTest::newRow("高阶型") << 5 << QList<int>{1, 3, 4, 6};
        QTest::newRow("专业型") << 6 << QList<int>{1, 2, 3, 4, 5, 6};
    }

    void styleChangeEnablesItsSlots()
    {
        QFETCH(int, style);
        QFETCH(QList<int>, enabled);
        MainWindow& window = open(kColourfulStore);
        // Text is set before the style changes, so the comparison at the end shows that the style
        // change itself reconverted it.
        window.controls().inputPane->setPlainText(QStringLiteral("ab\ncd"));

        chooseStyle(window, style);

        QCOMPARE(window.controls().styleList->currentText(),
                 QString::fromUtf8(QTest::currentDataTag()));
        QCOMPARE(enabledSlots(window), enabled);
        // Repainted and converted with the new style.
        QCOMPARE(window.controls().bbcodePane->text(),
                 QString::fromStdU16String(engineResult(window, QStringLiteral("ab\ncd")).bbCode));
        Raster expected(kSwatchSide, kSwatchSide);
        // The six values of kColourfulStore, so the expected raster uses the stored colours
        // whether or not the style enables each slot.
        paintStyle(style, expected, {255, 65280, 16711680, 65535, 16777215, 8388736});
        QCOMPARE(window.forTests().swatch(), expected);
    }

    void unusedSlotsKeepTheirColours()
    {
        MainWindow& window = open(kColourfulStore);
        const Raster sixColours = window.forTests().swatch();

        // Style 0 uses only slots 1 and 3, so its swatch differs from style 6's.
        chooseStyle(window, 0);
        QVERIFY(window.forTests().swatch() != sixColours);
        // Slot 5 is disabled under style 0, yet it still shows its stored 16777215, which is
        // 0xFFFFFF.
        QCOMPARE(slotColour(window.controls().slotButton(5)), kWhite);
        chooseStyle(window, 6);

        // Going back to style 6 restores the first swatch exactly, so colours of disabled slots
        // are kept rather than reset.
        QCOMPARE(window.forTests().swatch(), sixColours);
    }

    void colourChosenForASlot_data()
    {
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<Colour>("frame");
        QTest::newRow("blue") << QColor(0, 0, 255) << kBlack;
        // A black choice turns the glyph's frame white, so the button stays visible; any other
        // colour has a black frame.
        QTest::newRow("black") << QColor(0, 0, 0) << kWhite;
    }

    void colourChosenForASlot()
    {
        QFETCH(QColor, chosen);
        QFETCH(Colour, frame);
        MainWindow& window = open(kColourfulStore);
        chooseStyle(window, 0);
        window.controls().inputPane->setPlainText(QStringLiteral("abc"));

        const QColor openedOn = clickAndAnswer(window, window.controls().slotButton(3), chosen);

        // Stored colours keep red in the low byte: 16711680 is 0xFF0000, which gives red 0, green
        // 0 and blue 255.
        QCOMPARE(openedOn, QColor(0, 0, 255)); // slot 3 was stored as 16711680
        QCOMPARE(slotColour(window.controls().slotButton(3)), FromQColor(chosen));
        // Pixel (1, 1) checks the fill reaches just inside the frame, not only the centre.
        QCOMPARE(window.controls().slotButton(3)->glyph().pixel(1, 1), FromQColor(chosen));
        QCOMPARE(window.controls().slotButton(3)->glyph().pixel(0, 0), frame);
        Raster expected(kSwatchSide, kSwatchSide);
        // Under style 0 the expected swatch uses slot 1's 255 and the chosen colour in slot 3,
        // with zeros for the other entries.
        paintLeftToRight(expected, {255, 0, FromQColor(chosen), 0, 0, 0});
        QCOMPARE(window.forTests().swatch(), expected);
        // The new colour reconverts the input straight away; nothing clicked convert.
        QCOMPARE(window.controls().htmlPane->text(),
                 QString::fromStdU16String(engineResult(window, QStringLiteral("abc")).htmlTag));
    }

    void cancelledChooserChangesNothing()
    {
        MainWindow& window = open(kColourfulStore);
        const Raster before = window.forTests().swatch();
        window.controls().inputPane->setPlainText(QStringLiteral("typed, not converted"));

        const QColor openedOn = clickAndAnswer(window, window.controls().slotButton(2), QColor());

        // Slot 2 was stored as 65280, which is 0x00FF00 and so pure green in either byte order.
        QCOMPARE(openedOn, QColor(0, 255, 0));
        // Cancel leaves the slot's colour as stored.
        QCOMPARE(slotColour(window.controls().slotButton(2)), Colour(65280));
        QCOMPARE(window.forTests().swatch(), before);
        // Text was set but never converted, so an empty pane shows the Cancel ran no conversion.
        QVERIFY(window.controls().bbcodePane->text().isEmpty()); // no conversion ran
    }

    void backgroundChosenReconvertsWithTheNewBackground()
    {
        MainWindow& window = open(kColourfulStore);
        window.controls().inputPane->setPlainText(QStringLiteral("abc"));
        // Converted once before the change, so the later comparisons can show which outputs
        // changed.
        window.controls().convertButton->click();
        const QString markup = window.controls().bbcodeHashPane->text();
        const Raster swatch = window.forTests().swatch();

        const QColor openedOn =
            clickAndAnswer(window, window.controls().backgroundButton, QColor(0, 0, 128));

        // The background is not stored, so with kColourfulStore it still opens on white.
        QCOMPARE(openedOn, QColor(Qt::white));
        // QColor(0, 0, 128) is stored as 0x800000: blue in the high byte, red in the low.
        QCOMPARE(slotColour(window.controls().backgroundButton), Colour(0x800000));
        // The background does not feed the swatch or the BB Code, so both stay as they were.
        QCOMPARE(window.forTests().swatch(), swatch);
        QCOMPARE(window.controls().bbcodeHashPane->text(), markup);
        // The preview page writes the colour the other way round, as RRGGBB, so 0x800000 becomes
        // 000080.
        QVERIFY(window.previewView()->lastPage().startsWith("<body bgcolor=000080"));
    }

    void conversionMatchesTheEngine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("style");
        // An empty input with the style that uses all six slots.
        QTest::newRow("empty") << QString() << 6;
        QTest::newRow("two lines") << QStringLiteral("Hello,\nworld") << 6;
        QTest::newRow("per line") << QStringLiteral("one\ntwo\nthree") << 1;
        // Lines of spaces, tabs and nothing at all, followed by one line with text.
        QTest::newRow("blank lines") << QStringLiteral("  \n\n\t\t\nx") << 5;
        QTest::newRow("trailing break") << QStringLiteral("ab\n") << 0;
        // Not blank: no-break spaces must reach the converter as they are.
        QTest::newRow("no-break spaces") << QStringLiteral("\u00a0\u00a0") << 0;
        // U+3000 spaces, a case separate from the no-break spaces above, under style 4.
        QTest::newRow("ideographic spaces") << QStringLiteral("\u3000\u3000") << 4;
        // Characters that HTML treats as markup, including a closing body tag.
        QTest::newRow("markup characters") << QStringLiteral("a<b&c</body>") << 6;
        // An emoji outside the Basic Multilingual Plane takes two UTF-16 units, so counts and
        // splits must deal with surrogate pairs.
        QTest::newRow("emoji") << QStringLiteral("x\U0001F600y") << 6;
    }

    void conversionMatchesTheEngine()
    {
        QFETCH(QString, input);
        QFETCH(int, style);
        MainWindow& window = open(kColourfulStore);
        chooseStyle(window, style);
        window.controls().inputPane->setPlainText(input);

        window.controls().convertButton->click();

        const ConversionResult expected = engineResult(window, input);
        QCOMPARE(window.controls().bbcodePane->text(), QString::fromStdU16String(expected.bbCode));
        QCOMPARE(window.controls().bbcodeHashPane->text(),
                 QString::fromStdU16String(expected.bbCodeHash));
        QCOMPARE(window.controls().htmlPane->text(), QString::fromStdU16String(expected.htmlTag));
        // The preview body is compared with the engine's std::string output, read as UTF-8 by
        // fromStdString.
        QCOMPARE(window.forTests().previewBody(), QString::fromStdString(expected.previewBody));
        // The counters equal the UTF-16 lengths of the engine's strings, so they count code units,
        // not characters.
        QCOMPARE(panel(window, 3), QString::number(expected.bbCode.size()));
        QCOMPARE(panel(window, 6), QString::number(expected.htmlTag.size()));
        // The conversion switches no tab.
        QCOMPARE(window.controls().outputTabs->currentIndex(), 0);
    }

    void counters_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("counts"); // input, BB Code, BB Code(#), HTML Tag
        // Style 0 with every slot black, so the counts depend only on the input.
        QTest::newRow("a") << QStringLiteral("a") << QStringList{"1", "25", "26", "34"};
        // Input count 4: a line break counts as CR LF, so "a", CR, LF and "b";
        // typingUpdatesTheCounters shows the same CR LF pairs.
        QTest::newRow("two lines, one run")
            << QStringLiteral("a\nb") << QStringList{"4", "28", "29", "41"};
        // A lone line break counts as 2 in the input and is 2 in both BB Code panes.
        QTest::newRow("line break alone")
            << QStringLiteral("\n") << QStringList{"2", "2", "2", "6"};
        // One emoji counts 2 in the input, its two UTF-16 units, and each output is one longer
        // than for "a".
        QTest::newRow("emoji") << QStringLiteral("\U0001F600")
                               << QStringList{"2", "26", "27", "35"};
    }

    void counters()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, counts);
        MainWindow& window = open();
        window.controls().inputPane->setPlainText(input);
        // Checked before converting, so the input counter follows text as it is set.
        QCOMPARE(panel(window, 1), counts[0]);

        window.controls().convertButton->click();

        const QStringList shown{panel(window, 1), panel(window, 3), panel(window, 4),
                                panel(window, 6)};
        QCOMPARE(shown, counts);
    }

    void countersShowEveryDigit_data()
    {
        QTest::addColumn<int>("inputLines"); // lines of "ab" in the input, converted by style 0
        QTest::addColumn<int>("paneLines");  // lines of 999 characters then put into every pane
        QTest::addColumn<QStringList>("counts");
        // 420 lines of "ab" make 20160 and 21000 characters of BB Code.
        QTest::newRow("five digits") << 420 << 0 << QStringList{"1680", "20160", "21000", "26040"};
        // 123 lines of 999 characters, each line counting 999 + 2 = 1001 with its CR LF, give 123
        // × 1001 = 123123 in every pane, since the same text is set in all four.
        QTest::newRow("six digits") << 0 << 123 << QStringList(4, QStringLiteral("123123"));
        // 1234 × 1001 = 1235234, seven digits.
        QTest::newRow("seven digits") << 0 << 1234 << QStringList(4, QStringLiteral("1235234"));
    }

    void countersShowEveryDigit()
    {
        QFETCH(int, inputLines);
        QFETCH(int, paneLines);
        QFETCH(QStringList, counts);
        MainWindow& window = open(kColourfulStore);
        chooseStyle(window, 0); // red to blue: every "ab" is two runs
        if (inputLines > 0) {
            window.controls().inputPane->setPlainText(QStringLiteral("ab\n").repeated(inputLines));
            window.controls().convertButton->click();
        }
        if (paneLines > 0) {
            // The last line also ends with a line break, so every line counts 1001.
            const QString text = QString(999, u'x').append(u'\n').repeated(paneLines);
            for (TextPane* pane : {window.controls().inputPane, window.controls().bbcodePane,
                                   window.controls().bbcodeHashPane, window.controls().htmlPane})
                pane->setPlainText(text);
        }

        // At the window's size and at the narrowest the user can make it.
        for (const QSize size : {QSize(518, 410), QSize(100, 410)}) {
            window.resize(size);
            // Waits for the layout to catch up with the resize before measuring.
            QTRY_COMPARE(window.controls().statusBar->width(), window.width());
            QStringList shown;
            for (int counter : {1, 3, 4, 6}) {
                const QLabel* panel = window.controls().statusBar->panel(counter);
                shown << panel->text();
                const QFontMetrics metrics = panel->fontMetrics();
                const int room = textRoom(panel);
                // The whole number must fit in the room the label gives its text, with nothing cut
                // off.
                QVERIFY2(metrics.horizontalAdvance(panel->text()) <= room,
                         qPrintable(panel->text()));
                // Eight digits must fit too, one more than the largest count here, so the panel
                // width does not depend on the number now shown.
                QVERIFY(metrics.horizontalAdvance(QStringLiteral("88888888")) <= room);
                // The panel must end inside the status bar, even at the narrow width.
                QVERIFY(panel->geometry().right() < window.controls().statusBar->width());
            }
            QCOMPARE(shown, counts);
        }
    }

    void typingUpdatesTheCounters()
    {
        MainWindow& window = open();
        window.controls().inputPane->setFocus();
        QTest::keyClicks(window.controls().inputPane, QStringLiteral("ab"));
        // Return and Shift+Return each put a CR LF pair into the text, as the expected text below
        // shows.
        QTest::keyClick(window.controls().inputPane, Qt::Key_Return);
        QTest::keyClick(window.controls().inputPane, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(window.controls().inputPane, QStringLiteral("c"));
        // Seven units: a, b, two CR LF pairs and c.
        QCOMPARE(panel(window, 1), QStringLiteral("7")); // a b CR LF CR LF c
        QCOMPARE(window.controls().inputPane->text(), QStringLiteral("ab\r\n\r\nc"));

        window.controls().convertButton->click();
        // Typing into an output pane updates its own counter, while the BB Code(#) counter keeps
        // the length of its unchanged pane.
        QTest::keyClicks(window.controls().bbcodePane, QStringLiteral("zz"));
        QCOMPARE(panel(window, 3), QString::number(window.controls().bbcodePane->text().size()));
        QCOMPARE(panel(window, 4),
                 QString::number(window.controls().bbcodeHashPane->text().size()));
    }

    void tabsSwitchPagesAndCopyAvailability()
    {
        MainWindow& window = open();
        // Counts page changes, so a tab click that does not change the page can be told apart.
        QSignalSpy pages(window.controls().outputPages, &QStackedWidget::currentChanged);
        // Tabs 1, 2, 3, 0 and 2 each differ from the one before, so five page changes are
        // expected.
        for (int tab : {1, 2, 3, 0, 2}) {
            window.controls().outputTabs->setCurrentIndex(tab);
            QCOMPARE(window.controls().outputPages->currentIndex(), tab);
            QVERIFY(window.controls().copyButton->isEnabled()); // the preview copies rich text
        }
        // Index 2 is the BB Code(#) page.
        QCOMPARE(window.controls().outputPages->currentWidget()->objectName(),
                 QStringLiteral("bbcodeHashPage"));
        // Clicking the tab already selected changes nothing.
        window.controls().outputTabs->setCurrentIndex(2);
        // Still five after setting tab 2 again.
        QCOMPARE(pages.size(), 5);
    }

    void tabsFitTheirRow()
    {
        MainWindow& window = open();
        // The tab bar is 21 pixels high, the same height layoutFollowsTheWindowSize expects.
        QCOMPARE(window.controls().outputTabs->height(), 21);
        for (int tab = 0; tab < window.controls().outputTabs->count(); ++tab) {
            const QRect shape = window.controls().outputTabs->tabRect(tab);
            // Every tab must lie wholly inside the bar and be taller than a line of its font, so
            // no label is clipped.
            QVERIFY2(window.controls().outputTabs->rect().contains(shape),
                     qPrintable(QDebug::toString(shape)));
            QVERIFY(window.controls().outputTabs->fontMetrics().height() < shape.height());
        }
    }

    void focusFollowsTheWindow_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("fileTaken");    // a file dropped on the input
        QTest::addColumn<QStringList>("order"); // from the style list round to it again
        // Style 0 enables slots 1 and 3 only, and only enabled slot buttons are in the Tab order.
        const QStringList top{"styleList", "slotButton1",      "slotButton3",  "presetsButton",
                              "inputPane", "backgroundButton", "convertButton"};
        const QStringList everySlot{"styleList",        "slotButton1",   "slotButton2",
                                    "slotButton3",      "slotButton4",   "slotButton5",
                                    "slotButton6",      "presetsButton", "inputPane",
                                    "backgroundButton", "convertButton"};
        QTest::newRow("preview page")
            << QByteArray() << 0 << false
            << top + QStringList{"copyButton",  "clearButton", "aboutButton",
                                 "previewView", "outputTabs",  "autoConvertBox"};
        QTest::newRow("BB Code page")
            << QByteArray() << 1 << false
            << top + QStringList{"copyButton", "clearButton", "aboutButton",
                                 "bbcodePane", "outputTabs",  "autoConvertBox"};
        QTest::newRow("BB Code(#) page")
            << kColourfulStore << 2 << false
            << everySlot + QStringList{"copyButton",     "clearButton", "aboutButton",
                                       "bbcodeHashPane", "outputTabs",  "autoConvertBox"};
        QTest::newRow("HTML Tag page")
            << kColourfulStore << 3 << false
            << everySlot + QStringList{"copyButton", "clearButton", "aboutButton",
                                       "htmlPane",   "outputTabs",  "autoConvertBox"};
        // The more formats page puts its own controls between aboutButton and outputTabs.
        QTest::newRow("more formats page")
            << QByteArray() << int(WindowControls::MoreFormatsPage) << false
            << top + QStringList{"copyButton", "clearButton",      "aboutButton",
                                 "targetList", "maxLineLengthBox", "maxLengthBox",
                                 "boldBox",    "italicBox",        "underlineBox",
                                 "strikeBox",  "plainSpacesBox",   "moreFormatsPane",
                                 "outputTabs", "autoConvertBox"};
        // No style means no slot button is enabled, so none is on the way.
        QTest::newRow("no stored style")
            << SettingsFolder::store("SelectStyle=-1") << 0 << false
            << QStringList{"styleList",     "presetsButton", "inputPane",     "backgroundButton",
                           "convertButton", "copyButton",    "clearButton",   "aboutButton",
                           "previewView",   "outputTabs",    "autoConvertBox"};
        // The stops from the first on every lap, whichever had the focus last; the encoding of
        // the file read at the status bar's right end.
        QTest::newRow("colour ramp, a file taken")
            << kRampStore << 1 << true
            << QStringList{
                   "styleList",        "rampStop1",         "rampStop2",          "rampStop3",
                   "rampSpreadButton", "rampReverseButton", "rampRandomButton",   "rampDownButton",
                   "presetsButton",    "inputPane",         "backgroundButton",   "convertButton",
                   "copyButton",       "clearButton",       "aboutButton",        "bbcodePane",
                   "outputTabs",       "autoConvertBox",    "inputEncodingButton"};
    }

    void focusFollowsTheWindow()
    {
        QFETCH(QByteArray, store);
        QFETCH(int, tab);
        QFETCH(bool, fileTaken);
        QFETCH(QStringList, order);
        MainWindow& window = open(store);
        // The folder outlives the drop, so the file is still there while the window reads it.
        QTemporaryDir dir;
        if (fileTaken) {
            const QString path = dir.filePath(QStringLiteral("input.txt"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("text");
            file.close();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            // Only a taken file makes the encoding button show, which adds it at the end of the
            // order.
            QVERIFY(dragAndDrop(window.controls().inputPane->viewport(), &data, QPoint(5, 5)));
            QTRY_VERIFY(window.controls().inputEncodingButton->isVisible());
        }
        // The browser's focus widget comes with its first page.
        QTRY_VERIFY(window.previewView()->widget()->focusProxy());
        window.controls().outputTabs->setCurrentIndex(tab);
        // The keys reach the controls only once the window is active.
        QVERIFY(activateWithPreview(window));
        // Whatever got the focus at the start, the Tab lap begins at the style list.
        QTRY_COMPARE(focusedControl(window), QStringLiteral("styleList"));

        // Lap after lap alike.
        for (int lap = 1; lap <= 2; ++lap) {
            QStringList forward{focusedControl(window)};
            // Stops pressing once a check has failed, so one wrong step does not wait out a
            // timeout on every key left.
            for (int i = 0; i < order.size() && !QTest::currentTestFailed(); ++i)
                pressTab(Qt::NoModifier, forward);
            // A full lap ends where it began: for an order of a, b, c the visited list is a, b, c,
            // a.
            QCOMPARE(forward, order + QStringList{order.first()});
        }

        QStringList backward{focusedControl(window)};
        for (int i = 0; i < order.size() && !QTest::currentTestFailed(); ++i)
            pressTab(Qt::ShiftModifier, backward);
        const QStringList reversed(order.rbegin(), order.rend());
        // Shift+Tab goes the other way round: for a, b, c the list is a, c, b, a.
        QCOMPARE(backward, QStringList{order.first()} + reversed);
    }

    // The buttons that open a menu open it from the keyboard once Tab has reached them; where
    // the menu key is the way to a command, the tooltip says so.
    void menusOpenFromTheKeyboard()
    {
        // Waits for the window to be active before the test starts.
        MainWindow& window = open(kRampStore, Wait::Active);
        const WindowControls& c = window.controls();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("input.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("text");
        file.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // A file taken from a drop makes the encoding button visible, so it can be tested.
        QVERIFY(dragAndDrop(c.inputPane->viewport(), &data, QPoint(5, 5)));
        QTRY_VERIFY(c.inputEncodingButton->isVisible());
        for (QToolButton* button :
             {c.presetsButton, static_cast<QToolButton*>(c.inputEncodingButton)}) {
            QTRY_VERIFY(button->isEnabled()); // not while a conversion runs
            window.activateWindow();          // as it is again once a menu has closed
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // TabFocusReason gives the button the focus as the Tab key would.
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY2(button->hasFocus(), qPrintable(button->objectName()));
            // QPointer turns null if the menu is deleted, so the later check cannot use a dangling
            // pointer.
            QPointer<QMenu> shown;
            // The menu runs its own loop until it closes; on a busy machine it may take a while
            // to show, so it is looked for until it does.
            QTimer look;
            look.setInterval(20);
            // Closing the popup ends the menu's own loop, which lets keyClick return.
            connect(&look, &QTimer::timeout, this, [&shown, &look] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    look.stop();
                    shown = menu;
                    menu->close();
                }
            });
            look.start();
            // Space opens the menu of a button that has the focus.
            QTest::keyClick(button, Qt::Key_Space);
            QTRY_VERIFY2(shown, qPrintable(button->objectName()));
            look.stop();
            // The popup that appeared must be the button's own menu, not some other popup.
            QCOMPARE(shown.data(), button->menu());
        }
        // The first ramp stop and the background button both tell about the menu key in their
        // tooltips.
        for (QWidget* tells : {static_cast<QWidget*>(c.rampEditor->handle(0)),
                               static_cast<QWidget*>(c.backgroundButton)})
            QVERIFY2(tells->toolTip().contains(QStringLiteral("菜单键")),
                     qPrintable(tells->objectName()));
    }

    void everyControlHasItsOwnName()
    {
        MainWindow& window = open(kColourfulStore);
        // Keyed by spoken name, so a second control with the same name is found by contains().
        QMap<QString, QString> names; // spoken name -> object name
        for (QWidget* control : ownControls(window)) {
            const QString name = spokenName(control);
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            // On a duplicate the message gives the name and both object names.
            QVERIFY2(!names.contains(name), qPrintable(name + QLatin1Char(' ') + names[name] +
                                                       QLatin1Char(' ') + control->objectName()));
            names.insert(name, control->objectName());
        }
        // A floor on the number of controls, so the loop cannot pass because the filter in
        // ownControls found too few.
        QVERIFY(names.size() > 30);
        // Slot names carry the slot number and the colour as RRGGBB: slot 1 was stored as 255 and
        // is named FF0000.
        QCOMPARE(names.value(QStringLiteral("颜色 1：FF0000")), QStringLiteral("slotButton1"));
        QCOMPARE(names.value(QStringLiteral("颜色 6：800080")), QStringLiteral("slotButton6"));
        QCOMPARE(names.value(QStringLiteral("预览背景色：FFFFFF")),
                 QStringLiteral("backgroundButton"));
        QCOMPARE(names.value(QStringLiteral("关于这套软体")), QStringLiteral("aboutButton"));
        QCOMPARE(names.value(QStringLiteral("转换＆预览")), QStringLiteral("convertButton"));
        // The input counter panel's name carries the count.
        QCOMPARE(names.value(QStringLiteral("原文字数：0")), QStringLiteral("statusPanel1"));

        // The names follow the colours and the counts.
        clickAndAnswer(window, window.controls().slotButton(2), QColor(0x12, 0xAB, 0xEF));
        // 0x12, 0xAB, 0xEF is named 12ABEF, so the name follows the chosen colour at once.
        QCOMPARE(spokenName(window.controls().slotButton(2)), QStringLiteral("颜色 2：12ABEF"));
        clickAndAnswer(window, window.controls().backgroundButton, QColor(0, 0, 0));
        QCOMPARE(spokenName(window.controls().backgroundButton),
                 QStringLiteral("预览背景色：000000"));
        window.controls().inputPane->setPlainText(QStringLiteral("abc"));
        // The counter's name follows the text as it is set and as Clear empties it.
        QCOMPARE(spokenName(window.controls().statusBar->panel(1)), QStringLiteral("原文字数：3"));
        window.controls().clearButton->click();
        QCOMPARE(spokenName(window.controls().statusBar->panel(1)), QStringLiteral("原文字数：0"));
    }

    void ctrlEnterInTheInputConverts()
    {
        MainWindow& window = open(kColourfulStore);
        QVERIFY(activateWithPreview(window));
        window.controls().inputPane->setFocus();
        QTest::keyClicks(window.controls().inputPane, QStringLiteral("ab"));

        // Ctrl+Return in the input converts without typing a line break.
        QTest::keyClick(window.controls().inputPane, Qt::Key_Return, Qt::ControlModifier);

        QCOMPARE(window.controls().inputPane->text(), QStringLiteral("ab")); // no line break typed
        QCOMPARE(window.controls().bbcodePane->text(),
                 QString::fromStdU16String(engineResult(window, QStringLiteral("ab")).bbCode));

        QTest::keyClicks(window.controls().inputPane, QStringLiteral("c"));
        // The keypad's Enter, which carries KeypadModifier, converts as well.
        QTest::keyClick(window.controls().inputPane, Qt::Key_Enter,
                        Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(window.controls().htmlPane->text(),
                 QString::fromStdU16String(engineResult(window, QStringLiteral("abc")).htmlTag));
        // The convert button's tooltip names the shortcut.
        QVERIFY(window.controls().convertButton->toolTip().contains(QStringLiteral("Ctrl+Enter")));
    }

    void qtDialogsSpeakChinese()
    {
        MainWindow& window = open();
        // The chooser's own button box, made by Qt, is looked up by type.
        const auto* buttons = window.controls().colourDialog()->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        // A message box made here, outside the window, shows that the translation applies to Qt's
        // dialogs in general.
        QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    }

    void copyPutsThePaneTextOnTheClipboard_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("BB Code") << 1;
        QTest::newRow("BB Code(#)") << 2;
        QTest::newRow("HTML Tag") << 3;
    }

    void copyPutsThePaneTextOnTheClipboard()
    {
        QFETCH(int, tab);
        MainWindow& window = open(kColourfulStore);
        QVERIFY(activateWithPreview(window));
        // No-break space, a blank line and markup characters, which each output writes
        // differently.
        const QString input = QStringLiteral("a\u00a0b\n\nline <two>");
        window.controls().inputPane->setPlainText(input);
        window.controls().convertButton->click();
        window.controls().outputTabs->setCurrentIndex(tab);

        window.controls().copyButton->click();

        const ConversionResult expected = engineResult(window, input);
        // Indexed by tab; tab 0, the preview, copies rich text and is not a row here, so its entry
        // is null.
        const std::u16string* texts[] = {nullptr, &expected.bbCode, &expected.bbCodeHash,
                                         &expected.htmlTag};
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdU16String(*texts[tab]));
        // The pane on the page now shown.
        TextPane* pane = qobject_cast<TextPane*>(
            window.controls().outputPages->currentWidget()->findChild<TextPane*>());
        // The copy leaves the focus in the pane with its whole text selected.
        QCOMPARE(QApplication::focusWidget(), pane);
        QCOMPARE(pane->textCursor().selectionStart(), 0);
        // QTextDocument counts a final paragraph separator, so the last selectable position is
        // characterCount() - 1.
        QCOMPARE(pane->textCursor().selectionEnd(), pane->document()->characterCount() - 1);
    }

    void copyTakesTheEditedTextAndLeavesAnEmptyPaneAlone()
    {
        MainWindow& window = open();
        window.controls().outputTabs->setCurrentIndex(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // An empty pane leaves the clipboard as it was and shows a note instead.
        window.controls().copyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(window.controls().statusBar->noteText(), QStringLiteral("没有可复制的内容"));

        window.controls().bbcodePane->setPlainText(QStringLiteral("edited\nby hand"));
        window.controls().copyButton->click();
        // Text set by hand is copied with CR LF line ends.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("edited\r\nby hand"));
        // 15 characters: "edited", CR LF and "by hand", 6 + 2 + 7.
        QCOMPARE(window.controls().statusBar->noteText(), QStringLiteral("已复制 15 个字符"));
    }

    void clearEmptiesInputAndOutputs()
    {
        MainWindow& window = open(kColourfulStore);
        window.controls().inputPane->setPlainText(QStringLiteral("one\ntwo\nthree"));
        window.controls().convertButton->click();
        // Tab 2 is chosen before Clear, so the test can show Clear keeps it.
        window.controls().outputTabs->setCurrentIndex(2);
        const Raster swatch = window.forTests().swatch();

        window.controls().clearButton->click();

        QVERIFY(window.controls().inputPane->text().isEmpty());
        for (TextPane* pane : {window.controls().bbcodePane, window.controls().bbcodeHashPane,
                               window.controls().htmlPane})
            QVERIFY(pane->text().isEmpty());
        QVERIFY(window.forTests().previewBody().isEmpty());
        for (int counter : {1, 3, 4, 6})
            QCOMPARE(panel(window, counter), QStringLiteral("0"));
        // Clear keeps the tab, the style and the swatch; only text and counts are emptied.
        QCOMPARE(window.controls().outputTabs->currentIndex(), 2);
        QVERIFY(window.controls().copyButton->isEnabled());
        QCOMPARE(window.controls().styleList->currentIndex(), 6);
        QCOMPARE(window.forTests().swatch(), swatch);
        // The preview gets a page with an empty body on the current background, with CR LF line
        // ends.
        QCOMPARE(window.previewView()->lastPage(),
                 QByteArray("<body bgcolor=FFFFFF>\r\n</body>\r\n"));
    }

    // A Clear by mistake is taken back with Ctrl+Z in the input too, and the redo puts it again;
    // typing since the Clear is undone first.
    void clearCanBeUndone()
    {
        MainWindow& window = open(kColourfulStore);
        TextPane* input = window.controls().inputPane;
        QTest::keyClicks(input, QStringLiteral("typed by hand"));
        window.controls().clearButton->click();
        QVERIFY(input->text().isEmpty());
        // Typing after Clear is undone first, so one Ctrl+Z leaves the input empty again.
        QTest::keyClicks(input, QStringLiteral("x"));
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(input->text().isEmpty());

        // The next Ctrl+Z takes back the Clear itself.
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(input->text(), QStringLiteral("typed by hand"));
        // 13 is the length of "typed by hand", so the counter follows the restored text.
        QCOMPARE(panel(window, 1), QStringLiteral("13"));
        // Ctrl+Shift+Z redoes the Clear and empties the input again.
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(input->text().isEmpty());
    }

    // Typing after a change that replaced the input's text is a step of the history of its own,
    // kept when that change is about to be undone or redone: undo, redo and undo again, with the
    // focus outside the input, never lose a character.
    void typingSinceAChangeIsKept_data()
    {
        QTest::addColumn<UserChange>("change");
        QTest::addColumn<QString>("what");
        // Each row is a change that replaces the input's text, with the name the undo action gives
        // it.
        QTest::newRow("clear") << UserChange([](MainWindow& w, const QString&) {
            w.controls().clearButton->click();
        }) << "清除";
        QTest::newRow("dropped text") << UserChange([](MainWindow& w, const QString& folder) {
            QFile file(folder + QStringLiteral("/dropped.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("from a file");
            file.close();
            // Hands the file to the pane directly rather than through a drag.
            QVERIFY(w.controls().inputPane->takeFile(file.fileName()));
        }) << "拖入文字";
        QTest::newRow("import") << UserChange([](MainWindow& w, const QString&) {
            // Decodes markup into imported text, as an import would before sending it.
            const auto imported = std::make_shared<const ImportedText>(
                DecodeForWindow(QStringLiteral("[color=#FF0000]ab[/color]")));
            QVERIFY(imported->found());
            // Emits the import's signal directly, so the window takes the text without an import
            // job running.
            emit w.gradientImport().imported(imported);
        }) << "导入渐变文字";
    }

    void typingSinceAChangeIsKept()
    {
        QFETCH(UserChange, change);
        QFETCH(QString, what);
        const QTemporaryDir folder;
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        TextPane* input = c.inputPane;
        QVERIFY(activateWithPreview(window));
        input->setFocus();
        // The text before the change.
        QTest::keyClicks(input, QStringLiteral("old"));
        // The folder outlives the change, so a file it writes stays readable.
        change(window, folder.path());
        const QString changed = input->text();
        QVERIFY(changed != QLatin1String("old"));
        input->setFocus();
        // Typing after the change, which the history keeps as a step of its own.
        QTest::keyClicks(input, QStringLiteral("new"));
        const QString typed = input->text();
        QVERIFY(typed != changed);
        // The keys go to the convert button, outside the text fields, so they reach the window's
        // history and not the input's own undo.
        c.convertButton->setFocus();
        c.convertButton->click();
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(c.convertButton, key, modifiers);
            return input->text();
        };
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

        // The first undo takes back only the typing: the text is the change's again and the redo
        // action names the input.
        QCOMPARE(press(Qt::Key_Z, ctrl), changed);
        QCOMPARE(window.history().redoAction()->text(), QStringLiteral("重做输入"));
        QCOMPARE(window.history().undoAction()->text(), QStringLiteral("撤销") + what);
        // The second undo takes back the change.
        QCOMPARE(press(Qt::Key_Z, ctrl), QStringLiteral("old"));
        QCOMPARE(press(Qt::Key_Z, ctrlShift), changed);
        // Ctrl+Shift+Z and Ctrl+Y both redo, reaching first the change and then the typing.
        QCOMPARE(press(Qt::Key_Y, ctrl), typed);
        QCOMPARE(press(Qt::Key_Z, ctrl), changed);
        QCOMPARE(press(Qt::Key_Z, ctrl), QStringLiteral("old"));

        // Typing after an undo is kept where the redo would have put the change again.
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("!"));
        const QString retyped = input->text();
        c.convertButton->setFocus();
        // After an undo to "old" and typing "!", redo keeps the typed text in place of the change,
        // and nothing is left to redo.
        QCOMPARE(press(Qt::Key_Z, ctrlShift), retyped);
        QVERIFY(!window.history().redoAction()->isEnabled());
        QCOMPARE(press(Qt::Key_Z, ctrl), QStringLiteral("old"));
        QCOMPARE(press(Qt::Key_Z, ctrlShift), retyped);
        // Undo and redo reconvert, so the test waits for the conversion before comparing.
        QTRY_VERIFY(!window.forTests().isConverting());
        QCOMPARE(c.htmlPane->text(),
                 QString::fromStdU16String(engineResult(window, retyped).htmlTag));
    }

    // After Clear the focus is on its button, not in a text field: Ctrl+Z there brings the text
    // and the outputs back.
    void clearUndoneWithTheFocusOnItsButton()
    {
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        QVERIFY(activateWithPreview(window));
        c.inputPane->setFocus();
        QTest::keyClicks(c.inputPane, QStringLiteral("typed by hand"));
        c.convertButton->click();
        // The output is read only once the conversion has finished.
        QTRY_VERIFY(!window.forTests().isConverting());
        const QString bbCode = c.bbcodePane->text();
        QVERIFY(!bbCode.isEmpty());

        c.clearButton->setFocus();
        // Space presses the button that has the focus.
        QTest::keyClick(c.clearButton, Qt::Key_Space);
        QVERIFY(c.inputPane->text().isEmpty());
        QVERIFY(c.bbcodePane->text().isEmpty()); // at once, not once the conversion is done
        QCOMPARE(window.history().undoAction()->text(), QStringLiteral("撤销清除"));

        // Ctrl+Z with the focus on the Clear button.
        QTest::keyClick(c.clearButton, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.inputPane->text(), QStringLiteral("typed by hand"));
        // The undo restores the text and reconverts it, giving the same BB Code as before.
        QTRY_VERIFY(!window.forTests().isConverting());
        QCOMPARE(c.bbcodePane->text(), bbCode);
        QCOMPARE(panel(window, 1), QStringLiteral("13"));
        QCOMPARE(window.history().redoAction()->text(), QStringLiteral("重做清除"));
        // Nothing older than the Clear is left to undo.
        QVERIFY(!window.history().undoAction()->isEnabled());
    }

    // Every kind of change goes into the one history: Ctrl+Z takes it back, Ctrl+Shift+Z and
    // Ctrl+Y put it again, the menus name it, and the outputs and the presets file follow.
    void everyChangeIsUndoneAndRedone_data()
    {
        QTest::addColumn<UserChange>("change");
        QTest::addColumn<QString>("what");
        // Each row is one kind of change; the second column is the name the undo and redo actions
        // show for it.
        QTest::newRow("clear") << UserChange([](MainWindow& w, const QString&) {
            w.controls().clearButton->click();
        }) << "清除";
        QTest::newRow("dropped text") << UserChange([](MainWindow& w, const QString& folder) {
            QFile file(folder + QStringLiteral("/dropped.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("from a file\r\nline two");
            file.close();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file.fileName())});
            // Drops a file through a drag on the input's viewport.
            QVERIFY(dragAndDrop(w.controls().inputPane->viewport(), &data, QPoint(5, 5)));
        }) << "拖入文字";
        QTest::newRow("slot colour") << UserChange([](MainWindow& w, const QString&) {
            clickAndAnswer(w, w.controls().slotButton(2), QColor(1, 2, 3));
        }) << "颜色更改";
        QTest::newRow("background") << UserChange([](MainWindow& w, const QString&) {
            clickAndAnswer(w, w.controls().backgroundButton, QColor(9, 9, 9));
        }) << "颜色更改";
        QTest::newRow("style") << UserChange([](MainWindow& w, const QString&) {
            // Style 2 differs from style 6, the stored style.
            chooseStyle(w, 2);
        }) << "样式更改";
        QTest::newRow("mixing") << UserChange([](MainWindow& w, const QString&) {
            w.presets().setMixing(Mixing::Oklab);
        }) << "混色更改";
        QTest::newRow("reversed colours") << UserChange([](MainWindow& w, const QString&) {
            w.presets().reverseColours();
        }) << "反转颜色";
        QTest::newRow("preset applied") << UserChange([](MainWindow& w, const QString&) {
            // The preset named "ocean", looked up in the store.
            w.presets().apply(*w.presets().store().find(QStringLiteral("ocean")));
        }) << "应用预设";
        QTest::newRow("preset saved") << UserChange([](MainWindow& w, const QString&) {
            w.presets().saveAs(QStringLiteral("Dusk"));
        }) << "保存预设";
        QTest::newRow("presets imported") << UserChange([](MainWindow& w, const QString& folder) {
            const QString file = folder + QStringLiteral("/shared.json");
            // Exports two presets and imports them back into the same store.
            w.presets().exportTo(file, {QStringLiteral("ocean"), QStringLiteral("Last")});
            // "Last" is saved as it is already.
            QCOMPARE(w.presets().importFrom(file).addedNames, QStringList{"海洋 (2)"});
        }) << "导入预设";
        // Their ramps go and come back with them.
        QTest::newRow("ramp presets imported") << UserChange([](MainWindow& w,
                                                                const QString& folder) {
            const QString file = folder + QStringLiteral("/ramps.json");
            w.presets().exportTo(file, {QStringLiteral("rainbow"), QStringLiteral("aurora")});
            QCOMPARE(w.presets().importFrom(file).addedNames,
                     (QStringList{"彩虹 (2)", "极光 (2)"}));
            // The imported preset still has its ramp.
            QVERIFY(w.presets().store().find(QStringLiteral("极光 (2)"))->ramp);
        }) << "导入预设";
        QTest::newRow("preset renamed") << UserChange([](MainWindow& w, const QString&) {
            w.presets().rename(QStringLiteral("Mine"), QStringLiteral("Autumn"));
        }) << "重命名预设";
        // Not the last: it comes back in its place.
        QTest::newRow("preset deleted") << UserChange([](MainWindow& w, const QString&) {
            // "Mine" is saved before "Last", so it is not the last one in the list.
            w.presets().remove(QStringLiteral("Mine"));
        }) << "删除预设";
        // The presets manager's steps: several deleted at once, and a new order.
        QTest::newRow("presets deleted together") << UserChange([](MainWindow& w, const QString&) {
            w.presets().remove(QStringList{QStringLiteral("Last"), QStringLiteral("Mine")});
        }) << "删除预设";
        QTest::newRow("presets moved") << UserChange([](MainWindow& w, const QString&) {
            // Moves "Last" to the first place.
            w.presets().move({QStringLiteral("Last")}, 0);
        }) << "移动预设";
    }

    void everyChangeIsUndoneAndRedone()
    {
        QFETCH(UserChange, change);
        QFETCH(QString, what);
        const QTemporaryDir folder;
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        // Two saved presets, "Mine" and "Last", for the preset rows to act on; "Last" differs by
        // slot 1's colour, 0x123456.
        window.presets().saveAs(QStringLiteral("Mine"));
        window.forTests().setButtonColour(window.controls().slotButton(1), 0x123456);
        window.presets().saveAs(QStringLiteral("Last"));
        c.inputPane->setPlainText(QStringLiteral("Hello,\nworld"));
        c.convertButton->click();
        const HistoryState before = historyState(window);
        // After each undo or redo: the conversion has finished, the HTML matches the engine for
        // the input now shown, and a store loaded from disk equals the window's, so the presets
        // file follows the history.
        const auto outputsFollow = [&] {
            QTRY_VERIFY(!window.forTests().isConverting());
            QCOMPARE(c.htmlPane->text(),
                     QString::fromStdU16String(engineResult(window, c.inputPane->text()).htmlTag));
            PresetStore stored;
            stored.load(PresetStore::BadFile::LeaveAlone);
            QCOMPARE(stored.savedPresets(), window.presets().store().savedPresets());
        };

        change(window, folder.path());
        const HistoryState after = historyState(window);
        // The change must alter the state, or the undo and redo checks would prove nothing.
        QVERIFY(!(after == before));
        QCOMPARE(window.history().undoAction()->text(), QStringLiteral("撤销") + what);
        QVERIFY(activateWithPreview(window));
        c.convertButton->setFocus(); // outside the text fields

        // Ctrl+Z outside the text fields restores every part of the state.
        QTest::keyClick(c.convertButton, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(historyState(window) == before);
        QCOMPARE(window.history().redoAction()->text(), QStringLiteral("重做") + what);
        outputsFollow();
        // Ctrl+Shift+Z puts the change back.
        QTest::keyClick(c.convertButton, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(historyState(window) == after);
        outputsFollow();
        // The undo action triggered directly, as a menu entry does.
        window.history().undoAction()->trigger();
        QVERIFY(historyState(window) == before);
        // Ctrl+Y redoes too; with only one step there is then nothing left to redo.
        QTest::keyClick(c.convertButton, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(historyState(window) == after);
        QVERIFY(!window.history().redoAction()->isEnabled());
        outputsFollow();
    }

    // Colour changes come back one by one: Ctrl+Z outside the text fields, and the colour
    // buttons' keyboard menu; Ctrl+Z in the input stays the input's.
    void colourChangesCanBeUndone()
    {
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        c.inputPane->setPlainText(QStringLiteral("abc"));
        const ColourState start = window.colourState();
        const Raster startSwatch = window.forTests().swatch();
        QVERIFY(!window.history().undoAction()->isEnabled());

        clickAndAnswer(window, window.controls().slotButton(3), QColor(1, 2, 3));
        // The same colour chosen again adds no step.
        clickAndAnswer(window, window.controls().slotButton(3),
                       QColor(1, 2, 3)); // no change: not kept
        clickAndAnswer(window, c.backgroundButton, QColor(9, 9, 9));
        // Three steps in all: slot 3, the background and the style.
        chooseStyle(window, 2);
        const ColourState changed = window.colourState();
        QVERIFY(window.history().undoAction()->isEnabled());
        window.activateWindow(); // the keys reach the window's commands only while it is active
        QVERIFY(QTest::qWaitForWindowActive(&window));

        c.inputPane->setFocus();
        // Typing in the input is undone by Ctrl+Z there without touching the colour state.
        QTest::keyClicks(c.inputPane, QStringLiteral("d"));
        QTest::keyClick(c.inputPane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.inputPane->text(), QStringLiteral("abc"));
        QCOMPARE(window.colourState(), changed);

        c.styleList->setFocus();
        // The newest step, the style, is undone first.
        QTest::keyClick(c.styleList, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.colourState().style, start.style);
        // QColor(9, 9, 9) is 0x090909 in either byte order, and it stays until its own step is
        // undone.
        QCOMPARE(window.colourState().background, Colour(0x090909));
        // Style 0 uses slot 3 and style 2 does not, so undoing the style enables slot 3 again.
        QVERIFY(
            window.controls().slotButton(3)->isEnabled()); // the style's slots come back with it

        // The background button's keyboard menu.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                  c.backgroundButton->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(c.backgroundButton, &menuKey);
        auto* menu = window.findChild<QMenu*>(QStringLiteral("colourButtonMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->actions().contains(window.history().undoAction()));
        QVERIFY(menu->actions().contains(window.history().redoAction()));
        // The undo from the menu takes back the background change.
        window.history().undoAction()->trigger();
        menu->close();
        QCOMPARE(window.colourState().background, start.background);

        c.styleList->setFocus();
        // The last undo takes back slot 3's colour, and then every step has been used.
        QTest::keyClick(c.styleList, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.colourState(), start);
        QCOMPARE(window.forTests().swatch(), startSwatch);
        QVERIFY(!window.history().undoAction()->isEnabled());
        QTRY_VERIFY(!window.forTests().isConverting());
        // The colours are back, so the HTML matches the engine for "abc" under the starting style.
        QCOMPARE(c.htmlPane->text(),
                 QString::fromStdU16String(engineResult(window, QStringLiteral("abc")).htmlTag));
    }

    // The colour buttons' menu, and a ramp stop's, starts a screen pick the keyboard drives: the
    // arrows move the pointer, Enter takes the colour under it for the button or stop whose menu
    // it was.
    void pickFromScreenInTheButtonMenu_data()
    {
        QTest::addColumn<bool>("rampStop");
        QTest::newRow("colour button") << false;
        QTest::newRow("ramp stop") << true;
    }
    void pickFromScreenInTheButtonMenu()
    {
        QFETCH(bool, rampStop);
        MainWindow& window = open(rampStop ? kRampStore : kColourfulStore);
        ColourButton* button = window.controls().slotButton(2);
        RampEditor* editor = window.controls().rampEditor;
        QWidget* menuOwner = rampStop ? static_cast<QWidget*>(editor->handle(1)) : button;
        // A known colour on the button, so the ramp row can show the pick left the button alone.
        window.forTests().setButtonColour(button, 0x00C0FFEE);
        // Starts 20 pixels in from the screen's bottom-right corner, inside the screen.
        const QPoint start = window.screen()->geometry().bottomRight() - QPoint(20, 20);
        // xdotool moves the real pointer; an exit code of 0 means it ran.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousemove"), QString::number(start.x()),
                                    QString::number(start.y())}),
                 0);

        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                  menuOwner->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(menuOwner, &menuKey);
        auto* menu = window.findChild<QMenu*>(rampStop ? QStringLiteral("rampMenu")
                                                       : QStringLiteral("colourButtonMenu"));
        QVERIFY(menu);
        auto* pick = menu->findChild<QAction*>(QStringLiteral("pickFromScreen"));
        QVERIFY(pick && pick->isEnabled());
        // As a chosen entry does: the menu closes, letting the pointer go, then the entry runs.
        menu->close();
        pick->trigger();
        // The pick runs with the window hidden.
        QTRY_VERIFY(PickRunning());
        QTRY_VERIFY(!window.isVisible());

        const auto key = [](const char* name) {
            return QProcess::execute(QStringLiteral("xdotool"),
                                     {QStringLiteral("key"), QString::fromLatin1(name)}) == 0;
        };
        // Shift+Left moves the pointer 10 pixels left, as the expected position shows.
        QVERIFY(key("shift+Left"));
        const QPoint taken = start - QPoint(10, 0);
        QTRY_COMPARE(QCursor::pos(), taken);
        // The colour under the pointer, read from the screen before Return takes it.
        const QColor under = screenImage(&window, QRect(taken, QSize(1, 1))).pixelColor(0, 0);
        QVERIFY(key("Return"));
        QTRY_VERIFY(!PickRunning());
        QTRY_VERIFY(window.isVisible());
        // The expected colour is built from the pixel's red, green and blue.
        const Colour picked = rgb(under.red(), under.green(), under.blue());
        if (rampStop) {
            // The stop whose menu was used, index 1, takes the colour, while the slot button keeps
            // its own.
            QCOMPARE(editor->ramp().stops[1].colour, picked);
            QCOMPARE(button->colour(), Colour(0x00C0FFEE));
        } else {
            QCOMPARE(button->colour(), picked);
        }
        // The pick is a step in the history.
        QVERIFY(window.history().undoAction()->isEnabled());
    }

    void settingsComeBackAtTheNextStart()
    {
        {
            MainWindow& window = open(kColourfulStore);
            chooseStyle(window, 3);
            // 0x00C0FFEE is 12648430 in decimal, the value the store is checked for below.
            window.forTests().setButtonColour(window.controls().slotButton(4), 0x00C0FFEE);
            // Closing writes the settings.
            QVERIFY(window.close());
        }
        const QByteArray saved = m_folder->readStore();
        QVERIFY2(saved.contains("SelectStyle=3\n"), saved.constData());
        QVERIFY2(saved.contains("Color4=12648430\n"), saved.constData());

        // Opened with no store passed, so the window reads what the close wrote.
        MainWindow& again = open();
        QCOMPARE(again.controls().styleList->currentIndex(), 3);
        const Colour expected[6] = {255, 65280, 16711680, 0x00C0FFEE, 16777215, 8388736};
        // Slots the style does not use keep their colours across the restart.
        for (int slot = 1; slot <= 6; ++slot) // the unused slots too
            QCOMPARE(slotColour(again.controls().slotButton(slot)), expected[slot - 1]);
        QCOMPARE(slotColour(again.controls().backgroundButton),
                 kWhite); // the background is not kept

        // With no style selected the close stores -1.
        again.controls().styleList->setCurrentIndex(-1);
        QVERIFY(again.close());
        QVERIFY(m_folder->readStore().contains("SelectStyle=-1\n"));
    }

    void layoutFollowsTheWindowSize()
    {
        MainWindow& window = open();
        // The starting size, 518 × 410.
        QCOMPARE(window.size(), QSize(518, 410));
        // The style list, swatch and colour buttons, and a row under them for the presets button.
        QCOMPARE(window.controls().topBand->geometry(), QRect(0, 0, 518, 220));
        QCOMPARE(window.controls().styleColumn->geometry(), QRect(1, 1, 112, 218));
        QCOMPARE(window.controls().inputSide->geometry(), QRect(113, 1, 404, 218));
        QCOMPARE(window.controls().inputPane->geometry(), QRect(1, 1, 402, 176));
        QCOMPARE(window.controls().commandBar->geometry(), QRect(1, 177, 402, 40));
        QCOMPARE(window.controls().aboutPanel->geometry(), QRect(363, 1, 38, 38));
        QCOMPARE(window.controls().outputArea->geometry(), QRect(0, 220, 518, 171));
        QCOMPARE(window.controls().outputPages->geometry(), QRect(1, 1, 516, 148));
        QCOMPARE(window.controls().outputTabs->geometry(), QRect(1, 149, 516, 21));
        QCOMPARE(window.controls().statusBar->geometry(), QRect(0, 391, 518, 19));

        // From 518 × 410 to 800 × 600: 282 more width and 190 more height.
        window.resize(800, 600);
        // The status bar stays 19 pixels high at the bottom: 600 - 19 = 581.
        QTRY_COMPARE(window.controls().statusBar->geometry(), QRect(0, 581, 800, 19));
        // The top band keeps its 220 pixels of height; the style column keeps its size.
        QCOMPARE(window.controls().topBand->geometry(), QRect(0, 0, 800, 220));
        QCOMPARE(window.controls().styleColumn->geometry(), QRect(1, 1, 112, 218));
        // The input pane takes all the extra width: 402 + 282 = 684.
        QCOMPARE(window.controls().inputPane->geometry(), QRect(1, 1, 684, 176));
        // The about panel moves right by the same 282, 363 to 645, staying at the right end.
        QCOMPARE(window.controls().aboutPanel->geometry(), QRect(645, 1, 38, 38));
        QCOMPARE(window.controls().clearButton->geometry(), QRect(298, 8, 57, 25));
        // The output area takes all the extra height: 171 + 190 = 361, and the tabs move down by
        // the same amount, 149 to 339.
        QCOMPARE(window.controls().outputArea->geometry(), QRect(0, 220, 800, 361));
        QCOMPARE(window.controls().outputTabs->geometry(), QRect(1, 339, 798, 21));
    }

    // Convert while typing: off by default; on, the outputs follow a pause in typing, the focus
    // and the caret staying in the input; the choice comes back at the next start.
    void convertWhileTyping()
    {
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        QVERIFY(!c.autoConvertBox->isChecked());
        // Typed before the box is ticked: nothing is pending and nothing is converted.
        QTest::keyClicks(c.inputPane, QStringLiteral("ab"));
        QVERIFY(!window.forTests().isAutoConvertPending());
        QVERIFY(c.bbcodePane->text().isEmpty());

        QVERIFY(activateWithPreview(window));
        // Ticking the box turns conversion while typing on.
        c.autoConvertBox->click();
        c.inputPane->setFocus();
        QTest::keyClicks(c.inputPane, QStringLiteral("c"));
        // A key sets a pending conversion, and the outputs follow once it runs.
        QVERIFY(window.forTests().isAutoConvertPending());
        QTRY_COMPARE(c.bbcodePane->text(),
                     QString::fromStdU16String(engineResult(window, QStringLiteral("abc")).bbCode));
        QVERIFY(c.inputPane->hasFocus());
        // The caret stays at the end of "abc".
        QCOMPARE(c.inputPane->textCursor().position(), 3);

        QVERIFY(window.close());
        MainWindow& again = open();
        // The choice is stored at close and read at the next start.
        QVERIFY(again.controls().autoConvertBox->isChecked());
    }

    // Enter presses the button that has the focus, as Space does.
    void enterPressesTheFocusedButton()
    {
        MainWindow& window = open(kColourfulStore);
        QVERIFY(activateWithPreview(window));
        window.controls().inputPane->setPlainText(QStringLiteral("ab"));
        window.controls().convertButton->setFocus();
        // Counts clicked signals, so exactly one press must come from the key.
        QSignalSpy pressed(window.controls().convertButton, &QPushButton::clicked);
        QTest::keyClick(window.controls().convertButton, Qt::Key_Return);
        QTRY_COMPARE(pressed.size(), 1);
        // The press converted the input, so the BB Code begins with a colour tag.
        QVERIFY(window.controls().bbcodePane->text().startsWith(QStringLiteral("[color=")));
    }

    void droppedOnTheInput_data()
    {
        // What is dropped: the files named (in a folder of the test's own, "folder" being one
        // there), or plain text.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<QByteArray>>("contents"); // of the files, in order
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fallback"); // for a file that is not UTF-8
        QTest::addColumn<QString>("input");     // the input afterwards; "before": unchanged
        QTest::addColumn<QString>("encoding");  // the status bar's, for a file taken
        QTest::addColumn<QString>("message");   // a part of the message told; none: empty
        QTest::addColumn<QString>("messageFile"); // the file the message names

        // An empty string standing for "none" in the columns.
        const QString none;
        const QString gb = QStringLiteral("GB18030");
        const QStringList oneFile{QStringLiteral("dropped.txt")};
        // Adds a row with one file called dropped.txt; the message file is set only when a message
        // is expected.
        auto file = [&](const char* name, const QByteArray& bytes, const QString& input,
                        const QString& encoding, const QString& message = QString(),
                        const QString& fallback = QStringLiteral("GB18030")) {
            QTest::newRow(name) << oneFile << QList<QByteArray>{bytes} << none << fallback << input
                                << encoding << message
                                << (message.isEmpty() ? none : oneFile.first());
        };
        const QString utf8 = QStringLiteral("UTF-8");
        file("UTF-8 with CJK, emoji and both line ends",
             "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\r\nsecond \xC3\xBC\nthird",
             QStringLiteral("中文 \U0001F600\r\nsecond ü\r\nthird"), utf8);
        // The byte order mark is not part of the text.
        file("byte order mark dropped", "\xEF\xBB\xBF" "abc", QStringLiteral("abc"), utf8);
        // An empty file is taken, giving an empty input, and is read as UTF-8.
        file("empty file", "", QString(), utf8);
        // What Windows Notepad saves as "ANSI" in China and in Taiwan, and as "Unicode".
        file("GBK, not UTF-8: read as GB18030", "\xD6\xD0\xCE\xC4\r\nab",
             QStringLiteral("中文\r\nab"), gb);
        file("Big5 where Traditional Chinese is spoken", "\xA4\xA4\xA4\xE5",
             QStringLiteral("中文"), QStringLiteral("Big5"), none, QStringLiteral("Big5"));
        file("UTF-16LE with its mark",
             QByteArray("\xFF\xFE\x2D\x4E\x87\x65\x0D\x00\x0A\x00\x41\x00", 12),
             QStringLiteral("中文\r\nA"), QStringLiteral("UTF-16LE"));
        // With no fallback set, text that is not UTF-8 is refused.
        file("not UTF-8 and no fallback", "ok\xC0\xAFmore", QStringLiteral("before"), none,
             QStringLiteral("不是 UTF-8 编码的文本（第 3 个字节"), none);
        file("neither UTF-8 nor GB18030", "ok\xC0\xAF\xFF", QStringLiteral("before"), none,
             QStringLiteral("读作 GB18030 也不通（第 5 个字节"));
        file("bad byte after a byte order mark, which decides", "\xEF\xBB\xBF" "ab\xFF",
             QStringLiteral("before"), none, QStringLiteral("不是 UTF-8 编码的文本（第 6 个字节"));
        file("sequence cut short at the end", "ab\xE2", QStringLiteral("before"), none,
             QStringLiteral("第 3 个字节"));
        file("UTF-16 with an unpaired surrogate", QByteArray("\xFF\xFE\x41\x00\x00\xD8", 6),
             QStringLiteral("before"), none, QStringLiteral("不是 UTF-16LE 编码的文本（第 5 个字节"));
        // "folder" is a folder the test makes, not a file, so it is refused.
        QTest::newRow("folder") << QStringList{QStringLiteral("folder")} << QList<QByteArray>{}
                                << none << gb << QStringLiteral("before") << none
                                << QStringLiteral("是文件夹") << QStringLiteral("folder");
        // No contents, so the file is never made.
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("gone.txt")} << QList<QByteArray>{} << none << gb
            << QStringLiteral("before") << none << QStringLiteral("无法读取文件")
            << QStringLiteral("gone.txt");
        // A file over the limit is refused by its size, before anything is read.
        QTest::newRow("larger than the limit")
            << QStringList{QStringLiteral("huge.txt")} << QList<QByteArray>{QByteArray()} << none
            << gb << QStringLiteral("before") << none << QStringLiteral("太大")
            << QStringLiteral("huge.txt");
        // Only the first file is read; the second is never looked at, so there is no message about
        // it.
        QTest::newRow("two files: the first taken")
            << QStringList{QStringLiteral("first.txt"), QStringLiteral("second.txt")}
            << QList<QByteArray>{"first", "\xFF"} << none << gb << QStringLiteral("first") << utf8
            << none << none;
        // Plain text goes in at the drop point, which is past the end of "before".
        QTest::newRow("plain text goes in where it falls")
            << QStringList{} << QList<QByteArray>{} << QStringLiteral("dropped") << gb
            << QStringLiteral("beforedropped") << none << none << none;
    }

    void droppedOnTheInput()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(QString, text);
        QFETCH(QString, fallback);
        QFETCH(QString, input);
        QFETCH(QString, encoding);
        QFETCH(QString, message);
        QFETCH(QString, messageFile);
        QTemporaryDir dir;
        // The folder is made for every row; only the "folder" row drops it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QList<QUrl> urls;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString path = dir.filePath(files[i]);
            urls << QUrl::fromLocalFile(path);
            // Files past the end of the contents list are not made, which gives the missing file.
            if (i >= contents.size())
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents[i]);
            if (files[i] == QLatin1String("huge.txt"))
                QVERIFY(f.resize(kLargestTextFile + 1)); // sparse: nothing is written
        }
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);

        MainWindow& window = open();
        TextPane* pane = window.controls().inputPane;
        // The row's fallback: the encoding tried when the file is not UTF-8.
        pane->setFallbackEncoding(fallback);
        pane->setPlainText(QStringLiteral("before"));
        // The catcher is set up before the drop, so the message is recorded, not shown.
        ShownFileProblems problems;
        // At the right end of the first line, past its text.
        const QPoint at(pane->viewport()->width() - 10, 5);
        const std::unique_ptr<QDropEvent> drop = dragAndDrop(pane->viewport(), &data, at);
        QVERIFY(drop);
        QVERIFY(drop->isAccepted());
        if (!urls.isEmpty())
            QCOMPARE(drop->dropAction(), Qt::CopyAction); // never moved away from its folder

        if (!message.isEmpty()) {
            // Exactly one message, naming the problem and the file's native path, shown for the
            // main window.
            QTRY_COMPARE(problems.texts.size(), 1);
            QVERIFY2(problems.texts.first().contains(message), qPrintable(problems.texts.first()));
            QVERIFY2(problems.texts.first().contains(
                         QDir::toNativeSeparators(dir.filePath(messageFile))),
                     qPrintable(problems.texts.first()));
            QCOMPARE(problems.windows.first(), &window);
        } else {
            // No message is expected: waits for the events already posted and then checks none was
            // shown.
            handlePostedEvents();
            QCOMPARE(problems.texts, QStringList());
        }
        QCOMPARE(pane->text(), input);
        // The counter equals the new text's length, for example 13 for "beforedropped".
        QCOMPARE(panel(window, 1), QString::number(input.size()));
        // The status bar says which encoding a file taken was read in.
        const InputEncodingButton* shown = window.controls().inputEncodingButton;
        // The encoding button shows only for a file taken, and names its encoding.
        QCOMPARE(shown->isVisible(), !encoding.isEmpty());
        QCOMPARE(shown->encoding(), encoding);
        if (!encoding.isEmpty()) {
            QVERIFY2(shown->text().contains(encoding), qPrintable(shown->text()));
            // The button lies inside the status bar.
            QVERIFY(window.controls().statusBar->rect().contains(shown->geometry()));
        }
        if (input != QLatin1String("before")) {
            // One step back brings the text before the drop.
            pane->setFocus();
            // One undo brings back "before", and the encoding button hides.
            QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(pane->text(), QStringLiteral("before"));
            // The encoding named no text on screen any more; it comes back with the file's.
            QVERIFY(!shown->isVisible());
            // The redo puts the file's text back, and the encoding button comes back with it.
            QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(pane->text(), input);
            QCOMPARE(shown->isVisible(), !encoding.isEmpty());
        }
    }

    // A file whose text looks wrong is read again in an encoding picked in the status bar.
    void fileReadAgainInAnotherEncoding()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big5.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\xA4\xA4\xA4\xE5"); // "中文" in Big5, other characters in GB18030
        }
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        MainWindow& window = open();
        TextPane* pane = window.controls().inputPane;
        // GB18030 is the fallback, so the Big5 file is misread.
        pane->setFallbackEncoding(QStringLiteral("GB18030"));
        InputEncodingButton* button = window.controls().inputEncodingButton;
        dragAndDrop(pane->viewport(), &data, QPoint(5, 5));
        const QString misread = pane->text();
        // The text read under the fallback differs from the expected two characters.
        QVERIFY(misread != QStringLiteral("中文"));
        QCOMPARE(button->encoding(), QStringLiteral("GB18030"));

        // Triggers the menu entry whose text equals the encoding; false when there is none, so the
        // QVERIFY catches an entry that is missing.
        auto pick = [&](const QString& encoding) {
            for (QAction* action : button->menu()->actions()) {
                if (action->text() == encoding) {
                    action->trigger();
                    return true;
                }
            }
            return false;
        };
        // The text of the first checked entry, or empty if none is checked.
        auto checked = [&] {
            for (QAction* action : button->menu()->actions()) {
                if (action->isChecked())
                    return action->text();
            }
            return QString();
        };
        QCOMPARE(checked(), QStringLiteral("GB18030"));
        QVERIFY(pick(QStringLiteral("Big5")));
        QCOMPARE(pane->text(), QStringLiteral("中文"));
        QCOMPARE(button->encoding(), QStringLiteral("Big5"));
        QVERIFY(button->text().contains(QStringLiteral("Big5")));
        QCOMPARE(checked(), QStringLiteral("Big5"));
        // Two characters.
        QCOMPARE(panel(window, 1), QStringLiteral("2"));

        // Not text in that encoding: nothing changes, and a message says why.
        ShownFileProblems problems;
        // The file is not UTF-8, so this reading is refused.
        QVERIFY(pick(QStringLiteral("UTF-8")));
        QTRY_COMPARE(problems.texts.size(), 1);
        QVERIFY2(problems.texts.first().contains(QStringLiteral("UTF-8")),
                 qPrintable(problems.texts.first()));
        QCOMPARE(pane->text(), QStringLiteral("中文"));
        // A refused reading leaves the text and the checked encoding as they were.
        QCOMPARE(checked(), QStringLiteral("Big5"));

        // Each reading is a step back, as a drop is.
        pane->setFocus();
        // One undo brings back the text misread under GB18030.
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pane->text(), misread);

        // An empty input has no file's encoding to tell.
        window.controls().clearButton->click();
        // Clear empties the input and hides the encoding button.
        QVERIFY(!button->isVisible());
    }

    // Only the input loads dropped files.
    void outputPanesTakeNoFiles()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("dropped.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("file text");
        file.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file.fileName())});
        MainWindow& window = open();
        // Shows the BB Code page, so its pane is on screen.
        window.controls().outputTabs->setCurrentIndex(1);
        TextPane* pane = window.controls().bbcodePane;
        // The drop's result is not checked: whether it is refused or accepted, the file's text
        // must not reach the pane.
        dragAndDrop(pane->viewport(), &data, QPoint(5, 5));
        QVERIFY(!pane->text().contains(QStringLiteral("file text")));
    }

    void aboutButtonOpensAFreshAboutWindowEachTime()
    {
        MainWindow& window = open();
        QList<QPointer<QWidget>> opened;
        QList<bool> ownedAboutWindows;
        QTimer closer;
        // Closes each modal dialog as soon as it shows, recording it and whether it is an about
        // dialog owned by the main window.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << modal;
                ownedAboutWindows << (qobject_cast<AboutDialog*>(modal) &&
                                      modal->parentWidget() == &window);
                modal->close();
            }
        });
        closer.start(10);

        // Clicked twice: each click returns once its dialog has closed.
        window.controls().aboutButton->click();
        window.controls().aboutButton->click();
        // Runs pending deletions, so a dialog freed on close is gone before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(ownedAboutWindows, (QList<bool>{true, true}));
        QVERIFY(opened[0].isNull()); // each freed itself when closed
        QVERIFY(opened[1].isNull());
    }

    void customColoursComeBackAfterARestart()
    {
        // Qt's shared settings, where the chooser keeps custom colours.
        QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
        const QColor sixth(0x12, 0x34, 0x56);
        {
            MainWindow& window = open();
            // Qt's index 0; the store numbers them from 1.
            QColorDialog::setCustomColor(0, QColor(Qt::red)); // as the user adds them
            QColorDialog::setCustomColor(5, sixth);
            // Opens the chooser and cancels it.
            clickAndAnswer(window, window.controls().backgroundButton, QColor());
            QCOMPARE(QColorDialog::customColor(0), QColor(Qt::red)); // offered to every button
            QVERIFY(window.close());
            // Destroys the window before the next start.
            m_window.reset();
        }
        const QByteArray saved = m_folder->readStore();
        // Custom colour 0 is stored as CustomColor1.
        QVERIFY2(saved.contains("CustomColor1=255\n"), saved.constData());
        QVERIFY2(saved.contains("CustomColor6=5649426\n"), saved.constData()); // 0x563412
        QVERIFY2(!saved.contains("CustomColor2="), saved.constData()); // blank ones are not kept
        // Qt's file, shared by every Qt program, keeps what it had; so does the chooser once
        // the window is gone.
        shared.sync();
        // Qt's own file does not get red.
        QVERIFY(shared.value(QStringLiteral("Qt/customColors/0")).toUInt() !=
                QColor(Qt::red).rgba());
        // With the window gone the chooser no longer offers red.
        QVERIFY(QColorDialog::customColor(0) != QColor(Qt::red));

        open(); // the next start
        // The next start gives the chooser back the stored colours.
        QCOMPARE(QColorDialog::customColor(0), QColor(Qt::red));
        QCOMPARE(QColorDialog::customColor(5), sixth);
        // A custom colour that was never set is white.
        QCOMPARE(QColorDialog::customColor(1), QColor(Qt::white));
    }
};

// The app's test main runs TestMainWindow's slots.
RAINQUILL_APP_TEST_MAIN(TestMainWindow)

#include "test_main_window.moc"
