/*
 * Checks a converter that turns lines of UTF-16 text into four coloured texts: BB Code, BB Code
 * with '#' before each colour, HTML font tags, and a preview body in which every code point is a
 * numeric character reference. Each colour is sampled from a swatch raster by line and column. The
 * data-driven Qt Test slots first cover the building blocks: colour text, line splitting, blank
 * lines, and the Sampler's column and row mapping. They then cover whole conversions. The
 * anonymous-namespace helpers build inputs from letters and lists and define referenceConvert, a
 * slow pass whose output convert(), writeConversion() into a CollectingSink, convertInto() and
 * convertTexts() must all reproduce. Random tests use fixed seeds, so every failure repeats.
 */
#include "markup/colour_text.h"
#include "markup/conversion.h"
#include "markup/grapheme_clusters.h"
#include "markup/lines.h"
#include "markup/preview_page.h"
#include "markup/sampling.h"
#include "swatch/catalogue.h"

#include <QtTest>

#include <random>
#include <stdexcept>

using namespace rainquill;

namespace {

// Turns a UTF-16 string into a QString so QCOMPARE can print both sides on failure.
QString q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}
// Byte-for-byte Latin-1 conversion, used for the preview body and colour texts, which are built as
// narrow strings.
QString q(const std::string& s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Converts a data row into the line vector convert() takes, one std::u16string per entry, keeping
// order and empty entries.
std::vector<std::u16string> toLines(const QStringList& list)
{
    std::vector<std::u16string> lines;
    for (const QString& s : list)
        lines.push_back(s.toStdU16String());
    return lines;
}

// Every output line ends in CR LF.
QString withLineEnds(const QStringList& lines)
{
    // An empty list yields an empty string, which is what a conversion of no lines produces.
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

// Builds a QString from raw code units, so rows can hold control characters, lone surrogates and
// combining marks that are awkward to type in source.
QString units(std::initializer_list<char16_t> codes)
{
    return QString::fromUtf16(codes.begin(), static_cast<qsizetype>(codes.size()));
}

// Maps the letters of swatchFrom to colours; every other letter, such as the 'K' used in the rows
// below, gives black.
Colour colourOfLetter(QChar letter)
{
    switch (letter.unicode()) {
    case 'R':
        return rgb(255, 0, 0);
    case 'G':
        return rgb(0, 255, 0);
    case 'B':
        return rgb(0, 0, 255);
    case 'W':
        return kWhite;
    case 'C':
        return rgb(0x33, 0x66, 0x99);
    default:
        return kBlack;
    }
}

// The 1-based column of the line's last code point. It is the length in code units, less one when
// the line ends in a well-formed surrogate pair, so the column is the pair's high half: "ab😀" has
// 4 units and gives 3. An empty line gives 0. The per-line join samples this column.
std::int64_t lastColumn(const std::u16string& line)
{
    const QString text = q(line);
    const bool endsInPair =
        text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate();
    return static_cast<std::int64_t>(line.size()) - (endsInPair ? 1 : 0);
}

// The code units of a line in hexadecimal, for failure messages.
QString hexUnits(const std::u16string& line)
{
    // Digits are upper case without padding, so U+0301 shows as 301 and 'a' as 61.
    QStringList hex;
    for (const char16_t unit : line)
        hex << QString::number(unit, 16).toUpper();
    return hex.join(QLatin1Char(' '));
}

// A small swatch written as rows of letters (R, G, B, W, C; anything else is black).
Raster swatchFrom(const QStringList& rows)
{
    // Width comes from the first row and height from the row count; no rows gives a 0 x 0 raster,
    // since rows.value(0) is then an empty string.
    Raster swatch(static_cast<int>(rows.value(0).size()), static_cast<int>(rows.size()));
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x)
            swatch.setPixel(x, y, colourOfLetter(rows[y][x]));
    }
    return swatch;
}

// Splits a line into clusters, as lengths in code units.
using Segmentation = std::vector<std::size_t> (*)(const std::u16string& line);

// Every code point its own cluster: how text without multi-code-point clusters was always written.
std::vector<std::size_t> codePointClusters(const std::u16string& line)
{
    std::vector<std::size_t> lengths;
    // The step reads lengths.back() only after the body has pushed a length, so the index moves
    // past the code point just measured; an empty line gives no lengths.
    for (std::size_t k = 0; k < line.size(); k += lengths.back()) {
        // A high surrogate followed by a low one is one code point of two units; a lone or
        // misordered half counts as one unit of its own.
        const bool pair = QChar::isHighSurrogate(line[k]) && k + 1 < line.size() &&
                          QChar::isLowSurrogate(line[k + 1]);
        lengths.push_back(pair ? 2 : 1);
    }
    return lengths;
}

// The clusters as ICU's break iterator alone finds them.
std::vector<std::size_t> iteratorClusters(const std::u16string& line)
{
    // Each cluster length is the distance from its start to the end iteratorClusterEnd reports, so
    // the lengths add up to the line's size.
    GraphemeClusters clusters;
    clusters.setLine(line);
    std::vector<std::size_t> lengths;
    for (std::size_t k = 0; k < line.size(); k += lengths.back())
        lengths.push_back(clusters.iteratorClusterEnd(k) - k);
    return lengths;
}

