#include "picker/eyedropper_window.h"

#include "app_info.h"
#include "markup/colour_text.h"
#include "window_font.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace rainquill {

namespace {

constexpr int kWindowWidth = 50;
constexpr int kWindowHeight = 18;
constexpr int kTimerIntervalMs = 200;
constexpr int kFirstSampleOffset = 16;
constexpr int kFirstSampleWidth = 49;
constexpr int kFirstSampleHeight = 25;
constexpr int kCodeLeft = 10;
const QString kFailMessage = QStringLiteral("Fail to Hook!");

QPointer<EyedropperWindow> s_current;

QColor toQColor(Colour c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

QScreen* screenUnderPointer()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QString codeText(Colour c)
{
    return QString::fromStdString(ColourText(c));
}

Colour codeTextColour(Colour c)
{
    // The contrast ratio of WCAG 2 between c and each candidate, by relative luminance. The better
    // of the two is never below 4.5 : 1, the ratio asked of body text.
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(redOf(c)) + 0.7152 * linear(greenOf(c)) + 0.0722 * linear(blueOf(c));
    const double againstBlack = (luminance + 0.05) / 0.05;
    const double againstWhite = 1.05 / (luminance + 0.05);
    return againstBlack >= againstWhite ? kBlack : kWhite;
}

EyedropperWindow* EyedropperWindow::current()
{
    return s_current;
}

EyedropperWindow::EyedropperWindow(std::unique_ptr<PickBackend> backend, QWidget* mainWindow,
                                   Apply apply)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      m_backend(std::move(backend)), m_mainWindow(mainWindow), m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("eyedropperWindow"));
    setAccessibleName(tr("屏幕取色"));
    setUp();
}

EyedropperWindow::~EyedropperWindow()
{
    m_backend->stop();
    if (m_pointerHidden)
        QGuiApplication::restoreOverrideCursor();
}

void EyedropperWindow::start(QWidget* mainWindow, Apply apply, bool buttonHeld)
{
    if (s_current)
        return;
    if (mainWindow)
        mainWindow->hide();
    std::unique_ptr<PickBackend> backend = createPickBackend();
    backend->setButtonHeld(buttonHeld);
    auto* window = new EyedropperWindow(std::move(backend), mainWindow, std::move(apply));
    s_current = window;

    QRect frame(0, 0, kWindowWidth, kWindowHeight);
    frame.moveCenter(screenUnderPointer()->geometry().center());
    window->setGeometry(frame);
    // The pixel under the pointer is read from the screen, where the window's own corner sits on
    // it; a hole there lets the read see what lies beneath.
    window->setMask(QRegion(window->rect()).subtracted(QRegion(0, 0, 1, 1)));
    window->show();
    window->raise();

    if (!window->installMonitor())
        QTimer::singleShot(0, window,
                           [window = QPointer<EyedropperWindow>(window)] { failToHook(window); });
}

bool EyedropperWindow::abandonCurrent()
{
    const QPointer<EyedropperWindow> window = s_current;
    if (!window)
        return false;
    *window->m_mainWindowClosed = true;
    window->m_ended = true;
    s_current = nullptr;
    // Releases the pointer; an end of the pick already applying its colour sees the flag and
    // leaves the main window closed.
    window->close();
    return true;
}

void EyedropperWindow::setUp()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing this window must never end the program, even while the main window is hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(false);

    setFont(WindowFont());

    m_sampleTimer = new QTimer(this);
    m_sampleTimer->setInterval(kTimerIntervalMs);
    connect(m_sampleTimer, &QTimer::timeout, this, &EyedropperWindow::sampleUnderPointer);

    // The grab shows this window's cursor wherever the pointer goes; the override hides it over
    // every window of the program as well.
    setCursor(Qt::BlankCursor);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_pointerHidden = true;

    connect(m_backend.get(), &PickBackend::pointerMoved, this, &EyedropperWindow::followPointer);
    connect(m_backend.get(), &PickBackend::rightReleased, this, &EyedropperWindow::rightReleased);
    connect(m_backend.get(), &PickBackend::cancelRequested, this, &EyedropperWindow::cancel);
}

