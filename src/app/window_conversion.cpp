#include "app/window_conversion.h"

#include "markup/conversion.h"
#include "markup/lines.h"

#include <new>

namespace rainquill {

ConversionOutputs ConvertForWindow(const ConversionRequest& request, std::size_t pageLimit)
{
    ConversionOutputs out;
    ConversionResult result;
    {
        const std::vector<std::u16string> lines = splitLines(request.input.toStdU16String());
        result = convert(lines, request.styleIndex, request.swatch);
        out.lineCount = std::int64_t(lines.size());
    }
    out.longestLineLength = result.longestLineLength;

    // The page is the body and a little more; past the limit the browser could not show it.
    out.pageTooLarge = result.previewBody.size() > pageLimit;
    if (!out.pageTooLarge) {
        try {
            const std::string page =
                previewPageInBlocks(result.previewBody, request.background, request.blocks);
            out.pageTooLarge = page.size() > pageLimit;
            if (!out.pageTooLarge)
                out.page = QByteArray(page.data(), qsizetype(page.size()));
        } catch (const std::bad_alloc&) {
            out.pageTooLarge = true;
            out.page.clear();
        }
    }
    out.bbCode = PaneText(std::move(result.bbCode));
    out.bbCodeHash = PaneText(std::move(result.bbCodeHash));
    out.htmlTag = PaneText(std::move(result.htmlTag));
    out.previewBody = PaneText::fromLatin1(std::move(result.previewBody));
    return out;
}

} // namespace rainquill