// The conversion pass written the plain, slow way: every line is built cluster by cluster with
// its closing tags, a continuation strips the closing tag off the line built so far and a join
// cuts it off the output.
ConversionResult referenceConvert(const std::vector<std::u16string>& lines, int style,
                                  const Raster& swatch, Segmentation segment)
{
    ConversionResult r;
    const auto n = static_cast<std::int64_t>(lines.size());
    for (const auto& line : lines)
        r.longestLineLength = std::max(r.longestLineLength, static_cast<std::int64_t>(line.size()));
    // With no lines, or only empty ones, nothing is sampled and no Sampler is built, since its
    // constructor throws on a zero count; each line still yields its own line ending in every
    // text.
    if (n == 0 || r.longestLineLength == 0) {
        for (std::int64_t i = 0; i < n; ++i) {
            r.bbCode += u"\r\n";
            r.bbCodeHash += u"\r\n";
            r.htmlTag += u"<br>\r\n";
            r.previewBody += "<br>\r\n";
        }
        return r;
    }
    // Columns run from 1 to the longest length and rows from 0 to n - 1, matching the indices
    // colourAt accepts below.
    const Sampler sampler(swatch, n, r.longestLineLength);
    // Widens an ASCII colour text such as "FF0000" unit by unit to UTF-16.
    const auto text16 = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
    // The column of a line's last cluster.
    const auto lastClusterColumn = [segment](const std::u16string& line) {
        // The start column is the size less the last cluster's length, plus one. For "ab" followed
        // by e with two combining marks (5 units, last cluster 3 units) that is column 3. A blank
        // previous line never gets here, so segment() always has a last length.
        return static_cast<std::int64_t>(line.size() - segment(line).back()) + 1;
    };

    for (std::int64_t i = 0; i < n; ++i) {
        const std::u16string& line = lines[static_cast<std::size_t>(i)];
        std::u16string bb, bbHash, html;
        std::string preview;
        // Lines isBlankLine reports, the empty line among them, write no tags, only the line
        // ending added after this block.
        if (!isBlankLine(line)) {
            // The index is clamped for the first line, where i > 0 already makes join false.
            const std::u16string& previous =
                lines[static_cast<std::size_t>(std::max<std::int64_t>(i - 1, 0))];
            // Per line, the join looks under the previous line's last code point; per
            // character, at the colour its last cluster was written in.
            const bool join =
                i > 0 && !isBlankLine(previous) &&
                sampler.colourAt(style == kPerLineStyle ? lastColumn(previous)
                                                        : lastClusterColumn(previous),
                                 i - 1) == sampler.colourAt(1, i);
            // Takes back the previous line's ending so its run stays open into this line. The 10
            // units are "[/color]" (8) and CR LF (2); the 13 are "</font>" (7), "<br>" (4) and CR
            // LF (2). The ending is then put back without the closing tag. This relies on the
            // previous non-blank line having ended with close().
            const auto cutClosingTag = [&r] {
                r.bbCode.resize(r.bbCode.size() - 10);
                r.bbCode += u"\r\n";
                r.bbCodeHash.resize(r.bbCodeHash.size() - 10);
                r.bbCodeHash += u"\r\n";
                r.htmlTag.resize(r.htmlTag.size() - 13);
                r.htmlTag += u"<br>\r\n";
                r.previewBody.resize(r.previewBody.size() - 13);
                r.previewBody += "<br>\r\n";
            };
            // Opens a run in all four texts; the colour text is the same in each, and only the tag
            // around it differs.
            const auto open = [&](Colour c) {
                const std::u16string t = text16(ColourText(c));
                bb += u"[color=" + t + u"]";
                bbHash += u"[color=#" + t + u"]";
                html += u"<font color=#" + t + u">";
                preview += "<font color=#" + ColourText(c) + ">";
            };
            // The code units of a cluster, one reference per code point in the preview body.
            const auto append = [&](std::size_t begin, std::size_t length) {
                // The three markups take the cluster's units unchanged, while the preview body
                // splits it into code points: U+1F600 becomes the single reference &#128512;, and
                // e with two marks becomes three references.
                const std::u16string units = line.substr(begin, length);
                bb += units;
                bbHash += units;
                html += units;
                // Lone surrogates stand for themselves.
                std::size_t k = 0;
                for (const std::size_t codePointLength : codePointClusters(units)) {
                    const char32_t code = codePointLength == 1
                                              ? units[k]
                                              : QChar::surrogateToUcs4(units[k], units[k + 1]);
                    preview += "&#" + std::to_string(code) + ";";
                    k += codePointLength;
                }
            };
            const auto close = [&] {
                bb += u"[/color]";
                bbHash += u"[/color]";
                html += u"</font>";
                preview += "</font>";
            };
            // Per line, the whole line is one run in its column-1 colour. A join keeps the colour
            // already open from the line before, even where it differs from this line's own
            // column-1 colour.
            if (style == kPerLineStyle) {
                if (join)
                    cutClosingTag();
                else
                    open(sampler.colourAt(1, i));
                append(0, line.size());
                close();
            } else {
                // Every style other than kPerLineStyle is per character here. k is the 1-based
                // column of the cluster's first unit and previousColumn that of the cluster before
                // it, so the columns of a cluster's later units are never sampled.
                std::size_t begin = 0;
                std::int64_t previousColumn = 0;
                for (const std::size_t length : segment(line)) {
                    const auto k = static_cast<std::int64_t>(begin) + 1;
                    // The first cluster of a joined line continues the previous line's run instead
                    // of opening one.
                    if (k == 1 && join) {
                        cutClosingTag();
                    } else if (k > 1 &&
                               sampler.colourAt(k, i) == sampler.colourAt(previousColumn, i)) {
                        // When the colour matches the previous cluster's, the closing tag just
                        // written after that cluster is removed ("[/color]" is 8 units, "</font>"
                        // 7), so this cluster extends the run. With swatch "RKKKRKBB" and "abcd",
                        // columns 1 to 4 sample R, R, B, B, giving the runs "ab" and "cd".
                        bb.resize(bb.size() - 8);
                        bbHash.resize(bbHash.size() - 8);
                        html.resize(html.size() - 7);
                        preview.resize(preview.size() - 7);
                    } else {
                        open(sampler.colourAt(k, i));
                    }
                    append(begin, length);
                    close();
                    // Later clusters compare with this cluster's start column, not with the column
                    // right before their own.
                    previousColumn = k;
                    begin += length;
                }
            }
        }
        // Every line, blank or not, ends in CR LF, with "<br>" before it in the HTML and preview
        // texts.
        r.bbCode += bb + u"\r\n";
        r.bbCodeHash += bbHash + u"\r\n";
        r.htmlTag += html + u"<br>\r\n";
        r.previewBody += preview + "<br>\r\n";
    }
    return r;
}

// Collects what a conversion hands to its sink, and whether a piece ever ended between a CR and
// its LF or inside a surrogate pair.
class CollectingSink : public ConversionSink
{
public:
    // The pieces of each text, appended in arrival order, one string per text.
    ConversionResult texts;
    // Sticky flags: set when a piece begins with LF after a text ending in CR, or, for the
    // markups, with a low surrogate after a high one.
    bool splitLineEnd = false;
    bool splitPair = false;
    // Counts BB Code pieces, so a test can tell whether that text arrived in one piece or several.
    int bbCodePieces = 0;

    void writeMarkup(MarkupText text, std::u16string_view piece) override
    {
        bbCodePieces += text == kBbCodeText;
        // Kinds other than the two BB Codes fall through to htmlTag; the QVERIFY below then fails
        // for any kind outside the three markups and returns before the piece is appended.
        std::u16string& into = text == kBbCodeText       ? texts.bbCode
                               : text == kBbCodeHashText ? texts.bbCodeHash
                                                         : texts.htmlTag;
        QVERIFY(text == kBbCodeText || text == kBbCodeHashText || text == kHtmlTagText);
        // A piece must never be empty; the edge checks read piece.front().
        QVERIFY(!piece.empty());
        checkEdge(into, piece);
        into += piece;
    }
    void writePreviewBody(std::string_view piece) override
    {
        QVERIFY(!piece.empty());
        // In the expected preview body a raw CR comes only from a line ending, since every code
        // point of the text is written as a reference.
        splitLineEnd |= !texts.previewBody.empty() && texts.previewBody.back() == '\r' &&
                        piece.front() == '\n';
        texts.previewBody += piece;
    }

private:
    void checkEdge(const std::u16string& before, std::u16string_view piece)
    {
        // The first piece of a text has nothing before it to split.
        if (before.empty())
            return;
        splitLineEnd |= before.back() == u'\r' && piece.front() == u'\n';
        splitPair |= QChar::isHighSurrogate(before.back()) && QChar::isLowSurrogate(piece.front());
    }
};

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data fills the rows that
// the slot of the same name without the suffix reads with QFETCH.
class TestMarkup : public QObject
{
    Q_OBJECT

  private slots:
    void colourText_data();
    void colourText();

    void splitLines_data();
    void splitLines();
    void blankLine_data();
    void blankLine();

    void sampledColumns_data();
    void sampledColumns();
    void sampledRows_data();
    void sampledRows();
    void samplerWithoutOverflow();
    void samplerPreconditions();
    void columnCursorMatchesSampler();

    void workedExamples_data();
    void workedExamples();
    void conversionCases_data();
    void conversionCases();
    void emptyAndBlankInput();
    void graphemeClusters_data();
    void graphemeClusters();
    void clusterShortcutMatchesBreakIterator();
    void matchesReferencePass_data();
    void matchesReferencePass();
    void lineRunsAgreeWithConvert();
    void writtenPiecesAgreeWithConvert_data();
    void writtenPiecesAgreeWithConvert();

    void previewPage_data();
    void previewPage();
};

void TestMarkup::colourText_data()
{
    // The three columns are the colour as packed by rgb(), the six digits hexDigits gives for it,
    // and the RRGGBB text ColourText gives.
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("colourText");

    QTest::newRow("black") << uint(kBlack) << "000000"
                           << "000000";
    QTest::newRow("white") << uint(kWhite) << "FFFFFF"
                           << "FFFFFF";
    // rgb() puts red in the lowest byte, so hexDigits prints blue first, and redPairFirst reverses
    // the three digit pairs: 0000FF becomes FF0000.
    QTest::newRow("red") << uint(rgb(255, 0, 0)) << "0000FF"
                         << "FF0000";
    QTest::newRow("blue FF green 80") << uint(rgb(0, 0x80, 0xFF)) << "FF8000"
                                      << "0080FF";
    QTest::newRow("upper case") << uint(rgb(0xab, 0xcd, 0xef)) << "EFCDAB"
                                << "ABCDEF";
    // Eight digits: only the first six are reordered.
    QTest::newRow("high byte set") << 0x12345678u << "12345678"
                                   << "563412";
}

