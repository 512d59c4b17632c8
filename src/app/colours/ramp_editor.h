#pragma once

#include "swatch/mix.h"
#include "swatch/ramp.h"

#include <QAbstractButton>
#include <QIcon>
#include <QWidget>

#include <utility>
#include <vector>

namespace rainquill {

class RampEditor;

// One stop of the ramp editor: a small handle under the bar, filled with the stop's colour. It
// takes the focus by Tab and is named for screen readers by its colour and place; the editor
// handles its mouse and keys. Pressing it (Space, Enter) asks for its colour to be chosen.
class RampHandle : public QAbstractButton
{
    Q_OBJECT
public:
    RampHandle(RampEditor* editor, int index);
    int index() const { return m_index; }
    // Shows the handle as the stop at index, of that colour, named so.
    void showStop(int index, Colour colour, const QString& name);
    Colour colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    RampEditor* m_editor;
    int m_index;
    Colour m_colour = kBlack;
};

// The colour ramp's editor: a bar that shows the ramp as the swatch has it along a line, with a
// handle per stop under it. A click on the bar adds a stop there in the ramp's colour at that
// place; dragging a handle moves its stop, dragging it off the bar (or Delete) takes it away,
// never below two stops; a double click (or Enter) asks for the stop's colour to be chosen and a
// right press for it to be picked from the screen; Escape during a drag ends it with nothing
// changed. Arrow keys move the focused stop by 1 % (with Shift by 10 %), Delete removes it,
// Insert adds a stop after it. The editor changes its ramp itself and then says so with `edited`;
// colours chosen or picked come back through setStopColour.
class RampEditor : public QWidget
{
    Q_OBJECT
public:
    explicit RampEditor(QWidget* parent = nullptr);

    // Shows the ramp; the focused stop stays where it was while there is one at its index.
    // Precondition: the stops are a ramp (std::invalid_argument otherwise).
    void setRamp(const ColourRamp& ramp);
    const ColourRamp& ramp() const { return m_ramp; }
    // How the bar mixes the colours, as the swatch does.
    void setMixing(Mixing mixing);
    void setStopColour(int index, Colour colour);

    int stopCount() const { return int(m_ramp.stops.size()); }
    RampHandle* handle(int index) const { return m_handles.value(index); }
    // The stop that has (or last had) the focus.
    int currentStop() const { return m_current; }
    void setCurrentStop(int index);
    // The bar's point for a place in percent, in the editor's coordinates (on the bar's middle).
    QPoint barPoint(double percent) const;

    // What the editor's own changes are called in the window's history.
    static QString addedText();
    static QString movedText();
    static QString removedText();

    // Edits that go through the history as the editor's own.
    void addStopAfter(int index);
    void removeStop(int index);
    void moveStop(int index, int percentDelta);
    // The stop the edit just signalled moved by a step (the arrow keys), or -1 for any other
    // edit; asked once per edit. Steps of one stop one after the other are one change in the
    // history.
    int takeStepped() { return std::exchange(m_lastStepped, -1); }

signals:
    // The ramp changed by the user: `before` is the ramp before, `what` the change's name.
    void edited(const rainquill::ColourRamp& before, const QString& what);
    // The ramp shown while a handle is dragged, not yet an edit.
    void dragging();
    void colourRequested(int index);
    void pickRequested(int index);
    void menuRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class RampHandle;
    bool handleKey(int index, QKeyEvent* event);
    QRect barRect() const;
    int percentAt(int x) const;
    int handleAt(QPoint at, bool onTheBar = false) const;
    bool isOffTheBar(QPoint at) const;
    void showStops();
    void change(std::vector<RampStop> stops, const QString& what, int current);
    // The same, `stepped` the stop moved by a step, or -1.
    void changeStops(std::vector<RampStop> stops, const QString& what, int current, int stepped);

    ColourRamp m_ramp;
    Mixing m_mixing = Mixing::Standard;
    QList<RampHandle*> m_handles;
    int m_current = 0;
    int m_lastStepped = -1;
    // A drag under way: the stop dragged, the ramp before it and whether the drag added it.
    int m_dragged = -1;
    ColourRamp m_beforeDrag;
    std::vector<RampStop> m_dragBase; // the stops as the drag began, with one it added
    int m_pressX = 0;
    bool m_dragMoved = false;
    bool m_dragAdded = false;
    bool m_draggedOff = false;
};

// The pictures of the ramp's command buttons beside the editor, 16 x 16, sharp at every scale.
enum class RampCommand { Spread, Reverse, Random, Down };
QIcon RampCommandIcon(RampCommand command);

} // namespace rainquill
