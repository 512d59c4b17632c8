#include "markup/conversion.h"

#include "markup/colour_text.h"
#include "markup/grapheme_clusters.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"

#include <algorithm>
#include <cstring>
#include <optional>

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
bool isPairAt(const std::u16string& line, std::size_t k)
{
    return isHighSurrogate(line[k]) && k + 1 < line.size() && isLowSurrogate(line[k + 1]);
}
char32_t codePointOf(char16_t high, char16_t low)
{
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

// The column of a line's last character: a pair at the end is sampled at its first half.
std::int64_t lastCharacterColumn(const std::u16string& line)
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

const char kHexDigits[] = "0123456789ABCDEF";

// Write positions in the four outputs while a line is written.
struct Cursor
{
    char16_t* bb;
    char16_t* bbHash;
    char16_t* html;
    char* preview;
};

class RunTags
{
public:
    RunTags()
    {
        std::copy(std::begin(kBbSwitch), std::end(kBbSwitch), m_bb);
        std::copy(std::begin(kBbHashSwitch), std::end(kBbHashSwitch), m_bbHash);
        std::copy(std::begin(kHtmlSwitch), std::end(kHtmlSwitch), m_html);
        std::copy(std::begin(kPreviewSwitch), std::end(kPreviewSwitch), m_preview);
    }

    void setColour(Colour c)
    {
        char digits[6];
        if ((c >> 24) == 0) {
            const int channels[3] = {redOf(c), greenOf(c), blueOf(c)};
            for (int i = 0; i < 3; ++i) {
                digits[2 * i] = kHexDigits[channels[i] >> 4];
                digits[2 * i + 1] = kHexDigits[channels[i] & 0xF];
            }
        } else {
            // Not a 24-bit colour: whatever the colour text makes of its eight digits.
            const std::string text = ColourText(c);
            std::copy(text.begin(), text.begin() + 6, digits);
        }
        for (int i = 0; i < 6; ++i) {
            m_bb[kBbDigitsAt + i] = static_cast<char16_t>(digits[i]);
            m_bbHash[kBbHashDigitsAt + i] = static_cast<char16_t>(digits[i]);
            m_html[kHtmlDigitsAt + i] = static_cast<char16_t>(digits[i]);
            m_preview[kHtmlDigitsAt + i] = digits[i];
        }
    }

    void open(Cursor& out) const
    {
        out.bb = copy(out.bb, m_bb + kBbCloseLength, kBbSwitchLength - kBbCloseLength);
        out.bbHash =
            copy(out.bbHash, m_bbHash + kBbCloseLength, kBbHashSwitchLength - kBbCloseLength);
        out.html = copy(out.html, m_html + kHtmlCloseLength, kHtmlSwitchLength - kHtmlCloseLength);
        out.preview = copy(out.preview, m_preview + kHtmlCloseLength,
                           kPreviewSwitchLength - kHtmlCloseLength);
    }

    void closeAndOpen(Cursor& out) const
    {
        out.bb = copy(out.bb, m_bb, kBbSwitchLength);
        out.bbHash = copy(out.bbHash, m_bbHash, kBbHashSwitchLength);
        out.html = copy(out.html, m_html, kHtmlSwitchLength);
        out.preview = copy(out.preview, m_preview, kPreviewSwitchLength);
    }

private:
    template <typename Char> static Char* copy(Char* out, const Char* from, std::size_t n)
    {
        std::memcpy(out, from, n * sizeof(Char));
        return out + n;
    }

    char16_t m_bb[kBbSwitchLength + 1];
    char16_t m_bbHash[kBbHashSwitchLength + 1];
    char16_t m_html[kHtmlSwitchLength + 1];
    char m_preview[kPreviewSwitchLength + 1];
};

void putClosedEnd(Cursor& out)
{
    out.bb = put(out.bb, kBbClosedEnd);
    out.bbHash = put(out.bbHash, kBbClosedEnd);
    out.html = put(out.html, kHtmlClosedEnd);
    out.preview = put(out.preview, kPreviewClosedEnd);
}

void putOpenEnd(Cursor& out)
{
    out.bb = put(out.bb, kBbOpenEnd);
    out.bbHash = put(out.bbHash, kBbOpenEnd);
    out.html = put(out.html, kHtmlOpenEnd);
    out.preview = put(out.preview, kPreviewOpenEnd);
}

// Writes the code point at k (a whole surrogate pair when one starts there) into the four outputs
// and returns how many code units it took.
inline std::size_t putCharacter(Cursor& out, const std::u16string& line, std::size_t k)
{
    const char16_t unit = line[k];
    if (isPairAt(line, k)) {
        const char16_t low = line[k + 1];
        *out.bb++ = unit;
        *out.bb++ = low;
        *out.bbHash++ = unit;
        *out.bbHash++ = low;
        *out.html++ = unit;
        *out.html++ = low;
        out.preview = putReference(out.preview, codePointOf(unit, low));
        return 2;
    }
    *out.bb++ = unit;
    *out.bbHash++ = unit;
    *out.html++ = unit;
    out.preview = putReference(out.preview, unit);
    return 1;
}

// Upper bounds of the four outputs' lengths, so that each is allocated once.
struct Capacity
{
    std::size_t bb = 0;
    std::size_t bbHash = 0;
    std::size_t html = 0;
    std::size_t preview = 0;

    void addBlankLine()
    {
        bb += lengthOf(kBbOpenEnd);
        bbHash += lengthOf(kBbOpenEnd);
        html += lengthOf(kHtmlOpenEnd);
        preview += sizeof kPreviewOpenEnd - 1;
    }
    void addLine(std::size_t units, std::size_t runs)
    {
        bb += runs * kBbSwitchLength + units + lengthOf(kBbClosedEnd);
        bbHash += runs * kBbHashSwitchLength + units + lengthOf(kBbClosedEnd);
        html += runs * kHtmlSwitchLength + units + lengthOf(kHtmlClosedEnd);
        preview += runs * kPreviewSwitchLength + units * kLongestBmpReference +
                   sizeof kPreviewClosedEnd - 1;
    }
};

static_assert(kLongestReference <= 2 * kLongestBmpReference,
              "a pair's reference fits its two units");

template <typename Text> typename Text::value_type* beginWriting(Text& text, std::size_t capacity)
{
    text.resize(capacity);
    return text.data();
}

template <typename Text> void endWriting(Text& text, const typename Text::value_type* end)
{
    text.resize(static_cast<std::size_t>(end - text.data()));
}

} // namespace

