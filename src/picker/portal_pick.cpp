#include "picker/portal_pick.h"

#include "app_info.h"
#include "picker/pick_backend.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace rainquill {

namespace {

QPointer<PortalPick> s_current;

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
        mainWindow->hide();
    }
    pick->m_picker->pick(parentWindow);
}

void PortalPick::answered(PortalColourPicker::Outcome outcome, Colour colour)
{
    // Applying the colour may show a message box and so handle events, among them the main
    // window's close, which abandons this pick; only copies are used after it.
    m_answering = true;
    const QPointer<QWidget> mainWindow = m_mainWindow;
    const Apply apply = m_apply;
    const auto wrapUp = [this, mainWindow] {
        m_answering = false;
        if (s_current == this)
            s_current = nullptr;
        deleteLater();
        if (mainWindow && !m_abandoned)
            mainWindow->show();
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
    if (outcome == PortalColourPicker::Outcome::Unavailable && !abandoned)
        ShowNoScreenPicking(mainWindow);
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
                     [dialog, button](PortalColourPicker::Outcome outcome, Colour colour) {
                         button->setEnabled(true);
                         if (outcome == PortalColourPicker::Outcome::Picked)
                             dialog->setCurrentColor(
                                 QColor(redOf(colour), greenOf(colour), blueOf(colour)));
                         else if (outcome == PortalColourPicker::Outcome::Unavailable)
                             ShowNoScreenPicking(dialog);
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

void ShowNoScreenPicking(QWidget* parent)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle),
                    NoScreenPickingMessage(), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace rainquill
