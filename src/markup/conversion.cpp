#include "markup/conversion.h"

#include "markup/colour_text.h"
#include "markup/grapheme_clusters.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

// The pass is instantiated for every set of outputs; left to itself the compiler stops inlining
// the small helpers of its inner loop into the later instances, so each instance asks for all of
// them to be inlined.
#if defined(__GNUC__)
#define RAINQUILL_INLINE_CALLEES [[gnu::flatten]]
#else
#define RAINQUILL_INLINE_CALLEES
#endif

namespace rainquill {

namespace {

// The texts of the four outputs. A run change writes the closing and the next opening tag as
// one piece, so each output keeps one template "closing tag + opening tag" whose colour digits
// are patched per run; an opening alone is the template's tail.
constexpr char16_t kBbSwitch[] = u"[/color][color=000000]";
constexpr char16_t kBbHashSwitch[] = u"[/color][color=#000000]";
constexpr char16_t kHtmlSwitch[] = u"</font><font color=#000000>";
constexpr char kPreviewSwitch[] = "</font><font color=#000000>";

constexpr std::size_t kBbCloseLength = 8;   // "[/color]"
constexpr std::size_t kHtmlCloseLength = 7; // "</font>"
constexpr std::size_t kBbDigitsAt = 15;
constexpr std::size_t kBbHashDigitsAt = 16;
constexpr std::size_t kHtmlDigitsAt = 20;

constexpr std::size_t lengthOf(const char16_t* s)
{
    return std::char_traits<char16_t>::length(s);
}

constexpr std::size_t kBbSwitchLength = sizeof kBbSwitch / sizeof kBbSwitch[0] - 1;
constexpr std::size_t kBbHashSwitchLength = sizeof kBbHashSwitch / sizeof kBbHashSwitch[0] - 1;
constexpr std::size_t kHtmlSwitchLength = sizeof kHtmlSwitch / sizeof kHtmlSwitch[0] - 1;
constexpr std::size_t kPreviewSwitchLength = sizeof kPreviewSwitch - 1;

// Line ends: after a line whose run closes there, after a line whose run the next line joins,
// and of a blank line (the same as the joined end).
constexpr char16_t kBbClosedEnd[] = u"[/color]\r\n";
constexpr char16_t kHtmlClosedEnd[] = u"</font><br>\r\n";
constexpr char kPreviewClosedEnd[] = "</font><br>\r\n";
constexpr char16_t kBbOpenEnd[] = u"\r\n";
constexpr char16_t kHtmlOpenEnd[] = u"<br>\r\n";
constexpr char kPreviewOpenEnd[] = "<br>\r\n";

constexpr std::size_t kLongestReference = 10;   // "&#1114111;"
constexpr std::size_t kLongestBmpReference = 8; // "&#65535;"

static_assert(lengthOf(kBbClosedEnd) == kBbCloseLength + 2, "closing tag and CR LF");

template <typename Char, std::size_t N> inline Char* put(Char* out, const Char (&text)[N])
{
    std::memcpy(out, text, (N - 1) * sizeof(Char));
    return out + (N - 1);
}

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u < 0xDC00;
}
bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u < 0xE000;
}
bool isPairAt(std::u16string_view line, std::size_t k)
{
    return isHighSurrogate(line[k]) && k + 1 < line.size() && isLowSurrogate(line[k + 1]);
}
char32_t codePointOf(char16_t high, char16_t low)
{
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

// The column of a line's last character: a pair at the end is sampled at its first half.
std::int64_t lastCharacterColumn(std::u16string_view line)
{
    const std::size_t n = line.size();
    if (n >= 2 && isHighSurrogate(line[n - 2]) && isLowSurrogate(line[n - 1]))
        return static_cast<std::int64_t>(n) - 1;
    return static_cast<std::int64_t>(n);
}

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The four decimal digits of every number below 10000, as the bytes of a word.
const std::uint32_t* fourDigits()
{
    static const std::array<std::uint32_t, 10000> digits = [] {
        std::array<std::uint32_t, 10000> table{};
        for (std::uint32_t n = 0; n < 10000; ++n) {
            const char text[4] = {char('0' + n / 1000), char('0' + n / 100 % 10),
                                  char('0' + n / 10 % 10), char('0' + n % 10)};
            std::memcpy(&table[n], text, sizeof table[n]);
        }
        return table;
    }();
    return digits.data();
}

// "&#" code ";" with the code in decimal, no leading zeros.
inline char* putReference(char* out, std::uint32_t code)
{
    *out++ = '&';
    *out++ = '#';
    const int digits = code < 10        ? 1
                       : code < 100     ? 2
                       : code < 1000    ? 3
                       : code < 10000   ? 4
                       : code < 100000  ? 5
                       : code < 1000000 ? 6
                                        : 7;
    char* end = out + digits;
    char* p = end;
    while (code >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (code % 100), 2);
        code /= 100;
    }
    if (code >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * code, 2);
    } else {
        *--p = static_cast<char>('0' + code);
    }
    *end = ';';
    return end + 1;
}

