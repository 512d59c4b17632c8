#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace rainquill {

// The order in which Tab visits a window's controls, kept by the window itself rather than by
// Qt's chain: the preview browser makes the widget that takes its focus only once it shows a
// page, and again whenever it changes renderer, and each one joins Qt's chain at its end.
class FocusChain
{
public:
    explicit FocusChain(std::vector<QWidget*> controls);
    // Puts controls into the order right after `anchor`, one of the controls already in it.
    void insertAfter(QWidget* anchor, const QList<QWidget*>& controls);
    // A control of several parts that Tab visits one by one (its focus proxy the first of them)
    // is entered by Shift+Tab at the part that `lastPart` gives.
    void enterFromTheEnd(QWidget* control, std::function<QWidget*()> lastPart);

    // Whether the focus is in one of the controls (or inside one).
    bool holdsFocus() const { return focusedAt() >= 0; }
    // Moves the focus from the control holding it to the next (or previous) one that is visible,
    // enabled and takes the focus by Tab. False when the focus is in none of the controls, or no
    // other one can take it.
    bool move(bool next) const;

private:
    int focusedAt() const;

    std::vector<QPointer<QWidget>> m_controls;
    std::vector<std::pair<QPointer<QWidget>, std::function<QWidget*()>>> m_lastParts;
};

} // namespace rainquill