void TestMarkup::colourText()
{
    QFETCH(uint, colour);
    QFETCH(QString, hex);
    QFETCH(QString, colourText);
    // Checks the two steps separately, then ColourText, which every row shows equals redPairFirst
    // applied to hexDigits(colour, 6).
    QCOMPARE(QString::fromStdString(hexDigits(colour, 6)), hex);
    QCOMPARE(QString::fromStdString(redPairFirst(hex.toStdString())), colourText);
    QCOMPARE(QString::fromStdString(ColourText(colour)), colourText);

    // The width is a minimum: 0x1F keeps both digits at width 1, and zero at width 0 still gives
    // one digit.
    QCOMPARE(QString::fromStdString(hexDigits(0x1F, 1)), QStringLiteral("1F"));
    QCOMPARE(QString::fromStdString(hexDigits(0, 0)), QStringLiteral("0"));
    // Shorter texts: parts beyond the end are empty, a part cut by the end is short.
    QCOMPARE(QString::fromStdString(redPairFirst("12345")), QStringLiteral("53412"));
    // Worked out: "12345" splits into 12, 34 and 5 and is written 5, 34, 12; "123" splits into 12,
    // 3 and nothing and is written 3, 12.
    QCOMPARE(QString::fromStdString(redPairFirst("123")), QStringLiteral("312"));
    QCOMPARE(QString::fromStdString(redPairFirst("")), QString());
}

void TestMarkup::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // A line ends at each LF. A CR directly before the LF is dropped with it, a CR anywhere else
    // stays in the line, and a final break opens no empty line.
    QTest::newRow("empty text has no lines") << "" << QStringList{};
    QTest::newRow("one line") << "ab" << QStringList{"ab"};
    QTest::newRow("final break opens no line") << "ab\r\n" << QStringList{"ab"};
    QTest::newRow("second final break opens one") << "ab\r\n\r\n" << QStringList{"ab", ""};
    QTest::newRow("LF alone") << "a\nb\n\nc" << QStringList{"a", "b", "", "c"};
    QTest::newRow("only a break") << "\n" << QStringList{""};
    // Only the CR right before the LF goes, leaving "a\rb\r"; the last line keeps its trailing CR,
    // since no LF follows it.
    QTest::newRow("CR without LF stays") << "a\rb\r\r\nc\r" << QStringList{"a\rb\r", "c\r"};
}

void TestMarkup::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const std::u16string source = text.toStdU16String();
    // rainquill:: is spelled out because the slot's own name hides the free function inside the
    // class.
    QCOMPARE(rainquill::splitLines(source), toLines(lines));
}

void TestMarkup::blankLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("blank");

    // The rows mark an empty line, and one of code units 1, 31 and 13, as blank; a single space,
    // an ideographic space, DEL or any printing character makes a line non-blank.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("spaces and tabs") << " \t  " << false;
    QTest::newRow("control characters") << units({1, 31, 13}) << true;
    QTest::newRow("control characters and a space") << units({1, 32, 13}) << false;
    QTest::newRow("ideographic space") << units({0x3000}) << false;
    QTest::newRow("spaces then x") << "  x" << false;
    QTest::newRow("exclamation mark") << "!" << false;
    QTest::newRow("DEL") << units({0x7F}) << false;
}

void TestMarkup::blankLine()
{
    QFETCH(QString, line);
    QFETCH(bool, blank);
    QCOMPARE(isBlankLine(line.toStdU16String()), blank);
}

namespace {
// An 88 x 88 swatch whose every pixel tells its own position: red is x, green is y.
Raster positionSwatch()
{
    Raster swatch(88, 88);
    for (int y = 0; y < 88; ++y) {
        for (int x = 0; x < 88; ++x)
            swatch.setPixel(x, y, rgb(x, y, 0));
    }
    return swatch;
}
} // namespace

void TestMarkup::sampledColumns_data()
{
    // Each row gives, for a longest line of that many columns, the pixel column that each column 1
    // to longest samples on the 88-pixel swatch.
    QTest::addColumn<int>("longest");
    QTest::addColumn<QList<int>>("columns");

    // For 88 columns, column 1 samples pixel 0, column c from 2 to 87 samples pixel c, and column
    // 88 samples pixel 87 again, so pixel 1 is skipped.
    QList<int> side88{0};
    for (int c = 2; c <= 87; ++c)
        side88 << c;
    side88 << 87;

    QTest::newRow("1") << 1 << QList<int>{0};
    // Column 1 samples pixel 0 and the last column pixel 87 in every row. The columns between
    // equal 88 × c / longest rounded down: for column 2 of 3, 176 / 3 = 58.67 gives 58.
    QTest::newRow("2") << 2 << QList<int>{0, 87};
    QTest::newRow("3") << 3 << QList<int>{0, 58, 87};
    QTest::newRow("4") << 4 << QList<int>{0, 44, 66, 87};
    QTest::newRow("88: pixel column 1 never sampled") << 88 << side88;
}

void TestMarkup::sampledColumns()
{
    QFETCH(int, longest);
    QFETCH(QList<int>, columns);
    const Raster swatch = positionSwatch();
    const Sampler sampler(swatch, 3, longest);
    for (int c = 1; c <= longest; ++c) {
        QCOMPARE(sampler.colourAt(c, 2), rgb(columns[c - 1], 58, 0));
        QCOMPARE(sampler.pixelColumn(c), columns[c - 1]);
    }
}

void TestMarkup::sampledRows_data()
{
    // Line l samples pixel row 88 × l / lineCount rounded down: 3 lines give rows 0, 29 and 58,
    // and with 200 lines several lines share each row.
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("1") << 1 << QList<int>{0};
    QTest::newRow("2") << 2 << QList<int>{0, 44};
    QTest::newRow("3") << 3 << QList<int>{0, 29, 58};
    QTest::newRow("4") << 4 << QList<int>{0, 22, 44, 66};
    QTest::newRow("more lines than rows") << 200 << QList<int>{0, 0, 0, 1, 1, 2, 2, 3};
}

void TestMarkup::sampledRows()
{
    QFETCH(int, lineCount);
    QFETCH(QList<int>, rows);
    const Raster swatch = positionSwatch();
    // The longest line is 5, so column 1 samples pixel column 0 and red is always 0.
    const Sampler sampler(swatch, lineCount, 5);
    for (int line = 0; line < rows.size(); ++line)
        QCOMPARE(sampler.colourAt(1, line), rgb(0, rows[line], 0));
    // The last line's row is 88 less 88 / lineCount rounded up: 3 lines give 88 - 30 = 58, and 200
    // lines give 88 - 1 = 87.
    QCOMPARE(sampler.pixelRow(lineCount - 1), 88 - (88 + lineCount - 1) / lineCount);
}

void TestMarkup::samplerWithoutOverflow()
{
    // Far beyond where 32-bit products would overflow (24403223 for 88 pixels).
    const Raster swatch = positionSwatch();
    // Counts this large push products with the swatch side past 32 bits: 88 × 5'000'000'000 is
    // 440'000'000'000.
    const std::int64_t lines = 3'000'000'000;
    const std::int64_t longest = 5'000'000'000;
    const Sampler sampler(swatch, lines, longest);
    // Halfway along, 88 × 2'500'000'000 / 5'000'000'000 = 44; the last two columns both land on
    // pixel 87.
    QCOMPARE(sampler.pixelColumn(longest / 2), 44);
    QCOMPARE(sampler.pixelColumn(longest - 1), 87);
    QCOMPARE(sampler.pixelColumn(longest), 87);
    QCOMPARE(sampler.pixelRow(lines - 1), 87);
    QCOMPARE(sampler.colourAt(longest / 2, lines / 2), rgb(44, 44, 0));
}

void TestMarkup::samplerPreconditions()
{
    const Raster swatch = positionSwatch();
    // Zero lines, zero columns and a 0 x 0 swatch are refused with std::invalid_argument at
    // construction.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Sampler(swatch, 0, 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Sampler(swatch, 1, 0));
    const Raster empty(0, 0);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Sampler(empty, 1, 1));

    const Sampler sampler(swatch, 2, 4);
    // Columns are 1-based and rows 0-based: with 2 lines and 4 columns, valid calls take columns 1
    // to 4 and rows 0 to 1, and anything outside throws std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, sampler.colourAt(0, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, sampler.colourAt(5, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, sampler.colourAt(1, 2));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, sampler.colourAt(1, -1));
}

