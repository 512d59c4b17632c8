#include "markup/preview_page.h"

#include "markup/colour_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace rainquill {

namespace {

constexpr char kBodyOpen[] = "<body bgcolor=";
constexpr char kFontOpen[] = "<font Style=\"font-size:9pt\">";
constexpr char kRunOpen[] = "<font color=#";
constexpr char kRunClose[] = "</font>";
constexpr std::size_t kRunOpenLength = sizeof kRunOpen - 1;
constexpr std::size_t kRunTagLength = kRunOpenLength + 7; // "<font color=#RRGGBB>"

// Columns a character takes in the view: East Asian wide characters two, others one; a
// supplementary character (two references) is counted at its first half.
int columnsOf(unsigned long code)
{
    if (code >= 0xDC00 && code < 0xE000)
        return 0;
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0xD800 && code < 0xDC00);
    return wide ? 2 : 1;
}

// Whether the browser may wrap the line at this character. Only the sure cases count: spaces,
// and ideographs, kana and hangul, between which CJK text wraps anywhere.
bool breaksHere(unsigned long code)
{
    return code == ' ' || code == '\t' || code == 0x3000 || (code >= 0x3040 && code <= 0x30FF) ||
           (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF);
}

bool startsWith(std::string_view text, std::size_t at, const char* prefix, std::size_t length)
{
    return text.size() - at >= length && std::memcmp(text.data() + at, prefix, length) == 0;
}

// What a run of lines of the body holds, as far as blocks care.
struct LinesScan
{
    std::size_t end = 0;    // just past the last line scanned
    std::size_t height = 0; // pixels the lines are guessed to take
    bool unbreakable = false;
};

// Scans the body a block at a time and keeps the colour run open at the end of the last block.
class BodyScanner
{
public:
    explicit BodyScanner(const PreviewBlocks& blocks) : m_blocks(blocks) {}

    // Where the block that starts at `from` ends: after linesPerBlock lines, after the line that
    // reaches bytesPerBlock bytes, or at the end of the body. npos when the body may go on and
    // the lines it holds so far do not make a whole block yet.
    std::size_t blockEnd(std::string_view body, std::size_t from, bool bodyEnds) const
    {
        std::size_t at = from;
        std::size_t lines = 0;
        while (at < body.size() && lines < m_blocks.linesPerBlock &&
               at - from < m_blocks.bytesPerBlock) {
            const std::size_t lineEnd = body.find('\n', at);
            if (lineEnd == std::string_view::npos) {
                if (!bodyEnds)
                    return std::string_view::npos;
                at = body.size();
            } else {
                at = lineEnd + 1;
            }
            ++lines;
        }
        if (!bodyEnds && at == body.size() && lines < m_blocks.linesPerBlock &&
            at - from < m_blocks.bytesPerBlock)
            return std::string_view::npos;
        return at;
    }

    // Scans the lines of body [from, end).
    LinesScan scanBlock(std::string_view body, std::size_t from, std::size_t end)
    {
        LinesScan scan;
        std::size_t at = from;
        while (at < end) {
            std::size_t lineEnd = body.find('\n', at);
            lineEnd = lineEnd == std::string_view::npos || lineEnd >= end ? end : lineEnd + 1;
            scanLine(body, at, lineEnd, scan);
            at = lineEnd;
        }
        scan.end = end;
        return scan;
    }

    // The opening tag of the run open at the end of the last block scanned; empty when none is.
    const std::string& openRunTag() const { return m_openRunTag; }

