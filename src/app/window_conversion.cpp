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
    out.bbCode = QString::fromStdU16String(result.bbCode);
    std::u16string().swap(result.bbCode);
    out.bbCodeHash = QString::fromStdU16String(result.bbCodeHash);
    std::u16string().swap(result.bbCodeHash);
    out.htmlTag = QString::fromStdU16String(result.htmlTag);
    std::u16string().swap(result.htmlTag);
    out.previewBody = QString::fromLatin1(result.previewBody.data(),
                                          qsizetype(result.previewBody.size()));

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
    return out;
}

} // namespace rainquill
