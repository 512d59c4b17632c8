// The colour ramp in the window: its editor's mouse and keys, the conversion it gives, the
// settings and presets that keep it and its edits in the window's history.

#include "app/window/main_window.h"
#include "app/window/window_presets.h"
#include "app_test_support.h"
#include "markup/colour_text.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/sampling.h"
#include "swatch/catalogue.h"

#include <QAccessible>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace rainquill;

// Registers the stop vector with Qt's meta-type system, so QTest::addColumn and QFETCH can carry a
// whole ramp as one data column in the drag test's rows.
Q_DECLARE_METATYPE(std::vector<rainquill::RampStop>)

namespace {

// Red sits in the low byte, so each constant reads backwards from the RRGGBB text that the window,
// the accessible names and the converter print: kRed prints as FF0000 and kBlue as 0000FF.
constexpr Colour kRed = 0x0000FF; // 0x00BBGGRR
constexpr Colour kGreen = 0x00FF00;
constexpr Colour kBlue = 0xFF0000;

// Red at 0, green at 40 and blue at 100. Most editor tests start from this ramp, and kRampStore
// holds the same one as "FF0000,00FF00@40,0000FF".
std::vector<RampStop> threeStops()
{
    return {{kRed, 0}, {kGreen, 40}, {kBlue, 100}};
}

// The ramp chosen over style 5 in the settings file, as the window keeps it.
const QByteArray kRampStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                              "Color4=65535\nColor5=16777215\nColor6=8388736\nSelectStyle=5\n"
                              "[Ramp]\nStops=\"FF0000,00FF00@40,0000FF\"\nChosen=true\n";

// The stops' places to the nearest whole percent, -1 for none.
std::vector<int> positions(const RampEditor& editor)
{
    std::vector<int> places;
    // std::lround rounds halves away from zero, so a stop at 40.4 percent reads as 40 and one at
    // 70.5 reads as 71; checks built on this list are only exact to a whole percent.
    for (const RampStop& stop : editor.ramp().stops)
        places.push_back(stop.position ? int(std::lround(stop.position->percent())) : -1);
    return places;
}

// Colours in stop order, for checking which stop a removal took when the remaining places alone
// would not tell.
std::vector<Colour> colours(const RampEditor& editor)
{
    std::vector<Colour> found;
    for (const RampStop& stop : editor.ramp().stops)
        found.push_back(stop.colour);
    return found;
}

// The colours of the runs of a BB Code(#) text, in order.
QStringList runColours(const QString& bbCodeHash)
{
    QStringList found;
    // Only six uppercase hex digits match, and each [color=#…] tag gives one entry in text order,
    // so runs[0] is the colour of the text's first run.
    const QRegularExpression colour(QStringLiteral("\\[color=#([0-9A-F]{6})\\]"));
    for (const QRegularExpressionMatch& match : colour.globalMatch(bbCodeHash))
        found << match.captured(1);
    return found;
}

// Answers the next colour chooser the window opens with `answer`; says whether one opened.
class ChooserAnswer
{
public:
    // Polls every 10 ms from whatever event loop is running. Checks made right after the key click
    // that opened the chooser already see its answer, so the poll fires before that click returns.
    // Once the window's colour dialog is visible, it stops polling first, so a later chooser is
    // left alone. It then records the colour the dialog opened on, sets the answer and accepts.
    ChooserAnswer(MainWindow& window, const QColor& answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, &window, answer] {
            QColorDialog* chooser = window.controls().colourDialog();
            if (!chooser->isVisible())
                return;
            m_poll.stop();
            openedOn = chooser->currentColor();
            chooser->setCurrentColor(answer);
            chooser->accept();
        });
        m_poll.start(10);
    }
    // Stays an invalid QColor if no chooser ever became visible, which is how a test can tell that
    // none opened.
    QColor openedOn;

private:
    // Owned here, so polling ends when the ChooserAnswer goes out of scope. The lambda holds this
    // and the window by reference, so the object must not outlive the window.
    QTimer m_poll;
};

} // namespace