    // The height the lines of body [from, end) are guessed to take.
    std::size_t linesHeight(std::string_view body, std::size_t from, std::size_t end)
    {
        return scanBlock(body, from, end).height;
    }

private:
    void scanLine(std::string_view body, std::size_t at, std::size_t end, LinesScan& scan)
    {
        std::size_t columns = 0;
        bool wide = false;
        int stretch = 0;
        while (at < end) {
            const char c = body[at];
            unsigned long code = static_cast<unsigned char>(c);
            if (c == '<') {
                if (startsWith(body, at, kRunOpen, kRunOpenLength))
                    m_openRunTag.assign(body.data() + at, std::min(kRunTagLength, end - at));
                else if (startsWith(body, at, kRunClose, sizeof kRunClose - 1))
                    m_openRunTag.clear();
                const std::size_t close = body.find('>', at);
                at = close == std::string_view::npos ? end : close + 1;
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++at;
                continue;
            }
            if (c == '&' && at + 1 < end && body[at + 1] == '#') {
                code = 0;
                at += 2;
                while (at < end && body[at] >= '0' && body[at] <= '9' && code < 0x110000)
                    code = code * 10 + static_cast<unsigned long>(body[at++] - '0');
                if (at < end && body[at] == ';')
                    ++at;
            } else {
                ++at;
            }
            const int width = columnsOf(code);
            wide = wide || width == 2;
            columns += static_cast<std::size_t>(width);
            stretch = breaksHere(code) ? 0 : stretch + width;
            if (stretch >= m_blocks.unbreakableColumns)
                scan.unbreakable = true;
        }
        std::size_t rows = 1;
        if (m_blocks.columnsPerRow > 0 && columns > 0) {
            const auto perRow = static_cast<std::size_t>(m_blocks.columnsPerRow);
            rows = (columns + perRow - 1) / perRow;
        }
        scan.height +=
            rows * static_cast<std::size_t>(wide ? m_blocks.wideRowHeight : m_blocks.rowHeight);
    }

    const PreviewBlocks& m_blocks;
    std::string m_openRunTag;
};

PreviewBlocks saneBlocks(PreviewBlocks blocks)
{
    blocks.linesPerBlock = std::max<std::size_t>(blocks.linesPerBlock, 1);
    blocks.bytesPerBlock = std::max<std::size_t>(blocks.bytesPerBlock, 1);
    return blocks;
}

} // namespace

std::string previewPage(const std::string& previewBody, Colour background)
{
    const std::string head = previewPageHead(background);
    const std::string tail = previewPageTail();
    std::string page;
    page.reserve(head.size() + previewBody.size() + tail.size());
    page += head;
    page += previewBody;
    page += tail;
    return page;
}

std::string previewPageHead(Colour background)
{
    return kBodyOpen + ColourText(background) + ">" + kFontOpen + "\r\n";
}

std::string previewPageTail()
{
    return "</font></body>\r\n";
}

struct PreviewHeightGuess::Scanner : BodyScanner
{
    using BodyScanner::BodyScanner;
};

PreviewHeightGuess::PreviewHeightGuess(const PreviewBlocks& blocks)
    : m_blocks(saneBlocks(blocks)), m_scanner(std::make_unique<Scanner>(m_blocks))
{}

PreviewHeightGuess::~PreviewHeightGuess() = default;

void PreviewHeightGuess::addBody(std::string_view piece)
{
    const std::size_t lastLineEnd = piece.rfind('\n');
    if (lastLineEnd == std::string_view::npos) {
        m_pending.append(piece);
        return;
    }
    // Whole lines are measured at once; the rest waits for its line end.
    if (m_pending.empty()) {
        m_height += m_scanner->linesHeight(piece, 0, lastLineEnd + 1);
    } else {
        m_pending.append(piece.substr(0, lastLineEnd + 1));
        m_height += m_scanner->linesHeight(m_pending, 0, m_pending.size());
        m_pending.clear();
    }
    m_pending.append(piece.substr(lastLineEnd + 1));
}

std::size_t PreviewHeightGuess::height() const
{
    if (m_pending.empty())
        return m_height;
    BodyScanner last(m_blocks);
    return m_height + last.linesHeight(m_pending, 0, m_pending.size());
}

// The page of previewPageInBlocks is written by a PreviewPageWriter; the scanner is its own.
struct PreviewPageWriter::Scanner : BodyScanner
{
    using BodyScanner::BodyScanner;
};

PreviewPageWriter::PreviewPageWriter(Colour background, const PreviewBlocks& blocks,
                                     std::size_t bodyHeight)
    : m_background(background), m_blocks(saneBlocks(blocks)), m_bodyHeight(bodyHeight),
      m_scanner(std::make_unique<Scanner>(m_blocks))
{}

