#pragma once

#include <QDialog>

namespace rainquill {

// The about window: credits, links and a scrolling line. Frees itself when closed.
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
};

} // namespace rainquill