void TestMarkup::columnCursorMatchesSampler()
{
    // Only widths matter here, so each raster is one pixel high and only pixel columns are
    // compared, never colours.
    for (const int width : {1, 2, 7, 88, 301}) {
        const Raster swatch(width, 1);
        std::vector<std::int64_t> lengths;
        for (std::int64_t n = 1; n <= 400; ++n)
            lengths.push_back(n);
        // Lengths 1 to 400, plus 65'537 and 1'000'003, far longer than any swatch width tried.
        lengths.push_back(65'537);
        lengths.push_back(1'000'003);
        for (const std::int64_t longest : lengths) {
            const Sampler sampler(swatch, 1, longest);
            ColumnCursor cursor(sampler);
            // The cursor starts at column 1 and advance() moves it one column; at every column it
            // must report the same column and pixel column that Sampler::pixelColumn computes
            // directly.
            for (std::int64_t c = 1; c <= longest; ++c, cursor.advance()) {
                if (cursor.column() != c || cursor.pixelColumn() != sampler.pixelColumn(c))
                    QFAIL(qPrintable(QStringLiteral("width %1, longest %2, column %3")
                                         .arg(width)
                                         .arg(longest)
                                         .arg(c)));
            }
        }
    }
}

void TestMarkup::workedExamples_data()
{
    // Each row converts the lines "ab" and "c" and lists the four expected texts line by line,
    // without their CR LF endings.
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("bbCode");
    QTest::addColumn<QStringList>("bbCodeHash");
    QTest::addColumn<QStringList>("htmlTag");
    QTest::addColumn<QStringList>("previewBody");

    // "a" samples red and "b" blue, and "c" samples green; since green differs from the blue that
    // ends the first line, the second line opens its own run.
    const QStringList perCharacter[4] = {
        {"[color=FF0000]a[/color][color=0000FF]b[/color]", "[color=00FF00]c[/color]"},
        {"[color=#FF0000]a[/color][color=#0000FF]b[/color]", "[color=#00FF00]c[/color]"},
        {"<font color=#FF0000>a</font><font color=#0000FF>b</font><br>",
         "<font color=#00FF00>c</font><br>"},
        {"<font color=#FF0000>&#97;</font><font color=#0000FF>&#98;</font><br>",
         "<font color=#00FF00>&#99;</font><br>"},
    };
    QTest::newRow("1: per character")
        << 0 << perCharacter[0] << perCharacter[1] << perCharacter[2] << perCharacter[3];
    // kNoStyle writes exactly what style 0 writes.
    QTest::newRow("1: no style selected")
        << kNoStyle << perCharacter[0] << perCharacter[1] << perCharacter[2] << perCharacter[3];
    // In a swatch of one colour every cluster continues the run and "c" joins the line before, so
    // the only closing tag comes at the very end and the first line ends without one.
    QTest::newRow("2: one colour, runs join")
        << 4 << QStringList{"[color=336699]ab", "c[/color]"}
        << QStringList{"[color=#336699]ab", "c[/color]"}
        << QStringList{"<font color=#336699>ab<br>", "c</font><br>"}
        << QStringList{"<font color=#336699>&#97;&#98;<br>", "&#99;</font><br>"};
    // Per line, each line is one run in its column-1 colour; the red under the last column of "ab"
    // differs from the green of "c", so the lines do not join.
    QTest::newRow("3: per line")
        << kPerLineStyle << QStringList{"[color=FF0000]ab[/color]", "[color=00FF00]c[/color]"}
        << QStringList{"[color=#FF0000]ab[/color]", "[color=#00FF00]c[/color]"}
        << QStringList{"<font color=#FF0000>ab</font><br>", "<font color=#00FF00>c</font><br>"}
        << QStringList{"<font color=#FF0000>&#97;&#98;</font><br>",
                       "<font color=#00FF00>&#99;</font><br>"};
}

void TestMarkup::workedExamples()
{
    QFETCH(int, style);
    QFETCH(QStringList, bbCode);
    QFETCH(QStringList, bbCodeHash);
    QFETCH(QStringList, htmlTag);
    QFETCH(QStringList, previewBody);

    // Rows whose tag starts with '2' use the uniform swatch. The others make row 0 red and row 44
    // green, the two rows the two lines sample. On row 0, pixel 87, where column 2 samples, is
    // blue except per line. rgb(1, 2, 3) fills the rest and shows in no expected text.
    Raster swatch(kSwatchSide, kSwatchSide, rgb(1, 2, 3));
    if (QByteArray(QTest::currentDataTag()).startsWith('2')) {
        swatch = Raster(kSwatchSide, kSwatchSide, rgb(0x33, 0x66, 0x99));
    } else {
        const Colour red = rgb(255, 0, 0);
        const Colour green = rgb(0, 255, 0);
        swatch.setPixel(87, 0, rgb(0, 0, 255));
        for (int x = 0; x < kSwatchSide; ++x) {
            if (x != 87 || style == kPerLineStyle)
                swatch.setPixel(x, 0, red);
            swatch.setPixel(x, 44, green);
        }
    }
    const ConversionResult r = convert({u"ab", u"c"}, style, swatch);
    QCOMPARE(q(r.bbCode), withLineEnds(bbCode));
    QCOMPARE(q(r.bbCodeHash), withLineEnds(bbCodeHash));
    QCOMPARE(q(r.htmlTag), withLineEnds(htmlTag));
    QCOMPARE(q(r.previewBody), withLineEnds(previewBody));
    // The longest length is the 2 code units of "ab".
    QCOMPARE(r.longestLineLength, std::int64_t{2});
}

void TestMarkup::conversionCases_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("swatch");
    QTest::addColumn<QStringList>("bbCode");
    QTest::addColumn<QStringList>("previewBody");

    const QString grin = QStringLiteral("😀");

    // Spaces and tabs are what the user typed; an empty line ends the run.
    QTest::newRow("lines of spaces and tabs, an empty line")
        << QStringList{"  ", "", "\t"} << 0 << QStringList{"R"}
        << QStringList{"[color=FF0000]  [/color]", "", "[color=FF0000]\t[/color]"}
        << QStringList{"<font color=#FF0000>&#32;&#32;</font><br>", "<br>",
                       "<font color=#FF0000>&#9;</font><br>"};
    // The blank middle line closes the first run, so "c" opens its own red tag though its colour
    // matches.
    QTest::newRow("no join across a blank line")
        << QStringList{"ab", "", "c"} << 0 << QStringList{"RR"}
        << QStringList{"[color=FF0000]ab[/color]", "", "[color=FF0000]c[/color]"}
        << QStringList{"<font color=#FF0000>&#97;&#98;</font><br>", "<br>",
                       "<font color=#FF0000>&#99;</font><br>"};
    // Two lines on a 2 x 2 swatch: "ab" samples R then B, and "cd" samples B then R. "c" shares
    // the blue of "b", so the first line ends open and "c" continues that run until "d" opens red.
    QTest::newRow("join, then a new run")
        << QStringList{"ab", "cd"} << 3 << QStringList{"RB", "BR"}
        << QStringList{"[color=FF0000]a[/color][color=0000FF]b", "c[/color][color=FF0000]d[/color]"}
        << QStringList{"<font color=#FF0000>&#97;</font><font color=#0000FF>&#98;<br>",
                       "&#99;</font><font color=#FF0000>&#100;</font><br>"};
    // Columns 1 to 4 sample pixels 0, 4, 6 and 7.
    QTest::newRow("continuation within a line")
        << QStringList{"abcd"} << 2 << QStringList{"RKKKRKBB"}
        << QStringList{"[color=FF0000]ab[/color][color=0000FF]cd[/color]"}
        << QStringList{
               "<font color=#FF0000>&#97;&#98;</font><font color=#0000FF>&#99;&#100;</font><br>"};
    // Three columns on three pixels: column 2 already samples the blue pixel, so the second space
    // and the x share one run.
    QTest::newRow("spaces are coloured")
        << QStringList{"  x"} << 0 << QStringList{"RGB"}
        << QStringList{"[color=FF0000] [/color][color=0000FF] x[/color]"}
        << QStringList{
               "<font color=#FF0000>&#32;</font><font color=#0000FF>&#32;&#120;</font><br>"};
    QTest::newRow("ideographic spaces are not blank")
        << QStringList{units({0x3000, 0x3000})} << 0 << QStringList{"R"}
        << QStringList{"[color=FF0000]" + units({0x3000, 0x3000}) + "[/color]"}
        << QStringList{"<font color=#FF0000>&#12288;&#12288;</font><br>"};
    // The markups copy '<' and '&' unchanged; only the preview body turns them into references,
    // &#60; and &#38;.
    QTest::newRow("markup characters pass unescaped")
        << QStringList{"a<b&c"} << 0 << QStringList{"R"}
        << QStringList{"[color=FF0000]a<b&c[/color]"}
        << QStringList{"<font color=#FF0000>&#97;&#60;&#98;&#38;&#99;</font><br>"};
    // Tab, letters, CJK and U+FFFF all become decimal references; no named entities are used.
    QTest::newRow("every code unit is a reference")
        << QStringList{units({9, 'A', 0xE9, 0x4E2D, 0xFFFF})} << 0 << QStringList{"R"}
        << QStringList{"[color=FF0000]" + units({9, 'A', 0xE9, 0x4E2D, 0xFFFF}) + "[/color]"}
        << QStringList{"<font color=#FF0000>&#9;&#65;&#233;&#20013;&#65535;</font><br>"};

    // Per line: the whole line in its left-edge colour; the join looks at the colour under the
    // previous line's last character.
    QTest::newRow("per line, no join")
        << QStringList{"abcd", "xy"} << kPerLineStyle << QStringList{"RRRG", "BKKK"}
        << QStringList{"[color=FF0000]abcd[/color]", "[color=0000FF]xy[/color]"}
        << QStringList{"<font color=#FF0000>&#97;&#98;&#99;&#100;</font><br>",
                       "<font color=#0000FF>&#120;&#121;</font><br>"};
    // Here "xy" starts on green, matching the green under "d", so the first line stays open and
    // "xy" is written in the red already open, not in its own green.
    QTest::newRow("per line, joined on the last character")
        << QStringList{"abcd", "xy"} << kPerLineStyle << QStringList{"RRRG", "GKKK"}
        << QStringList{"[color=FF0000]abcd", "xy[/color]"}
        << QStringList{"<font color=#FF0000>&#97;&#98;&#99;&#100;<br>", "&#120;&#121;</font><br>"};
    // A blank line between two lines of the same colour still ends the first run.
    QTest::newRow("per line, blank line between")
        << QStringList{"ab", "", "cd"} << kPerLineStyle << QStringList{"RR"}
        << QStringList{"[color=FF0000]ab[/color]", "", "[color=FF0000]cd[/color]"}
        << QStringList{"<font color=#FF0000>&#97;&#98;</font><br>", "<br>",
                       "<font color=#FF0000>&#99;&#100;</font><br>"};

    // A surrogate pair is one character: written whole in the colour of its first half's column,
    // which the next character and the next line's join compare with. The swatches give the second
    // half's column a colour of its own, which must not show.
    QTest::newRow("pair inside a line")
        << QStringList{"a" + grin + "b", "xxxxxx"} << 0 << QStringList{"RKGBGK", "WWWWWW"}
        << QStringList{"[color=FF0000]a[/color][color=00FF00]" + grin + "b[/color]",
                       "[color=FFFFFF]xxxxxx[/color]"}
        << QStringList{
               "<font color=#FF0000>&#97;</font><font color=#00FF00>&#128512;&#98;</font><br>",
               "<font color=#FFFFFF>&#120;&#120;&#120;&#120;&#120;&#120;</font><br>"};
    // The pair's low half is column 2 (pixel 2, black, never shown); "a" at column 3 samples pixel
    // 3, also black, so it opens a black run after the pair's red.
    QTest::newRow("pair at the start of a line")
        << QStringList{grin + "a", "xxxxxx"} << 0 << QStringList{"RBKKKK", "WWWWWW"}
        << QStringList{"[color=FF0000]" + grin + "[/color][color=000000]a[/color]",
                       "[color=FFFFFF]xxxxxx[/color]"}
        << QStringList{"<font color=#FF0000>&#128512;</font><font color=#000000>&#97;</font><br>",
                       "<font color=#FFFFFF>&#120;&#120;&#120;&#120;&#120;&#120;</font><br>"};
    // The pair starts at column 3 on blue, and its low half's column 4 is red; "c" starts on blue
    // and so joins the pair's run.
    QTest::newRow("join after a pair")
        << QStringList{"ab" + grin, "cxxxxx"} << 0 << QStringList{"RKGBRK", "BWWWWW"}
        << QStringList{"[color=FF0000]a[/color][color=00FF00]b[/color][color=0000FF]" + grin,
                       "c[/color][color=FFFFFF]xxxxx[/color]"}
        << QStringList{"<font color=#FF0000>&#97;</font><font color=#00FF00>&#98;</font><font "
                       "color=#0000FF>&#128512;<br>",
                       "&#99;</font><font color=#FFFFFF>&#120;&#120;&#120;&#120;&#120;</font><br>"};
    // Per line, the join samples lastColumn, the pair's high half at column 3, also blue; the
    // whole second line stays in the red opened for the first.
    QTest::newRow("per line, join after a pair")
        << QStringList{"ab" + grin, "cxxxxx"} << kPerLineStyle << QStringList{"RKGBRK", "BWWWWW"}
        << QStringList{"[color=FF0000]ab" + grin, "cxxxxx[/color]"}
        << QStringList{"<font color=#FF0000>&#97;&#98;&#128512;<br>",
                       "&#99;&#120;&#120;&#120;&#120;&#120;</font><br>"};
    // A cluster generalises the pair: written whole in its first code unit's colour, which the
    // next line's join compares with; its marks' columns sample colours that must not show.
    const QString marked = "e" + units({0x301, 0x323});
    // The cluster e, U+0301, U+0323 starts at column 3 on blue; its marks at columns 4 and 5
    // sample red and black, neither shown, and "c" on blue joins.
    QTest::newRow("join after a cluster")
        << QStringList{"ab" + marked, "cxxxxx"} << 0 << QStringList{"RKGBRK", "BWWWWW"}
        << QStringList{"[color=FF0000]a[/color][color=00FF00]b[/color][color=0000FF]" + marked,
                       "c[/color][color=FFFFFF]xxxxx[/color]"}
        << QStringList{"<font color=#FF0000>&#97;</font><font color=#00FF00>&#98;</font><font "
                       "color=#0000FF>&#101;&#769;&#803;<br>",
                       "&#99;</font><font color=#FFFFFF>&#120;&#120;&#120;&#120;&#120;</font><br>"};
    // The same line with "c" on black: the last mark's column 5 is black too, but the join
    // compares with the cluster's blue, so the run closes and "c" opens black.
    QTest::newRow("no join on a cluster's last mark")
        << QStringList{"ab" + marked, "cxxxxx"} << 0 << QStringList{"RKGBRK", "KWWWWW"}
        << QStringList{"[color=FF0000]a[/color][color=00FF00]b[/color][color=0000FF]" + marked +
                           "[/color]",
                       "[color=000000]c[/color][color=FFFFFF]xxxxx[/color]"}
        << QStringList{"<font color=#FF0000>&#97;</font><font color=#00FF00>&#98;</font><font "
                       "color=#0000FF>&#101;&#769;&#803;</font><br>",
                       "<font color=#000000>&#99;</font><font "
                       "color=#FFFFFF>&#120;&#120;&#120;&#120;&#120;</font><br>"};
    // Lone halves (and halves in the wrong order) stay single characters with their own references.
    QTest::newRow("lone surrogates")
        << QStringList{units({0xD83D, 'a', 0xDE00, 0xD83D, 0xD83D, 0xDE00})} << 0
        << QStringList{"R"}
        << QStringList{"[color=FF0000]" + units({0xD83D, 'a', 0xDE00, 0xD83D, 0xD83D, 0xDE00}) +
                       "[/color]"}
        << QStringList{"<font color=#FF0000>&#55357;&#97;&#56832;&#55357;&#128512;</font><br>"};
}

