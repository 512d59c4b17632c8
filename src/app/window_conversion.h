#pragma once

#include "app/pane_text.h"
#include "markup/preview_page.h"
#include "swatch/catalogue.h"
#include "swatch/raster.h"
#include "swatch/renderers.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace rainquill {

// What one conversion of the window works from: copies, so it can run on another thread.
struct ConversionRequest
{
    QString input; // the input pane's text, lines joined by CR LF
    int styleIndex = kNoStyle;
    Raster swatch{kSwatchSide, kSwatchSide};
    Colour background = kWhite;
    PreviewBlocks blocks;
};

// One conversion's texts in the form the panes and the preview take them.
struct ConversionOutputs
{
    PaneText bbCode;
    PaneText bbCodeHash;
    PaneText htmlTag;
    PaneText previewBody;
    QByteArray page;           // the preview page; empty when it was too large to build
    bool pageTooLarge = false; // more than pageLimit bytes, or no memory for it
    std::int64_t lineCount = 0;
    std::int64_t longestLineLength = 0;
};

// Converts the input and builds the preview page in blocks (previewPageInBlocks). Plain work on
// copies, safe on any thread; throws what the conversion throws.
ConversionOutputs ConvertForWindow(const ConversionRequest& request, std::size_t pageLimit);

} // namespace rainquill
