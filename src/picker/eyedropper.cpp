#include "picker/eyedropper.h"

namespace rainquill {

void StartPick(QWidget*, std::function<void(Colour)>) {}

} // namespace rainquill
