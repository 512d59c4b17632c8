#include "app/startup/startup.h"

#include "app/settings/settings_log.h"

#include "app/window/accessible_tree.h"
#include "app/startup/early_start.h"
#include "app/window/exception_box.h"
#include "app/startup/interface_language.h"
#include "app/window/main_window.h"
#include "app/preview/preview_browser.h"
#include "app_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include <unistd.h>

namespace rainquill {

namespace {

SettingsProblemBoxHook& settingsProblemHook()
{
    static SettingsProblemBoxHook instance;
    return instance;
}

// The settings message speaks in the window's words.
class SettingsProblemWords
{
    Q_DECLARE_TR_FUNCTIONS(rainquill::MainWindow)

public:
    static QString value(const SettingsProblem::Value& value)
    {
        const QString key = value.key;
        switch (value.reason) {
        case SettingsProblem::Reason::Missing:
            return QStringLiteral("Failed to get data for ' %1 '").arg(key);
        case SettingsProblem::Reason::WrongType:
            return QStringLiteral("Invalid data type for ' %1 '").arg(key);
        case SettingsProblem::Reason::Invalid:
            break;
        }
        return tr("%1 的值“%2”无效").arg(key, value.found);
    }

    static QString text(const SettingsProblem& problem)
    {
        const QString file = QDir::toNativeSeparators(problem.fileName);
        QStringList lines;
        if (problem.readFailed()) {
            if (problem.unreadable)
                lines << tr("设置文件“%1”无法读取，所有设置已恢复为首次启动时的值。").arg(file);
            else
                lines << tr("设置文件“%1”中有无法读取的设置，已恢复为首次启动时的值：").arg(file);
            if (problem.damaged)
                lines << tr("文件格式有误");
            for (const SettingsProblem::Value& v : problem.values)
                lines << value(v);
            if (!problem.keptAs.isEmpty())
                lines << tr("原文件已保留为“%1”。").arg(QDir::toNativeSeparators(problem.keptAs));
            else
                lines << tr("原文件无法另存，关闭窗口时将被当前的设置替换。");
        }
        if (!problem.writeFailure.isEmpty()) {
            lines << (problem.readFailed() ? tr("新的设置文件无法写入：")
                                           : tr("设置文件“%1”无法创建：").arg(file));
            lines << problem.writeFailure;
        }
        return lines.join(u'\n');
    }
};

} // namespace

void PrepareProcess()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Screen readers read the preview as the one text the view gives them, not as the browser
    // engine's description of the page: one node per colour run, which for a long text grew to
    // gigabytes in both processes and took many seconds to tear down on closing. Qt WebEngine
    // builds that description when this variable is set (from 6.5 on, unless it is "0"); a user's
    // own setting stands.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "0");
#endif
    KeepOffscreenWindowsFromScreenReaders();
    // The browser engine describes its set-up at every start, and its page process reports passing
    // troubles (no GPU under a virtual display, say); QT_LOGGING_RULES and
    // QTWEBENGINE_CHROMIUM_FLAGS still turn them on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            BrowserFlags(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")
                             ? qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
                             : QByteArray()));
}

QByteArray BrowserFlags(const QByteArray& userFlags)
{
    QByteArray flags = userFlags.isNull() ? QByteArrayLiteral("--log-level=3") : userFlags;
    // The browser scrolls the page for a drag of the scroll bar by itself, ahead of the page:
    // a long preview then shows each place the thumb passes empty until the page has laid it
    // out. Scrolled by the page, the view moves on with the text in place. A user's own list of
    // features to turn off replaces this one, so it is left as it is.
    if (!flags.contains("--disable-features"))
        flags += " --disable-features=CompositorThreadedScrollbarScrolling";
    return flags.trimmed();
}

RainquillApplication::RainquillApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("rainquill"));
    setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the window to its menu entry and icon.
    setDesktopFileName(QStringLiteral("org.example.Rainquill"));
    DescribeWindowPartsToScreenReaders();

    InstallInterfaceLanguage(ChooseInterfaceLanguage(QLocale::system().uiLanguages()));
}

namespace {

// Runs a step once the window has been painted for the first time, when the event loop next
// comes round: for what can wait until the window is on screen.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget* window, std::function<void()> step)
        : QObject(window), m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_step();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/rainquill-48.png"));
    icon.addFile(QStringLiteral(":/icons/rainquill-256.png"));
    return icon;
}

// Whether the browser engine's libraries are in the process.
bool browserEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

void tell(const char* what)
{
    std::printf("%s; browser engine loaded: %s\n", what, browserEngineLoaded() ? "yes" : "no");
    std::fflush(stdout);
}

// With RAINQUILL_STARTUP_PROBE set, the start-up is told on standard output, for the start-up
// benchmark and tests: "shown" once the window has been painted, then whether the preview
// browser was made (once what the window does after its first paint is done), each with whether
// the browser engine was loaded by then.
void probeStartup(MainWindow* window)
{
    new AfterFirstPaint(window, [window] {
        tell("shown");
        QTimer::singleShot(0, window, [window] {
            tell(window->previewView() ? "preview made" : "preview unavailable");
        });
    });
}

} // namespace

int RunMainWindow(EarlyStart* early)
{
    std::unique_ptr<MainWindow> window;
    try {
        if (early) {
            // The buttons' pictures and the settings are readied while the controls are made.
            early->startWithApplication();
            window = std::make_unique<MainWindow>([early] { return early->takeSettings(); });
        } else {
            window = std::make_unique<MainWindow>();
        }
    } catch (...) {
        ShowCurrentException();
        return EXIT_FAILURE;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // The program's icon, read and handed to the desktop before the window showed, would hold it
    // back; the window takes it once on screen.
    new AfterFirstPaint(window.get(), [] { QApplication::setWindowIcon(programIcon()); });
    // Installed last, this one runs first.
    if (qEnvironmentVariableIsSet("RAINQUILL_STARTUP_PROBE"))
        probeStartup(window.get());
    window->show();
    // Settings that could not be read are told of over the window, which opens all the same.
    if (window->settingsProblem().any()) {
        qCInfo(lcSettings).noquote() << SettingsProblemWords::text(window->settingsProblem());
        ShowSettingsProblem(window.get(), window->settingsProblem());
    }
    return QApplication::exec();
}

void ShowSettingsProblem(QWidget* window, const SettingsProblem& problem)
{
    const QString caption = QString::fromUtf8(kApplicationTitle);
    const QString text = SettingsProblemWords::text(problem);
    if (settingsProblemHook()) {
        settingsProblemHook()(window, caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, window);
    box.exec();
}

void SetSettingsProblemBoxHook(SettingsProblemBoxHook hook)
{
    settingsProblemHook() = std::move(hook);
}

int RunRainquill(int argc, char** argv)
{
    PrepareProcess();
    EarlyStart early;
    RainquillApplication app(argc, argv);
    try {
        return RunMainWindow(&early);
    } catch (...) {
        // Only an exception a handler failed to catch gets here, after unwinding through Qt's
        // event loop: nothing of the window can be trusted to show it any more.
        std::fprintf(stderr, "rainquill: %s\n", qUtf8Printable(CurrentExceptionMessage()));
    }
    return EXIT_FAILURE;
}

} // namespace rainquill
