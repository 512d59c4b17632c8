#pragma once

#include <QApplication>

namespace rainquill {

// What must be in place before the application object exists: the preview browser's in-memory
// page scheme, shared GL contexts, and, when run as root, the browser without its sandbox (it
// refuses to start as root otherwise).
void PrepareProcess();

// The application object, speaking the desktop's language (see interface_language.h). An exception
// that escapes an event handler is shown in the program's message box and the program goes on.
class RainquillApplication : public QApplication
{
    Q_OBJECT
public:
    RainquillApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Start-up once the application object exists: create the main window, show it centred and run
// the event loop until it closes. A window that cannot be created (a stored setting that cannot
// be read) is reported and the run ends without a window. Returns the exit code, always 0.
int RunMainWindow();

// The whole program: PrepareProcess, the application object, RunMainWindow, with a last-resort
// handler around it all. Returns 0.
int RunRainquill(int argc, char** argv);

} // namespace rainquill
