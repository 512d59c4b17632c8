/*
 * Checks the interface in each language. It tests which language a desktop's preferred UI
 * languages choose, and that the main window, the about dialog and the colour dialog show captions
 * in the expected language and script, none clipped by its control. It also checks that a dropped
 * non-UTF-8 file leaves the status bar's encoding button clear of the panels, that the import
 * dialog's title differs from its history step, and that the Chinese layout keeps fixed pixel
 * geometry. The helpers collect every text a window shows and measure each caption against the
 * room its control gives it. Each test gets a fresh settings folder.
 */
#include "about/about_dialog.h"
#include "app/startup/interface_language.h"
#include "app/window/import_dialog.h"
#include "app/window/input_encoding.h"
#include "app/window/main_window.h"
#include "app/window/status_bar.h"
#include "app_info.h"
#include "app_test_support.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include <optional>

using namespace rainquill;

// QTest::addColumn and QFETCH need InterfaceLanguage registered as a metatype to use it as a data
// column.
Q_DECLARE_METATYPE(rainquill::InterfaceLanguage)

namespace {

// Names in the credits and the status bar, which stay as they are written in every language.
const QStringList kNames{
    QStringLiteral("translatorName"),    QStringLiteral("authorLink"), QStringLiteral("schoolLink"),
    QStringLiteral("developmentHelper"), QStringLiteral("tester1"),    QStringLiteral("tester2"),
    QStringLiteral("tester3"),           QStringLiteral("tester4"),    QStringLiteral("forum1Name"),
    QStringLiteral("forum2Name"),
};

// What a reader sees of a control: its caption, items or tabs.
QStringList textsOf(const QWidget* w)
{
    // A label gives only its text, but a button gives its tooltip as well, since both reach the
    // reader.
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return {label->text()};
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return {button->text(), button->toolTip()};
    // Combo boxes and tab bars give every item or tab, not just the current one. Any other widget
    // gives nothing here; the caller adds its accessible name.
    QStringList texts;
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    }
    return texts;
}

// Every text a reader meets in a window: captions, items, tabs, tooltips, accessible names and
// the title; proper names left out.
QStringList shownTexts(QWidget* window)
{
    // The title is included, so a title in the wrong script fails the script checks too.
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Skips the credit labels listed in kNames, and widgets without a parent widget, which are
        // windows of their own.
        if (kNames.contains(w->objectName()) || w->parentWidget() == nullptr)
            continue;
        // A label sitting directly in the widget named statusBar gives no text here; only its
        // accessible name is taken.
        const bool statusPanel = qobject_cast<QLabel*>(w) &&
                                 w->parentWidget()->objectName() == QLatin1String("statusBar");
        if (!statusPanel)
            texts << textsOf(w);
        if (!kNames.contains(w->objectName()))
            texts << w->accessibleName();
    }
    // Cuts the program's proper names out of longer texts that embed them, so the script checks
    // judge only the words around them.
    for (const char* name : {kAuthorName, kForum1Name, kForum2Name})
        texts.replaceInStrings(QString::fromUtf8(name), QString());
    // Removes the empty strings left behind, such as unset tooltips, empty accessible names and
    // texts that held nothing but a proper name.
    texts.removeAll(QString());
    return texts;
}

int textWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The controls of a window whose caption does not fit them, with the room they lack.
QStringList clippedCaptions(QWidget* window)
{
    QStringList clipped;
    // Records a control only when its text needs more pixels than the room it has. For example,
    // 130 needed against 121 available becomes the entry `name "text": 130 > 121`.
    const auto check = [&clipped](const QWidget* w, const QString& text, int room) {
        const int needed = textWidth(w->fontMetrics(), text);
        if (needed > room)
            clipped << QStringLiteral("%1 \"%2\": %3 > %4")
                           .arg(w->objectName(), text)
                           .arg(needed)
                           .arg(room);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets hidden in this window are skipped. The scrolling line is exempt here; its width
        // is checked against the whole dialog elsewhere.
        if (!w->isVisibleTo(window) || w->objectName() == QLatin1String("scrollingLine"))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A status bar panel the window has no room for is left out, not cut at its edge.
            const int right = label->mapTo(window, QPoint(label->width(), 0)).x();
            // A status bar label that runs past the window's right edge is checked against only
            // the part still inside. For example, a 100 px label ending 30 px beyond the edge gets
            // 70 px of room.
            if (label->parentWidget()->objectName() == QLatin1String("statusBar") &&
                right > window->width())
                check(label, label->text(), label->width() - (right - window->width()));
            // Labels showing a pixmap are skipped. Other labels with text must fit the contents
            // rect, which excludes the frame and margins.
            if (!label->text().isEmpty() && label->pixmap().isNull())
                check(label, label->text(), label->contentsRect().width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            // The room is the style's contents rect for the button, the area left inside its frame
            // and padding.
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // An icon takes its width plus 4 px from that room. For example, a 16 px icon in a 90
            // px contents rect leaves 70 px.
            const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            // An ampersand marks a mnemonic and is not drawn as written, so ampersands are removed
            // before measuring.
            check(button, QString(button->text()).remove(u'&'), contents.width() - picture);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            // The edit field excludes the drop-down arrow, and every item must fit it, not only
            // the current one.
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                check(combo, combo->itemText(i), field.width());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs, tabs->tabText(i), tabs->tabRect(i).width());
        }
    }
    return clipped;
}

