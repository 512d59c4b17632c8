/*
 * Keeps an ordered list of controls for Tab and Shift+Tab. It finds the control that holds the
 * focus, itself or through a descendant, and steps around the list cyclically. It skips controls
 * that are destroyed, hidden or disabled, or whose final focus proxy takes no Tab focus.
 */
#include "app/focus_chain.h"

#include <QApplication>

#include <algorithm>

namespace rainquill {

FocusChain::FocusChain(std::vector<QWidget*> controls)
    : m_controls(controls.begin(), controls.end())
{}

void FocusChain::insertAfter(QWidget* anchor, const QList<QWidget*>& controls)
{
    const auto at = std::find(m_controls.begin(), m_controls.end(), anchor);
    // An anchor not in the list puts the controls at the end.
    m_controls.insert(at == m_controls.end() ? at : at + 1, controls.begin(), controls.end());
}

int FocusChain::focusedAt() const
{
    const QWidget* focused = QApplication::focusWidget();
    const auto holdsFocus = [focused](const QPointer<QWidget>& w) {
        return focused && w && (w == focused || w->isAncestorOf(focused));
    };
    const auto here = std::find_if(m_controls.begin(), m_controls.end(), holdsFocus);
    return here == m_controls.end() ? -1 : int(here - m_controls.begin());
}

bool FocusChain::move(bool next) const
{
    const int at = focusedAt();
    if (at < 0)
        return false;
    const int count = int(m_controls.size());
    for (int step = 1; step < count; ++step) {
        // The backward step adds count - step to stay non-negative: with count 5, at 1 and step 1
        // it gives (1 + 4) % 5 = 0.
        QWidget* candidate = m_controls[std::size_t((at + (next ? step : count - step)) % count)];
        if (!candidate)
            continue;
        QWidget* taker = candidate;
        // The focus policy is judged on the widget that finally takes the focus.
        while (taker->focusProxy())
            taker = taker->focusProxy();
        if (candidate->isVisible() && candidate->isEnabled() &&
            (taker->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace rainquill
