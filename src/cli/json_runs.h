#pragma once

#include "cli/coloured_lines.h"
#include "cli/output_text.h"

#include <string_view>

namespace rainquill::cli {

// The runs of every line as one JSON document,
//   {"lines":[
//   [{"color":"#RRGGBB","text":"..."},...],
//   ...
//   ]}
// one input line to an output line, a blank line as an empty array, every output line ending in
// lineBreak. A run that continues across a line break is the last run of one line and the first
// of the next, of the same colour.
void writeJsonRuns(ChunkedOutput& out, const ColouredLines& lines, std::string_view lineBreak);

} // namespace rainquill::cli