// The same for a code unit of the basic plane, without branching on the number of digits: its
// five digits and the ';' are formed in one word, the leading zeros shifted out and the word
// stored whole. Writes up to two bytes past the reference's end, which the room made for a
// stretch always has.
inline char* putBmpReference(char* out, std::uint32_t code)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const std::uint64_t word = static_cast<std::uint64_t>('0' + code / 10000) |
                               static_cast<std::uint64_t>(fourDigits()[code % 10000]) << 8 |
                               static_cast<std::uint64_t>(';') << 40;
    // The leading '0's are the low bytes that are zero after this; the last digit always stays.
    const std::uint64_t nonZero = (word ^ 0x3030303030u) | (std::uint64_t(1) << 32);
    const int zeroBits = __builtin_ctzll(nonZero) & ~7;
    const std::uint64_t shifted = word >> zeroBits;
    out[0] = '&';
    out[1] = '#';
    std::memcpy(out + 2, &shifted, sizeof shifted);
    return out + 8 - zeroBits / 8;
#else
    return putReference(out, code);
#endif
}

const char kHexDigits[] = "0123456789ABCDEF";

template <typename Char> class TextTarget;

// The write position in one output and the end of the room it has. The pass makes room before
// each stretch of a line for the most that stretch can write, and then writes without checks.
template <typename Char> struct Output
{
    Char* at = nullptr;
    Char* limit = nullptr;
    TextTarget<Char>* target = nullptr;

    void reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(limit - at) < n)
            target->makeRoom(*this, n);
    }
};

// Where an output's text goes: a string, or a sink in pieces.
template <typename Char> class TextTarget
{
public:
    virtual ~TextTarget() = default;
    // Gives `out` room for at least n units at its position; the text before it is kept.
    virtual void makeRoom(Output<Char>& out, std::size_t n) = 0;
    // The text ends at out.at.
    virtual void finish(const Output<Char>& out) = 0;
};

// Writes into a string over what it already holds and grows it a stretch at a time, so that each
// unit is filled once before it is written and the string's capacity grows geometrically.
template <typename Char> class StringTarget final : public TextTarget<Char>
{
public:
    explicit StringTarget(std::basic_string<Char>& text) : m_text(text) {}

    void start(Output<Char>& out)
    {
        out.at = m_text.data();
        out.limit = out.at + m_text.size();
        out.target = this;
    }
    void makeRoom(Output<Char>& out, std::size_t n) override
    {
        const auto used = static_cast<std::size_t>(out.at - m_text.data());
        std::size_t size = used + std::max(n, kGrowthUnits);
        // Room reserved beforehand is used up before the string is moved to a larger one.
        if (used + n <= m_text.capacity())
            size = std::min(size, m_text.capacity());
        m_text.resize(size);
        out.at = m_text.data() + used;
        out.limit = m_text.data() + m_text.size();
    }
    void finish(const Output<Char>& out) override
    {
        m_text.resize(static_cast<std::size_t>(out.at - m_text.data()));
    }

private:
    static constexpr std::size_t kGrowthUnits = std::size_t(1) << 16;
    std::basic_string<Char>& m_text;
};

void deliver(ConversionSink& sink, MarkupText text, std::u16string_view piece)
{
    sink.writeMarkup(text, piece);
}
void deliver(ConversionSink& sink, MarkupText, std::string_view piece)
{
    sink.writePreviewBody(piece);
}