PreviewPageWriter::~PreviewPageWriter() = default;

void PreviewPageWriter::addBody(std::string_view piece, std::string& page)
{
    m_pending.append(piece);
    // Only a piece with a line end can complete a block.
    if (piece.find('\n') != std::string_view::npos)
        writeBlocks(page, false);
}

void PreviewPageWriter::finish(std::string& page)
{
    writeBlocks(page, true);
    if (m_bodyHeight > 0)
        page += "<style>body{min-height:0!important}</style>"; // the page is in: its own height
    page += "</body>\r\n";
}

void PreviewPageWriter::writeBlocks(std::string& page, bool bodyEnds)
{
    static const char kLaidOutBlock[] = "<div>";
    // The height guessed is replaced by the one laid out once the block has been in view. A
    // block clips what it draws; the margin leaves room for glyphs that reach a little past
    // their line, as into the body's margin.
    static const char kSkippableBlock[] =
        "<div style=\"content-visibility:auto;overflow-clip-margin:8px;"
        "contain-intrinsic-size:auto 1px auto ";
    static const char kSkippableBlockEnd[] = "px\">";

    if (!m_started) {
        m_started = true;
        page += kBodyOpen;
        page += ColourText(m_background);
        if (m_bodyHeight > 0) {
            // The page is as tall as it will be from the start: a page growing with every block
            // the browser reads would be laid out and drawn again each time.
            page += " style=\"min-height:";
            page += std::to_string(m_bodyHeight);
            page += "px\"";
        }
        page += ">\r\n";
    }
    const std::string_view body = m_pending;
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t end = m_scanner->blockEnd(body, at, bodyEnds);
        if (end == std::string_view::npos)
            break;
        const std::string openAtStart = m_scanner->openRunTag();
        const LinesScan scan = m_scanner->scanBlock(body, at, end);
        // A comment ends at the first "--": a body as convert() writes it holds none.
        const bool inComment = !scan.unbreakable && m_blocks.markupHeight > 0 &&
                               m_heightWritten >= m_blocks.markupHeight &&
                               body.substr(at, end - at).find("--") == std::string_view::npos;
        if (scan.unbreakable) {
            page += kLaidOutBlock;
        } else {
            page += kSkippableBlock;
            page += std::to_string(scan.height);
            page += kSkippableBlockEnd;
        }
        if (inComment)
            page += "<!--";
        page += kFontOpen;
        page += openAtStart;
        page.append(body, at, end - at);
        if (!m_scanner->openRunTag().empty())
            page += kRunClose;
        page += kRunClose; // the block's 9pt font
        if (inComment)
            page += "-->";
        page += "</div>\r\n";
        m_heightWritten += scan.height;
        at = end;
    }
    m_pending.erase(0, at);
}

std::size_t previewPageInBlocksSize(std::size_t bodyBytes, std::size_t bodyLines,
                                    const PreviewBlocks& blocks)
{
    // A block ends after so many lines or so many bytes, whichever comes first; its tags and
    // the page's own take a few hundred bytes at most.
    constexpr std::size_t kBlockTags = 300;
    constexpr std::size_t kPageTags = 200;
    const PreviewBlocks sane = saneBlocks(blocks);
    const std::size_t blockCount =
        bodyLines / sane.linesPerBlock + bodyBytes / sane.bytesPerBlock + 1;
    return bodyBytes + kPageTags + blockCount * kBlockTags;
}

std::string previewPageInBlocks(const std::string& previewBody, Colour background,
                                const PreviewBlocks& blocks)
{
    std::string page;
    page.reserve(previewPageInBlocksSize(
        previewBody.size(),
        std::size_t(std::count(previewBody.begin(), previewBody.end(), '\n')) + 1, blocks));
    PreviewHeightGuess height(blocks);
    height.addBody(previewBody);
    PreviewPageWriter writer(background, blocks, height.height());
    writer.addBody(previewBody, page);
    writer.finish(page);
    return page;
}

} // namespace rainquill
