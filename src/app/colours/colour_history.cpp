/*
 * Records the colour set from before each real change, newest last, and hands them back for undo.
 */
#include "app/colours/colour_history.h"

namespace rainquill {

void ColourHistory::recordChange(const ColourState& before, const ColourState& after)
{
    // An unchanged set records nothing.
    if (before == after)
        return;
    if (m_before.size() == kLimit)
        m_before.erase(m_before.begin());
    m_before.push_back(before);
}

ColourState ColourHistory::takeLast()
{
    ColourState last = m_before.back();
    m_before.pop_back();
    return last;
}

} // namespace rainquill
