#pragma once

#include "swatch/colour.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace rainquill {

// The page the preview browser shows: two CR LF-ended lines, the body tag on the background
// colour (its colour text without "#") with a 9pt font, then the preview body and the closing
// tags.
std::string previewPage(const std::string& previewBody, Colour background);

// The page around the body, for writing it piece by piece: head, body, tail.
std::string previewPageHead(Colour background);
std::string previewPageTail();

// How previewPageInBlocks cuts the body and guesses the height of a block it has not laid out.
struct PreviewBlocks
{
    std::size_t linesPerBlock = 32;
    std::size_t bytesPerBlock = 64 * 1024; // of body; a block ends after the line that reaches it
    int columnsPerRow = 0; // narrow characters that fit in one row of the view; 0: lines never wrap
    int rowHeight = 14;    // pixels, of a row of narrow characters
    int wideRowHeight = 17; // pixels, of a row of a line that holds wide (CJK) characters
    // A block holding a stretch without a break opportunity this wide (in narrow characters) is
    // laid out in full: a stretch wider than the view has to spill out of it, as on the plain page.
    int unbreakableColumns = 24;
    // Pixels of page written as markup from the top. Past them, a block the browser would skip
    // until it comes into view is written inside a comment, which the browser's parser passes
    // over at a fraction of the cost; the viewer puts each one in as markup when it nears the
    // view, and all of them soon after the page has loaded (PreviewView does). 0: every block is
    // written as markup.
    std::size_t markupHeight = 0;
};

// The same page as previewPage, in a form the browser shows much sooner: the body is cut into
// blocks of whole lines that the browser lays out only when they come into view
// (content-visibility), each guessing its height from its lines until then. Each block is its own
// 9pt font on the background; a colour run that crosses a block edge is closed at the end of the
// block and opened again, in the same colour, at the start of the next. What the page shows is
// the same as previewPage's. The body must be one that convert() wrote.
std::string previewPageInBlocks(const std::string& previewBody, Colour background,
                                const PreviewBlocks& blocks = PreviewBlocks());

// The most bytes previewPageInBlocks writes for a body of this many bytes and lines.
std::size_t previewPageInBlocksSize(std::size_t bodyBytes, std::size_t bodyLines,
                                    const PreviewBlocks& blocks = PreviewBlocks());

// The height the blocks of a page guess for a body, in pixels, given piece by piece (in any
// pieces): the page's height before any block is laid out.
class PreviewHeightGuess
{
public:
    explicit PreviewHeightGuess(const PreviewBlocks& blocks = PreviewBlocks());
    ~PreviewHeightGuess();
    PreviewHeightGuess(const PreviewHeightGuess&) = delete;
    PreviewHeightGuess& operator=(const PreviewHeightGuess&) = delete;

    void addBody(std::string_view piece);
    // Of the body so far, a last line without its end included.
    std::size_t height() const;

private:
    struct Scanner;
    PreviewBlocks m_blocks;
    std::unique_ptr<Scanner> m_scanner;
    std::string m_pending; // a line not yet ended
    std::size_t m_height = 0;
};

// Writes the page of previewPageInBlocks while its body is still being written: the body goes in
// piece by piece (in any pieces), and the page comes out a block at a time, as soon as the body
// holds the block's last line. Together, the pages it appends are previewPageInBlocks's page when
// bodyHeight is the body's PreviewHeightGuess. A page with a bodyHeight keeps that height while it
// loads (a style at its end lets it go), so that the browser need not lay out and draw the page
// again for every block it reads.
class PreviewPageWriter
{
public:
    PreviewPageWriter(Colour background, const PreviewBlocks& blocks = PreviewBlocks(),
                      std::size_t bodyHeight = 0);
    ~PreviewPageWriter();
    PreviewPageWriter(const PreviewPageWriter&) = delete;
    PreviewPageWriter& operator=(const PreviewPageWriter&) = delete;

    // Takes the next piece of the body and appends to `page` what of the page it completes.
    void addBody(std::string_view piece, std::string& page);
    // The body is whole: appends the rest of the page.
    void finish(std::string& page);

private:
    struct Scanner;
    void writeBlocks(std::string& page, bool bodyEnds);

    Colour m_background;
    PreviewBlocks m_blocks;
    std::size_t m_bodyHeight;
    std::unique_ptr<Scanner> m_scanner;
    std::string m_pending;           // body not yet in a block
    std::size_t m_heightWritten = 0; // guessed, of the blocks written
    bool m_started = false;
};

} // namespace rainquill
