#include "picker/portal_pick.h"

#include "app_info.h"
#include "picker/pick_backend.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace rainquill {

namespace {

QPointer<PortalPick> s_current;

// Restores the window as it was before the pick and puts it in front.
void bringBack(QWidget* window, Qt::WindowStates statesBefore)
{
    if (!window)
        return;
    window->setWindowState(statesBefore & ~(Qt::WindowMinimized | Qt::WindowActive));
    // Wayland gives a program no way to restore its own minimised window; a window shown anew is
    // put on the screen as a new one is.
    const QWindow* handle = window->windowHandle();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && handle &&
        !handle->isExposed())
        window->hide();
    window->show();
    window->raise();
    window->activateWindow();
}

// Qt gives the chooser's screen-pick button no name; its caption, translated as Qt translates
// it, tells it from the others.
QPushButton* chooserScreenPickButton(QColorDialog* dialog)
{
    static const char* const kQtCaption = "&Pick Screen Color";
    const QString caption = QCoreApplication::translate("QColorDialog", kQtCaption);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

} // namespace

PortalPick::PortalPick(QWidget* mainWindow, Apply apply)
    : m_picker(new PortalColourPicker(this)), m_mainWindow(mainWindow), m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("portalPick"));
    connect(m_picker, &PortalColourPicker::finished, this, &PortalPick::answered);
}

PortalPick* PortalPick::current()
{
    return s_current;
}

void PortalPick::start(QWidget* mainWindow, Apply apply)
{
    if (s_current)
        return;
    auto* pick = new PortalPick(mainWindow, std::move(apply));
    s_current = pick;
    const QString parentWindow = PortalParentWindow(mainWindow);
    if (mainWindow) {
        connect(mainWindow, &QObject::destroyed, pick, [pick] { pick->abandon(); });
        pick->stepAside();
    }
    pick->m_picker->pick(parentWindow);
}

void PortalPick::stepAside()
{
    m_statesBefore = m_mainWindow->windowState();
    m_mainWindow->showMinimized();
    m_mainWindow->installEventFilter(this);
    m_watchedWindow = m_mainWindow->windowHandle();
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
}

bool PortalPick::eventFilter(QObject* watched, QEvent* event)
{
    // An X11 window manager unmaps a minimised window and maps it again when it is restored.
    // Wayland tells a program nothing of minimising: Qt finds its window unexposed once the
    // compositor stops drawing it, exposed again when it draws it again, and the activation lost
    // and regained. Only a window seen going away can come back: an activation still queued
    // from the press that started the pick is no coming back, nor is Qt on Wayland reporting the
    // window unminimised right after minimising it (it cannot know better).
    switch (event->type()) {
    case QEvent::Expose:
        if (watched == m_watchedWindow && !m_watchedWindow->isExposed())
            m_windowAway = true;
        else if (m_windowAway)
            windowBroughtBack();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        m_windowAway = true;
        break;
    case QEvent::WindowActivate:
    case QEvent::Show:
        if (m_windowAway)
            windowBroughtBack();
        break;
    case QEvent::WindowStateChange:
        if (m_windowAway && m_mainWindow && !(m_mainWindow->windowState() & Qt::WindowMinimized))
            windowBroughtBack();
        break;
    default:
        break;
    }
    return false;
}

void PortalPick::stopWatchingWindow()
{
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = nullptr;
}

void PortalPick::windowBroughtBack()
{
    // The user wants the window, not the desktop's picker any more.
    stopWatchingWindow();
    m_picker->close();
    if (s_current == this)
        s_current = nullptr;
    deleteLater();
    bringBack(m_mainWindow, m_statesBefore);
}

void PortalPick::answered(PortalColourPicker::Outcome outcome, Colour colour, const QString& reason)
{
    stopWatchingWindow();
    // Applying the colour may show a message box and so handle events, among them the main
    // window's close, which abandons this pick; only copies are used after it.
    m_answering = true;
    const QPointer<QWidget> mainWindow = m_mainWindow;
    const Qt::WindowStates statesBefore = m_statesBefore;
    const Apply apply = m_apply;
    const auto wrapUp = [this, mainWindow, statesBefore] {
        m_answering = false;
        if (s_current == this)
            s_current = nullptr;
        deleteLater();
        if (!m_abandoned)
            bringBack(mainWindow, statesBefore);
    };
    if (outcome == PortalColourPicker::Outcome::Picked && apply && mainWindow && !m_abandoned) {
        try {
            apply(colour);
        } catch (...) {
            wrapUp();
            throw;
        }
    }
    const bool abandoned = m_abandoned;
    wrapUp();
    if (!abandoned)
        ShowPickProblem(mainWindow, outcome, reason);
}

bool PortalPick::abandonCurrent()
{
    if (!s_current)
        return false;
    s_current->abandon();
    return true;
}

void PortalPick::abandon()
{
    m_abandoned = true;
    if (m_answering)
        return; // answered() ends the pick, without showing the window
    stopWatchingWindow();
    m_picker->close();
    if (s_current == this)
        s_current = nullptr;
    deleteLater();
}

QString PortalParentWindow(QWidget* window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return QString();
    return QStringLiteral("x11:") + QString::number(window->window()->winId(), 16);
}

void PickThroughPortalInChooser(QColorDialog* dialog)
{
    if (!dialog || CurrentPickBackend() != PickBackendKind::Portal)
        return;
    QPushButton* button = chooserScreenPickButton(dialog);
    if (!button)
        return;
    // Qt's own picker must not start as well.
    button->disconnect(dialog);

    auto* picker = new PortalColourPicker(button);
    picker->setObjectName(QStringLiteral("chooserPortalPicker"));
    QObject::connect(button, &QPushButton::clicked, picker, [dialog, button, picker] {
        if (picker->isPicking())
            return;
        button->setEnabled(false);
        picker->pick(PortalParentWindow(dialog));
    });
    QObject::connect(picker, &PortalColourPicker::finished, dialog,
                     [dialog, button](PortalColourPicker::Outcome outcome, Colour colour,
                                      const QString& reason) {
                         button->setEnabled(true);
                         if (outcome == PortalColourPicker::Outcome::Picked)
                             dialog->setCurrentColor(
                                 QColor(redOf(colour), greenOf(colour), blueOf(colour)));
                         else
                             ShowPickProblem(dialog, outcome, reason);
                     });
    // A chooser closed meanwhile takes the desktop's picker away with it.
    QObject::connect(dialog, &QDialog::finished, picker, [button, picker] {
        picker->close();
        button->setEnabled(true);
    });
}

QString NoScreenPickingMessage()
{
    return PortalPick::tr("当前桌面不提供屏幕取色功能。");
}

QString PickFailedMessage(const QString& reason)
{
    return PortalPick::tr("无法取得颜色：%1").arg(reason);
}

void ShowPickProblem(QWidget* parent, PortalColourPicker::Outcome outcome, const QString& reason)
{
    QString text;
    if (outcome == PortalColourPicker::Outcome::Unavailable)
        text = NoScreenPickingMessage();
    else if (outcome == PortalColourPicker::Outcome::Failed)
        text = PickFailedMessage(reason);
    else
        return;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace rainquill
