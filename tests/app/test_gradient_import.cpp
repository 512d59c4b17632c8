#include "app/window/import_dialog.h"
#include "app/window/main_window.h"
#include "app/window/more_formats_panel.h"
#include "app/window/window_import.h"
#include "app/window/window_presets.h"
#include "app_test_support.h"
#include "markup/conversion.h"
#include "markup/lines.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using namespace rainquill;

namespace {

const QByteArray kColourfulStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                                   "Color4=65535\nColor5=16777215\nColor6=8388736\n"
                                   "SelectStyle=6\n";

// A text and the colour of each of its units, as "RRGGBB" (empty: none).
struct ColouredText
{
    QString text;
    QStringList colours;

    bool operator==(const ColouredText& other) const
    {
        return text == other.text && colours == other.colours;
    }
};

char* toString(const ColouredText& coloured)
{
    QStringList units;
    for (qsizetype i = 0; i < coloured.text.size(); ++i)
        units << QStringLiteral("%1:%2").arg(coloured.text.at(i)).arg(coloured.colours.value(i));
    return qstrdup(units.join(u' ').toUtf8().constData());
}

// Runs as "text=RRGGBB" (or bare "text" for none), lines joined by CR LF.
ColouredText runs(const QStringList& parts)
{
    ColouredText coloured;
    for (const QString& part : parts) {
        const qsizetype at = part.lastIndexOf(u'=');
        const QString text = at < 0 ? part : part.left(at);
        coloured.text += text;
        for (qsizetype i = 0; i < text.size(); ++i)
            coloured.colours << (at < 0 ? QString() : part.mid(at + 1));
    }
    return coloured;
}

// Reads BBCode as a forum does: [color=RRGGBB] opens a colour, [/color] closes it; a run may go on
// over a line break, which itself has no colour.
ColouredText readBbCode(const QString& bbCode)
{
    static const QRegularExpression tag(QStringLiteral("\\[color=([0-9A-F]{6})\\]|\\[/color\\]"));
    ColouredText read;
    QString colour;
    qsizetype from = 0;
    const auto take = [&](const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool lineBreak = text.at(i) == u'\r' || text.at(i) == u'\n';
            read.text += text.at(i);
            read.colours << (lineBreak ? QString() : colour);
        }
    };
    for (QRegularExpressionMatchIterator it = tag.globalMatch(bbCode); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        take(bbCode.mid(from, match.capturedStart() - from));
        colour = match.captured(1); // empty for a closing tag
        from = match.capturedEnd();
    }
    take(bbCode.mid(from));
    // Every line of the text ends in CR LF.
    if (read.text.endsWith(QLatin1String("\r\n"))) {
        read.text.chop(2);
        read.colours.removeLast();
        read.colours.removeLast();
    }
    return read;
}

QString panel(const MainWindow& window, int index)
{
    return window.controls().statusBar->panelText(index);
}

void chooseStyle(MainWindow& window, int index)
{
    window.controls().styleList->setCurrentIndex(index);
    emit window.controls().styleList->activated(index);
}

// What the outputs show: the BBCode text read back, and the preview's body.
struct Outputs
{
    QString bbCode;
    QString bbCodeHash;
    QString html;
    QString previewBody;

    bool operator==(const Outputs& other) const
    {
        return bbCode == other.bbCode && bbCodeHash == other.bbCodeHash && html == other.html &&
               previewBody == other.previewBody;
    }
};

Outputs outputs(MainWindow& window)
{
    const WindowControls& c = window.controls();
    return {c.bbcodePane->text(), c.bbcodeHashPane->text(), c.htmlPane->text(),
            window.forTests().previewBody()};
}

// Red to blue in eight even steps, which a ramp of two stops gives.
QString redToBlue()
{
    QString ramped;
    const int length = 8;
    for (int i = 0; i < length; ++i) {
        const int red = 255 - 255 * i / (length - 1);
        ramped += QStringLiteral("[color=%1]x[/color]")
                      .arg(QString::asprintf("%02X00%02X", red, 255 - red));
    }
    return ramped;
}

// A change of the window's colouring, as the user makes it.
using ColouringChange = std::function<void(MainWindow& window)>;

} // namespace

Q_DECLARE_METATYPE(ColouredText)
Q_DECLARE_METATYPE(ColouringChange)

