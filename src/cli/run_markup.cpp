/*
 * Turns coloured lines into markup text. ColourPattern::parse splits an open, close or template
 * pattern into literal pieces and colour fields, appendTo writes those fields for one colour, and
 * the fixed formats are built from the same parser. writeRunMarkup walks the lines of a
 * ColouredLines and writes each run between its open and close patterns, with the run's characters
 * escaped as the RunMarkup says. It hands each finished line to the sink. A line is held back
 * until the next line's first run is known, because only then is it clear whether its last run
 * closes or stays open across the break.
 */
#include "cli/run_markup.h"

#include "cli/cli_error.h"

#include <array>
#include <utility>

namespace rainquill::cli {

namespace {

// Copies the QString's UTF-16 code units as they are, so surrogate pairs stay together.
std::u16string toU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// channel must lie in 0-255. The high nibble gives the first digit and the low nibble the second,
// so 171 (0xAB) with the lower-case table gives "ab".
void appendHex(std::u16string& out, int channel, const char* digits)
{
    out += static_cast<char16_t>(digits[channel >> 4]);
    out += static_cast<char16_t>(digits[channel & 0xF]);
}

// Digits are gathered least significant first and then appended in reverse: 205 fills the buffer
// with 5, 0, 2 and appends "205". Ten places hold the largest uint32_t, and the do-while writes
// "0" for zero.
void appendDecimal(std::u16string& out, std::uint32_t value)
{
    char16_t digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out += digits[--count];
}

// High surrogates are D800-DBFF and low ones DC00-DFFF; the two tests let a pair be joined into
// one code point below.
bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u < 0xDC00;
}
bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u < 0xE000;
}

void appendText(std::u16string& out, std::u16string_view text, TextEscape escape)
{
    switch (escape) {
    case TextEscape::None:
        out += text;
        return;
    // Only these four characters change; a single quote is written as it is.
    case TextEscape::Html:
        for (const char16_t c : text) {
            switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out += c;
            }
        }
        return;
    case TextEscape::CharacterReferences:
        for (std::size_t k = 0; k < text.size(); ++k) {
            // A high surrogate followed by a low one becomes one code point: D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written "&#128512;". A lone surrogate is
            // written as the value of its own unit.
            std::uint32_t code = text[k];
            if (isHighSurrogate(text[k]) && k + 1 < text.size() && isLowSurrogate(text[k + 1])) {
                code = 0x10000 + ((code - 0xD800) << 10) + (text[k + 1] - 0xDC00u);
                ++k;
            }
            out += u"&#";
            appendDecimal(out, code);
            out += u';';
        }
        return;
    }
}

// lineEnd is copied into the RunMarkup's own string, and the empty option name never reaches a
// message.
RunMarkup fixedMarkup(const char16_t* open, const char16_t* close, const char16_t* lineEnd,
                      TextEscape escape)
{
    // The fixed patterns hold nothing that could fail to parse.
    return {ColourPattern::parse(QString::fromUtf16(open), {}),
            ColourPattern::parse(QString::fromUtf16(close), {}), lineEnd, escape};
}

} // namespace

// Keeps the pattern's order: literal characters gather in text and become one Text piece when a
// placeholder follows or the pattern ends. For example, "[color=#{HEX}]" yields the pieces
// "[color=#", HexUpper and "]".
ColourPattern ColourPattern::parse(const QString& pattern, const QString& optionName,
                                   bool coloursAllowed)
{
    static const std::array<std::pair<QLatin1String, Field>, 5> kPlaceholders{{
        {QLatin1String("{hex}"), Field::HexLower},
        {QLatin1String("{HEX}"), Field::HexUpper},
        {QLatin1String("{r}"), Field::Red},
        {QLatin1String("{g}"), Field::Green},
        {QLatin1String("{b}"), Field::Blue},
    }};
    const QString hint = coloursAllowed
                             ? QStringLiteral("use {hex}, {HEX}, {r}, {g} or {b}, and {{ or }} "
                                              "for a brace")
                             : QStringLiteral("use {{ or }} for a brace");
    const auto usageError = [&](const QString& problem) {
        return CliError(kExitUsage, QStringLiteral("%1 in %2 (%3)").arg(problem, optionName, hint));
    };

    ColourPattern result;
    QString text;
    const auto endText = [&] {
        if (!text.isEmpty())
            result.m_pieces.push_back({Field::Text, toU16(text)});
        text.clear();
    };
    qsizetype k = 0;
    while (k < pattern.size()) {
        const QChar c = pattern[k];
        // A brace followed by the same brace is a literal one; the else branch keeps one copy and
        // skips both characters.
        const bool doubled = k + 1 < pattern.size() && pattern[k + 1] == c;
        if (c == QLatin1Char('{') && !doubled) {
            // A placeholder runs from the '{' to the first '}' after it, braces included. It must
            // match one of the five names exactly, case included.
            const qsizetype end = pattern.indexOf(QLatin1Char('}'), k);
            if (end < 0)
                throw usageError(QStringLiteral("unclosed placeholder '%1'").arg(pattern.mid(k)));
            const QString placeholder = pattern.mid(k, end - k + 1);
            auto known = kPlaceholders.begin();
            while (known != kPlaceholders.end() && placeholder != known->first)
                ++known;
            // The name is checked before colours are, so parseText still reports an unknown
            // placeholder as unknown.
            if (known == kPlaceholders.end())
                throw usageError(QStringLiteral("unknown placeholder '%1'").arg(placeholder));
            if (!coloursAllowed) {
                throw usageError(
                    QStringLiteral("placeholder '%1' has no colour to stand for").arg(placeholder));
            }
            endText();
            result.m_pieces.push_back({known->second, {}});
            k = end + 1;
        } else if (c == QLatin1Char('}') && !doubled) {
            throw usageError(QStringLiteral("single '}'"));
        } else {
            text += c;
            k += (c == QLatin1Char('{') || c == QLatin1Char('}')) ? 2 : 1;
        }
    }
    endText();
    return result;
}