// Writes into a buffer of its own and hands each full buffer to the sink.
template <typename Char> class SinkTarget final : public TextTarget<Char>
{
public:
    SinkTarget(ConversionSink& sink, MarkupText text) : m_sink(sink), m_text(text) {}

    void start(Output<Char>& out)
    {
        out.at = m_buffer.get();
        out.limit = out.at + m_capacity;
        out.target = this;
    }
    void makeRoom(Output<Char>& out, std::size_t n) override
    {
        handOn(out);
        if (n > m_capacity) {
            m_buffer.reset();
            m_capacity = std::max(n, kBufferUnits);
            m_buffer.reset(new Char[m_capacity]);
        }
        start(out);
    }
    void finish(const Output<Char>& out) override { handOn(out); }

private:
    static constexpr std::size_t kBufferUnits = std::size_t(1) << 17;

    void handOn(const Output<Char>& out)
    {
        const auto length = static_cast<std::size_t>(out.at - m_buffer.get());
        if (length > 0)
            deliver(m_sink, m_text, std::basic_string_view<Char>(m_buffer.get(), length));
    }

    ConversionSink& m_sink;
    MarkupText m_text;
    std::unique_ptr<Char[]> m_buffer;
    std::size_t m_capacity = 0;
};

struct Outputs
{
    Output<char16_t> bb;
    Output<char16_t> bbHash;
    Output<char16_t> html;
    Output<char> preview;
};

// The most a stretch of a line writes per code unit (a run change and the character) and once
// (the previous line's end, an opening tag, the last line's end).
constexpr std::size_t kBbPerUnit = kBbSwitchLength + 1;
constexpr std::size_t kBbHashPerUnit = kBbHashSwitchLength + 1;
constexpr std::size_t kHtmlPerUnit = kHtmlSwitchLength + 1;
constexpr std::size_t kPreviewPerUnit = kPreviewSwitchLength + kLongestBmpReference;
constexpr std::size_t kPerStretch = 64;
static_assert(kLongestReference <= 2 * kLongestBmpReference,
              "a pair's reference fits its two units");
static_assert(lengthOf(kHtmlClosedEnd) + kHtmlSwitchLength + lengthOf(kHtmlClosedEnd) <=
                  kPerStretch,
              "a line's end, the next one's opening and the text's end");

// Lines are written in stretches of at most this many code units (one more when a surrogate pair
// crosses the edge), so that a long line never needs room for all of it at once.
constexpr std::size_t kStretchUnits = 1024;

template <unsigned Texts> void reserve(Outputs& out, std::size_t units)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb.reserve(units * kBbPerUnit + kPerStretch);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash.reserve(units * kBbHashPerUnit + kPerStretch);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html.reserve(units * kHtmlPerUnit + kPerStretch);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview.reserve(units * kPreviewPerUnit + kPerStretch);
}

template <typename Char> inline Char* copy(Char* out, const Char* from, std::size_t n)
{
    std::memcpy(out, from, n * sizeof(Char));
    return out + n;
}

// Every byte value's two hexadecimal digits as the outputs hold them, so that a colour's digits
// are three stores per output.
struct HexPairs
{
    std::uint32_t wide[256];   // two UTF-16 code units
    std::uint16_t narrow[256]; // two bytes

    HexPairs()
    {
        for (int value = 0; value < 256; ++value) {
            const char16_t wideDigits[2] = {static_cast<char16_t>(kHexDigits[value >> 4]),
                                            static_cast<char16_t>(kHexDigits[value & 0xF])};
            const char narrowDigits[2] = {kHexDigits[value >> 4], kHexDigits[value & 0xF]};
            std::memcpy(&wide[value], wideDigits, sizeof wide[value]);
            std::memcpy(&narrow[value], narrowDigits, sizeof narrow[value]);
        }
    }
};

// Write positions in the outputs. Kept in locals while a stretch is written, so that the compiler
// can hold them in registers.
struct Cursor
{
    char16_t* bb = nullptr;
    char16_t* bbHash = nullptr;
    char16_t* html = nullptr;
    char* preview = nullptr;
};