void TestMarkup::conversionCases()
{
    QFETCH(QStringList, input);
    QFETCH(int, style);
    QFETCH(QStringList, swatch);
    QFETCH(QStringList, bbCode);
    QFETCH(QStringList, previewBody);

    // Each row lists only BB Code and the preview body; the other two markups are derived from BB
    // Code below.
    const ConversionResult r = convert(toLines(input), style, swatchFrom(swatch));
    QCOMPARE(q(r.bbCode), withLineEnds(bbCode));
    QCOMPARE(q(r.previewBody), withLineEnds(previewBody));
    // The other two markups differ from BB Code only in their tags.
    QString hash = q(r.bbCode);
    // The hash variant differs only by a '#' before each colour.
    hash.replace(QLatin1String("[color="), QLatin1String("[color=#"));
    QCOMPARE(q(r.bbCodeHash), hash);
    QString html = q(r.bbCode);
    // Each opening tag is 14 units: "[color=" (7), six digits and ']'. The search resumes at the
    // replaced position, where the text now starts with "<font" and cannot match again. Every
    // swatch letter gives a six-digit colour text.
    for (qsizetype at = html.indexOf(QLatin1String("[color=")); at >= 0;
         at = html.indexOf(QLatin1String("[color="), at))
        html.replace(at, 14,
                     QLatin1String("<font color=#") + html.mid(at + 7, 6) + QLatin1Char('>'));
    html.replace(QLatin1String("[/color]"), QLatin1String("</font>"));
    // HTML puts "<br>" before every CR LF, the ending BB Code gives each line.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>\r\n"));
    QCOMPARE(q(r.htmlTag), html);
}

