#pragma once

#include "app/jobs/latest_job_runner.h"
#include "app/jobs/shared_text.h"
#include "app/preview/preview_page_stream.h"
#include "markup/preview_page.h"
#include "swatch/catalogue.h"
#include "swatch/raster.h"
#include "swatch/renderers.h"

#include <QByteArray>
#include <QThreadPool>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

class ConversionSink;

// The colour of every UTF-16 unit of a text, none where it has no colour (line breaks included).
using UnitColours = std::vector<std::optional<Colour>>;

// What one conversion of the window works from: copies, so it can run on another thread.
struct ConversionRequest
{
    QString input; // the input pane's text, lines joined by CR LF
    int styleIndex = kNoStyle;
    Raster swatch{kSwatchSide, kSwatchSide};
    Colour background = kWhite;
    PreviewBlocks blocks;
    // When given, one for every unit of the input: the texts take exactly these colours (gradient
    // text read back) instead of the swatch's.
    std::shared_ptr<const UnitColours> colours;
};

// One conversion's texts in the form the panes and the preview take them.
struct ConversionOutputs
{
    QString input; // the text converted, as in the request
    SharedText bbCode;
    SharedText bbCodeHash;
    SharedText htmlTag;
    SharedText previewBody;    // empty when the page is too large: it is not built then
    PreviewPage page;          // the preview page, maybe still being written; none when too large
    bool pageTooLarge = false; // more than pageLimit bytes, or no memory for it
};

// Thrown out of a conversion that was asked to stop.
using ConversionCancelled = JobCancelled;

// One conversion of the window in two steps: the preview first, so that the browser can start on
// the page while the panes' texts are written. Plain work on copies, safe on any thread; each step
// throws what the conversion throws, and ConversionCancelled once `cancelled` says so (it is asked
// every few hundred kilobytes of output).
class WindowConversion
{
public:
    explicit WindowConversion(const ConversionRequest& request,
                              std::function<bool()> cancelled = {});

    // The preview body and the page in blocks (previewPageInBlocks). The page is
    // written into `page`, a fresh one owned by the caller, which must outlive the call; out.page
    // is left for the caller to set. As soon as the page's size is known (or found too large),
    // pageStarted(out) is called, on this thread. A page that is too large is not built at all.
    void writePreview(ConversionOutputs& out, std::size_t pageLimit, PreviewPageStream& page,
                      const std::function<void(const ConversionOutputs&)>& pageStarted);
    // The texts of the three markup panes. A long HTML text is written on a thread of `beside`,
    // when given, while this one writes the other two.
    void writeMarkup(ConversionOutputs& out, QThreadPool* beside = nullptr);

private:
    void checkCancelled() const;
    // The conversion pass over the texts in `texts` (bits of MarkupText): from the swatch, or in
    // the request's colours.
    void writeTexts(unsigned texts, ConversionSink& sink) const;

    std::function<bool()> m_cancelled;
    int m_styleIndex;
    Raster m_swatch;
    Colour m_background;
    PreviewBlocks m_blocks;
    QString m_input; // the lines are views into it
    std::vector<std::u16string_view> m_lines;
    std::vector<std::vector<std::optional<Colour>>> m_colours; // of each line; none: the swatch's
};

// The colours of each line of `lines`, views into `text`, from the colours of every unit of it.
// Precondition: one colour for every unit of the text.
std::vector<std::vector<std::optional<Colour>>>
LineColours(std::u16string_view text, const std::vector<std::u16string_view>& lines,
            const UnitColours& colours);

// Both steps at once, the page written whole. Makes a PreviewPageStream: run it on the thread that
// shows the page.
ConversionOutputs ConvertForWindow(const ConversionRequest& request, std::size_t pageLimit);

} // namespace rainquill
