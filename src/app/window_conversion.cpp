/*
 * Converts one request's text for the window's panes and preview. writePreview first runs a
 * measuring pass that keeps nothing and counts the preview body's bytes and guessed height. If the
 * page then fits pageLimit and memory allows, a second pass keeps the body and streams the page as
 * it is written; otherwise convertTexts builds the body alone. writeMarkup makes the markup texts
 * in a separate convertTexts call. The constructor splits the input into lines once, and both
 * methods work from those lines.
 */
#include "app/window_conversion.h"

#include "markup/conversion.h"
#include "markup/lines.h"

#include <memory>
#include <new>

namespace rainquill {

WindowConversion::WindowConversion(const ConversionRequest& request)
    : m_styleIndex(request.styleIndex), m_swatch(request.swatch),
      m_background(request.background), m_blocks(request.blocks),
      m_lines(splitLines(request.input.toStdU16String()))
{}

namespace {

// Measures the preview body, keeping none of it: its length and the height its page guesses.
class BodyMeasure final : public ConversionSink
{
public:
    // Markup is ignored; only the preview body is counted.
    explicit BodyMeasure(const PreviewBlocks& blocks) : height(blocks) {}

    void writeMarkup(MarkupText, std::u16string_view) override {}
    void writePreviewBody(std::string_view piece) override
    {
        bytes += piece.size();
        height.addBody(piece);
    }

    std::size_t bytes = 0;
    PreviewHeightGuess height;
};

// Keeps the preview body and writes its page into the stream as the body comes, a few blocks at
// a time.
class BodyAndPage final : public ConversionSink
{
public:
    BodyAndPage(std::string& body, PreviewPageStream& page, Colour background,
                const PreviewBlocks& blocks, std::size_t bodyHeight)
        : m_body(body), m_page(page), m_writer(background, blocks, bodyHeight)
    {}

    void writeMarkup(MarkupText, std::u16string_view) override {}
    void writePreviewBody(std::string_view piece) override
    {
        m_body.append(piece);
        m_writer.addBody(piece, m_pending);
        // Pending page text is handed on in chunks of at least 64 KiB, not once per piece.
        if (m_pending.size() >= kHandOnBytes) {
            m_page.append(m_pending);
            m_pending.clear();
        }
    }
    // Must run after the last piece. It flushes what the writer still holds along with the pending
    // remainder, then ends the stream.
    void finish()
    {
        m_writer.finish(m_pending);
        m_page.append(m_pending);
        m_page.finish();
    }

private:
    static constexpr std::size_t kHandOnBytes = 64 * 1024;

    std::string& m_body;
    PreviewPageStream& m_page;
    PreviewPageWriter m_writer;
    std::string m_pending;
};

} // namespace

void WindowConversion::writePreview(ConversionOutputs& out, std::size_t pageLimit,
                                    PreviewPage page,
                                    const std::function<void(const ConversionOutputs&)>& pageStarted)
{
    out.lineCount = std::int64_t(m_lines.size());
    BodyMeasure measure(m_blocks);
    // The measuring pass also gives the longest line's length, so the second pass does not report
    // it.
    out.longestLineLength =
        writeConversion(m_lines, m_styleIndex, m_swatch, kPreviewBodyText, measure);

    // The page is the body and a little more; past the limit the browser could not show it.
    std::string body;
    // The measured size decides: a 5 MB body against a 4 MB limit builds no page.
    out.pageTooLarge = measure.bytes > pageLimit;
    if (!out.pageTooLarge) {
        // A failed reservation is reported as pageTooLarge, not thrown.
        try {
            body.reserve(measure.bytes);
            page->reserve(previewPageInBlocksSize(measure.bytes, m_lines.size(), m_blocks));
        } catch (const std::bad_alloc&) {
            out.pageTooLarge = true;
        }
    }
    out.page = out.pageTooLarge ? nullptr : page;
    // pageStarted receives the outputs before the body is written, with out.page set to the stream
    // the second pass fills, or null when the page is too large.
    pageStarted(out);

    if (out.pageTooLarge) {
        ConversionResult result;
        // No page is built here, only the preview body.
        convertTexts(m_lines, m_styleIndex, m_swatch, kPreviewBodyText, result);
        body = std::move(result.previewBody);
    } else {
        BodyAndPage sink(body, *page, m_background, m_blocks, measure.height.height());
        try {
            writeConversion(m_lines, m_styleIndex, m_swatch, kPreviewBodyText, sink);
            sink.finish();
        } catch (...) {
            // The stream is ended before the exception goes on.
            page->finish(); // the browser stops waiting for more
            throw;
        }
    }
    // The body is held as bytes, so it is wrapped as Latin-1 text.
    out.previewBody = PaneText::fromLatin1(std::move(body));
}

void WindowConversion::writeMarkup(ConversionOutputs& out)
{
    ConversionResult result;
    convertTexts(m_lines, m_styleIndex, m_swatch, kBbCodeText | kBbCodeHashText | kHtmlTagText,
                 result);
    out.bbCode = PaneText(std::move(result.bbCode));
    out.bbCodeHash = PaneText(std::move(result.bbCodeHash));
    out.htmlTag = PaneText(std::move(result.htmlTag));
}

ConversionOutputs ConvertForWindow(const ConversionRequest& request, std::size_t pageLimit)
{
    ConversionOutputs out;
    WindowConversion conversion(request);
    // The callback does nothing here; callers of ConvertForWindow get the page only through the
    // returned outputs.
    conversion.writePreview(out, pageLimit, std::make_shared<PreviewPageStream>(),
                            [](const ConversionOutputs&) {});
    conversion.writeMarkup(out);
    return out;
}

} // namespace rainquill
