/*
 * Keeps a window's Tab order as a list of guarded widget pointers and moves the focus along it.
 * focusedAt finds the focused widget in the list, first as a listed control and then as a
 * descendant of one. move walks the list round from there, skipping controls that are gone,
 * hidden, disabled or not reached by Tab, and may send Shift+Tab into a registered last part.
 */
#include "app/window/focus_chain.h"

#include <QApplication>

#include <algorithm>

namespace rainquill {

FocusChain::FocusChain(std::vector<QWidget*> controls)
    : m_controls(controls.begin(), controls.end())
{}

void FocusChain::insertAfter(QWidget* anchor, const QList<QWidget*>& controls)
{
    const auto at = std::find(m_controls.begin(), m_controls.end(), anchor);
    // An anchor that is not in the list puts the controls at the end.
    m_controls.insert(at == m_controls.end() ? at : at + 1, controls.begin(), controls.end());
}

void FocusChain::enterFromTheEnd(QWidget* control, std::function<QWidget*()> lastPart)
{
    m_lastParts.emplace_back(control, std::move(lastPart));
}

int FocusChain::focusedAt() const
{
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return -1;
    // The control itself first: one control may sit inside another (the tab row's check box).
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i] == focused)
            return int(i);
    }
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i] && m_controls[i]->isAncestorOf(focused))
            return int(i);
    }
    return -1;
}

bool FocusChain::move(bool next) const
{
    const int at = focusedAt();
    if (at < 0)
        return false;
    const int count = int(m_controls.size());
    for (int step = 1; step < count; ++step) {
        // With 5 controls and the focus at index 3, Tab tries 4, 0, 1, 2; Shift+Tab uses (3 + 5 -
        // step) % 5 and tries 2, 1, 0, 4.
        QWidget* candidate = m_controls[std::size_t((at + (next ? step : count - step)) % count)];
        if (!candidate)
            continue;
        QWidget* taker = candidate;
        // The Tab policy is read from the end of the proxy chain, the widget that takes the focus,
        // while visibility and enabled state come from the listed control.
        while (taker->focusProxy())
            taker = taker->focusProxy();
        if (candidate->isVisible() && candidate->isEnabled() &&
            (taker->focusPolicy() & Qt::TabFocus)) {
            if (!next) {
                for (const auto& [control, lastPart] : m_lastParts) {
                    // A lambda that returns null falls through to focusing the control itself.
                    QWidget* last = control == candidate ? lastPart() : nullptr;
                    if (last) {
                        last->setFocus(Qt::BacktabFocusReason);
                        return true;
                    }
                }
            }
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace rainquill
