/*
 * Tests the main window with input large enough to be converted on another thread and fed into the
 * output panes in slices. The counters, Copy and the pane texts must match a direct convert call
 * on the same text with the window's swatch. Controls that would start another conversion are held
 * while one runs and restored afterwards. A conversion asked for meanwhile follows with the newer
 * choice, closing mid-conversion still saves the settings, and a pane still filling switches to
 * the newer result. Each test writes a settings store into a fresh folder before building its
 * window.
 */
#include "app/window/main_window.h"
#include "app_test_support.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/preview_page.h"

#include <QClipboard>
#include <QComboBox>
#include <QTabBar>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace rainquill;

namespace {

// A settings store in INI form with six colour entries and a style. It is written before each
// window is built, so the window starts from it.
const QByteArray kColourfulStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                                   "Color4=65535\nColor5=16777215\nColor6=8388736\n"
                                   "SelectStyle=6\n";

// Enough text to be converted on another thread and to go into the panes in slices.
QString largeInput()
{
    QString text;
    for (int line = 0; text.size() < 120'000; ++line) {
        text += QStringLiteral("line %1 of a long paste, 中文字 and \U0001F600 ").arg(line);
        if (line % 17 == 0)
            text += u'\n'; // a blank line now and then
        text += u'\n';
    }
    return text;
}

} // namespace

// Each test gets a fresh settings folder from init, and no language is installed, so captions are
// Simplified Chinese.
class TestLargeText : public QObject
{
    Q_OBJECT

private:
    std::optional<SettingsFolder> m_folder;

private slots:
    void init() { m_folder.emplace(); }