// Each private slot is one test, run with init before and cleanup after. WindowFixture supplies
// m_folder, m_window, open and closeWindow, which are used below.
class TestRampEditor : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    // A standalone editor for the mouse and key tests, outside any window. It is replaced on each
    // editor() call and destroyed in cleanup.
    std::unique_ptr<RampEditor> m_editor;

    // Builds a fresh editor at a fixed 97 by 30 pixels, so barPoint maps each percent to the same
    // pixel in every test. The second ramp field is false, the flag that the Down setting and the
    // down button set. Waiting for activation lets key clicks and focus reach the handles. The
    // wait's result is ignored, so the test still runs where activation is never reported.
    RampEditor& editor(std::vector<RampStop> stops = threeStops())
    {
        m_editor = std::make_unique<RampEditor>();
        m_editor->resize(97, 30);
        m_editor->setRamp({std::move(stops), false});
        m_editor->show();
        m_editor->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_editor.get());
        return *m_editor;
    }

    // Opens the window on the given settings text and waits until it is active, so focus and Tab
    // tests reach its widgets.
    MainWindow& open(const QByteArray& store) { return WindowFixture::open(store, Wait::Active); }

    // A point under the bar, in the row of handles, at the place.
    static QPoint handleRow(const RampEditor& editor, double percent)
    {
        // Twelve pixels below the bar is the handle row. A press here lands on a handle instead of
        // adding a stop, and the drag rows measure dropY from this row.
        return editor.barPoint(percent) + QPoint(0, 12);
    }

