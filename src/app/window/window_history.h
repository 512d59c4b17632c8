#pragma once

#include <QObject>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <utility>

class QAction;
class QPlainTextEdit;
class QWidget;

namespace rainquill {

// A change in the window's history.
class WindowChange : public QUndoCommand
{
public:
    WindowChange(const QString& what, const QWidget* field) : QUndoCommand(what), m_field(field) {}
    // The text field whose whole text the change replaced; null for other changes.
    const QWidget* field() const { return m_field; }

private:
    const QWidget* m_field;
};

// A change already made in the window, from one state to another: undo puts the state before
// back, redo the state after. `put` does either in the window; when it cannot (a file that cannot
// be written, say) it returns false and the change leaves the history.
template <typename State>
class StateChange : public WindowChange
{
public:
    using Put = std::function<bool(const State&)>;

    StateChange(const QString& what, const QWidget* field, State before, State after, Put put,
                int mergeId = -1)
        : WindowChange(what, field), m_before(std::move(before)), m_after(std::move(after)),
          m_put(std::move(put)), m_mergeId(mergeId)
    {
    }

    // Changes with the same id, one right after the other, are one step: the first's state
    // before, the last's after; none at all when they end where they began.
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = dynamic_cast<const StateChange*>(other);
        if (!next || m_mergeId < 0 || next->m_mergeId != m_mergeId)
            return false;
        m_after = next->m_after;
        setObsolete(m_before == m_after);
        return true;
    }

    const State& before() const { return m_before; }
    const State& after() const { return m_after; }

    void undo() override
    {
        if (!m_put(m_before))
            setObsolete(true);
    }
    void redo() override
    {
        // The first redo is the push of a change the window has made already.
        if (std::exchange(m_made, false))
            return;
        if (!m_put(m_after))
            setObsolete(true);
    }

private:
    State m_before;
    State m_after;
    Put m_put;
    int m_mergeId;
    bool m_made = true;
};

// The window's one history: Clear, a dropped text, the colour, style and mixing changes and the
// changes to the saved presets, in the order they were made, taken back and put again one by one.
// Ctrl+Z takes the last back, Ctrl+Shift+Z and Ctrl+Y put it again, wherever the focus is, except
// in a text field that can be edited: that undoes its own typing. A field whose whole text the
// window replaces (the input: Clear, a dropped file) starts its own undo afresh then, and hands
// the keys to the window when it has no typing of its own left to undo or redo.
class WindowHistory : public QObject
{
    Q_OBJECT
public:
    explicit WindowHistory(QWidget* window);

    // Keeps a change the window has just made, under the name the menus show (“Undo <what>”);
    // `field` when it replaced the whole text of that field. A change that left the state as it
    // was is not kept. Changes recorded one after the other with the same `mergeId` (0 or more)
    // are kept as one.
    template <typename State>
    void record(const QString& what, State before, State after,
                typename StateChange<State>::Put put, const QWidget* field = nullptr,
                int mergeId = -1)
    {
        if (before == after)
            return;
        m_stack.push(new StateChange<State>(what, field, std::move(before), std::move(after),
                                            std::move(put), mergeId));
        noteFieldText(field);
    }
    // Lets the field hand the keys over as said above. `text` gives the field's whole text as the
    // window's changes keep it, and `putText` puts such a text back (as for typing, below).
    // Typing in the field since the window last replaced its text is kept as a step of its own
    // ("输入") when a change of that field is about to be taken back or put again, so that the
    // typing is never lost: the undo then takes the typing back, and a redo finds nothing after
    // it.
    void shareKeysWith(QPlainTextEdit* field, std::function<QString()> text,
                       StateChange<QString>::Put putText);
    // The keys work in that window too (one of the window's own, such as the presets manager), as
    // in the window.
    void takeKeysIn(QWidget* window);

    // The menus' commands; their shortcuts are shown there and handled by the window's keys.
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    const QUndoStack& stack() const { return m_stack; }

    void undo();
    void redo();
    // Undo and redo wait while held (a long conversion runs).
    void setHeld(bool held);

    // Changes beyond this many are forgotten, the oldest first.
    static constexpr int kLimit = 100;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateActions();
    // Keeps the typing in the field of the change at `index`, if any, as said above.
    void keepTyping(int index);
    // The field's text is now as the history left it.
    void noteFieldText(const QWidget* field);
    // Whether the keys, pressed in `focused`, undo or redo a change of the window's.
    bool keysAreOurs(bool undo, const QWidget* focused) const;
    // Whether the field undoes its own typing.
    static bool editsText(const QWidget* field);

    QUndoStack m_stack;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    bool m_held = false;
    struct SharedField
    {
        const QPlainTextEdit* field;
        std::function<QString()> text;
        StateChange<QString>::Put putText;
        QString left; // the text the window's last change of the field left in it
    };
    QList<SharedField> m_sharingFields;
    // The index of the field among those sharing the keys; -1 when it is not one.
    qsizetype sharedField(const QWidget* field) const;
};

} // namespace rainquill
