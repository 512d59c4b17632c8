/*
 * Builds the about window, which Qt deletes as soon as it closes.
 */
#include "about/about_form.h"

namespace rainquill {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace rainquill
