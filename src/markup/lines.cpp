#include "markup/lines.h"

namespace rainquill {

std::vector<std::u16string> splitLines(std::u16string_view text)
{
    const std::vector<std::u16string_view> views = splitLineViews(text);
    return std::vector<std::u16string>(views.begin(), views.end());
}

std::vector<std::u16string_view> splitLineViews(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find(u'\n', start);
        if (lf == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        std::size_t end = lf;
        if (end > start && text[end - 1] == u'\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

bool isBlankLine(std::u16string_view line)
{
    // Spaces and tabs are what a user typed: a line of them is kept as text.
    for (const char16_t unit : line) {
        if (unit >= u' ' || unit == u'\t')
            return false;
    }
    return true;
}

} // namespace rainquill
