#include "picker/eyedropper.h"

#include "picker/eyedropper_form.h"

namespace rainquill {

void StartPick(QWidget* mainWindow, std::function<void(Colour)> apply)
{
    TForm2::start(mainWindow, std::move(apply));
}

} // namespace rainquill