// Writes run tags in the current colour: each tag is copied whole from its constant text and its
// colour digits written over it, never read back from memory that was just written.
template <unsigned Texts> class RunTags
{
public:
    RunTags() : m_pairs(hexPairs()) {}

    void setColour(Colour c)
    {
        if ((c >> 24) == 0) {
            // Written out rather than looped: this runs at every run change.
            m_wide[0] = m_pairs.wide[redOf(c)];
            m_wide[1] = m_pairs.wide[greenOf(c)];
            m_wide[2] = m_pairs.wide[blueOf(c)];
            m_narrow[0] = m_pairs.narrow[redOf(c)];
            m_narrow[1] = m_pairs.narrow[greenOf(c)];
            m_narrow[2] = m_pairs.narrow[blueOf(c)];
        } else {
            // Not a 24-bit colour: whatever the colour text makes of its eight digits.
            const std::string text = ColourText(c);
            for (int i = 0; i < 3; ++i) {
                const char16_t wideDigits[2] = {static_cast<char16_t>(text[2 * i]),
                                                static_cast<char16_t>(text[2 * i + 1])};
                std::memcpy(&m_wide[i], wideDigits, sizeof m_wide[i]);
                std::memcpy(&m_narrow[i], text.data() + 2 * i, sizeof m_narrow[i]);
            }
        }
    }

    void open(Cursor& out) const
    {
        if constexpr ((Texts & kBbCodeText) != 0)
            out.bb = tag<kBbSwitchLength - kBbCloseLength, kBbDigitsAt - kBbCloseLength>(
                out.bb, kBbSwitch + kBbCloseLength);
        if constexpr ((Texts & kBbCodeHashText) != 0)
            out.bbHash =
                tag<kBbHashSwitchLength - kBbCloseLength, kBbHashDigitsAt - kBbCloseLength>(
                    out.bbHash, kBbHashSwitch + kBbCloseLength);
        if constexpr ((Texts & kHtmlTagText) != 0)
            out.html = tag<kHtmlSwitchLength - kHtmlCloseLength, kHtmlDigitsAt - kHtmlCloseLength>(
                out.html, kHtmlSwitch + kHtmlCloseLength);
        if constexpr ((Texts & kPreviewBodyText) != 0)
            out.preview =
                tag<kPreviewSwitchLength - kHtmlCloseLength, kHtmlDigitsAt - kHtmlCloseLength>(
                    out.preview, kPreviewSwitch + kHtmlCloseLength);
    }

    void closeAndOpen(Cursor& out) const
    {
        if constexpr ((Texts & kBbCodeText) != 0)
            out.bb = tag<kBbSwitchLength, kBbDigitsAt>(out.bb, kBbSwitch);
        if constexpr ((Texts & kBbCodeHashText) != 0)
            out.bbHash = tag<kBbHashSwitchLength, kBbHashDigitsAt>(out.bbHash, kBbHashSwitch);
        if constexpr ((Texts & kHtmlTagText) != 0)
            out.html = tag<kHtmlSwitchLength, kHtmlDigitsAt>(out.html, kHtmlSwitch);
        if constexpr ((Texts & kPreviewBodyText) != 0)
            out.preview = tag<kPreviewSwitchLength, kHtmlDigitsAt>(out.preview, kPreviewSwitch);
    }

private:
    static const HexPairs& hexPairs()
    {
        static const HexPairs pairs;
        return pairs;
    }

    // The lengths are constants, so that each copy is a few plain moves.
    template <std::size_t Length, std::size_t DigitsAt>
    char16_t* tag(char16_t* out, const char16_t* text) const
    {
        std::memcpy(out, text, Length * sizeof(char16_t));
        std::memcpy(out + DigitsAt, &m_wide[0], sizeof m_wide[0]);
        std::memcpy(out + DigitsAt + 2, &m_wide[1], sizeof m_wide[1]);
        std::memcpy(out + DigitsAt + 4, &m_wide[2], sizeof m_wide[2]);
        return out + Length;
    }
    template <std::size_t Length, std::size_t DigitsAt> char* tag(char* out, const char* text) const
    {
        std::memcpy(out, text, Length);
        std::memcpy(out + DigitsAt, &m_narrow[0], sizeof m_narrow[0]);
        std::memcpy(out + DigitsAt + 2, &m_narrow[1], sizeof m_narrow[1]);
        std::memcpy(out + DigitsAt + 4, &m_narrow[2], sizeof m_narrow[2]);
        return out + Length;
    }

    const HexPairs& m_pairs;
    std::uint32_t m_wide[3] = {};
    std::uint16_t m_narrow[3] = {};
};

