#pragma once

#include "app/settings/settings_store.h"

#include <QApplication>

#include <functional>

namespace rainquill {

class EarlyStart;

// What must be in place before the application object exists for the preview browser, which is
// loaded later (preview_module.h; that shares the GL contexts, which Qt would otherwise do here at
// the cost of a GL driver load before the window shows): the browser engine's quiet logging, and,
// when run as root, the browser without its sandbox (it refuses to start as root otherwise).
void PrepareProcess();

// The flags the preview browser starts with (QTWEBENGINE_CHROMIUM_FLAGS), given the user's own: a
// null array when the user set none, and then the browser keeps quiet (its log level).
QByteArray BrowserFlags(const QByteArray& userFlags);

// The application object, speaking the desktop's language (see interface_language.h). It catches
// nothing: by the time an exception reached its event dispatch it would have unwound through Qt,
// which is not made for that, so every handler catches what it calls and shows the message itself.
class RainquillApplication : public QApplication
{
    Q_OBJECT
public:
    RainquillApplication(int& argc, char** argv);
};

// Start-up once the application object exists: create the main window, show it centred, tell of
// settings that could not be read or written (ShowSettingsProblem) and run the event loop until
// the window closes. A window that cannot be created is reported and the run ends without one.
// The settings are loaded here, or by an EarlyStart while the window is made. Returns the exit
// code, always 0.
int RunMainWindow(EarlyStart* early = nullptr);

// Shows the one message about the settings at start-up (the file, what was wrong with it, where
// the file as found was kept, a store that could not be written) in a warning box over the
// window, captioned with the application title.
void ShowSettingsProblem(QWidget* window, const SettingsProblem& problem);

// Lets tests see the settings message instead of it being shown: the hook gets the window the box
// would stand over, the caption and the text. An empty hook restores the real box.
using SettingsProblemBoxHook =
    std::function<void(QWidget* window, const QString& caption, const QString& text)>;
void SetSettingsProblemBoxHook(SettingsProblemBoxHook hook);

// The whole program: PrepareProcess, an EarlyStart beside the application object's making, then
// RunMainWindow. Returns 0, or EXIT_FAILURE, its message on standard error, when an exception no
// handler caught ended the event loop.
int RunRainquill(int argc, char** argv);

} // namespace rainquill
