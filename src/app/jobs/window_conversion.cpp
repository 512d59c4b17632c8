#include "app/jobs/window_conversion.h"

#include "app/preview/large_memory.h"

#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/target_writer.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <new>
#include <optional>

namespace rainquill {

WindowConversion::WindowConversion(const ConversionRequest& request,
                                   std::function<bool()> cancelled)
    : m_cancelled(std::move(cancelled)), m_styleIndex(request.styleIndex), m_swatch(request.swatch),
      m_background(request.background), m_blocks(request.blocks), m_input(request.input),
      m_lines(splitLineViews(std::u16string_view(reinterpret_cast<const char16_t*>(m_input.utf16()),
                                                 std::size_t(m_input.size()))))
{
    // Colours for another text (the input changed meanwhile) are not used.
    if (request.colours && request.colours->size() == std::size_t(m_input.size()))
        m_colours =
            LineColours(std::u16string_view(reinterpret_cast<const char16_t*>(m_input.utf16()),
                                            std::size_t(m_input.size())),
                        m_lines, *request.colours);
}

std::vector<std::vector<std::optional<Colour>>>
LineColours(std::u16string_view text, const std::vector<std::u16string_view>& lines,
            const UnitColours& colours)
{
    std::vector<std::vector<std::optional<Colour>>> lineColours;
    lineColours.reserve(lines.size());
    for (const std::u16string_view line : lines) {
        const auto from = colours.begin() + (line.data() - text.data());
        lineColours.emplace_back(from, from + std::ptrdiff_t(line.size()));
    }
    return lineColours;
}

void WindowConversion::writeTexts(unsigned texts, ConversionSink& sink) const
{
    if (m_colours.empty() || m_lines.empty()) {
        writeConversion(m_lines, m_styleIndex, m_swatch, texts, sink);
        return;
    }
    static const std::pair<MarkupText, std::string_view> kTargets[] = {
        {kBbCodeText, "bbcode"},
        {kBbCodeHashText, "bbcode-hash"},
        {kHtmlTagText, "html"},
        {kPreviewBodyText, "preview-body"},
    };
    std::string ascii;
    for (const auto& [text, name] : kTargets) {
        if ((texts & text) == 0)
            continue;
        const OutputTarget* target = findOutputTarget(name);
        writeColouredLines(m_lines, m_colours, *target, TargetOptions(),
                           [&sink, &ascii, text = text](std::u16string_view piece) {
                               if (text != kPreviewBodyText) {
                                   sink.writeMarkup(text, piece);
                                   return;
                               }
                               // Every character of the body is a character reference.
                               ascii.resize(piece.size());
                               for (std::size_t i = 0; i < piece.size(); ++i)
                                   ascii[i] = static_cast<char>(piece[i]);
                               sink.writePreviewBody(ascii);
                           });
    }
}

void WindowConversion::checkCancelled() const
{
    if (m_cancelled && m_cancelled())
        throw ConversionCancelled();
}

namespace {

// Measures the preview body, keeping none of it: its length and the height its page guesses.
// Gives up as soon as the body passes `limit`.
class BodyMeasure final : public ConversionSink
{
public:
    BodyMeasure(const PreviewBlocks& blocks, std::size_t limit,
                const std::function<void()>& checkCancelled)
        : height(blocks), m_limit(limit), m_checkCancelled(checkCancelled)
    {}

    struct TooLarge
    {
    };

    void writeMarkup(MarkupText, std::u16string_view) override {}
    void writePreviewBody(std::string_view piece) override
    {
        m_checkCancelled();
        bytes += piece.size();
        if (bytes > m_limit)
            throw TooLarge();
        height.addBody(piece);
    }

    std::size_t bytes = 0;
    PreviewHeightGuess height;

private:
    std::size_t m_limit;
    const std::function<void()>& m_checkCancelled;
};

// Keeps the preview body and writes its page into the stream as the body comes, a few blocks at
// a time.
class BodyAndPage final : public ConversionSink
{
public:
    BodyAndPage(std::string& body, PreviewPageStream& page, Colour background,
                const PreviewBlocks& blocks, std::size_t bodyHeight,
                const std::function<void()>& checkCancelled)
        : m_body(body), m_page(page), m_writer(background, blocks, bodyHeight),
          m_checkCancelled(checkCancelled)
    {}