template <unsigned Texts> void putClosedEnd(Cursor& out)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb = put(out.bb, kBbClosedEnd);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash = put(out.bbHash, kBbClosedEnd);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html = put(out.html, kHtmlClosedEnd);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview = put(out.preview, kPreviewClosedEnd);
}

template <unsigned Texts> void putOpenEnd(Cursor& out)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb = put(out.bb, kBbOpenEnd);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash = put(out.bbHash, kBbOpenEnd);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html = put(out.html, kHtmlOpenEnd);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview = put(out.preview, kPreviewOpenEnd);
}

template <unsigned Texts> inline void putUnits(Cursor& out, const char16_t* units, std::size_t n)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb = copy(out.bb, units, n);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash = copy(out.bbHash, units, n);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html = copy(out.html, units, n);
}

// Writes the code point at k (a whole surrogate pair when one starts there) into the outputs
// and returns how many code units it took.
template <unsigned Texts>
inline std::size_t putCharacter(Cursor& out, std::u16string_view line, std::size_t k)
{
    const char16_t unit = line[k];
    if (isPairAt(line, k)) {
        const char16_t low = line[k + 1];
        if constexpr ((Texts & kBbCodeText) != 0) {
            *out.bb++ = unit;
            *out.bb++ = low;
        }
        if constexpr ((Texts & kBbCodeHashText) != 0) {
            *out.bbHash++ = unit;
            *out.bbHash++ = low;
        }
        if constexpr ((Texts & kHtmlTagText) != 0) {
            *out.html++ = unit;
            *out.html++ = low;
        }
        if constexpr ((Texts & kPreviewBodyText) != 0)
            out.preview = putReference(out.preview, codePointOf(unit, low));
        return 2;
    }
    if constexpr ((Texts & kBbCodeText) != 0)
        *out.bb++ = unit;
    if constexpr ((Texts & kBbCodeHashText) != 0)
        *out.bbHash++ = unit;
    if constexpr ((Texts & kHtmlTagText) != 0)
        *out.html++ = unit;
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview = putBmpReference(out.preview, unit);
    return 1;
}

// Writes the code points of line from k until end or just past it (a pair may cross it), each a
// cluster of its own, starting a run where one's column samples another colour than the run's;
// returns where it stopped. Works on local copies of the state: the preview's bytes may alias
// anything else, and the compiler would reload it after each of them.
template <unsigned Texts>
std::size_t writeSingles(Cursor& cursor, RunTags<Texts>& tags, ColumnCursor& columnCursor,
                         Colour& runColour, const Colour* row, std::u16string_view line,
                         std::size_t k, std::size_t end)
{
    Cursor out = cursor;
    ColumnCursor column = columnCursor;
    Colour run = runColour;
    while (k < end) {
        if (k > 0) {
            const Colour c = row[column.pixelColumn()];
            if (c != run) {
                run = c;
                tags.setColour(c);
                tags.closeAndOpen(out);
            }
        }
        const std::size_t units = putCharacter<Texts>(out, line, k);
        k += units;
        column.advance();
        if (units == 2)
            column.advance();
    }
    cursor = out;
    columnCursor = column;
    runColour = run;
    return k;
}

