#include "app/window_conversion.h"

#include "markup/conversion.h"
#include "markup/lines.h"

#include <memory>
#include <new>

namespace rainquill {

WindowConversion::WindowConversion(const ConversionRequest& request)
    : m_styleIndex(request.styleIndex), m_swatch(request.swatch),
      m_background(request.background), m_blocks(request.blocks),
      m_lines(splitLines(request.input.toStdU16String()))
{}

void WindowConversion::writePreview(ConversionOutputs& out, std::size_t pageLimit)
{
    ConversionResult result;
    convertTexts(m_lines, m_styleIndex, m_swatch, kPreviewBodyText, result);
    out.lineCount = std::int64_t(m_lines.size());
    out.longestLineLength = result.longestLineLength;

    // The page is the body and a little more; past the limit the browser could not show it.
    out.page.reset();
    out.pageTooLarge = result.previewBody.size() > pageLimit;
    if (!out.pageTooLarge) {
        try {
            auto page = std::make_shared<std::string>(
                previewPageInBlocks(result.previewBody, m_background, m_blocks));
            out.pageTooLarge = page->size() > pageLimit;
            if (!out.pageTooLarge)
                out.page = std::move(page);
        } catch (const std::bad_alloc&) {
            out.pageTooLarge = true;
        }
    }
    out.previewBody = PaneText::fromLatin1(std::move(result.previewBody));
}

void WindowConversion::writeMarkup(ConversionOutputs& out)
{
    ConversionResult result;
    convertTexts(m_lines, m_styleIndex, m_swatch, kBbCodeText | kBbCodeHashText | kHtmlTagText,
                 result);
    out.bbCode = PaneText(std::move(result.bbCode));
    out.bbCodeHash = PaneText(std::move(result.bbCodeHash));
    out.htmlTag = PaneText(std::move(result.htmlTag));
}

ConversionOutputs ConvertForWindow(const ConversionRequest& request, std::size_t pageLimit)
{
    ConversionOutputs out;
    WindowConversion conversion(request);
    conversion.writePreview(out, pageLimit);
    conversion.writeMarkup(out);
    return out;
}

} // namespace rainquill