ConversionResult convert(const std::vector<std::u16string>& lines, int styleIndex,
                         const Raster& swatch)
{
    ConversionResult result;
    std::int64_t longest = 0;
    for (const auto& line : lines)
        longest = std::max(longest, static_cast<std::int64_t>(line.size()));
    result.longestLineLength = longest;
    if (lines.empty())
        return result;

    const bool perLine = styleIndex == kPerLineStyle;
    std::optional<Sampler> sampler;
    if (longest > 0)
        sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()), longest);

    // A line of one row can change colour only where its pixel column changes, so it has at
    // most as many runs as pixel columns between its first and its last character.
    std::vector<char> blank(lines.size());
    Capacity capacity;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        blank[i] = isBlankLine(line);
        if (blank[i]) {
            capacity.addBlankLine();
            continue;
        }
        const auto length = static_cast<std::int64_t>(line.size());
        const std::size_t runs = perLine ? 1
                                         : static_cast<std::size_t>(std::min<std::int64_t>(
                                               length, sampler->pixelColumn(length) + 1));
        capacity.addLine(line.size(), runs);
    }

    Cursor out{beginWriting(result.bbCode, capacity.bb),
               beginWriting(result.bbCodeHash, capacity.bbHash),
               beginWriting(result.htmlTag, capacity.html),
               beginWriting(result.previewBody, capacity.preview)};

    RunTags tags;
    GraphemeClusters clusters;
    const Colour* const pixels = swatch.pixels().data();
    const auto width = static_cast<std::size_t>(swatch.width());

    // The previous line left its run open: its closing tag and line end wait for the next line,
    // which either joins the run or closes it.
    bool runPending = false;
    Colour joinColour = 0; // the colour the previous line ends in, for the join test

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        if (blank[i]) {
            if (runPending)
                putClosedEnd(out);
            putOpenEnd(out);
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
                putOpenEnd(out);
            else
                putClosedEnd(out);
        }
        if (!join) {
            tags.setColour(first);
            tags.open(out);
        }

        if (perLine) {
            const std::size_t n = line.size();
            std::memcpy(out.bb, line.data(), n * sizeof(char16_t));
            std::memcpy(out.bbHash, line.data(), n * sizeof(char16_t));
            std::memcpy(out.html, line.data(), n * sizeof(char16_t));
            out.bb += n;
            out.bbHash += n;
            out.html += n;
            for (std::size_t k = 0; k < n; ++k) {
                if (isPairAt(line, k)) {
                    out.preview = putReference(out.preview, codePointOf(line[k], line[k + 1]));
                    ++k;
                } else {
                    out.preview = putReference(out.preview, line[k]);
                }
            }
            // The whole line is written in its left-edge colour, but the join test of the next
            // line looks at the colour under this line's last character.
            joinColour = row[sampler->pixelColumn(lastCharacterColumn(line))];
        } else {
            // Each cluster is written whole in the colour of its first code unit's column; the
            // columns of its other code units are not sampled.
            clusters.setLine(line);
            ColumnCursor column(*sampler);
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
                const std::size_t units = putCharacter(out, line, k);
                k += units;
                column.advance();
                if (units == 2)
                    column.advance();
            };
            std::size_t k = 0;
            const std::size_t n = line.size();
            while (k < n) {
                // Most text is a stretch of code points that are clusters of their own.
                const std::size_t singles = clusters.singleCodePointClustersEnd(k);
                while (k < singles) {
                    if (k > 0)
                        sample();
                    putCodePoint(k);
                }
                if (k < n) {
                    if (k > 0)
                        sample();
                    const std::size_t end = clusters.iteratorClusterEnd(k);
                    while (k < end)
                        putCodePoint(k);
                }
            }
            joinColour = run;
        }
        runPending = true;
    }
    if (runPending)
        putClosedEnd(out);

    endWriting(result.bbCode, out.bb);
    endWriting(result.bbCodeHash, out.bbHash);
    endWriting(result.htmlTag, out.html);
    endWriting(result.previewBody, out.preview);
    return result;
}

std::vector<ColourRun> lineRuns(const std::u16string& line, std::int64_t lineIndex, int styleIndex,
                                const Sampler& sampler)
{
    std::vector<ColourRun> runs;
    if (isBlankLine(line))
        return runs;
    if (styleIndex == kPerLineStyle) {
        runs.push_back({0, line.size(), sampler.GetColor(1, lineIndex)});
        return runs;
    }
    GraphemeClusters clusters;
    clusters.setLine(line);
    std::size_t k = 0;
    while (k < line.size()) {
        const Colour c = sampler.GetColor(static_cast<std::int64_t>(k) + 1, lineIndex);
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