void TestMarkup::emptyAndBlankInput()
{
    const Raster swatch = swatchFrom({"R"});
    // No lines give four empty texts and a longest length of 0, not a single line ending.
    const ConversionResult empty = convert({}, 0, swatch);
    QVERIFY(empty.bbCode.empty() && empty.bbCodeHash.empty() && empty.htmlTag.empty() &&
            empty.previewBody.empty());
    QCOMPARE(empty.longestLineLength, std::int64_t{0});

    // Nothing is sampled, so even an empty swatch will do.
    const ConversionResult blank = convert({u"", u""}, 0, Raster(0, 0));
    // Each empty line still gives its ending, with "<br>" before it in HTML.
    QCOMPARE(q(blank.bbCode), QStringLiteral("\r\n\r\n"));
    QCOMPARE(q(blank.htmlTag), QStringLiteral("<br>\r\n<br>\r\n"));
    QCOMPARE(blank.longestLineLength, std::int64_t{0});

    // Lengths count UTF-16 code units.
    QCOMPARE(convert({u"\U0001F600\U0001F600", u"abc"}, 0, swatch).longestLineLength,
             std::int64_t{4});
}

void TestMarkup::graphemeClusters_data()
{
    // Each row is the expected clusters of one line; the test joins them into that line.
    QTest::addColumn<QStringList>("clusters");

    const QString acute = units({0x301});
    const QString zwj = units({0x200D});
    QTest::newRow("skin tone") << QStringList{"a", QStringLiteral("👍🏽"), "b"};
    QTest::newRow("flags") << QStringList{QStringLiteral("🇨🇳"), QStringLiteral("🇫🇷"), "x"};
    // A third regional indicator after a flag pair is a cluster of its own.
    QTest::newRow("odd regional indicator")
        << QStringList{QStringLiteral("🇨🇳"), QStringLiteral("🇫"), "x"};
    QTest::newRow("ZWJ family") << QStringList{"a", QStringLiteral("👨‍👩‍👧"), "b"};
    QTest::newRow("keycap") << QStringList{"#", "1" + units({0xFE0F, 0x20E3}), "2"};
    QTest::newRow("variation selector") << QStringList{"I", units({0x2764, 0xFE0F}), "u"};
    QTest::newRow("combining marks") << QStringList{"e" + acute + units({0x323}), "x", "a" + acute};
    QTest::newRow("Hangul jamo") << QStringList{units({0x1100, 0x1161, 0x11A8}), units({0xAC00})};
    QTest::newRow("Devanagari conjunct") << QStringList{units({0x915, 0x94D, 0x937, 0x93F}), "a"};
    // A mark or joiner with nothing before it at the line start is its own cluster, while "a"
    // followed by a ZWJ is one cluster.
    QTest::newRow("lone combining mark at line start") << QStringList{acute, "a", "b"};
    QTest::newRow("lone ZWJ") << QStringList{zwj, "a" + zwj, "b"};
    QTest::newRow("cluster at the line end") << QStringList{"a", "b", "e" + acute};
    // CR LF is one cluster of two units.
    QTest::newRow("CR LF") << QStringList{"a", "\r\n", "b"};
}

// Each cluster is written whole in the colour sampled at its first code unit's column. The
// swatch gives every pixel column its own colour and the line is shorter than the swatch is
// wide, so every cluster opens a run of its own.
void TestMarkup::graphemeClusters()
{
    QFETCH(QStringList, clusters);
    const Raster swatch = positionSwatch();
    const std::u16string line = clusters.join(QString()).toStdU16String();
    QVERIFY(line.size() < 88);
    // With one line, row 0 is sampled. Columns count code units, so each cluster's start column is
    // one plus the units before it.
    const Sampler sampler(swatch, 1, static_cast<std::int64_t>(line.size()));

    QString bbCode;
    std::string preview;
    std::int64_t column = 1;
    for (const QString& cluster : clusters) {
        const std::string colour = ColourText(sampler.colourAt(column, 0));
        bbCode += "[color=" + QString::fromStdString(colour) + "]" + cluster + "[/color]";
        preview += "<font color=#" + colour + ">";
        // toUcs4 turns each pair into one code point, matching the preview body's one reference
        // per code point.
        for (const uint code : cluster.toUcs4())
            preview += "&#" + std::to_string(code) + ";";
        preview += "</font>";
        // Columns advance by the cluster's length in UTF-16 units, e.g. 2 for a lone astral
        // character.
        column += cluster.size();
    }
    const ConversionResult r = convert({line}, 0, swatch);
    QCOMPARE(q(r.bbCode), bbCode + "\r\n");
    QCOMPARE(q(r.previewBody), q(preview + "<br>\r\n"));
    // After the first two replacements, the only ']' left end opening tags, since no cluster here
    // contains one.
    QString html = bbCode + "<br>\r\n";
    html.replace(QLatin1String("[color="), QLatin1String("<font color=#"))
        .replace(QLatin1String("[/color]"), QLatin1String("</font>"))
        .replace(QLatin1Char(']'), QLatin1Char('>'));
    QCOMPARE(q(r.htmlTag), html);

    std::vector<std::size_t> runLengths;
    // lineRuns, given line index 0 and style 0, must report one run per cluster here, in order.
    for (const ColourRun& run : lineRuns(line, 0, 0, sampler))
        runLengths.push_back(run.length);
    std::vector<std::size_t> clusterLengths;
    for (const QString& cluster : clusters)
        clusterLengths.push_back(static_cast<std::size_t>(cluster.size()));
    QCOMPARE(runLengths, clusterLengths);
}

// The shortcut (code points that are clusters of their own, found from their property alone)
// gives the clusters the break iterator gives, on random text of random code points and of code
// points that join.
void TestMarkup::clusterShortcutMatchesBreakIterator()
{
    // Code points that take part in multi-code-point clusters, with CR, LF, lone surrogate halves
    // and plain letters among them.
    static const char32_t joining[] = {
        0x0D,    0x0A,    0x301,   0x200D,  0xFE0F,  0x20E3,  0x1F3FD, 0x1F44D, 0x1F1E8,
        0x1F1F3, 0x1100,  0x1161,  0x11A8,  0xAC00,  0xAC01,  0x915,   0x94D,   0x937,
        0x93F,   0x600,   0xE33,   0xD83D,  0xDE00,  0x1F468, 0x2764,  'a',     0x4E2D};
    std::mt19937 random(99);
    GraphemeClusters shortcut;
    for (int round = 0; round < 20000; ++round) {
        std::u16string line;
        // Each line holds 1 to 12 code points. Half come from the list above and half from
        // anywhere in the code space, and one in four is then replaced by one below 0x3000.
        const std::size_t length = 1 + random() % 12;
        for (std::size_t i = 0; i < length; ++i) {
            char32_t c = random() % 2 ? joining[random() % std::size(joining)]
                                      : static_cast<char32_t>(random() % 0x110000);
            if (random() % 4 == 0)
                c = static_cast<char32_t>(random() % 0x3000); // denser in marks and scripts
            // Values below 0x10000, surrogate values included, go in as one unit, so lone and
            // reversed halves occur; higher values go in as a pair.
            if (c < 0x10000) {
                line += static_cast<char16_t>(c);
            } else {
                line += QChar::highSurrogate(c);
                line += QChar::lowSurrogate(c);
            }
        }
        // The shortcut instance is reused from line to line through setLine, while the expected
        // ends come from a new instance per line.
        shortcut.setLine(line);
        GraphemeClusters iterator;
        iterator.setLine(line);
        for (std::size_t k = 0; k < line.size();) {
            const std::size_t expected = iterator.iteratorClusterEnd(k);
            const std::size_t singles = shortcut.singleCodePointClustersEnd(k);
            const std::size_t end = shortcut.clusterEnd(k);
            // The shortcut must end each cluster where the break iterator does. Below singles,
            // where it takes code points as clusters of their own, the cluster must be exactly the
            // code point at k.
            if (end != expected || (k < singles && expected != k + shortcut.unitsOfCodePointAt(k)))
                QFAIL(qPrintable(QStringLiteral("line %1, cluster at %2: ends at %3 (singles to %4), "
                                                "the break iterator says %5")
                                     .arg(hexUnits(line))
                                     .arg(k)
                                     .arg(end)
                                     .arg(singles)
                                     .arg(expected)));
            // Stepping by the break iterator's clusters makes each comparison start at a true
            // cluster start.
            k = expected;
        }
    }
}