    void writeMarkup(MarkupText, std::u16string_view) override {}
    void writePreviewBody(std::string_view piece) override
    {
        m_checkCancelled();
        m_body.append(piece);
        m_writer.addBody(piece, m_pending);
        if (m_pending.size() >= kHandOnBytes) {
            m_page.append(m_pending);
            m_pending.clear();
        }
    }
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
    const std::function<void()>& m_checkCancelled;
};

} // namespace

void WindowConversion::writePreview(
    ConversionOutputs& out, std::size_t pageLimit, PreviewPageStream& page,
    const std::function<void(const ConversionOutputs&)>& pageStarted)
{
    const std::function<void()> check = [this] { checkCancelled(); };
    out.input = m_input;
    // The page is the body and a little more; past the limit the browser could not show it, and
    // neither body nor page is made.
    BodyMeasure measure(m_blocks, pageLimit, check);
    std::string body;
    try {
        writeTexts(kPreviewBodyText, measure);
        ReserveInLargePages(body, measure.bytes);
        page.reserve(previewPageInBlocksSize(measure.bytes, m_lines.size(), m_blocks));
    } catch (const BodyMeasure::TooLarge&) {
        out.pageTooLarge = true;
    } catch (const std::bad_alloc&) {
        out.pageTooLarge = true;
    }
    if (out.pageTooLarge) {
        page.finish();
        pageStarted(out);
        return;
    }
    pageStarted(out);

    BodyAndPage sink(body, page, m_background, m_blocks, measure.height.height(), check);
    try {
        writeTexts(kPreviewBodyText, sink);
        sink.finish();
    } catch (...) {
        page.finish(); // the browser stops waiting for more
        throw;
    }
    out.previewBody = SharedText::fromLatin1(std::move(body));
}

namespace {

// Texts from this length (UTF-16 units) on are written on two threads.
constexpr std::size_t kWriteBesideFrom = std::size_t(1) << 22;

// Appends one markup text to a string with room for all of it.
class AppendMarkup final : public ConversionSink
{
public:
    AppendMarkup(std::u16string& text, const std::function<void()>& checkCancelled)
        : m_text(text), m_checkCancelled(checkCancelled)
    {}

    void writeMarkup(MarkupText, std::u16string_view piece) override
    {
        m_checkCancelled();
        m_text.append(piece);
    }
    void writePreviewBody(std::string_view) override {}

private:
    std::u16string& m_text;
    const std::function<void()>& m_checkCancelled;
};

// Adds up the length of each markup text, keeping none of it.
class MarkupLengths final : public ConversionSink
{
public:
    explicit MarkupLengths(const std::function<void()>& checkCancelled)
        : m_checkCancelled(checkCancelled)
    {}

    void writeMarkup(MarkupText text, std::u16string_view piece) override
    {
        m_checkCancelled();
        (text == kBbCodeText       ? bbCode
         : text == kBbCodeHashText ? bbCodeHash
                                   : htmlTag) += piece.size();
    }
    void writePreviewBody(std::string_view) override {}

    std::size_t bbCode = 0;
    std::size_t bbCodeHash = 0;
    std::size_t htmlTag = 0;

private:
    const std::function<void()>& m_checkCancelled;
};

} // namespace

void WindowConversion::writeMarkup(ConversionOutputs& out, QThreadPool* beside)
{
    const std::function<void()> check = [this] { checkCancelled(); };
    constexpr unsigned kMarkup = kBbCodeText | kBbCodeHashText | kHtmlTagText;
    // Measured first (a pass that writes nothing costs little) so that each text's room is taken
    // at once, in large pages.
    MarkupLengths lengths(check);
    writeTexts(kMarkup, lengths);
    const auto write = [this, &check](MarkupText text, std::size_t length) {
        std::u16string written;
        ReserveInLargePages(written, length);
        AppendMarkup sink(written, check);
        writeTexts(text, sink);
        return SharedText(std::move(written));
    };
    // A long text's time goes mostly into touching fresh memory, which another core does as well:
    // the HTML text, the longest, is written beside the other two.
    struct Written
    {
        SharedText text;
        std::exception_ptr error;
    };
    std::optional<QFuture<Written>> html;
    if (beside && lengths.htmlTag >= kWriteBesideFrom)
        html = QtConcurrent::run(beside, [&write, &lengths] {
            try {
                return Written{write(kHtmlTagText, lengths.htmlTag), nullptr};
            } catch (...) {
                return Written{SharedText(), std::current_exception()};
            }
        });
    try {
        out.bbCode = write(kBbCodeText, lengths.bbCode);
        out.bbCodeHash = write(kBbCodeHashText, lengths.bbCodeHash);
    } catch (...) {
        if (html)
            html->waitForFinished();
        throw;
    }
    if (!html) {
        out.htmlTag = write(kHtmlTagText, lengths.htmlTag);
        return;
    }
    Written written = html->takeResult();
    if (written.error)
        std::rethrow_exception(written.error);
    out.htmlTag = std::move(written.text);
}

ConversionOutputs ConvertForWindow(const ConversionRequest& request, std::size_t pageLimit)
{
    ConversionOutputs out;
    WindowConversion conversion(request);
    auto page = std::make_shared<PreviewPageStream>();
    conversion.writePreview(out, pageLimit, *page, [](const ConversionOutputs&) {});
    if (!out.pageTooLarge)
        out.page = page;
    conversion.writeMarkup(out);
    return out;
}

} // namespace rainquill
