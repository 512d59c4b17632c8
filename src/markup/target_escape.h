#pragma once

// Text escaped as a target's readers want it, and the length that gives. Internal to the target
// writer.

#include "markup/output_targets.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rainquill::writing {

void appendEscaped(std::u16string& out, std::u16string_view text, TextEscape escape);

// The length appendEscaped gives the text, found by escaping it piece by piece.
std::size_t escapedLength(std::u16string_view text, TextEscape escape);

} // namespace rainquill::writing