void TestMarkup::matchesReferencePass_data()
{
    QTest::addColumn<QStringList>("alphabet");
    QTest::addColumn<bool>("multiCodePointClusters");

    // Code points whose clusters are themselves: written exactly as they always were, each code
    // point its own character. Two lone halves in a row may make a pair, also its own cluster.
    const QStringList singles{"a",      "b",          " ",          "<",          "&",
                              "\t",     units({0x4E2D}), units({0x3000}), units({0xE9}),
                              units({0xD83D}), units({0xDE00}), QStringLiteral("😀"),
                              QStringLiteral("𠀀"), units({0x2764})};
    QTest::newRow("single code points") << singles << false;
    // With what joins code points into clusters: marks, joiners, selectors, modifiers, regional
    // indicators, Hangul jamo, Devanagari virama and vowel sign, a prepended mark, CR.
    QTest::newRow("clusters") << singles + QStringList{units({0x301}),
                                                       units({0x200D}),
                                                       units({0xFE0F}),
                                                       units({0x20E3}),
                                                       QStringLiteral("🏽"),
                                                       QStringLiteral("👍"),
                                                       QStringLiteral("🇨"),
                                                       QStringLiteral("🇳"),
                                                       units({0x1100}),
                                                       units({0x1161}),
                                                       units({0x11A8}),
                                                       units({0xAC00}),
                                                       units({0x915}),
                                                       units({0x94D}),
                                                       units({0x93F}),
                                                       units({0x600}),
                                                       units({0xD})}
                              << true;
}

// Against the reference pass on random texts, in small swatches of few colours so that runs
// continue and lines join often.
void TestMarkup::matchesReferencePass()
{
    QFETCH(QStringList, alphabet);
    QFETCH(bool, multiCodePointClusters);
    // Without joining code points every cluster is one code point, so the reference splits by code
    // points; with them, it takes the break iterator's clusters.
    const Segmentation segment = multiCodePointClusters ? iteratorClusters : codePointClusters;

    // The last colour is not a 24-bit one: its colour text is still what ColourText makes of it.
    static const Colour palette[] = {rgb(255, 0, 0), rgb(0, 0, 255), 0x01ABCDEFu};
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        // Each round has 0 to 6 lines; one line in five is empty or a space and a tab, and the
        // rest hold 1 to 9 alphabet entries.
        std::vector<std::u16string> lines(random() % 7);
        for (auto& line : lines) {
            if (random() % 5 == 0) {
                line = random() % 2 ? u"" : u" \t";
                continue;
            }
            const std::size_t pieces = 1 + random() % 9;
            for (std::size_t p = 0; p < pieces; ++p)
                line += alphabet[static_cast<qsizetype>(random() % alphabet.size())]
                            .toStdU16String();
        }
        // Swatches of 1 to 7 by 1 to 4 pixels are filled from the first one to three palette
        // colours.
        Raster swatch(1 + static_cast<int>(random() % 7), 1 + static_cast<int>(random() % 4));
        const std::size_t colours = 1 + random() % std::size(palette);
        for (int y = 0; y < swatch.height(); ++y)
            for (int x = 0; x < swatch.width(); ++x)
                swatch.setPixel(x, y, palette[random() % colours]);
        // Styles run from -1 to 6; the reference pass treats every one but kPerLineStyle as per
        // character.
        const int style = static_cast<int>(random() % 8) - 1;

        const ConversionResult actual = convert(lines, style, swatch);
        const ConversionResult expected = referenceConvert(lines, style, swatch, segment);
        if (actual.bbCode != expected.bbCode || actual.bbCodeHash != expected.bbCodeHash ||
            actual.htmlTag != expected.htmlTag || actual.previewBody != expected.previewBody ||
            actual.longestLineLength != expected.longestLineLength) {
            // On a mismatch, the input is logged, then BB Code and the preview body are compared
            // for a readable difference; if those agree, another text or the length differs.
            QStringList text;
            for (const auto& line : lines)
                text << q(line);
            qWarning() << "input" << text << "style" << style << "swatch" << swatch.width() << "x"
                       << swatch.height();
            QCOMPARE(q(actual.bbCode), q(expected.bbCode));
            QCOMPARE(q(actual.previewBody), q(expected.previewBody));
            QFAIL("outputs differ");
        }
    }
}

// The runs a line reports are the runs convert() writes for it.
void TestMarkup::lineRunsAgreeWithConvert()
{
    const std::vector<std::vector<std::u16string>> inputs = {
        {u"abcdef", u"xy", u"", u"\U0001F600z\U0001F600"},
        {u"\U0001F600\U0001F600\U0001F600ab", u"  ", u"q\xD83D"},
        {u"e\u0301\U0001F44D\U0001F3FDx", u"\U0001F1E8\U0001F1F3\u200D", u"\u0301a"},
        {u"one line only"},
    };
    // A 10 x 3 swatch with runs of two or three pixels, so lines have several runs and sometimes
    // join.
    const Raster swatch = swatchFrom({"RRGGBBRRWW", "GGBBBBRWWW", "RRRRRRRRRR"});
    for (const auto& lines : inputs) {
        for (const int style : {0, kPerLineStyle}) {
            std::int64_t longest = 0;
            for (const auto& line : lines)
                longest = std::max(longest, static_cast<std::int64_t>(line.size()));
            // Sized as the reference pass sizes its Sampler: one row per line and one column per
            // code unit of the longest line.
            const Sampler sampler(swatch, static_cast<std::int64_t>(lines.size()), longest);

            // BB Code rebuilt from the runs, joining lines as the markup does.
            std::u16string bb;
            // runOpen means the text so far ends inside a run whose closing tag is not yet
            // written; joinColour is what the next line's first run must match to continue it.
            bool runOpen = false;
            Colour joinColour = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const auto runs = lineRuns(lines[i], static_cast<std::int64_t>(i), style, sampler);
                // A line without runs, a blank one, closes any open run and then gets its bare
                // line ending.
                if (runs.empty()) {
                    if (runOpen)
                        bb += u"[/color]\r\n";
                    bb += u"\r\n";
                    runOpen = false;
                    continue;
                }
                // The runs must tile the line: each starts where the one before ended, and
                // together they cover every code unit.
                std::size_t covered = 0;
                for (const ColourRun& run : runs) {
                    QCOMPARE(run.begin, covered);
                    covered += run.length;
                }
                QCOMPARE(covered, lines[i].size());

                // An open run followed by a run of its colour continues across the line ending;
                // otherwise it is closed before the line ending.
                const bool join = runOpen && joinColour == runs.front().colour;
                if (runOpen)
                    bb += join ? u"\r\n" : u"[/color]\r\n";
                // Within a line, every run after the first closes the one before and opens its own
                // tag; only a joined first run skips its opening tag.
                for (std::size_t r = 0; r < runs.size(); ++r) {
                    if (r > 0)
                        bb += u"[/color]";
                    if (r > 0 || !join) {
                        const std::string text = ColourText(runs[r].colour);
                        bb += u"[color=" + std::u16string(text.begin(), text.end()) + u"]";
                    }
                    bb += lines[i].substr(runs[r].begin, runs[r].length);
                }
                // Per line, the next line's join looks at the colour under this line's last
                // character (a final pair's first half).
                joinColour = style == kPerLineStyle ? sampler.colourAt(lastColumn(lines[i]),
                                                                       static_cast<std::int64_t>(i))
                                                    : runs.back().colour;
                runOpen = true;
            }
            if (runOpen)
                bb += u"[/color]\r\n";
            QCOMPARE(q(convert(lines, style, swatch).bbCode), q(bb));
        }
    }
}

