#pragma once

// Drives picks the way a user does, with xdotool on the test's private X server.

#include "picker/eyedropper.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPoint>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtDebug>
#include <QtTest>

#include <functional>

namespace rainquill::testing {

inline bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}

inline bool xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

inline QStringList at(QPoint p)
{
    return {QString::number(p.x()), QString::number(p.y())};
}

inline bool moveTo(QPoint p)
{
    return xdotool(QStringList{QStringLiteral("mousemove")} + at(p));
}

inline bool pressRightAt(QPoint p)
{
    return xdotool(QStringList{QStringLiteral("mousemove")} + at(p) +
                   QStringList{QStringLiteral("mousedown"), QStringLiteral("3")});
}

inline bool releaseRight()
{
    return xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
}

// Returns once the program has handled every pointer event the X server had for it before the
// call: the pointer moves onto `marker`, a shown widget of ours, and the program sees the move,
// which comes after them.
inline bool pointerEventsHandled(QWidget* marker)
{
    class MoveSeen : public QObject
    {
    public:
        bool seen = false;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
                seen = true;
            return false;
        }
    };
    static int step = 0;
    step = (step + 1) % 8;
    marker->setMouseTracking(true);
    MoveSeen moveSeen;
    marker->installEventFilter(&moveSeen);
    const bool moved = moveTo(marker->mapToGlobal(QPoint(4 + step, 4)));
    const bool seen = moved && QTest::qWaitFor([&moveSeen] { return moveSeen.seen; }, 5000);
    marker->removeEventFilter(&moveSeen);
    return seen;
}

// Stands in for the main window: a right press on its button starts a pick, as the colour
// buttons do, and every colour applied is recorded.
class HostWindow : public QWidget
{
public:
    explicit HostWindow(const QRect& geometry)
    {
        setWindowTitle(QStringLiteral("host"));
        button = new QPushButton(QStringLiteral("slot"), this);
        button->setGeometry(10, 10, 80, 30);
        button->installEventFilter(this);
        setGeometry(geometry);
    }

    QPoint buttonCentre() const { return button->mapToGlobal(button->rect().center()); }

    void startPick() { StartPick(this, recorder()); }
    // As the colour buttons' menu does: no button held.
    void startKeyboardPick() { StartKeyboardPick(this, recorder()); }

    QPushButton* button = nullptr;
    QList<Colour> applied;
    std::function<void(Colour)> onApply;

private:
    std::function<void(Colour)> recorder()
    {
        return [this](Colour c) {
            applied << c;
            if (onApply)
                onApply(c);
        };
    }

public:

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press soon after the last one at the same place arrives as a double click, which
        // buttons take as a press.
        const bool pressed = event->type() == QEvent::MouseButtonPress ||
                             event->type() == QEvent::MouseButtonDblClick;
        if (watched == button && pressed &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            startPick();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
};

// A plain window of one colour, standing for another program's window under the pointer.
class ColourPatch : public QWidget
{
public:
    ColourPatch(const QRect& geometry, Colour colour)
        : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint),
          m_colour(redOf(colour), greenOf(colour), blueOf(colour))
    {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// Accepts the message boxes that come up (they run a loop of their own), noting what they said
// and what the user could see at that moment.
class MessageBoxWatcher : public QObject
{
public:
    explicit MessageBoxWatcher(QWidget* host) : m_host(host)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            titles << box->windowTitle();
            texts << box->text();
            hostVisible << (m_host->isVisible() && !m_host->isMinimized());
            pointerHidden << (QGuiApplication::overrideCursor() != nullptr);
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start(20);
    }

    QStringList titles;
    QStringList texts;
    QList<bool> hostVisible; // shown and not minimised
    QList<bool> pointerHidden;

private:
    QWidget* m_host;
    QTimer m_timer;
};

} // namespace rainquill::testing