// The pass itself, writing the outputs in Texts (bits of MarkupText) and no others. Returns the
// longest line's length.
template <unsigned Texts, typename Line>
RAINQUILL_INLINE_CALLEES std::int64_t writeTexts(const std::vector<Line>& lines, int styleIndex,
                                                 const Raster& swatch, Outputs& outputs)
{
    std::int64_t longest = 0;
    for (const auto& line : lines)
        longest = std::max(longest, static_cast<std::int64_t>(line.size()));
    if (lines.empty())
        return longest;

    const bool perLine = styleIndex == kPerLineStyle;
    std::optional<Sampler> sampler;
    if (longest > 0)
        sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()), longest);

    Cursor out{outputs.bb.at, outputs.bbHash.at, outputs.html.at, outputs.preview.at};
    // Room for a stretch of this many code units, the write positions going through the outputs.
    const auto makeRoom = [&](std::size_t units) {
        outputs.bb.at = out.bb;
        outputs.bbHash.at = out.bbHash;
        outputs.html.at = out.html;
        outputs.preview.at = out.preview;
        reserve<Texts>(outputs, units);
        out = Cursor{outputs.bb.at, outputs.bbHash.at, outputs.html.at, outputs.preview.at};
    };

    RunTags<Texts> tags;
    GraphemeClusters clusters;
    const Colour* const pixels = swatch.pixels().data();
    const auto width = static_cast<std::size_t>(swatch.width());
    // Each line's walk along its columns starts from a copy of this one: a cursor that no call
    // outside this function sees can stay in registers while characters are written.
    std::optional<ColumnCursor> lineStart;
    if (sampler)
        lineStart.emplace(*sampler);

    // The previous line left its run open: its closing tag and line end wait for the next line,
    // which either joins the run or closes it.
    bool runPending = false;
    Colour joinColour = 0; // the colour the previous line ends in, for the join test

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view line = lines[i];
        makeRoom(0);
        if (isBlankLine(line)) {
            if (runPending)
                putClosedEnd<Texts>(out);
            putOpenEnd<Texts>(out);
            runPending = false;
            continue;
        }

        const Colour* const row =
            pixels +
            static_cast<std::size_t>(sampler->pixelRow(static_cast<std::int64_t>(i))) * width;
        const Colour first = row[0]; // column 1 always samples the left edge
        const bool join = runPending && joinColour == first;
        if (runPending) {
            if (join)
                putOpenEnd<Texts>(out);
            else
                putClosedEnd<Texts>(out);
        }
        if (!join) {
            tags.setColour(first);
            tags.open(out);
        }

        const std::size_t n = line.size();
        if (perLine) {
            std::size_t k = 0;
            while (k < n) {
                std::size_t end = std::min(n, k + kStretchUnits);
                if (end < n && isPairAt(line, end - 1))
                    ++end;
                makeRoom(end - k);
                putUnits<Texts>(out, line.data() + k, end - k);
                if constexpr ((Texts & kPreviewBodyText) != 0) {
                    for (; k < end; ++k) {
                        if (isPairAt(line, k)) {
                            out.preview =
                                putReference(out.preview, codePointOf(line[k], line[k + 1]));
                            ++k;
                        } else {
                            out.preview = putBmpReference(out.preview, line[k]);
                        }
                    }
                }
                k = end;
            }
            // The whole line is written in its left-edge colour, but the join test of the next
            // line looks at the colour under this line's last character.
            joinColour = row[sampler->pixelColumn(lastCharacterColumn(line))];
        } else {
            // Each cluster is written whole in the colour of its first code unit's column; the
            // columns of its other code units are not sampled.
            clusters.setLine(line);
            ColumnCursor column = *lineStart;
            Colour run = first;
            const auto sample = [&] {
                const Colour c = row[column.pixelColumn()];
                if (c != run) {
                    run = c;
                    tags.setColour(c);
                    tags.closeAndOpen(out);
                }
            };
            const auto putCodePoint = [&](std::size_t& k) {
                const std::size_t units = putCharacter<Texts>(out, line, k);
                k += units;
                column.advance();
                if (units == 2)
                    column.advance();
            };
            std::size_t k = 0;
            std::size_t singlesEnd = 0;
            while (k < n) {
                // Most text is a stretch of code points that are clusters of their own.
                if (k >= singlesEnd)
                    singlesEnd = clusters.singleCodePointClustersEnd(k);
                if (k < singlesEnd) {
                    const std::size_t end = std::min(singlesEnd, k + kStretchUnits);
                    makeRoom(end - k + 1); // a pair may cross the end
                    k = writeSingles(out, tags, column, run, row, line, k, end);
                } else {
                    const std::size_t end = clusters.iteratorClusterEnd(k);
                    makeRoom(end - k);
                    if (k > 0)
                        sample();
                    while (k < end)
                        putCodePoint(k);
                }
            }
            joinColour = run;
        }
        runPending = true;
    }
    makeRoom(0);
    if (runPending)
        putClosedEnd<Texts>(out);
    outputs.bb.at = out.bb;
    outputs.bbHash.at = out.bbHash;
    outputs.html.at = out.html;
    outputs.preview.at = out.preview;
    return longest;
}

