#pragma once

#include "swatch/colour.h"

#include <string>

namespace rainquill {

// The page the preview browser shows: two CR LF-ended lines, the body tag on the background
// colour (its colour text without "#") with a 9pt font, then the preview body and the closing
// tags.
std::string previewPage(const std::string& previewBody, Colour background);

// The page around the body, for writing it piece by piece: head, body, tail.
std::string previewPageHead(Colour background);
std::string previewPageTail();

} // namespace rainquill