private slots:
    // A fresh settings folder for each test, so each window reads only the store that its test
    // writes.
    void init() { m_folder.emplace(); }
    void cleanup()
    {
        // Drops the standalone editor and closes any window the test opened, so no focus, spy or
        // open menu carries over into the next test.
        m_editor.reset();
        closeWindow();
    }

    void clickOnTheBarAddsAStopInTheRampsColourThere()
    {
        RampEditor& e = editor();
        QSignalSpy edited(&e, &RampEditor::edited);
        const ColourRamp before = e.ramp();

        // 70 is on the bar away from every handle, so the click inserts a stop. It is inserted in
        // place order, at index 2 between 40 and 100, and becomes the current stop.
        QTest::mouseClick(&e, Qt::LeftButton, Qt::NoModifier, e.barPoint(70));

        QCOMPARE(positions(e), (std::vector<int>{0, 40, 70, 100}));
        const RampStop added = e.ramp().stops[2];
        // The place comes from a pixel, so it is only held to within half a percent of 70.
        QVERIFY(std::abs(added.position->percent() - 70) <= 0.5);
        // The expected colour is sampled from the ramp before the click, at the new stop's steps
        // out of kRampStepsMax. The added stop must take exactly the colour already shown there.
        QCOMPARE(added.colour, rampColourAt(before.stops, added.position->steps(), kRampStepsMax));
        QCOMPARE(e.currentStop(), 2);
        QCOMPARE(edited.count(), 1);
        // The signal's first argument is the ramp before the edit and the second is the history
        // text. These two are what the window's undo needs.
        QCOMPARE(edited.at(0).at(0).value<ColourRamp>(), before);
        QCOMPARE(edited.at(0).at(1).toString(), RampEditor::addedText());
    }

    // The rainbow spreads its stops evenly, at sixths: stops added on the bar in the ramp's own
    // colour leave every output as it was, the stops already there exactly in place.
    void addingStopsInTheRampsColourChangesNoOutput()
    {
        // Seven stops with no places, which the ramp spreads at sixths.
        MainWindow& window = open("[General]\nSelectStyle=5\n[Ramp]\n"
                                  "Stops=\"FF0000,FF7F00,FFFF00,00FF00,0000FF,4B0082,9400D3\"\n"
                                  "Chosen=true\n");
        const WindowControls& c = window.controls();
        RampEditor* e = c.rampEditor;
        // One line as long as the swatch's side, so the run colours follow the ramp from one end
        // to the other.
        c.inputPane->setPlainText(QString(kSwatchSide, QLatin1Char('x')));
        c.convertButton->click();
        const Raster swatch = window.forTests().swatch();
        const QString bbCode = c.bbcodeHashPane->text();
        const QString html = c.htmlPane->text();
        // A run colour that lies between two stops, so the output depends on the blend and would
        // show any shift that an added stop caused.
        QVERIFY(runColours(bbCode).contains(QStringLiteral("FF3500")));
        const std::vector<double> places = rampPercents(e->ramp().stops);

        // Each click adds a stop in the colour already at that place. The swatch and both texts
        // must then be identical after every conversion, not only the last.
        for (const int percent : {7, 25, 60, 93}) {
            QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, e->barPoint(percent));
            c.convertButton->click();
            QCOMPARE(window.forTests().swatch(), swatch);
            QCOMPARE(c.bbcodeHashPane->text(), bbCode);
            QCOMPARE(c.htmlPane->text(), html);
        }
        QCOMPARE(e->stopCount(), 11);
        // The places are 0, 16.7, 33.3, 50, 66.7, 83.3 and 100. The clicks at 7, 25, 60 and 93 end
        // at indexes 1, 3, 6 and 9 of the eleven. Erasing from the last keeps the earlier indexes
        // valid.
        std::vector<double> kept = rampPercents(e->ramp().stops);
        for (const int added : {9, 6, 3, 1}) // from the last, each index as it is now
            kept.erase(kept.begin() + added);
        // Compared as doubles, so even a slight re-spread of the unplaced stops would fail here.
        QCOMPARE(kept, places);
    }

    void dragMovesAStopAndOffTheBarRemovesIt_data()
    {
        QTest::addColumn<std::vector<RampStop>>("stops");
        QTest::addColumn<int>("dropY"); // relative to the handle row
        QTest::addColumn<std::vector<int>>("after");
        // The middle stop goes from 40 to 60 along the handle row.
        QTest::newRow("along the bar") << threeStops() << 0 << std::vector<int>{0, 60, 100};
        // Eighty pixels below the handle row is off the bar, so the dragged stop is removed.
        QTest::newRow("off the bar") << threeStops() << 80 << std::vector<int>{0, 100};
        // Never below two: the stop only follows the pointer along.
        QTest::newRow("off the bar, two left")
            << std::vector<RampStop>{{kRed, 0}, {kBlue, 100}} << 80 << std::vector<int>{0, 60};
    }

    void dragMovesAStopAndOffTheBarRemovesIt()
    {
        QFETCH(std::vector<RampStop>, stops);
        QFETCH(int, dropY);
        QFETCH(std::vector<int>, after);
        RampEditor& e = editor(stops);
        QSignalSpy edited(&e, &RampEditor::edited);
        // The stop at index 1 sits at 40 in the three-stop ramp and at 100 in the two-stop one.
        const int from = stops.size() == 3 ? 40 : 100;
        const int index = 1;

        QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, handleRow(e, from));
        QCOMPARE(e.currentStop(), index);
        // The pointer moves halfway first and then all the way, so the editor sees motion through
        // an intermediate place before the release, as a real pointer gives.
        QTest::mouseMove(&e, handleRow(e, 60) + QPoint(0, dropY / 2));
        QTest::mouseMove(&e, handleRow(e, 60) + QPoint(0, dropY));
        QTest::mouseRelease(&e, Qt::LeftButton, Qt::NoModifier,
                            handleRow(e, 60) + QPoint(0, dropY));

        QCOMPARE(positions(e), after);
        QCOMPARE(e.stopCount(), int(after.size()));
        // One change for the whole drag.
        QCOMPARE(edited.count(), 1);
        // The expected history text follows from whether the row's stop count dropped.
        const bool removed = after.size() < stops.size();
        QCOMPARE(edited.at(0).at(1).toString(),
                 removed ? RampEditor::removedText() : RampEditor::movedText());
    }

    void escapeEndsADragWithNothingChanged()
    {
        RampEditor& e = editor();
        QSignalSpy edited(&e, &RampEditor::edited);
        // A press on the bar adds a stop at 70 and starts dragging it. The move then shows it live
        // at 90 before Escape.
        QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, e.barPoint(70));
        QTest::mouseMove(&e, handleRow(e, 90));
        QCOMPARE(positions(e), (std::vector<int>{0, 40, 90, 100}));
        // Escape goes to the new stop's handle at index 2. The ramp must return to how it was
        // before the press, without the added stop, and no edited signal may follow, even after
        // the release.
        QTest::keyClick(e.handle(2), Qt::Key_Escape);
        QTest::mouseRelease(&e, Qt::LeftButton, Qt::NoModifier, handleRow(e, 90));

        QCOMPARE(e.ramp().stops, threeStops());
        QCOMPARE(edited.count(), 0);
    }

    void doubleClickChoosesRightPressPicks()
    {
        RampEditor& e = editor();
        QSignalSpy chosen(&e, &RampEditor::colourRequested);
        QSignalSpy picked(&e, &RampEditor::pickRequested);

        // A double click on the handle at 100 asks for the colour of that stop, index 2.
        QTest::mouseDClick(&e, Qt::LeftButton, Qt::NoModifier, handleRow(e, 100));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 2);
        // A right press and release on the handle at 40 asks to pick from the screen for index 1.
        QTest::mousePress(&e, Qt::RightButton, Qt::NoModifier, handleRow(e, 40));
        QTest::mouseRelease(&e, Qt::RightButton, Qt::NoModifier, handleRow(e, 40));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 1);
        // A double click on the bar adds one stop and asks for its colour.
        QTest::mouseClick(&e, Qt::LeftButton, Qt::NoModifier, e.barPoint(70));
        QTest::mouseDClick(&e, Qt::LeftButton, Qt::NoModifier, e.barPoint(70));
        QCOMPARE(positions(e), (std::vector<int>{0, 40, 70, 100}));
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(1).at(0).toInt(), 2);
        // Resets to the three stops, so the right-press check below starts from a known ramp.
        e.setRamp({threeStops(), false});
        // Beside the handles a right press neither picks nor adds.
        QTest::mousePress(&e, Qt::RightButton, Qt::NoModifier, e.barPoint(70));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(e.ramp().stops, threeStops());
    }

    void keysMoveRemoveAndAskForTheColour()
    {
        RampEditor& e = editor();
        QSignalSpy asked(&e, &RampEditor::colourRequested);
        RampHandle* middle = e.handle(1);
        middle->setFocus();
        QTRY_VERIFY(middle->hasFocus());

        // Right moves the focused stop by one whole percent, from 40 to 41. The two Left presses
        // then move it to 39.
        QTest::keyClick(middle, Qt::Key_Right);
        QCOMPARE(positions(e), (std::vector<int>{0, 41, 100}));
        QTest::keyClick(middle, Qt::Key_Left);
        QTest::keyClick(middle, Qt::Key_Left);
        QCOMPARE(positions(e), (std::vector<int>{0, 39, 100}));
        // Held between its neighbours.
        RampHandle* first = e.handle(0);
        first->setFocus();
        // The first stop is at 0, so Left leaves every place unchanged.
        QTest::keyClick(first, Qt::Key_Left);
        QCOMPARE(positions(e), (std::vector<int>{0, 39, 100}));

        // Return asks for the colour of the focused stop, index 0.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toInt(), 0);

        // Delete removes the first stop and focus moves on to the stop now first, which is why the
        // next key goes to handle(0).
        QTest::keyClick(first, Qt::Key_Delete);
        QCOMPARE(colours(e), (std::vector<Colour>{kGreen, kBlue}));
        // Never below two.
        QTRY_VERIFY(e.handle(0)->hasFocus());
        QTest::keyClick(e.handle(0), Qt::Key_Delete);
        QCOMPARE(colours(e), (std::vector<Colour>{kGreen, kBlue}));
    }

    // From a sixth, the arrow keys step by whole percents from there; the others stay put.
    void keysMoveAStopBetweenWholePercentsByWholePercents()
    {
        // Seven stops with no places, spread by the ramp at sixths, so the second one sits between
        // whole percents.
        RampEditor& e = editor({{kRed, std::nullopt},
                                {kGreen, std::nullopt},
                                {kBlue, std::nullopt},
                                {kRed, std::nullopt},
                                {kGreen, std::nullopt},
                                {kBlue, std::nullopt},
                                {kRed, std::nullopt}});
        const std::vector<double> before = rampPercents(e.ramp().stops);
        e.handle(1)->setFocus();
        QTRY_VERIFY(e.handle(1)->hasFocus());
        QTest::keyClick(e.handle(1), Qt::Key_Right);

        // The second stop sits at kRampStepsMax / 6 steps, about 16.67 percent. One Right adds
        // exactly kRampStepsPerPercent, giving about 17.67, and does not round to a whole percent.
        QCOMPARE(*e.ramp().stops[1].position,
                 RampPosition::fromSteps(kRampStepsMax / 6 + kRampStepsPerPercent));
        std::vector<double> after = rampPercents(e.ramp().stops);
        // The moved stop is taken out of both lists. What remains must match exactly, so fixing
        // one stop's place must not re-spread the other unplaced stops.
        after.erase(after.begin() + 1);
        std::vector<double> others = before;
        others.erase(others.begin() + 1);
        QCOMPARE(after, others);
    }

    void everyStopIsReachedByTabAndNamedByColourAndPlace()
    {
        // The first and last stops have no place and the middle one is at 25. This shows how
        // unplaced ends are named.
        RampEditor& e = editor({{kRed, std::nullopt}, {kGreen, 25}, {kBlue, std::nullopt}});
        e.handle(0)->setFocus();
        QTRY_VERIFY(e.handle(0)->hasFocus());
        QTest::keyClick(e.handle(0), Qt::Key_Tab);
        QTRY_VERIFY(e.handle(1)->hasFocus());
        QTest::keyClick(e.handle(1), Qt::Key_Tab);
        QTRY_VERIFY(e.handle(2)->hasFocus());
        QTest::keyClick(e.handle(2), Qt::Key_Backtab);
        QTRY_VERIFY(e.handle(1)->hasFocus());

        // Each accessible name gives the stop's number out of the count, its RRGGBB colour and its
        // place. The unplaced ends read 0% and 100%.
        const QStringList names{QStringLiteral("色标 1/3：FF0000，位于 0%"),
                                QStringLiteral("色标 2/3：00FF00，位于 25%"),
                                QStringLiteral("色标 3/3：0000FF，位于 100%")};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(e.handle(i));
            QVERIFY(spoken);
            QCOMPARE(spoken->text(QAccessible::Name), names[i]);
            QVERIFY(spoken->state().focusable);
        }
    }

    void rampStyleShowsTheEditorAndConvertsAsTheConverter()
    {
        MainWindow& window = open(kRampStore);
        const WindowControls& c = window.controls();
        // The ramp is one entry after the styles. kRampStore's SelectStyle=5 together with
        // Ramp/Chosen=true selects it.
        QCOMPARE(c.styleList->count(), kStyleCount + 1);
        QCOMPARE(c.styleList->currentIndex(), kRampStyle);
        QVERIFY(c.rampPanel->isVisible());
        // The slot buttons hide while the ramp is the style, and the ramp panel shows in their
        // place.
        QVERIFY(!c.slotButtons[0]->isVisible());

        const QString input = QStringLiteral("abcdefg\nxyz");
        c.inputPane->setPlainText(input);
        c.convertButton->click();

        // The swatch as the engine paints the ramp, sampled as for every style.
        const std::vector<RampStop> stops = threeStops();
        // A reference swatch painted straight from the stops. The window must paint exactly this.
        Raster swatch(kSwatchSide, kSwatchSide);
        paintRamp(swatch, {stops, false});
        QCOMPARE(window.forTests().swatch(), swatch);
        const ConversionResult expected =
            convert(splitLines(input.toStdU16String()), kRampStyle, swatch);
        QCOMPARE(c.bbcodeHashPane->text(), QString::fromStdU16String(expected.bbCodeHash));
        QCOMPARE(c.htmlPane->text(), QString::fromStdU16String(expected.htmlTag));
        // Character by character on the first line: its column's colour on the ramp.
        const Sampler sampler(swatch, 2, 7);
        const QStringList runs = runColours(c.bbcodeHashPane->text());
        QVERIFY(runs.size() >= 7);
        for (int column = 1; column <= 7; ++column) {
            const Colour expectedColour = rampColourAtSwatch(stops, sampler.pixelColumn(column));
            QCOMPARE(runs[column - 1], QString::fromStdString(ColourText(expectedColour)));
        }
        // The first column reads the ramp's start, pure red, and the seventh its end, pure blue,
        // so the sampled columns span the whole ramp.
        QCOMPARE(runs[0], QStringLiteral("FF0000"));
        QCOMPARE(runs[6], QStringLiteral("0000FF"));

        // The converter given the same ramp writes the same.
        QProcess converter;
        // The separate converter is given the same stops on its command line and the same text on
        // standard input. It must finish within 60 seconds and write what the window's pane shows.
        converter.start(QStringLiteral(RAINQUILL_TEXT_PROGRAM),
                        {QStringLiteral("--ramp"), QStringLiteral("FF0000,00FF00@40,0000FF"),
                         QStringLiteral("--format"), QStringLiteral("bbcode-hash")});
        converter.write(input.toUtf8());
        converter.closeWriteChannel();
        QVERIFY(converter.waitForFinished(60000));
        QCOMPARE(converter.exitCode(), 0);
        // Both are trimmed, so only a difference in trailing whitespace is ignored.
        QCOMPARE(QString::fromUtf8(converter.readAllStandardOutput()).trimmed(),
                 c.bbcodeHashPane->text().trimmed());
    }

    // Tab from the style list goes through every stop, then the commands; Shift+Tab comes back.
    void tabReachesEveryStopInTheWindow()
    {
        MainWindow& window = open(kRampStore);
        const WindowControls& c = window.controls();
        c.styleList->setFocus();
        QTRY_VERIFY(c.styleList->hasFocus());
        QStringList visited;
        // Five Tabs from the style list pass the three stop handles, named rampStop1 to rampStop3,
        // then the spread and reverse buttons.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"rampStop1", "rampStop2", "rampStop3", "rampSpreadButton",
                                       "rampReverseButton"}));
        // Two Backtabs from the reverse button go back past the spread button to the last stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("rampStop3"));
    }

    void settingsKeepTheRampAndTheStyleBesideIt()
    {
        MainWindow& window = open(kRampStore);
        RampEditor* e = window.controls().rampEditor;
        e->handle(1)->setFocus();
        // Moves the middle stop from 40 to 41, then turns on the down button, so both kinds of
        // change must survive the save.
        QTest::keyClick(e->handle(1), Qt::Key_Right);
        window.controls().rampDownButton->click();
        // Writes the store now instead of waiting for the window to close.
        window.forTests().saveSettings();

        QSettings store(m_folder->storeFile(), QSettings::NativeFormat);
        const int selectStyle = store.value(QStringLiteral("SelectStyle")).toInt();
        QCOMPARE(selectStyle, 5);
        QCOMPARE(store.value(QStringLiteral("Ramp/Chosen")).toString(), QStringLiteral("true"));
        QCOMPARE(store.value(QStringLiteral("Ramp/Down")).toString(), QStringLiteral("true"));

        // A new window reads the store just written. Its ramp must be 0, 41 and 100 running down,
        // and its swatch painted that way.
        m_window.reset();
        m_window = std::make_unique<MainWindow>();
        const ColourRamp expected{{{kRed, 0}, {kGreen, 41}, {kBlue, 100}}, true};
        QCOMPARE(m_window->forTests().colourSlots().ramp(), expected);
        QCOMPARE(m_window->controls().styleList->currentIndex(), kRampStyle);
        QVERIFY(m_window->controls().rampDownButton->isChecked());
        Raster down(kSwatchSide, kSwatchSide);
        paintRamp(down, expected);
        QCOMPARE(m_window->forTests().swatch(), down);

        // Another style of the seven chosen: kept as the style, the ramp still kept beside it.
        m_window->controls().styleList->setCurrentIndex(2);
        emit m_window->controls().styleList->activated(2);
        m_window->forTests().saveSettings();
        QSettings again(m_folder->storeFile(), QSettings::NativeFormat);
        QCOMPARE(again.value(QStringLiteral("SelectStyle")).toInt(), 2);
        // After another style is chosen, Ramp/Chosen may be absent or false. The stops are still
        // written, now each with an explicit place.
        QVERIFY(!again.contains(QStringLiteral("Ramp/Chosen")) ||
                again.value(QStringLiteral("Ramp/Chosen")).toString() == QStringLiteral("false"));
        QCOMPARE(again.value(QStringLiteral("Ramp/Stops")).toString(),
                 QStringLiteral("FF0000@0,00FF00@41,0000FF@100"));
    }

    void rampEditsAreUndoneAndRedone()
    {
        MainWindow& window = open(kRampStore);
        RampEditor* e = window.controls().rampEditor;
        const ColourRamp start = e->ramp();
        const Raster startSwatch = window.forTests().swatch();

        // Adds a stop at 70 and then reverses. Each is one history entry, so two undos return to
        // the start, swatch included.
        QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, e->barPoint(70));
        const ColourRamp added = e->ramp();
        QCOMPARE(added.stops.size(), std::size_t(4));
        window.controls().rampReverseButton->click();
        const ColourRamp reversed = e->ramp();
        QCOMPARE(reversed.stops, reversedRampStops(added.stops));

        window.history().undo();
        QCOMPARE(e->ramp(), added);
        window.history().undo();
        QCOMPARE(e->ramp(), start);
        QCOMPARE(window.forTests().swatch(), startSwatch);
        // Two redos come back to the reversed ramp, with the ramp still the chosen style.
        window.history().redo();
        window.history().redo();
        QCOMPARE(e->ramp(), reversed);
        QCOMPARE(window.controls().styleList->currentIndex(), kRampStyle);

        // A stop's steps with the keys, one after the other, are one change; another stop's are
        // the next, and steps that end where they began are none.
        const int steps = window.history().stack().count();
        RampHandle* second = e->handle(1);
        second->setFocus();
        // Five Right presses on one stop add a single entry.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(second, Qt::Key_Right);
        const ColourRamp stepped = e->ramp();
        QCOMPARE(window.history().stack().count(), steps + 1);
        e->handle(2)->setFocus();
        // Left then Right on another stop ends where it began, so no entry is added. The single
        // undo below then returns to the reversed ramp, which shows that the five steps were one
        // change.
        QTest::keyClick(e->handle(2), Qt::Key_Left);
        QTest::keyClick(e->handle(2), Qt::Key_Right);
        QCOMPARE(window.history().stack().count(), steps + 1);
        window.history().undo();
        QCOMPARE(e->ramp(), reversed);
        window.history().redo();
        QCOMPARE(e->ramp(), stepped);
    }

    void enterOnAStopOpensTheChooser()
    {
        MainWindow& window = open(kRampStore);
        RampEditor* e = window.controls().rampEditor;
        e->handle(1)->setFocus();
        QTRY_VERIFY(e->handle(1)->hasFocus());

        // Created before the key press, so it is already polling when the chooser appears.
        ChooserAnswer answer(window, QColor(0x12, 0x34, 0x56));
        QTest::keyClick(e->handle(1), Qt::Key_Return);

        // The chooser opens on the stop's own colour, green.
        QCOMPARE(answer.openedOn, QColor(0, 255, 0));
        QCOMPARE(e->ramp().stops[1].colour, rgb(0x12, 0x34, 0x56));
        // Changing the colour leaves the stop's place at 40.
        QCOMPARE(e->ramp().stops[1].position, std::optional<int>(40));
        window.history().undo();
        QCOMPARE(e->ramp().stops[1].colour, kGreen);
    }

    // The menu key on a stop: its commands, those that cannot be used now disabled.
    void menuKeyOnAStopOpensItsMenu()
    {
        MainWindow& window = open(kRampStore);
        RampEditor* e = window.controls().rampEditor;
        // A context-menu event of the keyboard kind, sent to the third handle as the menu key
        // would send it.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(2, 2),
                              e->handle(2)->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(e->handle(2), &key);
        // The menu is a child of the window named rampMenu, so the test can find it without
        // knowing who built it.
        QMenu* menu = window.findChild<QMenu*>(QStringLiteral("rampMenu"));
        QVERIFY(menu);
        QStringList items;
        for (const QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items,
                 (QStringList{"选择颜色…", "从屏幕取色", "添加色标", "删除色标", "-", "均匀分布",
                              "反转颜色", "随机颜色", "沿行向下", "-", "撤销", "重做"}));
        // Action 3 is the delete command. It removes the stop the menu was opened on, the third,
        // which leaves green last.
        menu->actions().at(3)->trigger(); // the third stop goes
        QCOMPARE(e->stopCount(), 2);
        QCOMPARE(e->ramp().stops.back().colour, kGreen);
        menu->close();

        QContextMenuEvent again(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                e->handle(0)->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(e->handle(0), &again);
        // Waits until exactly one rampMenu exists, so findChild below cannot return the menu that
        // was just closed.
        QTRY_VERIFY(window.findChildren<QMenu*>(QStringLiteral("rampMenu")).size() == 1);
        menu = window.findChild<QMenu*>(QStringLiteral("rampMenu"));
        // With two stops left, delete is disabled and add stays enabled.
        QVERIFY(!menu->actions().at(3)->isEnabled()); // never below two
        QVERIFY(menu->actions().at(2)->isEnabled());
        menu->close();
    }

    void presetsKeepAndChooseTheRamp()
    {
        MainWindow& window = open(kRampStore);
        // Saving a preset while the ramp is chosen keeps the ramp's stops and SelectStyle 5 in it.
        window.presets().saveAs(QStringLiteral("mine"));
        const std::optional<Preset> saved = window.presets().store().find(QStringLiteral("mine"));
        QVERIFY(saved);
        QVERIFY(saved->ramp);
        QCOMPARE(saved->ramp->stops, parseRamp("FF0000,00FF00@40,0000FF").stops);
        QCOMPARE(saved->style, 5);

        // A preset of the seven, then the one with the ramp.
        Preset plain = *saved;
        // A preset with no ramp selects its plain style, 3, and hides the ramp panel.
        plain.ramp.reset();
        plain.style = 3;
        window.presets().apply(plain);
        QCOMPARE(window.controls().styleList->currentIndex(), 3);
        QVERIFY(!window.controls().rampPanel->isVisible());
        ColourRamp otherRamp = *saved->ramp;
        // A preset with a different ramp, blue then red with no places, selects the ramp style and
        // replaces the window's stops with its own.
        otherRamp.stops = {{kBlue, std::nullopt}, {kRed, std::nullopt}};
        Preset other = *saved;
        other.ramp = otherRamp;
        window.presets().apply(other);
        QCOMPARE(window.controls().styleList->currentIndex(), kRampStyle);
        QCOMPARE(window.forTests().colourSlots().ramp().stops, other.ramp->stops);
        QVERIFY(window.controls().rampPanel->isVisible());
    }
};

// Creates a QApplication, which the widgets need, and runs the private slots in order.
QTEST_MAIN(TestRampEditor)
#include "test_ramp_editor.moc"
