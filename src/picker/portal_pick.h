#pragma once

#include "picker/portal_colour_picker.h"
#include "swatch/colour.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QColorDialog;
class QWidget;

namespace rainquill {

// A screen pick through the desktop portal: the main window steps aside while the desktop's
// picker is up, so the user can pick what lies beneath it, and comes back at every end. A picked
// colour goes to `apply` before the window is shown again; a cancelled pick changes nothing; a
// desktop that cannot pick says so.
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

private:
    PortalPick(QWidget* mainWindow, Apply apply);
    void answered(PortalColourPicker::Outcome outcome, Colour colour);
    void abandon();

    PortalColourPicker* m_picker;
    QPointer<QWidget> m_mainWindow;
    Apply m_apply;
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

// What the user reads when the desktop offers no colour picking of its own (no portal, one too
// old, or one that failed), in the window's language.
QString NoScreenPickingMessage();

// The message box for NoScreenPickingMessage(), over `parent`.
void ShowNoScreenPicking(QWidget* parent);

} // namespace rainquill
