#include "picker/eyedropper_form.h"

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

namespace rainquill {

namespace {

constexpr int kWindowWidth = 50;
constexpr int kWindowHeight = 18;
constexpr int kTimerIntervalMs = 200;
constexpr int kShapeOffset = 16;
constexpr int kShapeWidth = 49;
constexpr int kShapeHeight = 25;
constexpr QPoint kCodePosition(10, 3);
const QString kFailMessage = QStringLiteral("Fail to Hook!");

QPointer<TForm2> s_current;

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

Colour codeTextColour(Colour c)
{
    constexpr int kBlueLimit = 128;
    if (blueOf(c) < kBlueLimit)
        return kWhite - 2 * c;
    // Past that limit the formula above goes negative. Black or white, whichever stands out more
    // against c by its luminance (ITU-R BT.601 weights), keeps the code readable.
    const int luminance = (299 * redOf(c) + 587 * greenOf(c) + 114 * blueOf(c)) / 1000;
    return luminance < 128 ? kWhite : kBlack;
}

TForm2* TForm2::current()
{
    return s_current;
}

TForm2::TForm2(std::unique_ptr<PickBackend> backend, QWidget* mainWindow, Apply apply)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      m_backend(std::move(backend)), m_mainWindow(mainWindow), m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("Form2"));
    FormCreate();
}

TForm2::~TForm2()
{
    m_backend->stop();
    if (m_pointerHidden)
        QGuiApplication::restoreOverrideCursor();
}

void TForm2::start(QWidget* mainWindow, Apply apply)
{
    if (s_current)
        return;
    if (mainWindow)
        mainWindow->hide();
    auto* form = new TForm2(createPickBackend(), mainWindow, std::move(apply));
    s_current = form;

    QRect frame(0, 0, kWindowWidth, kWindowHeight);
    frame.moveCenter(screenUnderPointer()->geometry().center());
    form->setGeometry(frame);
    // The pixel under the pointer is read from the screen, where the window's own corner sits on
    // it; a hole there lets the read see what lies beneath.
    form->setMask(QRegion(form->rect()).subtracted(QRegion(0, 0, 1, 1)));
    form->show();
    form->raise();

    if (!form->installMonitor())
        QTimer::singleShot(0, form, [form = QPointer<TForm2>(form)] { failToHook(form); });
}

void TForm2::FormCreate()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing this window must never end the program, even while the main window is hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(false);

    setFont(WindowFont());

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

    // The grab shows this window's cursor wherever the pointer goes; the override hides it over
    // every window of the program as well.
    setCursor(Qt::BlankCursor);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_pointerHidden = true;

    connect(m_backend.get(), &PickBackend::pointerMoved, this, &TForm2::followPointer);
    connect(m_backend.get(), &PickBackend::rightReleased, this, &TForm2::rightReleased);
}

bool TForm2::installMonitor()
{
    return m_backend->start(this);
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm2::FormShow()
{
    const QPointF pointer = m_backend->pointerPos();
    m_shape1 = QRect(logicalPixel(pointer) + QPoint(kShapeOffset, kShapeOffset),
                     QSize(kShapeWidth, kShapeHeight));
    m_shape1Colour = m_backend->pixelAt(pointer).value_or(kBlack);
    Timer1->start();
}

void TForm2::Timer1Timer()
{
    if (const std::optional<Colour> c = m_backend->pixelAt(m_backend->pointerPos())) {
        m_shown = c;
        update();
    }
}

void TForm2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    if (!m_shown) {
        painter.fillRect(rect(), palette().button());
        painter.setBrush(toQColor(m_shape1Colour));
        painter.drawRect(m_shape1.adjusted(0, 0, -1, -1));
        return;
    }
    painter.setBrush(toQColor(*m_shown));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(toQColor(codeTextColour(*m_shown)));
    painter.drawText(QRect(kCodePosition, size()), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(IntToHex(*m_shown, 6)));
}

void TForm2::followPointer(const QPointF& globalPos)
{
    // Once the release has been seen the pick is over, even while its colour is still applied.
    if (m_ended)
        return;
    move(logicalPixel(globalPos));
}

void TForm2::rightReleased(const QPointF& globalPos)
{
    if (m_ended)
        return;
    finish(m_backend->pixelAt(globalPos));
}

void TForm2::finish(std::optional<Colour> picked)
{
    m_ended = true;
    // Applying the colour may handle events (the conversion waits for the preview), and so may
    // see this window closed and freed; only copies are used from here on.
    const QPointer<TForm2> self(this);
    const QPointer<QWidget> mainWindow = m_mainWindow;
    const Apply apply = m_apply;
    const auto wrapUp = [&] {
        if (mainWindow)
            mainWindow->show();
        if (self)
            self->close();
        if (s_current == self)
            s_current = nullptr;
    };
    if (picked && apply) {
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

void TForm2::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    FormClose();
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

void TForm2::FormCloseQuery()
{
    m_backend->stop();
    Timer1->stop();
}

void TForm2::FormClose()
{
    if (m_pointerHidden) {
        QGuiApplication::restoreOverrideCursor();
        m_pointerHidden = false;
    }
}

void TForm2::failToHook(QPointer<TForm2> form)
{
    if (!form || form->m_ended)
        return;
    const QPointer<QWidget> mainWindow = form->m_mainWindow;
    form->finish(std::nullopt);
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), kFailMessage,
                    QMessageBox::Ok, mainWindow);
    box.exec();
}

} // namespace rainquill
