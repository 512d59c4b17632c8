#include "picker/eyedropper.h"

#include "picker/eyedropper_window.h"
#include "picker/pick_backend.h"
#include "picker/portal_pick.h"

namespace rainquill {

bool PickRunning()
{
    return EyedropperWindow::current() || PortalPick::current();
}

namespace {

bool startPick(QWidget* mainWindow, std::function<void(Colour)> apply, bool buttonHeld)
{
    if (PickRunning())
        return false;
    if (CurrentPickBackend() == PickBackendKind::Portal)
        PortalPick::start(mainWindow, std::move(apply));
    else
        EyedropperWindow::start(mainWindow, std::move(apply), buttonHeld);
    return true;
}

} // namespace

bool StartPick(QWidget* mainWindow, std::function<void(Colour)> apply)
{
    return startPick(mainWindow, std::move(apply), true);
}

bool StartKeyboardPick(QWidget* mainWindow, std::function<void(Colour)> apply)
{
    return startPick(mainWindow, std::move(apply), false);
}

bool AbandonPick()
{
    const bool eyedropper = EyedropperWindow::abandonCurrent();
    const bool portal = PortalPick::abandonCurrent();
    return eyedropper || portal;
}

} // namespace rainquill
