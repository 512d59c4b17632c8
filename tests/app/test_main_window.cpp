#include "about/about_form.h"
#include "app/rainquill_form.h"
#include "app_test_support.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"

#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <optional>

using namespace rainquill;

namespace {

// Slot colours that give every style a visible gradient.
const QByteArray kColourfulStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                                   "Color4=65535\nColor5=16777215\nColor6=8388736\n"
                                   "SelectStyle=6\n";

QString panel(const TRainquillForm& form, int index)
{
    return form.StatusBar1->panelText(index);
}

Colour slotColour(const TBitBtn* button)
{
    return button->glyph().pixel(5, 5);
}

QList<int> enabledSlots(const TRainquillForm& form)
{
    QList<int> enabled;
    for (int slot = 1; slot <= 6; ++slot) {
        if (form.slotButton(slot)->isEnabled())
            enabled << slot;
    }
    return enabled;
}

void chooseStyle(TRainquillForm& form, int index)
{
    // As the user picks it from the list.
    form.ComboBox1->setCurrentIndex(index);
    emit form.ComboBox1->activated(index);
}

ConversionResult engineResult(const TRainquillForm& form, const QString& input)
{
    return convert(splitLines(input.toStdU16String()), form.ComboBox1->currentIndex(),
                   form.swatch());
}

// Clicks the colour button and answers the chooser it opens: `answer`, or Cancel when invalid.
// Returns the colour the chooser opened on.
QColor clickAndAnswer(TRainquillForm& form, TBitBtn* button, const QColor& answer)
{
    QColor openedOn;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QColorDialog* chooser = form.ColorDialog1;
        if (!chooser->isVisible())
            return;
        poll.stop();
        openedOn = chooser->currentColor();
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

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::optional<SettingsFolder> m_folder;
    std::unique_ptr<TRainquillForm> m_form;

    TRainquillForm& open(const QByteArray& store = QByteArray())
    {
        if (!store.isNull())
            m_folder->writeStore(store);
        m_form = std::make_unique<TRainquillForm>();
        m_form->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_form.get());
        return *m_form;
    }

private slots:
    void init() { m_folder.emplace(); }
    void cleanup() { m_form.reset(); }

