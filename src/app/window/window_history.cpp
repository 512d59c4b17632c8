/*
 * Keeps one undo history for the window, a QUndoStack capped at kLimit, and decides whether the
 * undo and redo keys go to it or to the focused text field. Window-wide shortcuts and an event
 * filter on each sharing field both ask keysAreOurs, so the same rule holds wherever the key
 * lands. For fields given by shareKeysWith, typing not yet in the history is recorded as one step
 * before the history moves past it, and their text is noted again after each undo or redo. setHeld
 * stops undo and redo and disables both actions.
 */
#include "app/window/window_history.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace rainquill {

WindowHistory::WindowHistory(QWidget* window) : QObject(window)
{
    m_stack.setUndoLimit(kLimit);
    m_undoAction = new QAction(this);
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = new QAction(this);
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {m_undoAction, m_redoAction})
        action->setShortcutContext(Qt::WidgetShortcut); // shown in menus; the keys are below
    connect(m_undoAction, &QAction::triggered, this, &WindowHistory::undo);
    connect(m_redoAction, &QAction::triggered, this, &WindowHistory::redo);

    takeKeysIn(window);

    connect(&m_stack, &QUndoStack::indexChanged, this, &WindowHistory::updateActions);
    updateActions();
}

void WindowHistory::takeKeysIn(QWidget* window)
{
    const auto keys = [this, window](const QKeySequence& sequence, bool undoing) {
        // No receiver: activated is handled by the lambda below, which checks the focus widget at
        // the moment the key comes.
        auto* shortcut = new QShortcut(sequence, window, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, undoing] {
            if (keysAreOurs(undoing, QApplication::focusWidget()))
                undoing ? undo() : redo();
        });
    };
    keys(QKeySequence::Undo, true);
    // The redo keys are read from the action, so Ctrl+Shift+Z and Ctrl+Y both get a shortcut.
    for (const QKeySequence& sequence : m_redoAction->shortcuts())
        keys(sequence, false);
}

void WindowHistory::undo()
{
    if (!m_held) {
        // Must run before next is read: recording typing pushes a step and moves the index. With
        // index 3 and step 2 the input pane's, new typing becomes step 3, index 4, and that typing
        // step is undone first.
        keepTyping(m_stack.index() - 1);
        const int next = m_stack.index() - 1;
        // Read before undoing, so noteFieldText can take the field's text as it stands afterwards.
        const QWidget* field =
            next >= 0 ? static_cast<const WindowChange*>(m_stack.command(next))->field() : nullptr;
        m_stack.undo();
        noteFieldText(field);
    }
    updateActions();
}

void WindowHistory::redo()
{
    if (!m_held) {
        keepTyping(m_stack.index());
        // When keepTyping recorded typing, the push dropped the redo steps: next then equals
        // count, field stays null and redo does nothing.
        const int next = m_stack.index();
        const QWidget* field =
            next < m_stack.count()
                ? static_cast<const WindowChange*>(m_stack.command(next))->field()
                : nullptr;
        m_stack.redo();
        noteFieldText(field);
    }
    // A change that could not be put again leaves the stack without a signal.
    updateActions();
}

void WindowHistory::keepTyping(int index)
{
    // Out of range means no step to look at, as undo at index 0 asks for -1.
    if (index < 0 || index >= m_stack.count())
        return;
    const qsizetype shared =
        sharedField(static_cast<const WindowChange*>(m_stack.command(index))->field());
    if (shared < 0)
        return;
    const SharedField& field = m_sharingFields[shared];
    // Kept after the change the history stands at: changes already undone cannot be put again
    // after it.
    const QString typed = field.text();
    // An unchanged text records nothing, so no empty steps enter the history.
    if (typed != field.left)
        record<QString>(tr("输入", "history"), field.left, typed, field.putText, field.field);
}

void WindowHistory::noteFieldText(const QWidget* field)
{
    const qsizetype shared = sharedField(field);
    // The text after the undo or redo becomes the baseline, so only typing after it counts later.
    if (shared >= 0)
        m_sharingFields[shared].left = m_sharingFields[shared].text();
}

qsizetype WindowHistory::sharedField(const QWidget* field) const
{
    // A null field matches nothing and gives -1.
    for (qsizetype i = 0; field && i < m_sharingFields.size(); ++i) {
        if (m_sharingFields[i].field == field)
            return i;
    }
    return -1;
}

void WindowHistory::setHeld(bool held)
{
    m_held = held;
    updateActions();
}

void WindowHistory::updateActions()
{
    m_undoAction->setEnabled(m_stack.canUndo() && !m_held);
    m_redoAction->setEnabled(m_stack.canRedo() && !m_held);
    m_undoAction->setText(m_stack.canUndo() ? tr("撤销%1").arg(m_stack.undoText())
                                            : tr("撤销"));
    m_redoAction->setText(m_stack.canRedo() ? tr("重做%1").arg(m_stack.redoText())
                                            : tr("重做"));
}

void WindowHistory::shareKeysWith(QPlainTextEdit* field, std::function<QString()> text,
                                  StateChange<QString>::Put putText)
{
    // The text already there is the baseline, so it is never recorded as typing.
    QString left = text();
    m_sharingFields.append({field, std::move(text), std::move(putText), std::move(left)});
    field->installEventFilter(this);
}

bool WindowHistory::eventFilter(QObject* watched, QEvent* event)
{
    // The keys the field would take for its own undo, and Ctrl+Y, which it would not.
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if (shortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool undoKey = key->matches(QKeySequence::Undo);
        bool redoKey = key->matches(QKeySequence::Redo);
        // Compares with the first key of each redo sequence, which catches Ctrl+Y where
        // QKeySequence::Redo may not match it.
        for (const QKeySequence& sequence : m_redoAction->shortcuts())
            redoKey = redoKey || key->keyCombination() == sequence[0];
        if ((undoKey || redoKey) && keysAreOurs(undoKey, static_cast<QWidget*>(watched))) {
            if (shortcutOverride)
                event->accept(); // the key comes to the field, here, not to a shortcut
            else
                undoKey ? undo() : redo();
            // Swallowing both events keeps the field's own undo from also running.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WindowHistory::keysAreOurs(bool undo, const QWidget* focused) const
{
    // Buttons, lists, read-only panes or no focus at all leave the keys to the history.
    if (!editsText(focused))
        return true;
    const auto* field = qobject_cast<const QPlainTextEdit*>(focused);
    // An editable field that does not share keeps its own undo.
    if (sharedField(field) < 0)
        return false;
    const int next = undo ? m_stack.index() - 1 : m_stack.index();
    if (next < 0 || next >= m_stack.count())
        return false;
    const auto* change = static_cast<const WindowChange*>(m_stack.command(next));
    const QTextDocument* text = field->document();
    // The history takes the key only when its next step belongs to this field and the field's
    // document has no step of its own left in that direction.
    return change->field() == field &&
           !(undo ? text->isUndoAvailable() : text->isRedoAvailable());
}

bool WindowHistory::editsText(const QWidget* focused)
{
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(focused))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QTextEdit*>(focused))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QLineEdit*>(focused))
        return !edit->isReadOnly();
    if (auto* box = qobject_cast<const QAbstractSpinBox*>(focused))
        return !box->isReadOnly();
    return false;
}

} // namespace rainquill
