#include "app/main_window.h"
#include "app_test_support.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/preview_page.h"

#include <QClipboard>
#include <QComboBox>
#include <QTabBar>

#include <optional>

using namespace rainquill;

namespace {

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
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString input = largeInput();
        window.inputPane->setPlainText(input);
        const ConversionResult expected =
            convert(splitLines(window.inputPane->text().toStdU16String()), 6, window.swatch());
        const QString bbCode = QString::fromStdU16String(expected.bbCode);
        const QString bbCodeHash = QString::fromStdU16String(expected.bbCodeHash);
        const QString html = QString::fromStdU16String(expected.htmlTag);

        window.convertButton->click();
        QVERIFY(window.isConverting()); // the window is free meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(!window.isConverting(), 60000);

        const QStringList counts{window.statusBar->panelText(3), window.statusBar->panelText(4),
                                 window.statusBar->panelText(6)};
        QCOMPARE(counts,
                 (QStringList{QString::number(bbCode.size()), QString::number(bbCodeHash.size()),
                              QString::number(html.size())}));
        QCOMPARE(window.bbcodePane->text(), bbCode);
        QCOMPARE(window.previewBodyText->text(), QString::fromStdString(expected.previewBody));
        for (TextPane* pane : {window.bbcodePane, window.bbcodeHashPane, window.htmlPane})
            QVERIFY(pane->isFilling()); // none of them shown yet
        QVERIFY(window.convertButton->isEnabled());

        // Copy as soon as the tab is shown, while the pane is still taking its text.
        window.outputTabs->setCurrentIndex(2);
        QVERIFY(window.bbcodeHashPane->isFilling());
        QVERIFY(window.bbcodeHashPane->isReadOnly());
        window.copyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), bbCodeHash);
        QCOMPARE(window.statusBar->panelText(4), QString::number(bbCodeHash.size()));

        QTRY_VERIFY_WITH_TIMEOUT(!window.bbcodeHashPane->isFilling(), 60000);
        QVERIFY(!window.bbcodeHashPane->isReadOnly());
        QCOMPARE(window.bbcodeHashPane->text(), bbCodeHash);
        QCOMPARE(window.bbcodeHashPane->textLength(), qint64(bbCodeHash.size()));
        window.copyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), bbCodeHash);
        QCOMPARE(window.bbcodeHashPane->textCursor().selectedText().size(),
                 bbCodeHash.size() - bbCodeHash.count(QStringLiteral("\r\n")));

        // Edited by hand once it is all there, as any pane.
        window.bbcodeHashPane->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.bbcodeHashPane, QStringLiteral("zz"));
        QCOMPARE(window.statusBar->panelText(4), QString::number(bbCodeHash.size() + 2));
        QVERIFY(window.bbcodePane->isFilling()); // still never shown
    }

    // Controls that would start another conversion meanwhile are held; a conversion asked for
    // while one runs follows it, with what was asked.
    void conversionAskedForMeanwhileFollows()
    {
        m_folder->writeStore(kColourfulStore);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.inputPane->setPlainText(largeInput() + largeInput() + largeInput());
        window.convertButton->click();
        QVERIFY(window.isConverting());

        window.styleList->setCurrentIndex(1);
        emit window.styleList->activated(1);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isConverting(), 60000);

        const ConversionResult expected =
            convert(splitLines(window.inputPane->text().toStdU16String()), 1, window.swatch());
        QCOMPARE(window.htmlPane->text(), QString::fromStdU16String(expected.htmlTag));
        // The page in view is the later conversion's too, not the one it replaced.
        QCOMPARE(window.previewView->lastPage(),
                 QByteArray::fromStdString(previewPageInBlocks(expected.previewBody, kWhite,
                                                               window.previewView->pageBlocks())));
        QVERIFY(window.statusBar->busyText().isEmpty());
        QList<int> enabled;
        for (int slot = 1; slot <= 6; ++slot) {
            if (window.slotButton(slot)->isEnabled())
                enabled << slot;
        }
        QCOMPARE(enabled, (QList<int>{1, 4}));
        for (QWidget* control :
             std::initializer_list<QWidget*>{window.convertButton, window.clearButton,
                                             window.styleList, window.backgroundButton})
            QVERIFY(control->isEnabled());
    }
};

RAINQUILL_APP_TEST_MAIN(TestLargeText)

#include "test_large_text.moc"