// Drops the data on the widget as a file manager does.
bool dropOn(QWidget* target, const QMimeData& data)
{
    // Sends enter, move and drop at one fixed point, in the order a real drag delivers them.
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event would never receive the drop, so the drag stops there.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Matches any Han character. It is used to show the English interface contains none.
const QRegularExpression kHan(QStringLiteral("\\p{Han}"));
// Characters the window's captions have that Traditional writing spells otherwise.
const QRegularExpression kSimplifiedOnly(
    QStringLiteral("[转换预览复关于软体设颜渐变输页数状态进阶专业论坛发选择这错误]"));

} // namespace

// Each test runs with its own settings folder made in init. Cleanup reinstalls Simplified Chinese,
// so a test that installs no language starts from it.
class TestLanguages : public QObject
{
    Q_OBJECT

private:
    // Held in an optional so that init's emplace can destroy the last test's folder and make a new
    // one before each test.
    std::optional<SettingsFolder> m_folder;

private slots:
    void init() { m_folder.emplace(); }
    void cleanup() { InstallInterfaceLanguage(InterfaceLanguage::SimplifiedChinese); }

    // Maps a desktop's uiLanguages list to the language chosen. C, an empty list and POSIX fall to
    // Simplified Chinese. With two languages listed, the first one decides, as the last two rows
    // show.
    void languageFollowsTheDesktop_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<InterfaceLanguage>("expected");
        const auto s = InterfaceLanguage::SimplifiedChinese;
        const auto t = InterfaceLanguage::TraditionalChinese;
        const auto e = InterfaceLanguage::English;
        QTest::newRow("C") << QLocale::c().uiLanguages() << s;
        QTest::newRow("nothing") << QStringList() << s;
        QTest::newRow("POSIX") << QStringList{QStringLiteral("POSIX")} << s;
        for (const char* name : {"zh_CN", "zh_SG", "zh-Hans", "zh"})
            QTest::newRow(name) << QLocale(QLatin1String(name)).uiLanguages() << s;
        for (const char* name : {"zh_TW", "zh_HK", "zh_MO", "zh-Hant"})
            QTest::newRow(name) << QLocale(QLatin1String(name)).uiLanguages() << t;
        for (const char* name : {"en_US", "de_DE", "ja_JP", "fr_CA"})
            QTest::newRow(name) << QLocale(QLatin1String(name)).uiLanguages() << e;
        QTest::newRow("zh_HK before en")
            << QStringList{QStringLiteral("zh-HK"), QStringLiteral("en")} << t;
        QTest::newRow("en before zh_CN")
            << QStringList{QStringLiteral("en-GB"), QStringLiteral("zh-CN")} << e;
    }
    void languageFollowsTheDesktop()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(InterfaceLanguage, expected);
        QCOMPARE(ChooseInterfaceLanguage(uiLanguages), expected);
    }

    // The window and the about window in each language: telling captions, every caption fitting
    // its control, and the script of every text.
    void windowSpeaksTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("captions"); // title, convert, a tab, a counter, about
        // The C locale expects the same captions as zh_CN, because it chooses Simplified Chinese.
        const QStringList chinese{QStringLiteral("Brindlebox-专业版V1.1  简体版"),
                                 QStringLiteral("↓转换＆预览↓"), QStringLiteral("预览视窗"),
                                 QStringLiteral("原文字数："), QStringLiteral("关于这套软体...")};
        QTest::newRow("zh_CN") << "zh_CN" << chinese;
        QTest::newRow("C") << "C" << chinese;
        QTest::newRow("zh_TW") << "zh_TW"
                               << QStringList{QStringLiteral("Brindlebox-專業版V1.1  繁體版"),
                                              QStringLiteral("↓轉換＆預覽↓"),
                                              QStringLiteral("預覽視窗"),
                                              QStringLiteral("原文字數："),
                                              QStringLiteral("關於這套軟體...")};
        // The doubled ampersand in the English button text is drawn as a single one.
        QTest::newRow("en_US") << "en_US"
                               << QStringList{QStringLiteral("Brindlebox Pro V1.1"),
                                              QStringLiteral("↓Convert && Preview↓"),
                                              QStringLiteral("Preview"), QStringLiteral("Input:"),
                                              QStringLiteral("About this program...")};
    }
    void windowSpeaksTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, captions);
        // Picks the language from the locale's uiLanguages, as the program does from the desktop.
        // It is installed before the window is built, so the window's captions come out in it.
        InstallInterfaceLanguage(ChooseInterfaceLanguage(QLocale(locale).uiLanguages()));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.moreFormatsPanel(); // made once the window is on screen; its texts are checked too
        const WindowControls& c = window.controls();
        // Only the start of the title is compared; whatever follows the caption is not checked.
        QVERIFY(window.windowTitle().startsWith(captions[0]));
        QCOMPARE(c.convertButton->text(), captions[1]);
        QCOMPARE(c.outputTabs->tabText(WindowControls::PreviewPage), captions[2]);
        QCOMPARE(c.statusBar->panelText(0), captions[3]);
        // The dialog is parented to the window, so it goes with it; the close at the end only
        // hides it.
        auto* about = new AboutDialog(&window);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->windowTitle(), captions[4]);

        // An empty list means every caption fits. Otherwise each entry names the control, its
        // text, the pixels needed and the pixels available.
        QCOMPARE(clippedCaptions(&window), QStringList());
        QCOMPARE(clippedCaptions(about), QStringList());
        // The credits' column stands clear of the left one, its captions still in a line, and the
        // scrolling line crosses the whole window.
        const int creditsLeft = about->findChild<QLabel*>(QStringLiteral("authorCaption"))->x();
        // Each of these left-column labels must end more than 8 px before the credits column
        // starts.
        for (const char* name : {"programKind", "editionName", "translatorName", "forum1Address"})
            QVERIFY2(about->findChild<QLabel*>(QLatin1String(name))->geometry().right() + 8 <
                         creditsLeft,
                     name);
        // These captions share the credits column's left edge, which keeps them in a line.
        for (const char* name : {"countryCaption", "schoolCaption", "thanksCaption",
                                 "forum2Caption", "forum2AddressCaption"})
            QCOMPARE(about->findChild<QLabel*>(QLatin1String(name))->x(), creditsLeft);
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("scrollingLine"))->width(),
                 about->width());

        // The colour dialog's texts are read while it is shown, and it is hidden again afterwards.
        QStringList texts = shownTexts(&window) + shownTexts(about);
        c.colourDialog()->show();
        texts += shownTexts(c.colourDialog());
        c.colourDialog()->hide();
        // English must show no Han at all, and Traditional must show none of the Simplified-only
        // characters. zh_CN and C get no script check.
        if (locale == QLatin1String("en_US")) {
            for (const QString& text : texts)
                QVERIFY2(!text.contains(kHan), qPrintable(text));
        } else if (locale == QLatin1String("zh_TW")) {
            for (const QString& text : texts)
                QVERIFY2(!text.contains(kSimplifiedOnly), qPrintable(text));
        }

        // Screenshots are saved, named by locale, only when the environment variable gives a
        // folder.
        if (qEnvironmentVariableIsSet("RAINQUILL_SHOT_DIR")) {
            const QString dir = qEnvironmentVariable("RAINQUILL_SHOT_DIR");
            window.grab().save(QStringLiteral("%1/window-%2.png").arg(dir, locale));
            about->grab().save(QStringLiteral("%1/about-%2.png").arg(dir, locale));
        }
        about->close();
    }

    // After a file is dropped on the input, the status bar names its encoding at its right end
    // without covering a caption or a count, in every language and at every scale; each count
    // has its caption.
    void statusBarAfterAFileDrop_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh_CN") << "zh_CN";
        QTest::newRow("zh_TW") << "zh_TW";
        QTest::newRow("en_US") << "en_US";
    }
    void statusBarAfterAFileDrop()
    {
        QFETCH(QString, locale);
        InstallInterfaceLanguage(ChooseInterfaceLanguage(QLocale(locale).uiLanguages()));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        QTemporaryDir dir;
        // The file name itself holds a non-ASCII character.
        const QString path = dir.filePath(QStringLiteral("caf\u00e9.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lone byte E9 is not valid UTF-8, so loading must fall back to the encoding set
        // below; with windows-1252 the text reads as café.
        file.write("caf\xE9"); // not UTF-8
        file.close();
        c.inputPane->setFallbackEncoding(QStringLiteral("windows-1252"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The drop goes to the viewport, which is the widget of a scroll area that receives drag
        // events.
        QVERIFY(dropOn(c.inputPane->viewport(), data));
        // Waits for the text, in case the file is loaded after the drop returns.
        QTRY_COMPARE(c.inputPane->toPlainText(), QStringLiteral("caf\u00e9"));
        QVERIFY(c.inputEncodingButton->isVisible());
        QTRY_VERIFY(c.inputEncodingButton->text().contains(QStringLiteral("windows-1252")));

        // Once the window has made room.
        StatusBar* bar = c.statusBar;
        // Lists the text of each visible panel whose rectangle overlaps the encoding button; none
        // may.
        const auto covered = [bar, &c] {
            const QRect encoding = c.inputEncodingButton->geometry();
            QStringList panels;
            for (int i = 0; i < bar->panelCount(); ++i) {
                const QLabel* panel = bar->panel(i);
                if (panel->isVisible() && panel->geometry().intersects(encoding))
                    panels << panel->text();
            }
            return panels;
        };
        // Waits until the layout has given the button at least its size hint before overlap is
        // judged.
        QTRY_VERIFY(c.inputEncodingButton->width() >= c.inputEncodingButton->sizeHint().width());
        QCOMPARE(covered(), QStringList());
        // The button must also lie wholly inside the status bar.
        QVERIFY(bar->rect().contains(c.inputEncodingButton->geometry()));
        // The counts: the input's, BB Code's, BB Code(#)'s and HTML Tag's, each shown, after a
        // caption that names it.
        for (int counter : {1, 3, 4, 6})
            QVERIFY2(bar->panel(counter)->isVisible(), qPrintable(bar->panelText(counter)));
        // The caption at panel 2 must carry "(#)" in every language.
        QVERIFY2(bar->panelText(2).contains(QStringLiteral("(#)")), qPrintable(bar->panelText(2)));

        if (qEnvironmentVariableIsSet("RAINQUILL_SHOT_DIR")) {
            window.grab().save(QStringLiteral("%1/dropped-%2.png")
                                   .arg(qEnvironmentVariable("RAINQUILL_SHOT_DIR"), locale));
        }
    }

    // The import dialog's title is a caption of its own, not the history's name for the step.
    void importDialogHasItsOwnTitle_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh_CN") << "zh_CN";
        QTest::newRow("zh_TW") << "zh_TW";
        QTest::newRow("en_US") << "en_US";
    }
    // The translate call uses the main window's context and the "history" disambiguation, which
    // gives the history's name for the step in the installed language. The title must be non-empty
    // and differ from it.
    void importDialogHasItsOwnTitle()
    {
        QFETCH(QString, locale);
        InstallInterfaceLanguage(ChooseInterfaceLanguage(QLocale(locale).uiLanguages()));
        const ImportDialog dialog;
        const QString step =
            QCoreApplication::translate("rainquill::MainWindow", "导入渐变文字", "history");
        QVERIFY(!dialog.windowTitle().isEmpty());
        QVERIFY2(dialog.windowTitle() != step, qPrintable(step));
    }

    // In Chinese, the program's own language, every control keeps its fixed place and size.
    void geometryStaysInChinese()
    {
        // Installs no language, so it runs in the Simplified Chinese that cleanup reinstalls after
        // each test.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControls& c = window.controls();
        // Exact pixel sizes and positions; any layout change to the Chinese window shows up here.
        QCOMPARE(window.size(), QSize(518, 410));
        QCOMPARE(c.backgroundButton->geometry(), QRect(8, 8, 89, 25));
        QCOMPARE(c.convertButton->geometry(), QRect(104, 8, 121, 25));
        QCOMPARE(c.copyButton->geometry(), QRect(232, 8, 59, 25));
        QCOMPARE(c.clearButton->geometry(), QRect(298, 8, 57, 25));
        AboutDialog about;
        QCOMPARE(about.size(), QSize(465, 333));
        // The about dialog's labels are checked by position only.
        for (const auto& [name, place] :
             {std::pair{"programName", QPoint(80, 12)}, std::pair{"editionName", QPoint(112, 40)},
              std::pair{"forum1Name", QPoint(96, 184)},
              std::pair{"developmentHelper", QPoint(336, 112)},
              std::pair{"forum2Address", QPoint(320, 200)}})
            QCOMPARE(about.findChild<QLabel*>(QLatin1String(name))->pos(), place);
    }
};

RAINQUILL_APP_TEST_MAIN(TestLanguages)

#include "test_languages.moc"
