// A bare Qt Widgets window of the main window's size and a few of its kinds of controls, for the
// start-up benchmark to measure Rainquill against. Prints "shown" once the window is painted.

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

class ShownProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(518, 410);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QComboBox(&window));
    layout->addWidget(new QPlainTextEdit(&window));
    layout->addWidget(new QPushButton(QStringLiteral("Convert"), &window));
    layout->addWidget(new QPlainTextEdit(&window));
    window.installEventFilter(new ShownProbe(&window));
    window.show();
    return app.exec();
}
