#include "picker/eyedropper.h"

#include "picker/eyedropper_window.h"

namespace rainquill {

void StartPick(QWidget* mainWindow, std::function<void(Colour)> apply)
{
    EyedropperWindow::start(mainWindow, std::move(apply));
}

} // namespace rainquill