class TestGradientImport : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    static void settle(MainWindow& window)
    {
        QTRY_VERIFY(!window.forTests().isConverting() &&
                    !window.forTests().moreFormatConversions().isConverting() &&
                    !window.gradientImport().isReadingPaste());
    }

    // Opens "导入渐变文字…" from the input's context menu and types the text into its box.
    static ImportDialog* dialogWith(MainWindow& window, const QString& text)
    {
        window.gradientImport().importAction()->trigger();
        ImportDialog* dialog = window.gradientImport().dialog();
        if (!dialog || !dialog->isVisible())
            return nullptr;
        dialog->textBox()->setPlainText(text);
        return dialog;
    }

    // Pastes the text into the input as Ctrl+V does.
    static void paste(MainWindow& window, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        window.controls().inputPane->paste();
    }

private slots:
    void init() { m_folder.emplace(); }
    void cleanup() { closeWindow(); }

    // The action is in the input's context menu and in the presets menu.
    void importOfferedInBothMenus()
    {
        MainWindow& window = open(kColourfulStore);
        QAction* action = window.gradientImport().importAction();
        QCOMPARE(action->text(), QStringLiteral("导入渐变文字…"));
        QVERIFY(window.presets().menu()->actions().contains(action));

        TextPane* input = window.controls().inputPane;
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5),
                                input->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(input->viewport(), &press);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = input->findChild<QMenu*>()) != nullptr);
        QVERIFY(menu->actions().contains(action));
        menu->close();
    }

    void importThroughTheDialog_data()
    {
        QTest::addColumn<QString>("gradient");
        QTest::addColumn<ColouredText>("expected");
        QTest::addColumn<QString>("findings");
        QTest::newRow("html5 span, two lines, white space uncoloured")
            << QStringLiteral(
                   "<span style=\"color:#FF0000\">Re</span><span style=\"color:#00FF00\">"
                   "d</span> x<br><span style=\"color:#123456\">new</span>")
            << runs({"Re=FF0000", "d=00FF00", " x", "\r\n", "new=123456"})
            << QStringLiteral("格式：HTML5 span 标签");
        QTest::newRow("minimessage")
            << QStringLiteral("<#ff0000>ab</#ff0000><#0000ff>c") << runs({"ab=FF0000", "c=0000FF"})
            << QStringLiteral("格式：MiniMessage <#rrggbb>");
        QTest::newRow("bbcode cut short: what stands before the cut")
            << QStringLiteral("[color=FF0000]a[/color][color=00FF") << runs({"a=FF0000"})
            << QStringLiteral("格式：BBCode [color=RRGGBB]\n在第 1 行第 24 列停止读取（");
    }

    // The input takes the plain text, and every output the decoded colours, at once.
    void importThroughTheDialog()
    {
        QFETCH(QString, gradient);
        QFETCH(ColouredText, expected);
        QFETCH(QString, findings);
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        c.inputPane->setPlainText(QStringLiteral("before"));
        settle(window);

        ImportDialog* dialog = dialogWith(window, gradient);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        // What the engine says of a cut between the parentheses.
        const QString found = dialog->findingsLine()->text();
        QVERIFY2(found.startsWith(findings), qPrintable(found));
        QCOMPARE(found.endsWith(QStringLiteral("），只导入之前的部分。")),
                 findings.contains(u'\n'));
        dialog->importButton()->click();

        QCOMPARE(c.inputPane->text(), expected.text);
        settle(window);
        QCOMPARE(readBbCode(c.bbcodePane->text()), expected);
        QCOMPARE(panel(window, WindowControls::InputCount), QString::number(expected.text.size()));
        // The other outputs in the same colours: each of the hex codes in the preview too.
        for (const QString& colour : expected.colours) {
            if (!colour.isEmpty()) {
                QVERIFY(c.bbcodeHashPane->text().contains(QStringLiteral("[color=#") + colour));
                QVERIFY(c.htmlPane->text().contains(QStringLiteral("<font color=#") + colour));
                QVERIFY(window.forTests().previewBody().contains(QStringLiteral("<font color=#") +
                                                                 colour));
            }
        }
        QVERIFY(c.statusBar->noteText().contains(findings.section(u'\n', 0, 0).mid(3)));
    }

    // Undo takes the text and the outputs back in one step, redo imports again; a change of the
    // style gives the style's colours, and undoing it the imported ones.
    void undoAndRedoTakeTheImportInOneStep()
    {
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        c.inputPane->setPlainText(QStringLiteral("typed"));
        c.convertButton->click();
        settle(window);
        const Outputs before = outputs(window);
        const int changes = window.history().stack().count();

        ImportDialog* dialog = dialogWith(
            window, QStringLiteral("[color=#FF0000]ab[/color]\n[color=#0000FF]cd[/color]"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        dialog->importButton()->click();
        settle(window);
        const ColouredText imported = runs({"ab=FF0000", "\r\n", "cd=0000FF"});
        QCOMPARE(readBbCode(c.bbcodePane->text()), imported);
        const Outputs importedOutputs = outputs(window);
        QCOMPARE(window.history().stack().count(), changes + 1);
        QCOMPARE(window.history().undoAction()->text(), QStringLiteral("撤销导入渐变文字"));

        // Ctrl+Z in the input, which has no typing of its own since.
        QTest::keyClick(c.inputPane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.inputPane->text(), QStringLiteral("typed"));
        settle(window);
        QCOMPARE(outputs(window), before);

        QTest::keyClick(c.inputPane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(c.inputPane->text(), imported.text);
        settle(window);
        QCOMPARE(outputs(window), importedOutputs);

        chooseStyle(window, 2);
        settle(window);
        const ConversionResult styled =
            convert(splitLines(imported.text.toStdU16String()), 2, window.forTests().swatch());
        QCOMPARE(c.bbcodePane->text(), QString::fromStdU16String(styled.bbCode));
        window.history().undo();
        settle(window);
        QCOMPARE(outputs(window), importedOutputs);

        // So does a change of the text.
        c.inputPane->setPlainText(imported.text + QStringLiteral("e"));
        c.convertButton->click();
        settle(window);
        QVERIFY(!c.bbcodePane->text().contains(QStringLiteral("[color=FF0000]ab")));
    }

    // Any change of the colouring ends the imported colours: the three panes, the preview and the
    // fifth tab all take the colouring shown; the background alone keeps them.
    void colouringChangeEndsTheImport_data()
    {
        QTest::addColumn<QString>("gradient");
        QTest::addColumn<ColouringChange>("change");
        QTest::addColumn<bool>("ends");
        // Black and white by turns: no ramp of 16 stops follows 40 changes, the style stays that
        // of the slot colours.
        QString zebra;
        for (int i = 0; i < 80; ++i)
            zebra += QStringLiteral("[color=%1]x[/color]")
                         .arg(i % 2 ? QStringLiteral("FFFFFF") : QStringLiteral("000000"));
        const QString ramped = redToBlue();
        QTest::newRow("ramp stop moved") << ramped << ColouringChange([](MainWindow& w) {
            w.controls().rampEditor->moveStop(0, 20);
        }) << true;
        QTest::newRow("ramp reversed") << ramped << ColouringChange([](MainWindow& w) {
            w.controls().rampReverseButton->click();
        }) << true;
        QTest::newRow("ramp colours at random") << ramped << ColouringChange([](MainWindow& w) {
            w.controls().rampRandomButton->click();
        }) << true;
        QTest::newRow("ramp down the lines")
            << ramped
            << ColouringChange([](MainWindow& w) { w.controls().rampDownButton->click(); }) << true;
        QTest::newRow("mixing") << ramped << ColouringChange([](MainWindow& w) {
            w.presets().setMixing(Mixing::Oklab);
        }) << true;
        QTest::newRow("style") << ramped
                               << ColouringChange([](MainWindow& w) { chooseStyle(w, 2); }) << true;
        QTest::newRow("slot colours")
            << zebra << ColouringChange([](MainWindow& w) { w.presets().reverseColours(); })
            << true;
        QTest::newRow("background") << ramped << ColouringChange([](MainWindow& w) {
            w.forTests().setButtonColour(w.controls().backgroundButton, 0x101010);
            w.controls().convertButton->click();
        }) << false;
    }

    void colouringChangeEndsTheImport()
    {
        QFETCH(QString, gradient);
        QFETCH(ColouringChange, change);
        QFETCH(bool, ends);
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        MoreFormatsPanel* panel = window.moreFormatsPanel();
        panel->targetList->setCurrentIndex(panel->targetList->findData(QStringLiteral("span")));
        ImportDialog* dialog = dialogWith(window, gradient);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        dialog->importButton()->click();
        settle(window);
        QCOMPARE(c.styleList->currentIndex() == kRampStyle, gradient == redToBlue());
        const QString text = c.inputPane->text();
        const Outputs imported = outputs(window);
        const QString importedTab =
            window.forTests().moreFormatConversions().lastResult().text.toQString();

        change(window);
        settle(window);

        if (!ends) {
            QCOMPARE(c.bbcodePane->text(), imported.bbCode);
            QCOMPARE(window.forTests().moreFormatConversions().lastResult().text.toQString(),
                     importedTab);
            return;
        }
        // The colouring shown, as the engine gives it for the text.
        const int style = c.styleList->currentIndex();
        const Raster& swatch = window.forTests().swatch();
        const ConversionResult shown = convert(splitLines(text.toStdU16String()), style, swatch);
        QCOMPARE(c.bbcodePane->text(), QString::fromStdU16String(shown.bbCode));
        QCOMPARE(c.htmlPane->text(), QString::fromStdU16String(shown.htmlTag));
        QVERIFY(window.forTests().previewBody() != imported.previewBody);
        const MoreFormatsTarget span = ResolveMoreFormats(panel->choices());
        QCOMPARE(window.forTests().moreFormatConversions().lastResult().text.toQString(),
                 ConvertForMoreFormats(text, style, swatch, *span.target, span.options)
                     .text.toQString());
        // Undone, the colouring is the imported one again, and so are the outputs.
        window.history().undo();
        settle(window);
        QCOMPARE(outputs(window), imported);
    }

    // Text that is no gradient text, or a file that cannot be read, is said so in the dialog,
    // which keeps what it has; the window is left as it was.
    void badImportChangesNothing()
    {
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        c.inputPane->setPlainText(QStringLiteral("kept"));
        c.convertButton->click();
        settle(window);
        const Outputs before = outputs(window);
        const int changes = window.history().stack().count();

        ImportDialog* dialog = dialogWith(window, QStringLiteral("plain words [b]only[/b]"));
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->findingsLine()->text(),
                     QStringLiteral("没有找到颜色代码：这段文字不是渐变文字。"));
        QVERIFY(!dialog->importButton()->isEnabled());
        dialog->importButton()->click(); // disabled: nothing happens
        QVERIFY(dialog->isVisible());
        // What look like codes colour too little of it: said so, not "no colour codes".
        dialog->textBox()->setPlainText(QStringLiteral("Q&A with R&D, see &amp; 3&4"));
        QTRY_VERIFY(dialog->findingsLine()->text().startsWith(
            QStringLiteral("这段文字不是渐变文字：像颜色代码的字符")));
        QVERIFY(!dialog->importButton()->isEnabled());
        dialog->textBox()->setPlainText(QStringLiteral("plain words [b]only[/b]"));

        QTemporaryDir dir;
        dialog->openFile(dir.filePath(QStringLiteral("missing.txt")));
        QVERIFY(dialog->findingsLine()->text().contains(QStringLiteral("missing.txt")));
        QCOMPARE(dialog->textBox()->toPlainText(), QStringLiteral("plain words [b]only[/b]"));
        dialog->reject();

        settle(window);
        QCOMPARE(c.inputPane->text(), QStringLiteral("kept"));
        QCOMPARE(outputs(window), before);
        QCOMPARE(window.history().stack().count(), changes);
    }

    // A file opened in the dialog is read as the box's text.
    void importFromAFile()
    {
        MainWindow& window = open(kColourfulStore);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("gradient.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[color=00FF00]\xe6\xb8\x90[/color]");
        file.close();
        window.gradientImport().importAction()->trigger();
        ImportDialog* dialog = window.gradientImport().dialog();
        QVERIFY(dialog);
        dialog->openFile(file.fileName());
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        dialog->importButton()->click();
        settle(window);
        QCOMPARE(readBbCode(window.controls().bbcodePane->text()),
                 runs({QStringLiteral("渐=00FF00")}));
    }

    void pasteOffer_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<ColouredText>("imported");
        QTest::newRow("gradient text into an empty input")
            << QString()
            << QStringLiteral("<font color=#ABCDEF>hi</font><font color=#010203>!</font>") << true
            << runs({"hi=ABCDEF", "!=010203"});
        QTest::newRow("gradient text after words, which stay uncoloured")
            << QStringLiteral("say ") << QStringLiteral("&x&a&b&c&d&e&fhi") << true
            << runs({"say ", "hi=ABCDEF"});
        QTest::newRow("plain text")
            << QString() << QStringLiteral("just [words] <here>") << false << ColouredText();
        QTest::newRow("plain text with what look like codes")
            << QString() << QStringLiteral("Q&A with R&D, see &amp; 3&4") << false
            << ColouredText();
        QTest::newRow("plain text after gradient text, offered before")
            << QStringLiteral("[color=#FF0000]a[/color]") << QStringLiteral(" more") << false
            << ColouredText();
    }

    // A paste that is gradient text is offered for import in the status bar; taking the offer
    // imports the input's text, ignoring it leaves the paste as pasted.
    void pasteOffer()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(bool, offered);
        QFETCH(ColouredText, imported);
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        c.inputPane->setPlainText(before);
        c.inputPane->moveCursor(QTextCursor::End);

        paste(window, pasted);
        QVERIFY(window.gradientImport().isReadingPaste()); // beside the window, not in it
        settle(window);
        QCOMPARE(c.inputPane->text(), before + pasted);
        if (!offered) {
            QVERIFY(c.statusBar->offerText().isEmpty());
            return;
        }
        QVERIFY(c.statusBar->offerText().startsWith(QStringLiteral("粘贴的是渐变文字")));
        QVERIFY(c.statusBar->offerButton()->isVisible());
        const int changes = window.history().stack().count();
        // Taken from the keyboard: Tab from the input reaches the offer, and the focus comes back.
        QVERIFY(activateWithPreview(window));
        c.inputPane->setFocus();
        QWidget* input = QApplication::focusWidget();
        QTest::keyClick(input, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.statusBar->offerButton());
        QTest::keyClick(c.statusBar->offerButton(), Qt::Key_Space);
        QVERIFY(c.statusBar->offerText().isEmpty());
        QCOMPARE(QApplication::focusWidget(), input);
        QCOMPARE(c.inputPane->text(), imported.text);
        settle(window);
        QCOMPARE(readBbCode(c.bbcodePane->text()), imported);

        window.history().undo();
        QCOMPARE(c.inputPane->text(), before + pasted);
        QCOMPARE(window.history().stack().count(), changes + 1);
    }

    // Typing after the paste takes the offer away, and the paste stays as pasted.
    void offerGoesWithTheNextChange()
    {
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        paste(window, QStringLiteral("[color=#FF0000]a[/color]"));
        settle(window);
        QVERIFY(!c.statusBar->offerText().isEmpty());
        QTest::keyClicks(c.inputPane, QStringLiteral("x"));
        QVERIFY(c.statusBar->offerText().isEmpty());
        QCOMPARE(c.inputPane->text(), QStringLiteral("[color=#FF0000]a[/color]x"));
    }

    // Colours that a ramp gives go to the window's ramp; the outputs keep the decoded colours
    // meanwhile. Colours no ramp of 16 stops gives go nowhere.
    void rampFitsWhenItCan()
    {
        MainWindow& window = open(kColourfulStore);
        QSignalSpy fits(&window, &MainWindow::importedRampFits);
        // Red to blue in even steps: two stops give it.
        QString ramped;
        QStringList runsOfIt;
        const int length = 8;
        for (int i = 0; i < length; ++i) {
            const int red = 255 - 255 * i / (length - 1);
            const QString colour = QString::asprintf("%02X00%02X", red, 255 - red);
            ramped += QStringLiteral("[color=%1]x[/color]").arg(colour);
            runsOfIt << QStringLiteral("x=") + colour;
        }
        ImportDialog* dialog = dialogWith(window, ramped);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        dialog->importButton()->click();
        QCOMPARE(fits.count(), 1);
        const ColourRamp ramp = fits.at(0).at(0).value<ColourRamp>();
        QVERIFY(ramp.stops.size() >= 2 && ramp.stops.size() <= 16);
        // Red first; colours are in COLORREF order, red in the low byte.
        QVERIFY((ramp.stops.front().colour & 0xFF) > 0xF0);
        QVERIFY((ramp.stops.back().colour >> 16) > 0xF0);
        settle(window);
        QCOMPARE(readBbCode(window.controls().bbcodePane->text()), runs(runsOfIt));
        // The ramp is the style now, in the editor; one undo takes it back with the text.
        QCOMPARE(window.controls().styleList->currentIndex(), kRampStyle);
        QCOMPARE(window.colourState().ramp.stops, ramp.stops);
        window.history().undoAction()->trigger();
        QVERIFY(window.controls().styleList->currentIndex() != kRampStyle);
        QVERIFY(window.controls().inputPane->text().isEmpty());
        window.history().redoAction()->trigger();
        QCOMPARE(window.controls().styleList->currentIndex(), kRampStyle);

        // Every other character black and white: no ramp of 16 stops follows 40 changes.
        QString zebra;
        for (int i = 0; i < 80; ++i)
            zebra += QStringLiteral("[color=%1]x[/color]")
                         .arg(i % 2 ? QStringLiteral("FFFFFF") : QStringLiteral("000000"));
        dialog = dialogWith(window, zebra);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        dialog->importButton()->click();
        QCOMPARE(fits.count(), 1);
        settle(window);
        QCOMPARE(readBbCode(window.controls().bbcodePane->text()).colours.mid(0, 2),
                 QStringList({"000000", "FFFFFF"}));
    }

    // The window keeps its OKLab mixing on import, and the ramp it takes is the one fitted for
    // OKLab: its swatch gives the decoded colours back within 3 units where the characters take
    // them (two stops would mix red into blue far from the channel-wise colours).
    void rampFittedForTheWindowsMixing()
    {
        MainWindow& window = open(kColourfulStore + "Mixing=oklab\n");
        QSignalSpy fits(&window, &MainWindow::importedRampFits);
        const int length = 8;
        QString ramped;
        std::vector<Colour> decoded;
        for (int i = 0; i < length; ++i) {
            const int red = 255 - 255 * i / (length - 1);
            decoded.push_back(rgb(red, 0, 255 - red));
            ramped += QString::asprintf("[color=%02X00%02X]x[/color]", red, 255 - red);
        }
        ImportDialog* dialog = dialogWith(window, ramped);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        dialog->importButton()->click();
        QCOMPARE(fits.count(), 1);
        QCOMPARE(window.colourState().mixing, Mixing::Oklab);
        QVERIFY(fits.at(0).at(0).value<ColourRamp>().stops.size() > 2);
        const Raster& swatch = window.forTests().swatch();
        for (int i = 0; i < length; ++i) {
            const int x = i == 0            ? 0
                          : i == length - 1 ? kSwatchSide - 1
                                            : kSwatchSide * (i + 1) / length;
            const Colour painted = swatch.pixel(x, 0);
            for (const auto channel : {redOf, greenOf, blueOf})
                QVERIFY2(std::abs(channel(painted) - channel(decoded[std::size_t(i)])) <= 3,
                         qPrintable(QStringLiteral("character %1").arg(i)));
        }
    }

    // The fifth tab writes the decoded colours too, measured against its budget.
    void fifthTabTakesTheDecodedColours()
    {
        MainWindow& window = open(kColourfulStore);
        MoreFormatsPanel* panel = window.moreFormatsPanel();
        panel->targetList->setCurrentIndex(panel->targetList->findData(QStringLiteral("span")));
        ImportDialog* dialog =
            dialogWith(window, QStringLiteral("[color=#FF0000]ab[/color][color=#00FF00]c[/color]"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->importButton()->isEnabled());
        dialog->importButton()->click();
        settle(window);
        QCOMPARE(window.forTests().moreFormatConversions().lastResult().text.toQString(),
                 QStringLiteral("<span style=\"color:#FF0000\">ab</span>"
                                "<span style=\"color:#00FF00\">c</span><br>\r\n"));

        panel->maxLengthBox->setValue(20);
        settle(window);
        QVERIFY(window.forTests().moreFormatConversions().lastResult().text.isEmpty());
        QVERIFY(!window.forTests().moreFormatConversions().lastResult().fit.fits);
    }
};

RAINQUILL_APP_TEST_MAIN(TestGradientImport)

#include "test_gradient_import.moc"
