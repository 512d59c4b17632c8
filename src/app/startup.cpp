#include "app/startup.h"

#include "app/exception_box.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/preview_view.h"
#include "app_info.h"

#include <QIcon>
#include <QLocale>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace rainquill {

void PrepareProcess()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser engine describes its set-up at every start, and its page process reports passing
    // troubles (no GPU under a virtual display, say); QT_LOGGING_RULES and
    // QTWEBENGINE_CHROMIUM_FLAGS still turn them on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    PreviewView::registerPreviewScheme();
}

RainquillApplication::RainquillApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("rainquill"));
    setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the window to its menu entry and icon.
    setDesktopFileName(QStringLiteral("org.example.Rainquill"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/rainquill-48.png"));
    icon.addFile(QStringLiteral(":/icons/rainquill-256.png"));
    setWindowIcon(icon);

    InstallInterfaceLanguage(ChooseInterfaceLanguage(QLocale::system().uiLanguages()));
}

bool RainquillApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

namespace {

// With RAINQUILL_STARTUP_PROBE set, "shown" goes to standard output once the window has been
// painted, for the start-up benchmark.
class StartupProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
            });
        }
        return false;
    }
};

} // namespace

int RunMainWindow()
{
    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>();
    } catch (...) {
        ShowCurrentException();
        return 0;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    if (qEnvironmentVariableIsSet("RAINQUILL_STARTUP_PROBE"))
        window->installEventFilter(new StartupProbe(window.get()));
    window->show();
    QApplication::exec();
    return 0;
}

int RunRainquill(int argc, char** argv)
{
    PrepareProcess();
    RainquillApplication app(argc, argv);
    try {
        return RunMainWindow();
    } catch (...) {
        ShowCurrentException();
    }
    return 0;
}

} // namespace rainquill