// With colours not allowed, every piece is literal text, so the colour passed to appendTo is never
// read.
std::u16string ColourPattern::parseText(const QString& pattern, const QString& optionName)
{
    std::u16string text;
    parse(pattern, optionName, false).appendTo(text, kBlack);
    return text;
}

// Hex fields give six digits, red first. Red 255, green 128 and blue 0 give "FF8000" for {HEX},
// "ff8000" for {hex} and "255" for {r}.
void ColourPattern::appendTo(std::u16string& out, Colour colour) const
{
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    for (const Piece& piece : m_pieces) {
        switch (piece.field) {
        case Field::Text:
            out += piece.text;
            break;
        case Field::HexLower:
        case Field::HexUpper: {
            const char* digits = piece.field == Field::HexLower ? kLower : kUpper;
            appendHex(out, redOf(colour), digits);
            appendHex(out, greenOf(colour), digits);
            appendHex(out, blueOf(colour), digits);
            break;
        }
        case Field::Red:
            appendDecimal(out, static_cast<std::uint32_t>(redOf(colour)));
            break;
        case Field::Green:
            appendDecimal(out, static_cast<std::uint32_t>(greenOf(colour)));
            break;
        case Field::Blue:
            appendDecimal(out, static_cast<std::uint32_t>(blueOf(colour)));
            break;
        }
    }
}

RunMarkup bbCodeMarkup()
{
    return fixedMarkup(u"[color={HEX}]", u"[/color]", u"", TextEscape::None);
}

RunMarkup bbCodeHashMarkup()
{
    return fixedMarkup(u"[color=#{HEX}]", u"[/color]", u"", TextEscape::None);
}

RunMarkup htmlMarkup()
{
    return fixedMarkup(u"<font color=#{HEX}>", u"</font>", u"<br>", TextEscape::None);
}

RunMarkup previewBodyMarkup()
{
    return fixedMarkup(u"<font color=#{HEX}>", u"</font>", u"<br>",
                       TextEscape::CharacterReferences);
}

RunMarkup spanMarkup()
{
    return fixedMarkup(u"<span style=\"color:#{HEX}\">", u"</span>", u"<br>", TextEscape::Html);
}

void writeRunMarkup(const ColouredLines& lines, const RunMarkup& markup, bool joinLines,
                    std::u16string_view lineBreak,
                    const std::function<void(std::u16string_view)>& sink)
{
    // Holds one output line at a time; endLine adds lineEnd and lineBreak, sends the line to sink
    // and clears it.
    std::u16string text;
    // The last line's last run, still open: it either continues into this line or closes before
    // the line break.
    bool runOpen = false;
    Colour openColour = 0; // the colour that run was opened with, for the close
    Colour joinColour = 0;
    const auto endLine = [&](bool closeRun) {
        if (closeRun)
            markup.close.appendTo(text, openColour);
        text += markup.lineEnd;
        text += lineBreak;
        sink(text);
        text.clear();
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<ColourRun> runs = lines.runs(i);
        // The previous line's open run carries over only with joinLines, and only when this line
        // has runs and its first run has the colour that lines.joinColour gave for the previous
        // line.
        const bool join =
            joinLines && runOpen && !runs.empty() && runs.front().colour == joinColour;
        // The previous line is finished only now, because whether its last run closes before the
        // break depends on this line's first run.
        if (runOpen)
            endLine(!join);
        runOpen = false;
        // A line without runs is written as lineEnd and lineBreak alone and leaves no run open, so
        // no run carries across a blank line.
        if (runs.empty()) {
            endLine(false);
            continue;
        }
        const std::u16string_view line = lines.line(i);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            // Each run after the first closes the one before it, using the colour that run was
            // opened with.
            if (r > 0)
                markup.close.appendTo(text, openColour);
            // When joined, the first run goes on under the previous line's open tag, and
            // openColour keeps that earlier colour for the later close.
            if (r > 0 || !join) {
                openColour = runs[r].colour;
                markup.open.appendTo(text, openColour);
            }
            appendText(text, line.substr(runs[r].begin, runs[r].length), markup.escape);
        }
        runOpen = true;
        joinColour = lines.joinColour(i, runs);
    }
    // The final line's run is always closed, since no later line can continue it.
    if (runOpen)
        endLine(true);
}

} // namespace rainquill::cli