// The pass into four targets; those of the texts in Texts are written and finished.
template <unsigned Texts, typename Line, typename WideTarget, typename NarrowTarget>
std::int64_t writeInto(const std::vector<Line>& lines, int styleIndex, const Raster& swatch,
                       WideTarget& bb, WideTarget& bbHash, WideTarget& html, NarrowTarget& preview)
{
    Outputs out;
    bb.start(out.bb);
    bbHash.start(out.bbHash);
    html.start(out.html);
    preview.start(out.preview);
    const std::int64_t longest = writeTexts<Texts>(lines, styleIndex, swatch, out);
    if constexpr ((Texts & kBbCodeText) != 0)
        bb.finish(out.bb);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        bbHash.finish(out.bbHash);
    if constexpr ((Texts & kHtmlTagText) != 0)
        html.finish(out.html);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        preview.finish(out.preview);
    return longest;
}

template <unsigned Texts, typename Line>
std::int64_t writeToSink(const std::vector<Line>& lines, int styleIndex, const Raster& swatch,
                         ConversionSink& sink)
{
    SinkTarget<char16_t> bb(sink, kBbCodeText);
    SinkTarget<char16_t> bbHash(sink, kBbCodeHashText);
    SinkTarget<char16_t> html(sink, kHtmlTagText);
    SinkTarget<char> preview(sink, kPreviewBodyText);
    return writeInto<Texts>(lines, styleIndex, swatch, bb, bbHash, html, preview);
}

// Calls write(std::integral_constant<unsigned, texts>()): the pass for a set of texts chosen at
// run time is the one compiled for that set.
template <unsigned Texts = kAllMarkupTexts, typename Write>
std::int64_t forTexts(unsigned texts, const Write& write)
{
    if constexpr (Texts == 0) {
        return 0;
    } else {
        if (texts == Texts)
            return write(std::integral_constant<unsigned, Texts>());
        return forTexts<Texts - 1>(texts, write);
    }
}

template <typename Line>
std::int64_t writeToSinkFor(unsigned texts, const std::vector<Line>& lines, int styleIndex,
                            const Raster& swatch, ConversionSink& sink)
{
    return forTexts(texts, [&](auto chosen) {
        return writeToSink<decltype(chosen)::value>(lines, styleIndex, swatch, sink);
    });
}

template <unsigned Texts>
std::int64_t writeToStrings(const std::vector<std::u16string>& lines, int styleIndex,
                            const Raster& swatch, ConversionResult& result)
{
    StringTarget<char16_t> bb(result.bbCode);
    StringTarget<char16_t> bbHash(result.bbCodeHash);
    StringTarget<char16_t> html(result.htmlTag);
    StringTarget<char> preview(result.previewBody);
    return writeInto<Texts>(lines, styleIndex, swatch, bb, bbHash, html, preview);
}

// Adds up the length of each text, keeping none of it.
class TextLengths final : public ConversionSink
{
public:
    void writeMarkup(MarkupText text, std::u16string_view piece) override
    {
        (text == kBbCodeText       ? bbCode
         : text == kBbCodeHashText ? bbCodeHash
                                   : htmlTag) += piece.size();
    }
    void writePreviewBody(std::string_view piece) override { previewBody += piece.size(); }

    std::size_t bbCode = 0;
    std::size_t bbCodeHash = 0;
    std::size_t htmlTag = 0;
    std::size_t previewBody = 0;
};

// The pass asks for room for a whole stretch before writing it, more than the stretch may write.
constexpr std::size_t roomForLastStretch(std::size_t perUnit)
{
    return (kStretchUnits + 2) * perUnit + kPerStretch;
}

} // namespace