bool EyedropperWindow::installMonitor()
{
    return m_backend->start(this);
}

void EyedropperWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        startSampling();
}

void EyedropperWindow::startSampling()
{
    const QPointF pointer = m_backend->pointerPos();
    m_firstSampleRect =
        QRect(logicalPixel(pointer) + QPoint(kFirstSampleOffset, kFirstSampleOffset),
              QSize(kFirstSampleWidth, kFirstSampleHeight));
    m_firstSampleColour = m_backend->pixelAt(pointer).value_or(kBlack);
    m_sampleTimer->start();
}

void EyedropperWindow::sampleUnderPointer()
{
    if (const std::optional<Colour> c = m_backend->pixelAt(m_backend->pointerPos())) {
        m_shown = c;
        update();
    }
}

void EyedropperWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    if (!m_shown) {
        painter.fillRect(rect(), palette().button());
        painter.setBrush(toQColor(m_firstSampleColour));
        painter.drawRect(m_firstSampleRect.adjusted(0, 0, -1, -1));
        return;
    }
    painter.setBrush(toQColor(*m_shown));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(toQColor(codeTextColour(*m_shown)));
    // The digits are placed by their ink, in the middle of the inside of the frame: the font's
    // line box is taller than the window and would put them on the bottom frame line.
    const QString code = codeText(*m_shown);
    const QRect ink = painter.fontMetrics().tightBoundingRect(code);
    const int inside = height() - 2;
    painter.drawText(QPoint(kCodeLeft, 1 + (inside - ink.height()) / 2 - ink.top()), code);
}

void EyedropperWindow::followPointer(const QPointF& globalPos)
{
    // Once the release has been seen the pick is over, even while its colour is still applied.
    if (m_ended)
        return;
    move(logicalPixel(globalPos));
}

void EyedropperWindow::rightReleased(const QPointF& globalPos)
{
    if (m_ended)
        return;
    finish(m_backend->pixelAt(globalPos));
}

void EyedropperWindow::cancel()
{
    if (m_ended)
        return;
    finish(std::nullopt);
}

void EyedropperWindow::finish(std::optional<Colour> picked)
{
    m_ended = true;
    // Applying the colour may show a message box and so handle events, among them this window's
    // close; only copies are used from here on.
    const QPointer<EyedropperWindow> self(this);
    const QPointer<QWidget> mainWindow = m_mainWindow;
    const Apply apply = m_apply;
    const std::shared_ptr<bool> mainWindowClosed = m_mainWindowClosed;
    const auto wrapUp = [&] {
        if (mainWindow && !*mainWindowClosed)
            mainWindow->show();
        if (self)
            self->close();
        if (s_current == self)
            s_current = nullptr;
    };
    // A main window gone meanwhile takes no colour.
    if (picked && apply && mainWindow && !*mainWindowClosed) {
        try {
            apply(*picked);
        } catch (...) {
            // The user must get the main window and the pointer back whatever went wrong.
            wrapUp();
            throw;
        }
    }
    wrapUp();
}

void EyedropperWindow::closeEvent(QCloseEvent* event)
{
    stopSampling();
    restorePointer();
    event->accept();
    if (!m_ended) {
        // Closed by something other than the pick's end: leave the target as it was and bring
        // the program back.
        m_ended = true;
        if (m_mainWindow)
            m_mainWindow->show();
        if (s_current == this)
            s_current = nullptr;
    }
}

void EyedropperWindow::stopSampling()
{
    m_backend->stop();
    m_sampleTimer->stop();
}

void EyedropperWindow::restorePointer()
{
    if (m_pointerHidden) {
        QGuiApplication::restoreOverrideCursor();
        m_pointerHidden = false;
    }
}

void EyedropperWindow::failToHook(QPointer<EyedropperWindow> window)
{
    if (!window || window->m_ended)
        return;
    const QPointer<QWidget> mainWindow = window->m_mainWindow;
    window->finish(std::nullopt);
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), kFailMessage,
                    QMessageBox::Ok, mainWindow);
    box.exec();
}

} // namespace rainquill
