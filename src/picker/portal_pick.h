#pragma once

#include "picker/portal_colour_picker.h"
#include "swatch/colour.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QColorDialog;
class QWidget;
class QWindow;

namespace rainquill {

// A screen pick through the desktop portal: the main window is minimised while the desktop's
// picker is up, so the user can pick what lies beneath it, and comes back at every end. It stays
// in the task bar meanwhile: bringing it back before the desktop has answered cancels the pick
// (a desktop picker that never answers must not keep the window away). A picked colour goes to
// `apply` before the window is restored; a cancelled pick changes nothing; a desktop that cannot
// pick, or a pick that failed, is told to the user.
class PortalPick : public QObject
{
    Q_OBJECT
public:
    using Apply = std::function<void(Colour)>;

    // Starts a pick for `mainWindow` and returns at once; does nothing while one is pending.
    static void start(QWidget* mainWindow, Apply apply);
    // The pending pick; none between picks.
    static PortalPick* current();
    // Ends the pending pick because its main window is closing: the desktop's picker is withdrawn,
    // nothing is applied and the window is not shown again. False when no pick was pending.
    static bool abandonCurrent();

    PortalColourPicker* picker() const { return m_picker; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PortalPick(QWidget* mainWindow, Apply apply);
    void answered(PortalColourPicker::Outcome outcome, Colour colour, const QString& reason);
    void abandon();
    void stepAside();
    void stopWatchingWindow();
    void windowBroughtBack();

    PortalColourPicker* m_picker;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWindow> m_watchedWindow;
    Apply m_apply;
    Qt::WindowStates m_statesBefore;
    // The window has been seen going away (inactive, unexposed or hidden) since the pick began.
    bool m_windowAway = false;
    bool m_answering = false;
    bool m_abandoned = false;
};

// The portal's name for a window: "x11:" and the X window id in hexadecimal for a window of Qt's
// xcb plugin (under XWayland too), empty for any other.
QString PortalParentWindow(QWidget* window);

// Where screen picks go through the portal, Qt's colour chooser's own "Pick Screen Color" button
// (which grabs the pointer and reads the screen, neither of which works there) picks through the
// portal instead. Elsewhere the chooser is left as it is.
void PickThroughPortalInChooser(QColorDialog* dialog);

// What the user reads when the desktop offers no colour picking of its own (no portal, no
// Screenshot interface, or one too old), in the window's language.
QString NoScreenPickingMessage();

// What the user reads when the desktop could not pick this time, with the reason.
QString PickFailedMessage(const QString& reason);

// The message box for a pick that ended as `outcome` over `parent`: one of the two messages
// above; none for a colour picked or a pick cancelled.
void ShowPickProblem(QWidget* parent, PortalColourPicker::Outcome outcome, const QString& reason);

} // namespace rainquill