    void firstStart()
    {
        TRainquillForm& form = open();

        QCOMPARE(m_folder->readStore(), SettingsFolder::store());
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("基本型一"));
        QCOMPARE(enabledSlots(form), (QList<int>{1, 3}));
        for (int slot = 1; slot <= 6; ++slot) {
            const TBitBtn* button = form.slotButton(slot);
            QCOMPARE(slotColour(button), kBlack);
            QCOMPARE(button->glyph().pixel(0, 0), kWhite); // a black slot stays visible
        }
        QCOMPARE(form.swatch(), Raster(kSwatchSide, kSwatchSide, kBlack));
        QCOMPARE(slotColour(form.BitBtn7), kWhite);
        for (int counter : {1, 3, 4, 6})
            QCOMPARE(panel(form, counter), QStringLiteral("0"));
        QVERIFY(!form.BitBtn12->isEnabled());
        QCOMPARE(form.TabSet1->currentIndex(), 0);
        QCOMPARE(form.Notebook1->currentIndex(), 0);
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Brindlebox-专业版V1.1  简体版")));
        for (const char* name :
             {"Panel1",       "Panel2",     "Panel3",    "Panel4",   "Panel5",         "Panel6",
              "Image1",       "ComboBox1",  "BitBtn7",   "BitBtn11", "BitBtn12",       "BitBtn13",
              "SpeedButton2", "StatusBar1", "Notebook1", "TabSet1",  "CppWebBrowser1", "Memo3",
              "TntMemo1",     "TntMemo2",   "TntMemo3",  "TntMemo4", "ColorDialog1"})
            QVERIFY2(form.findChild<QObject*>(QLatin1String(name)), name);
    }

    void storedSettingsComeBack_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("enabled");
        QTest::addColumn<Colour>("slot1");
        QTest::newRow("six colours")
            << kColourfulStore << 6 << QList<int>{1, 2, 3, 4, 5, 6} << Colour(255);
        QTest::newRow("style past the list")
            << SettingsFolder::store("SelectStyle=7") << -1 << QList<int>{} << kBlack;
        QTest::newRow("no style") << SettingsFolder::store("SelectStyle=-1") << -1 << QList<int>{}
                                  << kBlack;
        // Bits above the 24th have no place in a colour; the colour is what is left.
        QTest::newRow("colour with a top byte")
            << SettingsFolder::store("Color1=16777471") << 0 << QList<int>{1, 3} << Colour(255);
    }

    void storedSettingsComeBack()
    {
        QFETCH(QByteArray, store);
        QFETCH(int, style);
        QFETCH(QList<int>, enabled);
        QFETCH(Colour, slot1);
        TRainquillForm& form = open(store);

        QCOMPARE(form.ComboBox1->currentIndex(), style);
        QCOMPARE(enabledSlots(form), enabled);
        QCOMPARE(slotColour(form.BitBtn1), slot1);
        SlotColours colours{};
        for (int slot = 1; slot <= 6; ++slot)
            colours[std::size_t(slot - 1)] = slotColour(form.slotButton(slot));
        Raster expected(kSwatchSide, kSwatchSide, kBlack);
        if (style >= 0)
            PreviewCurrentStyle(style, expected, colours);
        QCOMPARE(form.swatch(), expected);
        const QImage shown = form.Image1->pixmap().toImage();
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
        TRainquillForm& form = open(kColourfulStore);
        form.TntMemo1->setPlainText(QStringLiteral("ab\ncd"));

        chooseStyle(form, style);

        QCOMPARE(form.ComboBox1->currentText(), QString::fromUtf8(QTest::currentDataTag()));
        QCOMPARE(enabledSlots(form), enabled);
        // Repainted and converted with the new style.
        QCOMPARE(form.TntMemo2->text(),
                 QString::fromStdU16String(engineResult(form, QStringLiteral("ab\ncd")).bbCode));
        Raster expected(kSwatchSide, kSwatchSide);
        PreviewCurrentStyle(style, expected, {255, 65280, 16711680, 65535, 16777215, 8388736});
        QCOMPARE(form.swatch(), expected);
    }

    void unusedSlotsKeepTheirColours()
    {
        TRainquillForm& form = open(kColourfulStore);
        const Raster sixColours = form.swatch();

        chooseStyle(form, 0);
        QVERIFY(form.swatch() != sixColours);
        QCOMPARE(slotColour(form.BitBtn5), kWhite);
        chooseStyle(form, 6);

        QCOMPARE(form.swatch(), sixColours);
    }

    void colourChosenForASlot_data()
    {
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<Colour>("frame");
        QTest::newRow("blue") << QColor(0, 0, 255) << kBlack;
        QTest::newRow("black") << QColor(0, 0, 0) << kWhite;
    }

    void colourChosenForASlot()
    {
        QFETCH(QColor, chosen);
        QFETCH(Colour, frame);
        TRainquillForm& form = open(kColourfulStore);
        chooseStyle(form, 0);
        form.TntMemo1->setPlainText(QStringLiteral("abc"));

        const QColor openedOn = clickAndAnswer(form, form.BitBtn3, chosen);

        QCOMPARE(openedOn, QColor(0, 0, 255)); // slot 3 was stored as 16711680
        QCOMPARE(slotColour(form.BitBtn3), FromQColor(chosen));
        QCOMPARE(form.BitBtn3->glyph().pixel(1, 1), FromQColor(chosen));
        QCOMPARE(form.BitBtn3->glyph().pixel(0, 0), frame);
        Raster expected(kSwatchSide, kSwatchSide);
        PreviewStyle1(expected, {255, 0, FromQColor(chosen), 0, 0, 0});
        QCOMPARE(form.swatch(), expected);
        QCOMPARE(form.TntMemo4->text(),
                 QString::fromStdU16String(engineResult(form, QStringLiteral("abc")).htmlTag));
    }

    void cancelledChooserChangesNothing()
    {
        TRainquillForm& form = open(kColourfulStore);
        const Raster before = form.swatch();
        form.TntMemo1->setPlainText(QStringLiteral("typed, not converted"));

        const QColor openedOn = clickAndAnswer(form, form.BitBtn2, QColor());

        QCOMPARE(openedOn, QColor(0, 255, 0));
        QCOMPARE(slotColour(form.BitBtn2), Colour(65280));
        QCOMPARE(form.swatch(), before);
        QVERIFY(form.TntMemo2->text().isEmpty()); // no conversion ran
    }

    void backgroundChosenReconvertsWithTheNewBackground()
    {
        TRainquillForm& form = open(kColourfulStore);
        form.TntMemo1->setPlainText(QStringLiteral("abc"));
        form.BitBtn11->click();
        const QString markup = form.TntMemo3->text();
        const Raster swatch = form.swatch();

        const QColor openedOn = clickAndAnswer(form, form.BitBtn7, QColor(0, 0, 128));

        QCOMPARE(openedOn, QColor(Qt::white));
        QCOMPARE(slotColour(form.BitBtn7), Colour(0x800000));
        QCOMPARE(form.swatch(), swatch);
        QCOMPARE(form.TntMemo3->text(), markup);
        QVERIFY(form.CppWebBrowser1->lastPage().startsWith("<body bgcolor=000080>"));
    }

    void conversionMatchesTheEngine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("style");
        QTest::newRow("empty") << QString() << 6;
        QTest::newRow("two lines") << QStringLiteral("Hello,\nworld") << 6;
        QTest::newRow("per line") << QStringLiteral("one\ntwo\nthree") << 1;
        QTest::newRow("blank lines") << QStringLiteral("  \n\n\t\t\nx") << 5;
        QTest::newRow("trailing break") << QStringLiteral("ab\n") << 0;
        // Not blank: no-break spaces must reach the converter as they are.
        QTest::newRow("no-break spaces") << QStringLiteral("\u00a0\u00a0") << 0;
        QTest::newRow("ideographic spaces") << QStringLiteral("\u3000\u3000") << 4;
        QTest::newRow("markup characters") << QStringLiteral("a<b&c</body>") << 6;
        QTest::newRow("emoji") << QStringLiteral("x\U0001F600y") << 6;
    }

    void conversionMatchesTheEngine()
    {
        QFETCH(QString, input);
        QFETCH(int, style);
        TRainquillForm& form = open(kColourfulStore);
        chooseStyle(form, style);
        form.TntMemo1->setPlainText(input);

        form.BitBtn11->click();

        const ConversionResult expected = engineResult(form, input);
        QCOMPARE(form.TntMemo2->text(), QString::fromStdU16String(expected.bbCode));
        QCOMPARE(form.TntMemo3->text(), QString::fromStdU16String(expected.bbCodeHash));
        QCOMPARE(form.TntMemo4->text(), QString::fromStdU16String(expected.htmlTag));
        QCOMPARE(form.Memo3->toPlainText().replace(u'\n', QStringLiteral("\r\n")),
                 QString::fromStdString(expected.previewBody));
        QCOMPARE(panel(form, 3), QString::number(expected.bbCode.size()));
        QCOMPARE(panel(form, 6), QString::number(expected.htmlTag.size()));
        // The conversion switches no tab and enables nothing.
        QCOMPARE(form.TabSet1->currentIndex(), 0);
        QVERIFY(!form.BitBtn12->isEnabled());
    }

    void counters_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("counts"); // input, BB Code, BB Code(#), HTML Tag
        QTest::newRow("a") << QStringLiteral("a") << QStringList{"1", "25", "26", "34"};
        QTest::newRow("two lines, one run")
            << QStringLiteral("a\nb") << QStringList{"4", "28", "29", "41"};
        QTest::newRow("line break alone")
            << QStringLiteral("\n") << QStringList{"2", "2", "2", "6"};
        QTest::newRow("emoji") << QStringLiteral("\U0001F600")
                               << QStringList{"2", "26", "27", "35"};
    }

    void counters()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, counts);
        TRainquillForm& form = open();
        form.TntMemo1->setPlainText(input);
        QCOMPARE(panel(form, 1), counts[0]);

        form.BitBtn11->click();

        const QStringList shown{panel(form, 1), panel(form, 3), panel(form, 4), panel(form, 6)};
        QCOMPARE(shown, counts);
    }

    void typingUpdatesTheCounters()
    {
        TRainquillForm& form = open();
        form.TntMemo1->setFocus();
        QTest::keyClicks(form.TntMemo1, QStringLiteral("ab"));
        QTest::keyClick(form.TntMemo1, Qt::Key_Return);
        QTest::keyClick(form.TntMemo1, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(form.TntMemo1, QStringLiteral("c"));
        QCOMPARE(panel(form, 1), QStringLiteral("7")); // a b CR LF CR LF c
        QCOMPARE(form.TntMemo1->text(), QStringLiteral("ab\r\n\r\nc"));

        form.BitBtn11->click();
        QTest::keyClicks(form.TntMemo2, QStringLiteral("zz"));
        QCOMPARE(panel(form, 3), QString::number(form.TntMemo2->text().size()));
        QCOMPARE(panel(form, 4), QString::number(form.TntMemo3->text().size()));
    }

    void tabsSwitchPagesAndCopyAvailability()
    {
        TRainquillForm& form = open();
        QSignalSpy pages(form.Notebook1, &QStackedWidget::currentChanged);
        for (int tab : {1, 2, 3, 0, 2}) {
            form.TabSet1->setCurrentIndex(tab);
            QCOMPARE(form.Notebook1->currentIndex(), tab);
            QCOMPARE(form.BitBtn12->isEnabled(), tab != 0);
        }
        QCOMPARE(form.Notebook1->currentWidget()->objectName(), QStringLiteral("222"));
        // Clicking the tab already selected changes nothing.
        form.TabSet1->setCurrentIndex(2);
        QCOMPARE(pages.size(), 5);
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
        TRainquillForm& form = open(kColourfulStore);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QString input = QStringLiteral("a\u00a0b\n\nline <two>");
        form.TntMemo1->setPlainText(input);
        form.BitBtn11->click();
        form.TabSet1->setCurrentIndex(tab);

        form.BitBtn12->click();

        const ConversionResult expected = engineResult(form, input);
        const std::u16string* texts[] = {nullptr, &expected.bbCode, &expected.bbCodeHash,
                                         &expected.htmlTag};
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdU16String(*texts[tab]));
        TTntMemo* pane =
            qobject_cast<TTntMemo*>(form.Notebook1->currentWidget()->findChild<TTntMemo*>());
        QCOMPARE(QApplication::focusWidget(), pane);
        QCOMPARE(pane->textCursor().selectionStart(), 0);
        QCOMPARE(pane->textCursor().selectionEnd(), pane->document()->characterCount() - 1);
    }

    void copyTakesTheEditedTextAndLeavesAnEmptyPaneAlone()
    {
        TRainquillForm& form = open();
        form.TabSet1->setCurrentIndex(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        form.BitBtn12->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        form.TntMemo2->setPlainText(QStringLiteral("edited\nby hand"));
        form.BitBtn12->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("edited\r\nby hand"));
    }

    void clearEmptiesInputAndOutputs()
    {
        TRainquillForm& form = open(kColourfulStore);
        form.TntMemo1->setPlainText(QStringLiteral("one\ntwo\nthree"));
        form.BitBtn11->click();
        form.TabSet1->setCurrentIndex(2);
        const Raster swatch = form.swatch();

        form.BitBtn13->click();

        QVERIFY(form.TntMemo1->text().isEmpty());
        for (TTntMemo* pane : {form.TntMemo2, form.TntMemo3, form.TntMemo4})
            QVERIFY(pane->text().isEmpty());
        QVERIFY(form.Memo3->toPlainText().isEmpty());
        for (int counter : {1, 3, 4, 6})
            QCOMPARE(panel(form, counter), QStringLiteral("0"));
        QCOMPARE(form.TabSet1->currentIndex(), 2);
        QVERIFY(form.BitBtn12->isEnabled());
        QCOMPARE(form.ComboBox1->currentIndex(), 6);
        QCOMPARE(form.swatch(), swatch);
        QCOMPARE(form.CppWebBrowser1->lastPage(),
                 QByteArray("<body bgcolor=FFFFFF><font Style=\"font-size:9pt\">\r\n"
                            "</font></body>\r\n"));
    }

    void settingsComeBackAtTheNextStart()
    {
        {
            TRainquillForm& form = open(kColourfulStore);
            chooseStyle(form, 3);
            form.SetColor(form.BitBtn4, 0x00C0FFEE);
            QVERIFY(form.close());
        }
        const QByteArray saved = m_folder->readStore();
        QVERIFY2(saved.contains("SelectStyle=3\n"), saved.constData());
        QVERIFY2(saved.contains("Color4=12648430\n"), saved.constData());

        TRainquillForm& again = open();
        QCOMPARE(again.ComboBox1->currentIndex(), 3);
        const Colour expected[6] = {255, 65280, 16711680, 0x00C0FFEE, 16777215, 8388736};
        for (int slot = 1; slot <= 6; ++slot) // the unused slots too
            QCOMPARE(slotColour(again.slotButton(slot)), expected[slot - 1]);
        QCOMPARE(slotColour(again.BitBtn7), kWhite); // the background is not kept

        // With no style selected the close stores -1.
        again.ComboBox1->setCurrentIndex(-1);
        QVERIFY(again.close());
        QVERIFY(m_folder->readStore().contains("SelectStyle=-1\n"));
    }

    void layoutFollowsTheWindowSize()
    {
        TRainquillForm& form = open();
        QCOMPARE(form.size(), QSize(518, 410));
        QCOMPARE(form.Panel2->geometry(), QRect(0, 0, 518, 193));
        QCOMPARE(form.Panel1->geometry(), QRect(1, 1, 112, 191));
        QCOMPARE(form.Panel4->geometry(), QRect(113, 1, 404, 191));
        QCOMPARE(form.TntMemo1->geometry(), QRect(1, 1, 402, 149));
        QCOMPARE(form.Panel5->geometry(), QRect(1, 150, 402, 40));
        QCOMPARE(form.Panel6->geometry(), QRect(363, 1, 38, 38));
        QCOMPARE(form.Panel3->geometry(), QRect(0, 193, 518, 198));
        QCOMPARE(form.Notebook1->geometry(), QRect(1, 1, 516, 175));
        QCOMPARE(form.TabSet1->geometry(), QRect(1, 176, 516, 21));
        QCOMPARE(form.StatusBar1->geometry(), QRect(0, 391, 518, 19));

        form.resize(800, 600);
        QTRY_COMPARE(form.StatusBar1->geometry(), QRect(0, 581, 800, 19));
        QCOMPARE(form.Panel2->geometry(), QRect(0, 0, 800, 193));
        QCOMPARE(form.Panel1->geometry(), QRect(1, 1, 112, 191));
        QCOMPARE(form.TntMemo1->geometry(), QRect(1, 1, 684, 149));
        QCOMPARE(form.Panel6->geometry(), QRect(645, 1, 38, 38));
        QCOMPARE(form.BitBtn13->geometry(), QRect(298, 8, 57, 25));
        QCOMPARE(form.Panel3->geometry(), QRect(0, 193, 800, 388));
        QCOMPARE(form.TabSet1->geometry(), QRect(1, 366, 798, 21));
    }

    void aboutButtonOpensAFreshAboutWindowEachTime()
    {
        TRainquillForm& form = open();
        QList<QPointer<QWidget>> opened;
        QList<bool> ownedAboutWindows;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << modal;
                ownedAboutWindows << (qobject_cast<TAboutForm*>(modal) &&
                                      modal->parentWidget() == &form);
                modal->close();
            }
        });
        closer.start(10);

        form.SpeedButton2->click();
        form.SpeedButton2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(ownedAboutWindows, (QList<bool>{true, true}));
        QVERIFY(opened[0].isNull()); // each freed itself when closed
        QVERIFY(opened[1].isNull());
    }

    void customColoursLastOneRun()
    {
        QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
        {
            TRainquillForm& form = open();
            QColorDialog::setCustomColor(0, QColor(Qt::red)); // as the user adds one
            clickAndAnswer(form, form.BitBtn7, QColor());
            QCOMPARE(QColorDialog::customColor(0), QColor(Qt::red)); // offered to every button
            m_form.reset();
        }
        shared.sync();
        QVERIFY(shared.value(QStringLiteral("Qt/customColors/0")).toUInt() !=
                QColor(Qt::red).rgba());

        open(); // the next start
        QCOMPARE(QColorDialog::customColor(0), QColor(Qt::white));
    }
};

RAINQUILL_APP_TEST_MAIN(TestMainWindow)

#include "test_main_window.moc"
