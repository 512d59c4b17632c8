#include "app/startup/early_start.h"
#include "app/window/exception_box.h"
#include "app/window/main_window.h"
#include "app/settings/rainquill_error.h"
#include "app_test_support.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace rainquill;

Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

const QString kTitle = QStringLiteral("RainquillPro V1.1");

QList<MainWindow*> mainWindows()
{
    QList<MainWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(w))
            found << window;
    }
    return found;
}

// What a question box showed before it was answered.
struct AnsweredBox
{
    QString caption;
    QString text;
    QString question;
    QStringList buttons; // sorted
};

// Answers the next message box as soon as it is shown.
void answerNextBox(AnsweredBox& seen, std::function<void(QMessageBox*)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.question = box->informativeText();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.buttons.sort();
        answer(box);
    });
    poll->start(20);
}

// What the program told of its start-up (RAINQUILL_STARTUP_PROBE): its first two lines on
// standard output, and all it wrote to standard error until then.
struct ProbedStart
{
    QStringList lines;
    QByteArray errors;
};

// `locale`, when given, replaces the locale variables (NAME=value) of the test's environment.
ProbedStart startProgram(const QString& program, const QString& configFolder,
                         const std::optional<QStringList>& locale = std::nullopt)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (locale) {
        for (const QString& name : environment.keys())
            if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
                name.startsWith(QLatin1String("LC_")))
                environment.remove(name);
        for (const QString& variable : *locale)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    }
    environment.insert(QStringLiteral("RAINQUILL_STARTUP_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    // As in a desktop session (a private folder, as QTemporaryDir makes it).
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), configFolder);
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ProbedStart start;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (out.count('\n') < 2 && process.state() != QProcess::NotRunning &&
           clock.elapsed() < 60000) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    process.kill();
    process.waitForFinished();
    out += process.readAllStandardOutput();
    start.lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    start.errors = process.readAllStandardError();
    return start;
}

bool copyExecutable(const QString& from, const QString& to)
{
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::permissions(from));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    std::optional<SettingsFolder> m_folder;