void TestMarkup::writtenPiecesAgreeWithConvert_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("inManyPieces");

    // A small input with an empty line, a trailing CR, surrogate pairs, a cluster with a modifier
    // and an ideographic space.
    const QStringList mixed{QStringLiteral("ab"), QStringLiteral("c"), QString(),
                            QStringLiteral("  x\r"), QStringLiteral("\U0001F600z\U0001F600"),
                            QStringLiteral("e\u0301\U0001F44D\U0001F3FDx\u3000")};
    QTest::newRow("mixed, per character") << mixed << 0 << false;
    QTest::newRow("mixed, per line") << mixed << int(kPerLineStyle) << false;
    QTest::newRow("empty") << QStringList() << 0 << false;

    // Long lines, far more text than one piece holds: pairs, clusters and CRs fall on the edges
    // of the stretches a line is written in.
    std::mt19937 random(99);
    const QStringList alphabet{QStringLiteral("a"),      QStringLiteral("\u4E2D"),
                               QStringLiteral("\U0001F600"), QStringLiteral("e\u0301"),
                               QStringLiteral(" "),      QStringLiteral("\r")};
    QStringList large;
    for (int i = 0; i < 400; ++i) {
        QString line;
        // Every tenth line is up to 9000 units long and the rest up to 300; every seventeenth line
        // is empty. A two-unit entry may take a line one unit past its drawn length.
        const auto length = 1 + random() % (i % 10 == 0 ? 9000 : 300);
        while (static_cast<std::size_t>(line.size()) < length)
            line += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        large << (i % 17 == 0 ? QString() : line);
    }
    // Only these large rows must have BB Code reach the sink in more than one piece.
    QTest::newRow("large, per character") << large << 6 << true;
    QTest::newRow("large, per line") << large << int(kPerLineStyle) << true;
}

// Written whole, piece by piece, one text or several at a time, or into strings that held a
// larger conversion before: the texts are the reference pass's.
void TestMarkup::writtenPiecesAgreeWithConvert()
{
    QFETCH(QStringList, lines);
    QFETCH(int, style);
    QFETCH(bool, inManyPieces);
    const std::vector<std::u16string> input = toLines(lines);
    const Raster swatch =
        swatchFrom({"RGBWCRGGBBWWCCRRRGGGBBBWWWCCCRGBWC", "CCCCCCCCCCCCWWWWWWWWWWWWBBBBBBBBBB"});
    // The reference pass with the break iterator's clusters gives the expected texts for every way
    // of writing below.
    const ConversionResult expected = referenceConvert(input, style, swatch, iteratorClusters);
    const ConversionResult whole = convert(input, style, swatch);
    QCOMPARE(q(whole.bbCode), q(expected.bbCode));
    QCOMPARE(q(whole.previewBody), q(expected.previewBody));

    // Each single text, BB Code with the preview body, and all markup texts; every unselected text
    // must stay empty in the sink.
    for (const unsigned texts : {unsigned(kBbCodeText), unsigned(kBbCodeHashText),
                                 unsigned(kHtmlTagText), unsigned(kPreviewBodyText),
                                 kBbCodeText | kPreviewBodyText, unsigned(kAllMarkupTexts)}) {
        CollectingSink sink;
        // writeConversion returns the longest line length, which must match the reference pass.
        QCOMPARE(writeConversion(input, style, swatch, texts, sink), expected.longestLineLength);
        QVERIFY(!sink.splitLineEnd);
        QVERIFY(!sink.splitPair);
        // Large inputs must reach the sink in several BB Code pieces, and small ones in at most
        // one.
        if ((texts & kBbCodeText) != 0)
            QCOMPARE(sink.bbCodePieces > 1, inManyPieces);
        // Yields the full expected text when its kind is selected, and an empty value of the same
        // type otherwise.
        const auto wanted = [texts](MarkupText text, const auto& full) {
            return (texts & text) != 0 ? full : std::decay_t<decltype(full)>();
        };
        QCOMPARE(q(sink.texts.bbCode), q(wanted(kBbCodeText, expected.bbCode)));
        QCOMPARE(q(sink.texts.bbCodeHash), q(wanted(kBbCodeHashText, expected.bbCodeHash)));
        QCOMPARE(q(sink.texts.htmlTag), q(wanted(kHtmlTagText, expected.htmlTag)));
        QCOMPARE(q(sink.texts.previewBody), q(wanted(kPreviewBodyText, expected.previewBody)));
    }

    // Over views of the lines, as the command-line tool holds them.
    const std::vector<std::u16string_view> views(input.begin(), input.end());
    CollectingSink viewSink;
    // The view overload must write the same texts as the string overload.
    writeConversion(views, style, swatch, kHtmlTagText | kPreviewBodyText, viewSink);
    QCOMPARE(q(viewSink.texts.htmlTag), q(expected.htmlTag));
    QCOMPARE(q(viewSink.texts.previewBody), q(expected.previewBody));

    // The result first holds a larger conversion, the lines twice plus "z", and convertInto must
    // replace every text and the length rather than append; for the empty row the length drops
    // from 1 to 0.
    ConversionResult reused = convert(toLines(lines + lines + QStringList{QStringLiteral("z")}),
                                      style, swatch);
    convertInto(input, style, swatch, reused);
    QCOMPARE(q(reused.bbCode), q(expected.bbCode));
    QCOMPARE(q(reused.bbCodeHash), q(expected.bbCodeHash));
    QCOMPARE(q(reused.htmlTag), q(expected.htmlTag));
    QCOMPARE(q(reused.previewBody), q(expected.previewBody));
    QCOMPARE(reused.longestLineLength, expected.longestLineLength);

    // A few texts at a time, into a result whose other texts stay as they were.
    ConversionResult chosen;
    chosen.htmlTag = u"kept";
    // Only BB Code and the preview body are written: htmlTag keeps "kept" and bbCodeHash stays
    // empty, while longestLineLength is set anyway.
    convertTexts(input, style, swatch, kBbCodeText | kPreviewBodyText, chosen);
    QCOMPARE(q(chosen.bbCode), q(expected.bbCode));
    QCOMPARE(q(chosen.previewBody), q(expected.previewBody));
    QCOMPARE(q(chosen.htmlTag), QStringLiteral("kept"));
    QVERIFY(chosen.bbCodeHash.empty());
    QCOMPARE(chosen.longestLineLength, expected.longestLineLength);
    // A second call fills the other two texts and leaves the BB Code from the first call
    // untouched.
    convertTexts(input, style, swatch, kBbCodeHashText | kHtmlTagText, chosen);
    QCOMPARE(q(chosen.bbCodeHash), q(expected.bbCodeHash));
    QCOMPARE(q(chosen.htmlTag), q(expected.htmlTag));
    QCOMPARE(q(chosen.bbCode), q(expected.bbCode));
}

void TestMarkup::previewPage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<uint>("background");
    QTest::addColumn<QString>("page");

    // The page is a body tag with the background, a 9pt font wrapper and CR LF, then the body
    // unchanged, then the closing tags and CR LF.
    QTest::newRow("empty body on white")
        << "" << uint(kWhite)
        << "<body bgcolor=FFFFFF><font Style=\"font-size:9pt\">\r\n</font></body>\r\n";
    // The background is packed by rgb() but written in RRGGBB order, like ColourText: rgb(0x12,
    // 0x34, 0x56) gives 123456.
    QTest::newRow("body, colour in RRGGBB order")
        << "<font color=#FF0000>&#97;</font><br>\r\n<br>\r\n"
        << uint(rgb(0x12, 0x34, 0x56))
        << "<body bgcolor=123456><font Style=\"font-size:9pt\">\r\n"
           "<font color=#FF0000>&#97;</font><br>\r\n<br>\r\n</font></body>\r\n";
}

void TestMarkup::previewPage()
{
    QFETCH(QString, body);
    QFETCH(uint, background);
    QFETCH(QString, page);
    // rainquill:: is needed because the slot's own name hides the free function.
    QCOMPARE(q(rainquill::previewPage(body.toStdString(), background)), page);

    // Text that looks like markup reaches the page only as references.
    const ConversionResult r = convert({u"</body><script>"}, 0, swatchFrom({"R"}));
    const std::string html = rainquill::previewPage(r.previewBody, kWhite);
    QCOMPARE(q(html).count(QLatin1String("</body>")), 1);
    QVERIFY(!q(html).contains(QLatin1String("<script")));
}

// Builds main for these tests without creating a QApplication.
QTEST_APPLESS_MAIN(TestMarkup)
#include "test_markup.moc"
