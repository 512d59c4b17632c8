#include "app/startup.h"

#include "app/exception_box.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/preview_view.h"
#include "app_info.h"

#include <QIcon>
#include <QLocale>
#include <QScreen>

#include <memory>

#include <unistd.h>

namespace rainquill {

void PrepareProcess()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