    // The panes not in view get their text only when first shown, and the one in view a slice at
    // a time; the counters and Copy have the whole text all along.
    void panesFilledLaterGiveTheSameCopyAndCounters()
    {
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(activateWithPreview(window));
        const QString input = largeInput();
        window.controls().inputPane->setPlainText(input);
        // The expected result is computed from the pane's own text after setPlainText, with style
        // 6 and the window's swatch, so any change the pane makes to the pasted text is included.
        const ConversionResult expected =
            convert(splitLines(window.controls().inputPane->text().toStdU16String()), 6,
                    window.forTests().swatch());
        const QString bbCode = QString::fromStdU16String(expected.bbCode);
        const QString bbCodeHash = QString::fromStdU16String(expected.bbCodeHash);
        const QString html = QString::fromStdU16String(expected.htmlTag);

        window.controls().convertButton->click();
        // Checked right after the click: the click returns while the conversion still runs.
        QVERIFY(window.forTests().isConverting()); // the window is free meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(!window.forTests().isConverting(), 60000);

        const QStringList counts{window.controls().statusBar->panelText(3),
                                 window.controls().statusBar->panelText(4),
                                 window.controls().statusBar->panelText(6)};
        // The counters are QString sizes, so each surrogate pair counts as two.
        QCOMPARE(counts,
                 (QStringList{QString::number(bbCode.size()), QString::number(bbCodeHash.size()),
                              QString::number(html.size())}));
        QCOMPARE(window.controls().bbcodePane->text(), bbCode);
        QCOMPARE(window.forTests().previewBody(), QString::fromStdString(expected.previewBody));
        // None of the output tabs has been shown yet, so each pane is still taking its text.
        for (TextPane* pane : {window.controls().bbcodePane, window.controls().bbcodeHashPane,
                               window.controls().htmlPane})
            QVERIFY(pane->isFilling()); // none of them shown yet
        QVERIFY(window.controls().convertButton->isEnabled());

        // Copy as soon as the tab is shown, while the pane is still taking its text.
        window.controls().outputTabs->setCurrentIndex(2);
        // Right after its tab is shown, the pane is still filling and read-only, yet Copy puts the
        // whole text on the clipboard and the counter shows its full length.
        QVERIFY(window.controls().bbcodeHashPane->isFilling());
        QVERIFY(window.controls().bbcodeHashPane->isReadOnly());
        window.controls().copyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), bbCodeHash);
        QCOMPARE(window.controls().statusBar->panelText(4), QString::number(bbCodeHash.size()));

        QTRY_VERIFY_WITH_TIMEOUT(!window.controls().bbcodeHashPane->isFilling(), 60000);
        // Once filled, the pane is editable again.
        QVERIFY(!window.controls().bbcodeHashPane->isReadOnly());
        QCOMPARE(window.controls().bbcodeHashPane->text(), bbCodeHash);
        QCOMPARE(window.controls().bbcodeHashPane->textLength(), qint64(bbCodeHash.size()));
        window.controls().copyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), bbCodeHash);
        // Copy selects the whole pane. selectedText counts each \r\n break as one character, so
        // the selection is the text's size less the number of pairs; 1000 units with 40 pairs give
        // 960.
        QCOMPARE(window.controls().bbcodeHashPane->textCursor().selectedText().size(),
                 bbCodeHash.size() - bbCodeHash.count(QStringLiteral("\r\n")));

        // Edited by hand once it is all there, as any pane.
        window.controls().bbcodeHashPane->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.controls().bbcodeHashPane, QStringLiteral("zz"));
        // Two typed characters raise the counter by exactly 2.
        QCOMPARE(window.controls().statusBar->panelText(4), QString::number(bbCodeHash.size() + 2));
        // A pane whose tab was never shown keeps filling; showing another tab does not fill it.
        QVERIFY(window.controls().bbcodePane->isFilling()); // still never shown
    }

    // Controls that would start another conversion meanwhile are held; a conversion asked for
    // while one runs follows it, with what was asked.
    void conversionAskedForMeanwhileFollows()
    {
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Three copies, so the conversion is still running when the style changes.
        window.controls().inputPane->setPlainText(largeInput() + largeInput() + largeInput());
        window.controls().convertButton->click();
        QVERIFY(window.forTests().isConverting());

        window.controls().styleList->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
        // would.
        emit window.controls().styleList->activated(1);
        QTRY_VERIFY_WITH_TIMEOUT(!window.forTests().isConverting(), 60000);

        const ConversionResult expected =
            convert(splitLines(window.controls().inputPane->text().toStdU16String()), 1,
                    window.forTests().swatch());
        // The HTML pane matches the style 1 conversion, not the one it followed.
        QCOMPARE(window.controls().htmlPane->text(), QString::fromStdU16String(expected.htmlTag));
        // The page in view is the later conversion's too, not the one it replaced.
        QCOMPARE(window.previewView()->lastPage(),
                 QByteArray::fromStdString(previewPageInBlocks(
                     expected.previewBody, kWhite, window.previewView()->pageBlocks())));
        QVERIFY(window.controls().statusBar->busyText().isEmpty());
        QList<int> enabled;
        // Collects which slot buttons are enabled once the style 1 conversion is done; exactly
        // slots 1 and 4 must be.
        for (int slot = 1; slot <= 6; ++slot) {
            if (window.controls().slotButton(slot)->isEnabled())
                enabled << slot;
        }
        QCOMPARE(enabled, (QList<int>{1, 4}));
        for (QWidget* control : std::initializer_list<QWidget*>{
                 window.controls().convertButton, window.controls().clearButton,
                 window.controls().styleList, window.controls().backgroundButton})
            QVERIFY(control->isEnabled());
    }

    // While a long conversion runs, the controls that would start another one are held and the
    // status bar says why; afterwards each is as it was.
    void controlsHeldWhileBusy()
    {
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        // Every control that could start another conversion; each must be disabled while busy and
        // back to its earlier state afterwards.
        const QList<QWidget*> held{c.convertButton,    c.clearButton,   c.styleList,
                                   c.backgroundButton, c.slotButton(1), c.slotButton(2),
                                   c.slotButton(3),    c.slotButton(4), c.slotButton(5),
                                   c.slotButton(6),    c.presetsButton};
        // The enabled states are taken before anything else happens, so they can be compared with
        // the states after.
        QList<bool> before;
        for (QWidget* control : held)
            before << control->isEnabled();
        QVERIFY(activateWithPreview(window));
        c.convertButton->setFocus();
        QVERIFY(c.convertButton->hasFocus());

        // With a zero busy delay, the busy state and the snapshot below come without a wait.
        window.forTests().conversions().setBusyDelay(0);
        QList<bool> whileBusy;
        QString busyText;
        bool inputOpen = false;
        bool focusKept = false;
        // Takes the snapshot at the moment busyChanged reports true; the false report is ignored.
        connect(&window.forTests().conversions(), &ConversionController::busyChanged, this,
                [&](bool busy) {
                    if (!busy)
                        return;
                    for (QWidget* control : held)
                        whileBusy << control->isEnabled();
                    busyText = c.statusBar->busyText();
                    inputOpen = c.inputPane->isEnabled();
                    focusKept = window.hasFocus();
                });
        c.inputPane->setPlainText(largeInput());
        c.convertButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.forTests().isConverting(), 60000);

        QCOMPARE(whileBusy, QList<bool>(held.size(), false));
        // The busy text is the Chinese one, since no language is installed.
        QCOMPARE(busyText, QStringLiteral("正在转换…"));
        QVERIFY(inputOpen);
        QVERIFY(focusKept);
        QList<bool> after;
        for (QWidget* control : held)
            after << control->isEnabled();
        QCOMPARE(after, before);
        QVERIFY(c.statusBar->busyText().isEmpty());
        QVERIFY(c.convertButton->hasFocus());
        // No override cursor may be left behind after the conversion.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Closed while a conversion runs: the settings are saved and the window goes.
    void closingDuringAConversion()
    {
        m_folder->writeStore(kColourfulStore);
        // Held in a unique_ptr so the window can be destroyed before the store is read.
        auto window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Changes slot 1's colour, so the saved store shows whether settings were written at
        // close.
        window->forTests().setButtonColour(window->controls().slotButton(1), 0x123456);
        QString input;
        // Thirty copies, so the conversion is still running when the window closes.
        for (int i = 0; i < 30; ++i)
            input += largeInput();
        window->controls().inputPane->setPlainText(input);
        window->controls().convertButton->click();
        QVERIFY(window->forTests().isConverting());
        QVERIFY(window->close());
        window.reset();
        // The store must hold Color1 with the new colour written in decimal, followed by a
        // newline.
        QVERIFY(m_folder->readStore().contains("Color1=" + QByteArray::number(0x123456) + '\n'));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A pane in view still taking the last conversion's text takes the next one's instead.
    void convertingAgainWhileAPaneFills()
    {
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        // The BB Code tab is put in view before converting, so that pane fills slice by slice.
        c.outputTabs->setCurrentIndex(WindowControls::BbCodePage);
        c.inputPane->setPlainText(largeInput() + largeInput());
        c.convertButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.forTests().isConverting(), 60000);
        // Even after the conversion ends, the pane in view is still taking its text.
        QVERIFY(c.bbcodePane->isFilling());

        c.styleList->setCurrentIndex(4);
        emit c.styleList->activated(4);
        // Waits for both the second conversion and the pane's filling to finish.
        QTRY_VERIFY_WITH_TIMEOUT(!window.forTests().isConverting() && !c.bbcodePane->isFilling(),
                                 60000);
        const ConversionResult expected = convert(splitLines(c.inputPane->text().toStdU16String()),
                                                  4, window.forTests().swatch());
        QCOMPARE(c.bbcodePane->text(), QString::fromStdU16String(expected.bbCode));
        // toPlainText has \n where text() keeps \r\n, so the expected text is compared with its
        // pairs replaced.
        QCOMPARE(c.bbcodePane->toPlainText(),
                 QString::fromStdU16String(expected.bbCode)
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The counter equals the conversion's size in UTF-16 units, \r\n pairs included.
        QCOMPARE(c.statusBar->panelText(WindowControls::BbCodeCount),
                 QString::number(expected.bbCode.size()));
    }
};

RAINQUILL_APP_TEST_MAIN(TestLargeText)

#include "test_large_text.moc"
