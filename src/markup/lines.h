#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

// Splits text into lines: LF or CR LF ends a line, a break at the very end opens no further line
// (a second one does open an empty line), and an empty text has no lines. A CR not followed by LF
// stays in its line.
std::vector<std::u16string> splitLines(std::u16string_view text);
// The same lines as views into text, which must outlive them.
std::vector<std::u16string_view> splitLineViews(std::u16string_view text);

// The length of the longest line in UTF-16 code units, the scale of every line's columns; 0 for no
// lines. Lines are std::u16string or std::u16string_view.
template <typename Line> std::int64_t longestLineLength(const std::vector<Line>& lines)
{
    std::size_t longest = 0;
    for (const auto& line : lines)
        longest = std::max(longest, line.size());
    return static_cast<std::int64_t>(longest);
}

// A line that holds nothing but control characters below U+0020 other than tab (the empty line
// included). A line of spaces or tabs is not blank.
bool isBlankLine(std::u16string_view line);

} // namespace rainquill
