#include "app/startup.h"

#include "app/cpp_web_browser.h"
#include "app/exception_box.h"
#include "app/rainquill_form.h"
#include "app_info.h"

#include <QIcon>
#include <QScreen>

#include <memory>

#include <unistd.h>

namespace rainquill {

void PrepareProcess()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TCppWebBrowser::RegisterPreviewScheme();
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
    std::unique_ptr<TRainquillForm> form;
    try {
        form = std::make_unique<TRainquillForm>();
    } catch (...) {
        ShowCurrentException();
        return 0;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = form->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form->move(frame.topLeft());
    }
    form->show();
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
