/*
 * Wires the colour ramp editor and its tool buttons to the main window, and turns each ramp edit
 * into one history entry. Each edit made here (colour dialog, screen pick, even spread, random
 * colours, direction) copies the ramp before changing it and passes that copy to rampEdited.
 * rampEdited rebuilds the earlier colour state from the copy, records the change, repaints the
 * swatch with the current style and converts again. Reversing goes through the presets' telling,
 * so anything it throws is shown rather than unwinding through Qt. showRampEditor swaps the ramp
 * panel with the slot buttons and keeps keyboard focus inside the style column.
 */
#include "app/window/main_window.h"

#include "app/window/window_presets.h"
#include "picker/eyedropper.h"
#include "swatch/catalogue.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QMenu>
#include <QRandomGenerator>
#include <QToolButton>

namespace rainquill {

namespace {

// History ids of a stop's steps: this plus the stop's index.
constexpr int kRampStepMergeId = 1000;

} // namespace

// The colour ramp: its editor takes the slot buttons' place while it is the style; every edit
// goes through the window's history as a colour change does.
void MainWindow::wireRamp()
{
    const WindowControls& c = m_controls;
    RampEditor* editor = c.rampEditor;
    connect(editor, &RampEditor::edited, this, &MainWindow::rampEdited);
    // While a stop is dragged, only the swatch is repainted, with the ramp style; nothing is
    // recorded or converted until the editor emits edited.
    connect(editor, &RampEditor::dragging, this, [this] { m_slots.paint(kRampStyle); });
    connect(editor, &RampEditor::colourRequested, this, &MainWindow::chooseRampColour);
    connect(editor, &RampEditor::pickRequested, this, [this](int index) { pickRampColour(index); });
    connect(editor, &RampEditor::menuRequested, this, &MainWindow::showRampMenu);
    connect(c.rampSpreadButton, &QToolButton::clicked, this, &MainWindow::spreadRampEvenly);
    connect(c.rampReverseButton, &QToolButton::clicked, this,
            [this] { m_presets->telling([this] { m_presets->reverseColours(); }); });
    connect(c.rampRandomButton, &QToolButton::clicked, this, &MainWindow::randomRampColours);
    connect(c.rampDownButton, &QToolButton::clicked, this, &MainWindow::setRampDown);
}

void MainWindow::showRampEditor(bool shown)
{
    const WindowControls& c = m_controls;
    // The direction button is synced to the ramp on every call, before the early return below.
    c.rampDownButton->setChecked(m_slots.ramp().down);
    // Both checks are needed: isVisible is false whenever the whole window is hidden, while
    // isVisibleTo(styleColumn) tells whether the panel itself is set to show.
    if (c.rampPanel->isVisible() == shown && c.rampPanel->isVisibleTo(c.styleColumn) == shown)
        return;
    // The focus in a part that goes stays in the column, in the part that comes.
    QWidget* focused = QApplication::focusWidget();
    // Worked out before setVisible, because hiding the focused widget makes Qt move focus
    // elsewhere. On show, the focus leaves if it is in the column but outside the panel and not on
    // the style list (a slot button about to hide). On hide, it leaves if it is inside the panel.
    const bool focusLeaves =
        focused && (shown ? c.styleColumn->isAncestorOf(focused) &&
                                !c.rampPanel->isAncestorOf(focused) && focused != c.styleList
                          : c.rampPanel->isAncestorOf(focused));
    c.rampPanel->setVisible(shown);
    for (ColourButton* button : c.slotButtons)
        button->setVisible(!shown);
    // The style list is the part of the column that stays visible either way.
    if (focusLeaves)
        c.styleList->setFocus(Qt::OtherFocusReason);
}

void MainWindow::rampEdited(const ColourRamp& before, const QString& what)
{
    ColourState was = colourState();
    was.ramp = before;
    // takeStepped gives the index of the stop a step changed, or a negative value. Stop 3 is
    // recorded under id 1003, apart from other stops' ids, and any other edit is recorded under
    // -1.
    const int stepped = m_controls.rampEditor->takeStepped();
    recordColourChange(was, what, stepped >= 0 ? kRampStepMergeId + stepped : -1);
    // Repaints with the style list's current index, unlike the drag repaint, which always uses
    // kRampStyle.
    m_slots.paint(m_controls.styleList->currentIndex());
    convertAndPreview();
}

void MainWindow::chooseRampColour(int index)
{
    RampEditor* editor = m_controls.rampEditor;
    // An index outside the current stops does nothing.
    if (index < 0 || index >= editor->stopCount())
        return;
    QColorDialog* dialog = m_controls.colourDialog();
    dialog->setCurrentColor(ToQColor(editor->ramp().stops[std::size_t(index)].colour));
    // exec runs a nested event loop in which stops can be removed, so the index is checked again
    // before it is used.
    if (dialog->exec() != QDialog::Accepted || index >= editor->stopCount())
        return;
    const ColourRamp before = editor->ramp();
    editor->setStopColour(index, FromQColor(dialog->selectedColor()));
    // Choosing the colour the stop already has leaves the history untouched.
    if (editor->ramp() != before)
        rampEdited(before, tr("颜色更改", "history"));
}

void MainWindow::pickRampColour(int index)
{
    pickRampColour(index, StartPick);
}

void MainWindow::pickRampColour(int index, bool (*start)(QWidget*, std::function<void(Colour)>))
{
    // The colour goes to the stop the pick started for, and only while this window exists and
    // the ramp still has that stop.
    const bool started = start(this, [window = QPointer<MainWindow>(this), index](Colour picked) {
        if (!window)
            return;
        RampEditor* editor = window->m_controls.rampEditor;
        if (index >= editor->stopCount())
            return;
        const ColourRamp before = editor->ramp();
        editor->setStopColour(index, picked);
        if (editor->ramp() != before)
            window->rampEdited(before, tr("颜色更改", "history"));
    });
    // A started pick targets this stop instead of a slot button; a pick that did not start leaves
    // both targets as they were.
    if (started) {
        m_pickTarget = nullptr;
        m_rampPickTarget = index;
    }
}

void MainWindow::spreadRampEvenly()
{
    RampEditor* editor = m_controls.rampEditor;
    const ColourRamp before = editor->ramp();
    ColourRamp spread = before;
    // Only the stops are replaced; the ramp's other fields, such as its direction, are kept from
    // before.
    spread.stops = evenlySpreadRampStops(before.stops);
    editor->setRamp(spread);
    // Stops that were already evenly spread are not recorded.
    if (spread != before)
        rampEdited(before, tr("均匀分布", "history"));
}

void MainWindow::randomRampColours()
{
    RampEditor* editor = m_controls.rampEditor;
    const ColourRamp before = editor->ramp();
    ColourRamp random = before;
    for (RampStop& stop : random.stops)
        stop.colour = Colour(QRandomGenerator::global()->bounded(0x1000000u));
    editor->setRamp(random);
    rampEdited(before, tr("随机颜色", "history"));
}

void MainWindow::setRampDown(bool down)
{
    RampEditor* editor = m_controls.rampEditor;
    // The button's checked state is set before the early return, so it matches even when the ramp
    // already has that direction.
    m_controls.rampDownButton->setChecked(down);
    const ColourRamp before = editor->ramp();
    if (before.down == down)
        return;
    ColourRamp turned = before;
    turned.down = down;
    editor->setRamp(turned);
    rampEdited(before, tr("渐变方向", "history"));
}

void MainWindow::showRampMenu(int index)
{
    RampEditor* editor = m_controls.rampEditor;
    auto* menu = new QMenu(this);
    // A new menu is made on each request; WA_DeleteOnClose frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("rampMenu"));
    QAction* choose = menu->addAction(tr("选择颜色…"));
    connect(choose, &QAction::triggered, this, [this, index] { chooseRampColour(index); });
    // As in the colour buttons' menu: arrow keys move the pointer, Enter takes the colour.
    QAction* pick = menu->addAction(tr("从屏幕取色"));
    pick->setObjectName(QStringLiteral("pickFromScreen"));
    connect(pick, &QAction::triggered, this,
            [this, index] { pickRampColour(index, StartKeyboardPick); });
    QAction* add = menu->addAction(tr("添加色标"));
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    // Add is enabled only below kMaxRampStops and remove only above kMinRampStops, so the menu
    // cannot take the stop count past either limit.
    add->setEnabled(editor->stopCount() < kMaxRampStops);
    connect(add, &QAction::triggered, editor, [editor, index] { editor->addStopAfter(index); });
    QAction* remove = menu->addAction(tr("删除色标"));
    remove->setShortcut(QKeySequence::Delete);
    remove->setEnabled(editor->stopCount() > kMinRampStops);
    connect(remove, &QAction::triggered, editor, [editor, index] { editor->removeStop(index); });
    menu->addSeparator();
    const WindowControls& c = m_controls;
    // Each action clicks its tool button, so the menu runs the same slots as the buttons.
    // Checkability and checked state are copied, so the direction toggle shows its state.
    for (QToolButton* button : {c.rampSpreadButton, c.rampReverseButton, c.rampRandomButton,
                                c.rampDownButton}) {
        QAction* action = menu->addAction(button->icon(), button->accessibleName());
        action->setCheckable(button->isCheckable());
        action->setChecked(button->isChecked());
        connect(action, &QAction::triggered, button, &QToolButton::click);
    }
    menu->addSeparator();
    menu->addAction(m_history->undoAction());
    menu->addAction(m_history->redoAction());
    // The menu opens below the stop's handle, or below the whole editor when handle(index) returns
    // none.
    const QWidget* handle = editor->handle(index);
    const QWidget* at = handle ? handle : editor;
    menu->popup(at->mapToGlobal(QPoint(0, at->height())));
}

} // namespace rainquill