private slots:
    void init() { m_folder.emplace(); }

    // The user's own browser flags are kept; the program's go with them unless the user has
    // already turned features off, which one more list would undo.
    void browserFlags_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("flags");
        const QByteArray scrollBar = "--disable-features=CompositorThreadedScrollbarScrolling";
        QTest::newRow("none") << QByteArray() << "--log-level=3 " + scrollBar;
        QTest::newRow("the user's")
            << QByteArray("--enable-logging --v=1") << "--enable-logging --v=1 " + scrollBar;
        QTest::newRow("the user's features off") << QByteArray("--disable-features=Vulkan --v=1")
                                                 << QByteArray("--disable-features=Vulkan --v=1");
    }
    void browserFlags()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, flags);
        QCOMPARE(BrowserFlags(user), flags);
    }

    void boxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("letter") << QStringLiteral("Disk full") << QStringLiteral("Disk full.");
        QTest::newRow("quote mark") << QStringLiteral("Failed to get data for ' Color4 '")
                                    << QStringLiteral("Failed to get data for ' Color4 '");
        QTest::newRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("hyphen, below the stop") << QStringLiteral("a-") << QStringLiteral("a-");
        QTest::newRow("slash, above the stop") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("ideograph") << QStringLiteral("失败") << QStringLiteral("失败.");
    }

    void boxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ExceptionBoxText(message), shown);
    }

    // Settings that cannot be read never keep the window from opening: one message over it names
    // the file, what was wrong and where the file was kept; what could be read is used.
    void badSettingsOpenTheWindow_data()
    {
        QTest::addColumn<QString>("place"); // what stands in the store's place
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<Colour>>("colours");
        const QList<Colour> colourful{255, 65280, 16711680, 65535, 16777215, 8388736};
        const QList<Colour> black(6, 0);
        const QString unreadable =
            QStringLiteral("设置文件“%1”无法读取，所有设置已恢复为首次启动时的值。");
        QTest::newRow("word for a colour")
            << QStringLiteral("file") << SettingsFolder::colourfulStore("Color1=red")
            << QStringLiteral("Invalid data type for ' Color1 '") << 6
            << QList<Colour>{0, 65280, 16711680, 65535, 16777215, 8388736};
        QTest::newRow("missing value")
            << QStringLiteral("file") << SettingsFolder::colourfulStore("Color4")
            << QStringLiteral("Failed to get data for ' Color4 '") << 6
            << QList<Colour>{255, 65280, 16711680, 0, 16777215, 8388736};
        QTest::newRow("style out of range")
            << QStringLiteral("file") << SettingsFolder::colourfulStore("SelectStyle=9")
            << QStringLiteral("SelectStyle 的值“9”无效") << 0 << colourful;
        QTest::newRow("garbage bytes")
            << QStringLiteral("file") << QByteArray::fromHex("00ff13fe7f80c328e28228")
            << QStringLiteral("Failed to get data for ' SelectStyle '") << 0 << black;
        QTest::newRow("folder") << QStringLiteral("folder") << QByteArray() << unreadable << 0
                                << black;
        QTest::newRow("pipe") << QStringLiteral("pipe") << QByteArray() << unreadable << 0 << black;
    }

    void badSettingsOpenTheWindow()
    {
        QFETCH(QString, place);
        QFETCH(QByteArray, store);
        QFETCH(QString, told);
        QFETCH(int, style);
        QFETCH(QList<Colour>, colours);
        const QString file = m_folder->storeFile();
        if (place == QLatin1String("file")) {
            m_folder->writeStore(store);
        } else {
            QVERIFY(QDir().mkpath(m_folder->storeFolder()));
            if (place == QLatin1String("folder"))
                QVERIFY(QDir().mkpath(file));
            else
                QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        ShownBoxes exceptions;
        ShownSettingsProblems shown;
        bool visible = false;
        int shownStyle = -2;
        QList<Colour> shownColours;
        QTimer::singleShot(0, [&] {
            for (MainWindow* window : mainWindows()) {
                visible = window->isVisible();
                shownStyle = window->controls().styleList->currentIndex();
                for (int slot = 1; slot <= 6; ++slot)
                    shownColours << window->controls().slotButton(slot)->colour();
                window->close();
            }
        });

        // As the program runs it: the settings read on a thread of their own.
        EarlyStart early;
        QCOMPARE(RunMainWindow(&early), 0);

        QVERIFY(visible);
        QCOMPARE(shown.overShownWindow, QList<bool>{true});
        QCOMPARE(shown.captions, QStringList{kTitle});
        const QString text = shown.texts.value(0);
        QVERIFY2(text.contains(told.arg(file)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("原文件已保留为“%1.bad”。").arg(file)),
                 qPrintable(text));
        QVERIFY(exceptions.texts.isEmpty());
        QCOMPARE(shownStyle, style);
        QCOMPARE(shownColours, colours);
        // The file as found is kept; the store holds what the window held at its close.
        const QFileInfo kept(file + QStringLiteral(".bad"));
        if (place == QLatin1String("file")) {
            QFile keptFile(kept.filePath());
            QVERIFY(keptFile.open(QIODevice::ReadOnly));
            QCOMPARE(keptFile.readAll(), store);
        } else {
            QVERIFY(kept.exists() && !kept.isFile());
        }
        QVERIFY(m_folder->readStore().contains("SelectStyle=" + QByteArray::number(style) + '\n'));
    }

    // A store that cannot be created: the window opens with the first start's values, and says
    // the settings will not be kept; closing asks as for any failed save.
    void storeThatCannotBeCreated()
    {
        QFile blocker(m_folder->storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ShownBoxes exceptions;
        ShownSettingsProblems shown;
        AnsweredBox closing;
        bool visible = false;
        QTimer::singleShot(0, [&] {
            for (MainWindow* window : mainWindows()) {
                visible = window->isVisible();
                answerNextBox(closing, [](QMessageBox* box) {
                    box->findChild<QPushButton*>(QStringLiteral("closeWithoutSavingButton"))
                        ->click();
                });
                window->close();
            }
        });

        QCOMPARE(RunMainWindow(), 0);

        QVERIFY(visible);
        QCOMPARE(shown.texts,
                 QStringList{QStringLiteral("设置文件“%1”无法创建：\nFailed to set data "
                                            "for ' Color1 '")
                                 .arg(m_folder->storeFile())});
        QCOMPARE(closing.question, QStringLiteral("是否不保存设置，直接关闭窗口？"));
        QVERIFY(exceptions.texts.isEmpty());
        QVERIFY(mainWindows().isEmpty());
    }

    // The program shows its window before it loads the browser engine, and the preview follows:
    // from the module beside it (the build tree), or in lib/rainquill (as installed). Without
    // the module the window works all the same. Nothing is written to standard error.
    void programShowsTheWindowBeforeTheBrowserEngine_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<std::optional<QStringList>>("locale"); // none: the test's own
        const QString made = QStringLiteral("preview made; browser engine loaded: yes");
        const std::optional<QStringList> own;
        QTest::newRow("built") << QStringLiteral("built") << made << own;
        QTest::newRow("installed") << QStringLiteral("installed") << made << own;
        QTest::newRow("no module") << QStringLiteral("no module")
                                   << QStringLiteral("preview unavailable; browser engine loaded: no")
                                   << own;
        // As from a service or a container: the window speaks Simplified Chinese, quietly.
        QTest::newRow("no locale") << QStringLiteral("built") << made
                                   << std::optional<QStringList>(QStringList{});
        QTest::newRow("LC_ALL=C") << QStringLiteral("built") << made
                                  << std::optional<QStringList>(QStringList{"LC_ALL=C"});
    }

    void programShowsTheWindowBeforeTheBrowserEngine()
    {
        QFETCH(QString, layout);
        QFETCH(QString, preview);
        QFETCH(std::optional<QStringList>, locale);
        const QString built = QStringLiteral(RAINQUILL_PROGRAM);
        const QString module = QFileInfo(built).dir().filePath(QStringLiteral("librainquill-preview.so"));
        QTemporaryDir installation;
        QString program = built;
        if (layout != QLatin1String("built")) {
            program = installation.filePath(QStringLiteral("bin/rainquill"));
            QVERIFY(copyExecutable(built, program));
        }
        if (layout == QLatin1String("installed")) {
            const QString moduleFolder = QDir::cleanPath(
                installation.filePath(QStringLiteral("bin/" RAINQUILL_PREVIEW_MODULE_FROM_PROGRAM)));
            QVERIFY(copyExecutable(module, moduleFolder + QStringLiteral("/librainquill-preview.so")));
        }

        const ProbedStart start = startProgram(program, m_folder->path(), locale);

        QCOMPARE(start.lines,
                 (QStringList{QStringLiteral("shown; browser engine loaded: no"), preview}));
        // Run as root, the program turns the engine's sandbox off, which the engine says once.
        const bool saysSandboxOff = geteuid() == 0 && layout != QLatin1String("no module");
        QCOMPARE(start.errors,
                 saysSandboxOff ? QByteArray("Sandboxing disabled by user.\n") : QByteArray());
    }

    // The window loads the browser engine once it is on screen, and the preview then draws as
    // with the engine loaded from the start: on the window's shared GL contexts, without a word.
    void previewComesInAfterTheWindow()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.controls().previewHolder->focusProxy());
        PreviewBrowser* preview = window.previewView();
        QVERIFY(preview);
        QVERIFY(QOpenGLContext::globalShareContext());

        const Colour background = rgb(0x20, 0x60, 0xA0);
        window.forTests().setButtonColour(window.controls().backgroundButton, background);
        window.controls().inputPane->setPlainText(QStringLiteral("ab"));
        window.controls().convertButton->click();

        QTRY_VERIFY(preview->lastPage().startsWith("<body bgcolor=2060A0"));
        const QWidget* view = preview->widget();
        const QPoint farCorner(view->width() - 20, view->height() - 20);
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(view, farCorner), ToQColor(background), 20000);
    }

    // The preview page says so when the browser cannot be loaded; the rest of the window works.
    void previewThatCannotBeLoadedIsSaidSo()
    {
        QTemporaryDir empty;
        const QString missing = empty.filePath(QStringLiteral("librainquill-preview.so"));
        SetPreviewModuleFile(missing);
        const auto restore = qScopeGuard([] { UseBuiltPreviewModule(); });
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.previewView(), nullptr);
        const auto* note = window.findChild<QLabel*>(QStringLiteral("previewUnavailable"));
        QVERIFY(note);
        QTRY_VERIFY(note->isVisible());
        QVERIFY2(note->text().startsWith(
                     QStringLiteral("预览无法显示：显示预览的浏览器组件无法载入。\n")),
                 qPrintable(note->text()));
        QVERIFY2(note->text().contains(missing), qPrintable(note->text()));
        QCOMPARE(window.controls().previewHolder->focusProxy(), note);

        window.controls().inputPane->setPlainText(QStringLiteral("ab"));
        window.controls().convertButton->click();
        QTRY_VERIFY(window.controls().bbcodePane->text().startsWith(QStringLiteral("[color=")));
        QCOMPARE(window.previewView(), nullptr);
    }

    void runShowsTheWindowCentredAndSavesOnClose()
    {
        ShownBoxes boxes;
        int windowsSeen = 0;
        bool visible = false;
        QPoint centre, screenCentre;
        // Looks at the window from inside the event loop, then closes it as the user would.
        QTimer::singleShot(0, [&] {
            const QList<MainWindow*> windows = mainWindows();
            windowsSeen = int(windows.size());
            for (MainWindow* window : windows) {
                visible = window->isVisible();
                centre = window->frameGeometry().center();
                screenCentre = window->screen()->availableGeometry().center();
                window->controls().styleList->setCurrentIndex(4);
                window->forTests().setButtonColour(window->controls().slotButton(5), 0x123456);
                window->close();
            }
        });

        QCOMPARE(RunMainWindow(), 0);

        QCOMPARE(windowsSeen, 1);
        QVERIFY(visible);
        QCOMPARE(centre, screenCentre);
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(mainWindows().isEmpty());
        const QByteArray saved = m_folder->readStore();
        QVERIFY2(saved.contains("SelectStyle=4\n"), saved.constData());
        QVERIFY2(saved.contains("Color5=1193046\n"), saved.constData());
    }

    // A handler's failure is shown in the program's box: a RainquillError's message, nothing for
    // what is no std::exception.
    void handlerFailureIsShown()
    {
        ShownBoxes boxes;
        try {
            throw RainquillError(QStringLiteral("Cannot convert"));
        } catch (...) {
            ShowCurrentException();
        }
        try {
            throw 42;
        } catch (...) {
            ShowCurrentException();
        }
        QCOMPARE(boxes.texts, (QStringList{QStringLiteral("Cannot convert."), QString()}));
        QCOMPARE(boxes.captions, (QStringList{kTitle, kTitle}));
    }

    void failedSaveAsksBeforeClosing()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.controls().styleList->setCurrentIndex(4);
        const QByteArray stored = m_folder->readStore();
        // A folder in the lock's place: every write fails, also for root.
        QVERIFY(QDir().mkpath(m_folder->storeFile() + QStringLiteral(".lock")));
        ShownBoxes boxes;
        const QString text = QStringLiteral("设置无法保存。\nFailed to set data for ' Color1 '");

        // Enter takes the default: the window stays.
        AnsweredBox stayed;
        answerNextBox(stayed, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(stayed.caption, kTitle);
        QCOMPARE(stayed.text, text);
        QCOMPARE(stayed.question, QStringLiteral("是否不保存设置，直接关闭窗口？"));
        QCOMPARE(stayed.buttons,
                 (QStringList{QStringLiteral("不保存并关闭"), QStringLiteral("取消")}));

        AnsweredBox closed;
        answerNextBox(closed, [](QMessageBox* box) {
            box->findChild<QPushButton*>(QStringLiteral("closeWithoutSavingButton"))->click();
        });
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(closed.text, text);
        QCOMPARE(m_folder->readStore(), stored);
        QVERIFY(boxes.texts.isEmpty());
    }
};

RAINQUILL_APP_TEST_MAIN(TestStartup)

#include "test_startup.moc"