ConversionResult convert(const std::vector<std::u16string>& lines, int styleIndex,
                         const Raster& swatch)
{
    ConversionResult result;
    convertTexts(lines, styleIndex, swatch, kAllMarkupTexts, result);
    return result;
}

void convertTexts(const std::vector<std::u16string>& lines, int styleIndex, const Raster& swatch,
                  unsigned texts, ConversionResult& result)
{
    if ((texts & ~static_cast<unsigned>(kAllMarkupTexts)) != 0)
        throw std::invalid_argument("convertTexts: unknown texts");
    // Measuring first costs a pass that keeps nothing; growing the texts as they are written
    // would move each of them again and again, and touch fresh memory each time.
    TextLengths lengths;
    writeToSinkFor(texts, lines, styleIndex, swatch, lengths);
    if ((texts & kBbCodeText) != 0)
        result.bbCode.reserve(lengths.bbCode + roomForLastStretch(kBbPerUnit));
    if ((texts & kBbCodeHashText) != 0)
        result.bbCodeHash.reserve(lengths.bbCodeHash + roomForLastStretch(kBbHashPerUnit));
    if ((texts & kHtmlTagText) != 0)
        result.htmlTag.reserve(lengths.htmlTag + roomForLastStretch(kHtmlPerUnit));
    if ((texts & kPreviewBodyText) != 0)
        result.previewBody.reserve(lengths.previewBody + roomForLastStretch(kPreviewPerUnit));
    result.longestLineLength = forTexts(texts, [&](auto chosen) {
        return writeToStrings<decltype(chosen)::value>(lines, styleIndex, swatch, result);
    });
    if (texts == 0) {
        result.longestLineLength = 0;
        for (const auto& line : lines)
            result.longestLineLength =
                std::max(result.longestLineLength, static_cast<std::int64_t>(line.size()));
    }
}

void convertInto(const std::vector<std::u16string>& lines, int styleIndex, const Raster& swatch,
                 ConversionResult& result)
{
    result.longestLineLength = writeToStrings<kAllMarkupTexts>(lines, styleIndex, swatch, result);
}

namespace {

template <typename Line>
std::int64_t writeChosenTexts(const std::vector<Line>& lines, int styleIndex, const Raster& swatch,
                              unsigned texts, ConversionSink& sink)
{
    if ((texts & ~static_cast<unsigned>(kAllMarkupTexts)) != 0)
        throw std::invalid_argument("writeConversion: unknown texts");
    if (texts == 0) {
        std::int64_t longest = 0;
        for (const auto& line : lines)
            longest = std::max(longest, static_cast<std::int64_t>(line.size()));
        return longest;
    }
    return writeToSinkFor(texts, lines, styleIndex, swatch, sink);
}

} // namespace

std::int64_t writeConversion(const std::vector<std::u16string>& lines, int styleIndex,
                             const Raster& swatch, unsigned texts, ConversionSink& sink)
{
    return writeChosenTexts(lines, styleIndex, swatch, texts, sink);
}

std::int64_t writeConversion(const std::vector<std::u16string_view>& lines, int styleIndex,
                             const Raster& swatch, unsigned texts, ConversionSink& sink)
{
    return writeChosenTexts(lines, styleIndex, swatch, texts, sink);
}

std::vector<ColourRun> lineRuns(std::u16string_view line, std::int64_t lineIndex, int styleIndex,
                                const Sampler& sampler)
{
    std::vector<ColourRun> runs;
    if (isBlankLine(line))
        return runs;
    if (styleIndex == kPerLineStyle) {
        runs.push_back({0, line.size(), sampler.colourAt(1, lineIndex)});
        return runs;
    }
    GraphemeClusters clusters;
    clusters.setLine(line);
    std::size_t k = 0;
    while (k < line.size()) {
        const Colour c = sampler.colourAt(static_cast<std::int64_t>(k) + 1, lineIndex);
        const std::size_t units = clusters.clusterEnd(k) - k;
        if (!runs.empty() && runs.back().colour == c)
            runs.back().length += units;
        else
            runs.push_back({k, units, c});
        k += units;
    }
    return runs;
}

} // namespace rainquill
