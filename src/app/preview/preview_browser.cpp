#include "app/preview/preview_browser.h"

#include <algorithm>

namespace rainquill {

namespace {

// The page's 9pt text in the browser's default fonts: the average width of a narrow character,
// the body's margins and the scroll bar.
constexpr int kNarrowCharacterWidth = 6;
constexpr int kPageMargins = 2 * 8 + 15;

} // namespace

PreviewBlocks PreviewBlocksFor(QSize size)
{
    PreviewBlocks blocks;
    blocks.columnsPerRow = std::max(1, (size.width() - kPageMargins) / kNarrowCharacterWidth);
    // Two screens in markup, so that the first shows while the rest is still on its way.
    blocks.markupHeight = std::size_t(std::max(size.height(), 200)) * 2;
    return blocks;
}

} // namespace rainquill
