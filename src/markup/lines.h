#pragma once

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

// A line in which every code unit is 32 or less (the empty line included).
bool isBlankLine(std::u16string_view line);

} // namespace rainquill
