#include "markup/preview_page.h"

#include "markup/colour_text.h"

#include <algorithm>
#include <cstring>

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

bool startsWith(const std::string& text, std::size_t at, const char* prefix, std::size_t length)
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

class BodyScanner
{
public:
    BodyScanner(const std::string& body, const PreviewBlocks& blocks)
        : m_body(body), m_blocks(blocks)
    {}

    // Scans the lines of one block from `from`; the open run is tracked across calls.
    LinesScan scanBlock(std::size_t from)
    {
        LinesScan scan;
        std::size_t at = from;
        std::size_t lines = 0;
        while (at < m_body.size() && lines < m_blocks.linesPerBlock &&
               at - from < m_blocks.bytesPerBlock) {
            std::size_t lineEnd = m_body.find('\n', at);
            lineEnd = lineEnd == std::string::npos ? m_body.size() : lineEnd + 1;
            scanLine(at, lineEnd, scan);
            at = lineEnd;
            ++lines;
        }
        scan.end = at;
        return scan;
    }

    bool runOpen() const { return m_runTag != std::string::npos; }
    // The opening tag of the run open at the end of the last line scanned.
    std::string runTag() const { return m_body.substr(m_runTag, kRunTagLength); }

private:
    void scanLine(std::size_t at, std::size_t end, LinesScan& scan)
    {
        std::size_t columns = 0;
        bool wide = false;
        int stretch = 0;
        while (at < end) {
            const char c = m_body[at];
            unsigned long code = static_cast<unsigned char>(c);
            if (c == '<') {
                if (startsWith(m_body, at, kRunOpen, kRunOpenLength))
                    m_runTag = at;
                else if (startsWith(m_body, at, kRunClose, sizeof kRunClose - 1))
                    m_runTag = std::string::npos;
                const std::size_t close = m_body.find('>', at);
                at = close == std::string::npos ? end : close + 1;
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++at;
                continue;
            }
            if (c == '&' && at + 1 < end && m_body[at + 1] == '#') {
                code = 0;
                at += 2;
                while (at < end && m_body[at] >= '0' && m_body[at] <= '9' && code < 0x110000)
                    code = code * 10 + static_cast<unsigned long>(m_body[at++] - '0');
                if (at < end && m_body[at] == ';')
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

    const std::string& m_body;
    const PreviewBlocks& m_blocks;
    std::size_t m_runTag = std::string::npos;
};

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

std::string previewPageInBlocks(const std::string& previewBody, Colour background,
                                const PreviewBlocks& blocks)
{
    static const char kLaidOutBlock[] = "<div>";
    // The height guessed is replaced by the one laid out once the block has been in view. A
    // block clips what it draws; the margin leaves room for glyphs that reach a little past
    // their line, as into the body's margin.
    static const char kSkippableBlock[] =
        "<div style=\"content-visibility:auto;overflow-clip-margin:8px;"
        "contain-intrinsic-size:auto 1px auto ";
    static const char kSkippableBlockEnd[] = "px\">";
    static const char kBlockEnd[] = "</font></div>\r\n";
    static const std::size_t kBlockOverhead =
        sizeof kSkippableBlock + 24 + sizeof kFontOpen + 2 * kRunTagLength + sizeof kBlockEnd;
    PreviewBlocks sane = blocks;
    sane.linesPerBlock = std::max<std::size_t>(sane.linesPerBlock, 1);
    sane.bytesPerBlock = std::max<std::size_t>(sane.bytesPerBlock, 1);

    std::string page;
    page.reserve(previewBody.size() + 64 +
                 (previewBody.size() / sane.bytesPerBlock + 1) * kBlockOverhead);
    page += kBodyOpen;
    page += ColourText(background);
    page += ">\r\n";

    BodyScanner scanner(previewBody, sane);
    std::size_t at = 0;
    while (at < previewBody.size()) {
        const std::string openAtStart = scanner.runOpen() ? scanner.runTag() : std::string();
        const LinesScan scan = scanner.scanBlock(at);
        if (scan.unbreakable) {
            page += kLaidOutBlock;
        } else {
            page += kSkippableBlock;
            page += std::to_string(scan.height);
            page += kSkippableBlockEnd;
        }
        page += kFontOpen;
        page += openAtStart;
        page.append(previewBody, at, scan.end - at);
        if (scanner.runOpen())
            page += kRunClose;
        page += kBlockEnd;
        at = scan.end;
    }
    page += "</body>\r\n";
    return page;
}

} // namespace rainquill
