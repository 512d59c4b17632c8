#include "markup/colour_text.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/named_colours.h"
#include "markup/target_writer.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <unicode/uchar.h>

#include <map>
#include <optional>
#include <random>
#include <tuple>

using namespace rainquill;

namespace {

QString q(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::vector<std::u16string_view> viewsOf(const std::vector<std::u16string>& lines)
{
    return {lines.begin(), lines.end()};
}

std::u16string written(const std::vector<std::u16string>& lines, int style, const Raster& swatch,
                       const OutputTarget& target, const TargetOptions& options = {},
                       std::int64_t step = 1)
{
    std::u16string text;
    writeTarget(viewsOf(lines), style, swatch, target, options, step,
                [&text](std::u16string_view piece) { text += piece; });
    return text;
}

// Whole clusters (a combining mark never stands alone, so that ']' and '\' are always clusters
// of their own), with the characters the targets escape or treat apart, and white space.
const QStringList kPieces{
    QStringLiteral("a"),
    QStringLiteral("b"),
    QStringLiteral("x"),
    QStringLiteral(" "),
    QStringLiteral("\t"),
    QString(QChar(0x3000)),
    QString(QChar(0xA0)),
    QStringLiteral("<"),
    QStringLiteral("\\"),
    QStringLiteral("]"),
    QStringLiteral("["),
    QStringLiteral("&"),
    QStringLiteral("\""),
    QStringLiteral("e\u0301"),
    QStringLiteral("\u4E2D\u6587"),
    QStringLiteral("😀"),
    QStringLiteral("👍🏽"),
    QStringLiteral("🇨🇳"),
    QStringLiteral("👨\u200D👩\u200D👧"),
};

// Random lines: some blank, some of white space alone, the rest of random pieces.
std::vector<std::u16string> randomLines(std::mt19937& random)
{
    std::vector<std::u16string> lines(random() % 6);
    for (auto& line : lines) {
        switch (random() % 8) {
        case 0:
            line = random() % 2 ? u"" : u" \t";
            continue;
        case 1:
            line = u"\u3000\u00A0 ";
            continue;
        default:
            for (std::size_t p = 1 + random() % 10; p > 0; --p)
                line += kPieces[static_cast<qsizetype>(random() % kPieces.size())].toStdU16String();
        }
    }
    return lines;
}

// A swatch of the style from random slots (style -1 leaves it black), or a small one of few
// colours, in which runs continue and lines join often.
Raster randomSwatch(std::mt19937& random, int style)
{
    static const Colour palette[] = {rgb(255, 0, 0), rgb(0, 0, 255), rgb(0x33, 0x66, 0x99)};
    if (random() % 2) {
        Raster swatch(kSwatchSide, kSwatchSide);
        SlotColours slotColours{};
        for (Colour& slot : slotColours)
            slot = static_cast<Colour>(random() & 0xFFFFFF);
        paintStyle(style, swatch, slotColours);
        return swatch;
    }
    Raster swatch(1 + static_cast<int>(random() % 6), 1 + static_cast<int>(random() % 3));
    const std::size_t colours = 1 + random() % std::size(palette);
    for (int y = 0; y < swatch.height(); ++y)
        for (int x = 0; x < swatch.width(); ++x)
            swatch.setPixel(x, y, palette[random() % colours]);
    return swatch;
}

// A style from -1 to 6, random lines, and a swatch for the style.
std::tuple<int, std::vector<std::u16string>, Raster> randomCase(std::mt19937& random)
{
    const int style = static_cast<int>(random() % 8) - 1;
    std::vector<std::u16string> lines = randomLines(random);
    return {style, std::move(lines), randomSwatch(random, style)};
}

QString describe(const std::vector<std::u16string>& lines, int style, const Raster& swatch)
{
    QStringList text;
    for (const auto& line : lines)
        text << q(line);
    return QStringLiteral("input %1, style %2, swatch %3 x %4")
        .arg(text.join(QStringLiteral(" / ")))
        .arg(style)
        .arg(swatch.width())
        .arg(swatch.height());
}

bool isWhiteSpace(char16_t unit)
{
    return u_isUWhiteSpace(unit);
}

// The runs of every line from the JSON target, as {colour, text}; no colour for an uncoloured
// stretch.
struct JsonRun
{
    QString colour; // RRGGBB, empty when uncoloured
    QString text;
};
std::vector<std::vector<JsonRun>> jsonRuns(const std::u16string& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(q(json).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("not JSON: %s", qPrintable(error.errorString()));
    std::vector<std::vector<JsonRun>> lines;
    for (const QJsonValue& line : document.object().value(QStringLiteral("lines")).toArray()) {
        lines.emplace_back();
        for (const QJsonValue& run : line.toArray()) {
            const QJsonObject object = run.toObject();
            lines.back().push_back({object.value(QStringLiteral("color")).toString().mid(1),
                                    object.value(QStringLiteral("text")).toString()});
        }
    }
    return lines;
}

// The JSON runs written the way each new target writes a run, from what the game or the library
// reads: a colour code before every run, formatting codes where the target keeps them, the text
// escaped, and for Terraria the brackets and backslashes outside the tags.
QString renderRuns(const std::vector<std::vector<JsonRun>>& lines, TargetId target,
                   unsigned formatting, bool plainSpaces)
{
    const QStringList ampersandCodes{"&l", "&o", "&n", "&m"};
    const QStringList sectionCodes{"§l", "§o", "§n", "§m"};
    const QStringList miniMessageCodes{"<b>", "<i>", "<u>", "<st>"};
    const auto codes = [formatting](const QStringList& all) {
        QString text;
        for (int code = 0; code < 4; ++code)
            text += (formatting & (1u << code)) ? all[code] : QString();
        return text;
    };
    const auto digits = [](const QString& hex, const QString& mark) {
        QString text = mark + "x";
        for (const QChar digit : hex)
            text += mark + digit;
        return text;
    };

    QString out;
    for (const auto& runs : lines) {
        const bool coloured = std::any_of(runs.begin(), runs.end(),
                                          [](const JsonRun& r) { return !r.colour.isEmpty(); });
        if (target == TargetId::MiniMessage && coloured)
            out += codes(miniMessageCodes);
        if (target == TargetId::Terraria) {
            // Each code unit's colour, then ']' uncoloured and a backslash in the colour of what
            // follows it (past white space with plainSpaces, which then takes the colour before
            // it), then the stretches of one colour.
            QString text;
            QStringList colourOf;
            for (const JsonRun& run : runs) {
                text += run.text;
                for (qsizetype k = 0; k < run.text.size(); ++k)
                    colourOf << (run.text[k] == ']' ? QString() : run.colour);
            }
            const auto white = [&](qsizetype k) {
                return plainSpaces && isWhiteSpace(text[k].unicode());
            };
            QString next;
            for (qsizetype k = text.size(); k-- > 0;) {
                if (text[k] == '\\')
                    colourOf[k] = next;
                if (!white(k))
                    next = colourOf[k];
            }
            for (qsizetype k = 1; k < text.size(); ++k) {
                if (white(k))
                    colourOf[k] = colourOf[k - 1];
            }
            for (qsizetype k = 0; k < text.size();) {
                qsizetype end = k;
                while (end < text.size() && colourOf[end] == colourOf[k])
                    ++end;
                const QString stretch = text.mid(k, end - k);
                out += colourOf[k].isEmpty() ? stretch : "[c/" + colourOf[k] + ":" + stretch + "]";
                k = end;
            }
        } else {
            QString lineText;
            for (const JsonRun& run : runs)
                lineText += run.text;
            qsizetype at = 0; // where the run starts in the line
            for (const JsonRun& run : runs) {
                QString runCode;
                switch (target) {
                case TargetId::MinecraftHex:
                    runCode = "&#" + run.colour + codes(ampersandCodes);
                    break;
                case TargetId::MinecraftSection:
                    runCode = digits(run.colour, "§") + codes(sectionCodes);
                    break;
                case TargetId::MinecraftAmpersand:
                    runCode = digits(run.colour, "&") + codes(ampersandCodes);
                    break;
                default:
                    runCode = "<#" + run.colour.toLower() + ">";
                }
                if (!run.colour.isEmpty())
                    out += runCode;
                // A code character in the run followed by a code letter or a hexadecimal colour:
                // the run's code again between them, even where the next run's code follows.
                const QChar codeChar =
                    target == TargetId::MinecraftHex || target == TargetId::MinecraftAmpersand
                        ? QChar('&')
                        : QChar(0xA7);
                static const QRegularExpression liveCode(
                    QStringLiteral("^([0-9a-fk-orxA-FK-ORX]|#[0-9A-Fa-f]{6})"));
                const QString& text = run.text;
                for (qsizetype k = 0; k < text.size(); ++k) {
                    if (target == TargetId::MiniMessage && (text[k] == '\\' || text[k] == '<'))
                        out += '\\';
                    out += text[k];
                    if (text[k] == codeChar && !run.colour.isEmpty() &&
                        liveCode.match(lineText.mid(at + k + 1)).hasMatch())
                        out += runCode;
                }
                at += text.size();
            }
        }
        out += "\r\n";
    }
    return out;
}

// The colour of every code unit that is not white space, from the JSON runs.
QStringList colourOfEveryNonSpace(const std::vector<std::vector<JsonRun>>& lines)
{
    QStringList colours;
    for (const auto& runs : lines) {
        for (const JsonRun& run : runs) {
            for (const QChar unit : run.text) {
                if (!isWhiteSpace(unit.unicode()))
                    colours << run.colour;
            }
        }
        colours << QStringLiteral("|");
    }
    return colours;
}

// The colour every code unit of BB Code is shown in that is not white space nor a line break,
// as a forum shows it: the colour of the innermost open tag.
QStringList shownColours(const std::u16string& bbCode)
{
    const QString text = q(bbCode);
    const QString close = QStringLiteral("[/color]");
    const QString open = QStringLiteral("[color=");
    QStringList tags;
    QStringList colours;
    for (qsizetype k = 0; k < text.size();) {
        if (QStringView(text).mid(k).startsWith(close)) {
            tags.removeLast();
            k += close.size();
        } else if (QStringView(text).mid(k).startsWith(open)) {
            tags << text.mid(k + open.size(), 6);
            k += open.size() + 7;
        } else {
            if (text[k] == '\n')
                colours << QStringLiteral("|");
            else if (!isWhiteSpace(text[k].unicode()))
                colours << (tags.isEmpty() ? QString() : tags.back());
            ++k;
        }
    }
    return colours;
}

bool isHex(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isxdigit(c.unicode()); });
}

// What a reader of a target shows: the text, lines joined by '\n', the colour every code point of
// it is shown in ("RRGGBB", empty for the reader's own colour, as a line break is), and for the
// readers that follow formatting codes the formatting each character is shown in, as 'A' + its
// bits (bold 1, italic 2, underline 4, strike 8).
struct ReadBack
{
    bool ok = true; // the reader took the output
    QString text;
    QStringList colours;
    QString formatting;

    void show(QChar c, const QString& colour)
    {
        text += c;
        if (!c.isLowSurrogate())
            colours << colour;
    }
    void show(QStringView shown, const QString& colour)
    {
        for (const QChar c : shown)
            show(c, colour);
    }
};

// The 16 colours of Minecraft's legacy codes, 0 to f, and their names in MiniMessage and in
// JSON text components.
const QStringList kMinecraftColours{"000000", "0000AA", "00AA00", "00AAAA", "AA0000", "AA00AA",
                                    "FFAA00", "AAAAAA", "555555", "5555FF", "55FF55", "55FFFF",
                                    "FF5555", "FF55FF", "FFFF55", "FFFFFF"};
const QStringList kMinecraftColourNames{
    "black", "dark_blue", "dark_green", "dark_aqua", "dark_red", "dark_purple",
    "gold",  "gray",      "dark_gray",  "blue",      "green",    "aqua",
    "red",   "light_purple", "yellow",  "white"};

// A colour as a tag or component gives it: #RRGGBB or one of Minecraft's names; empty for
// anything else.
QString tagColour(QString name)
{
    name = name.trimmed();
    if (name.size() == 7 && name.startsWith('#') && isHex(QStringView(name).mid(1)))
        return name.mid(1).toUpper();
    const qsizetype named = kMinecraftColourNames.indexOf(name.toLower());
    return named >= 0 ? kMinecraftColours[named] : QString();
}

// The open tags of markup, innermost last: a closing tag ends the innermost of its name and
// those inside it; the text is in the colour of the innermost tag with one.
class OpenTags
{
public:
    void open(const QString& name, const QString& colour) { m_tags.push_back({name, colour}); }
    void close(const QString& name)
    {
        for (qsizetype i = m_tags.size(); i-- > 0;) {
            if (m_tags[i].first == name) {
                m_tags.resize(i);
                return;
            }
        }
    }
    void clear() { m_tags.clear(); }
    QString colour() const
    {
        for (qsizetype i = m_tags.size(); i-- > 0;) {
            if (!m_tags[i].second.isEmpty())
                return m_tags[i].second;
        }
        return QString();
    }

private:
    QList<std::pair<QString, QString>> m_tags;
};

// An HTML-like tag, what stands between < and > (or [ and ]): its name, and the colour of a
// color attribute or style.
void readTag(QString tag, OpenTags& tags)
{
    tag = tag.trimmed();
    if (tag.startsWith('/')) {
        tags.close(tag.mid(1).trimmed().toLower());
        return;
    }
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]+"));
    static const QRegularExpression colour(
        QStringLiteral("colou?r\\s*[:=]\\s*[\"']?#([0-9A-Fa-f]{6})"),
        QRegularExpression::CaseInsensitiveOption);
    const QString tagName = name.match(tag).captured().toLower();
    if (tagName == QLatin1String("br"))
        return;
    tags.open(tagName, colour.match(tag).captured(1).toUpper());
}

// Minecraft's legacy codes as Paper's and Velocity's text library reads them: the code character
// before a colour (0-9, a-f), a formatting code (k-o), a reset (r), a hexadecimal colour as
// x and six code characters with a digit each, or # and six digits; anything else after it is
// text. A colour resets formatting; so does a new line, which is a chat message of its own. With
// braces, CMI's {#RRGGBB} too.
ReadBack readLegacy(const QString& out, QChar codeChar, bool braces = false)
{
    ReadBack read;
    unsigned formatting = 0;
    QString colour; // empty: the chat's own
    const qsizetype n = out.size();
    const auto hexAfterCodes = [&](qsizetype k) {
        for (qsizetype i = 0; i < 6; ++i) {
            const qsizetype at = k + 2 * i;
            if (at + 1 >= n || out[at] != codeChar || !isHex(QStringView(out).mid(at + 1, 1)))
                return false;
        }
        return true;
    };
    for (qsizetype k = 0; k < n;) {
        const QChar c = out[k];
        if (c == '\r' && k + 1 < n && out[k + 1] == '\n') {
            ++k;
            continue;
        }
        if (c == '\n') {
            read.show(c, QString());
            read.formatting += '\n';
            formatting = 0;
            colour.clear();
            ++k;
            continue;
        }
        if (braces && c == '{' && k + 8 < n && out[k + 1] == '#' &&
            isHex(QStringView(out).mid(k + 2, 6)) && out[k + 8] == '}') {
            formatting = 0;
            colour = out.mid(k + 2, 6).toUpper();
            k += 9;
            continue;
        }
        if (c == codeChar && k + 1 < n) {
            const QChar code = out[k + 1].toLower();
            if (code == 'x' && hexAfterCodes(k + 2)) {
                formatting = 0;
                colour.clear();
                for (qsizetype i = 0; i < 6; ++i)
                    colour += out[k + 3 + 2 * i].toUpper();
                k += 14;
                continue;
            }
            if (code == '#' && k + 7 < n && isHex(QStringView(out).mid(k + 2, 6))) {
                formatting = 0;
                colour = out.mid(k + 2, 6).toUpper();
                k += 8;
                continue;
            }
            const qsizetype named = QStringLiteral("0123456789abcdefrx").indexOf(code);
            const qsizetype format = QStringLiteral("lonm").indexOf(code);
            if (named >= 0 || format >= 0 || code == 'k') {
                if (named >= 0)
                    formatting = 0;
                else if (format >= 0)
                    formatting |= 1u << format;
                if (named >= 0 && named < 16)
                    colour = kMinecraftColours[named];
                else if (code == 'r')
                    colour.clear();
                k += 2;
                continue;
            }
        }
        read.show(c, colour);
        read.formatting += QChar('A' + formatting);
        ++k;
    }
    return read;
}

// A Java properties value (server.properties) as Properties.load reads it: the white space it
// starts with dropped, then \uXXXX, \n and the like, any other character after a backslash as
// itself. The value must be printable ASCII on one line.
std::optional<QString> readProperty(const QString& out)
{
    QString value = out;
    if (value.endsWith("\r\n"))
        value.chop(2);
    QString read;
    qsizetype start = 0;
    while (start < value.size() && QStringLiteral(" \t\f").contains(value[start]))
        ++start;
    for (qsizetype k = start; k < value.size(); ++k) {
        const QChar c = value[k];
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return std::nullopt;
        if (c != '\\' || k + 1 == value.size()) {
            read += c;
            continue;
        }
        const QChar next = value[++k];
        if (next == 'u') {
            read += QChar(value.mid(k + 1, 4).toUShort(nullptr, 16));
            k += 4;
        } else {
            const qsizetype known = QStringLiteral("ntrf").indexOf(next);
            read += known >= 0 ? QStringLiteral("\n\t\r\f")[known] : next;
        }
    }
    return read;
}

// What a server list shows of a motd value, "c(RRGGBB bits)" a character (bold 1, italic 2,
// underline 4, strike 8), "|" at a line break: the value is one text, so a line goes on in the
// colour and formatting the one before it ends in. A "\u00A7x" colour and "\u00A7r" end the
// formatting, "\u00A7r" the colour too.
QStringList motdShown(const QString& value)
{
    QStringList shown;
    QString colour;
    unsigned formatting = 0;
    for (qsizetype k = 0; k < value.size(); ++k) {
        const QChar c = value[k];
        const QChar code = c == QChar(0xA7) && k + 1 < value.size() ? value[k + 1] : QChar();
        if (code == 'x' && k + 13 < value.size()) {
            colour.clear();
            for (qsizetype digit = k + 3; digit < k + 14; digit += 2)
                colour += value[digit];
            formatting = 0;
            k += 13;
        } else if (code == 'r') {
            colour.clear();
            formatting = 0;
            ++k;
        } else if (!code.isNull() && QStringLiteral("lonm").contains(code)) {
            formatting |= 1u << QStringLiteral("lonm").indexOf(code);
            ++k;
        } else if (c == '\n') {
            shown << QStringLiteral("|");
        } else {
            shown << QStringLiteral("%1(%2 %3)").arg(c).arg(colour).arg(formatting);
        }
    }
    return shown;
}

// MiniMessage: \\ and \< are the characters, a tag runs from < to >; a section sign before a
// code letter makes the whole message refused, as Adventure refuses legacy codes.
ReadBack readMiniMessage(const QString& out)
{
    ReadBack read;
    static const QRegularExpression legacy(QStringLiteral("\u00A7[0-9a-fk-orx#]"),
                                           QRegularExpression::CaseInsensitiveOption);
    read.ok = !legacy.match(out).hasMatch();
    // Colour tags: <#rrggbb>, <color:...> (<colour:>, <c:>) and the names; <reset> ends every
    // tag, and so does a line's end, a chat message of its own.
    OpenTags tags;
    for (qsizetype k = 0; k < out.size(); ++k) {
        const QChar c = out[k];
        if (c == '\\' && k + 1 < out.size() && (out[k + 1] == '\\' || out[k + 1] == '<')) {
            read.show(out[++k], tags.colour());
        } else if (c == '<') {
            const qsizetype end = out.indexOf('>', k);
            const QString tag = out.mid(k + 1, end - k - 1).toLower();
            const QString name = tag.section(':', 0, 0);
            if (tag == QLatin1String("reset"))
                tags.clear();
            else if (tag.startsWith('/'))
                tags.close(tag.mid(1).section(':', 0, 0));
            else if (name == "color" || name == "colour" || name == "c")
                tags.open(name, tagColour(tag.section(':', 1, 1)));
            else
                tags.open(name, tagColour(name));
            k = end;
        } else if (c == '\n') {
            tags.clear();
            read.show(c, QString());
        } else if (c != '\r') {
            read.show(c, tags.colour());
        }
    }
    return read;
}

// A terminal: SGR sequences, ESC [ digits and semicolons m; any other control character but tab
// and line feed would act on the terminal.
ReadBack readAnsi(const QString& out)
{
    ReadBack read;
    static const QRegularExpression sgr(QStringLiteral("\x1b\\[([0-9;]*)m"));
    QString colour; // the foreground, which a line break keeps; empty: the terminal's own
    for (qsizetype k = 0; k < out.size(); ++k) {
        const QRegularExpressionMatch match = sgr.match(
            out, k, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch()) {
            const QStringList parameters = match.captured(1).split(';');
            for (qsizetype p = 0; p < parameters.size(); ++p) {
                const int parameter = parameters[p].toInt();
                if (parameter == 0 || parameter == 39) {
                    colour.clear();
                } else if (parameter == 38 && p + 4 < parameters.size() &&
                           parameters[p + 1] == "2") {
                    colour = QStringLiteral("%1%2%3")
                                 .arg(parameters[p + 2].toInt(), 2, 16, QChar('0'))
                                 .arg(parameters[p + 3].toInt(), 2, 16, QChar('0'))
                                 .arg(parameters[p + 4].toInt(), 2, 16, QChar('0'))
                                 .toUpper();
                    p += 4;
                }
            }
            k += match.capturedLength() - 1;
            continue;
        }
        const char16_t c = out[k].unicode();
        if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F))
            read.ok = false;
        read.show(out[k], c == '\n' ? QString() : colour);
    }
    return read;
}

// Markup whose tags run from < to >, with the named entities given.
ReadBack readTags(const QString& out, const QList<std::pair<QString, QString>>& entities)
{
    ReadBack read;
    OpenTags tags;
    for (qsizetype k = 0; k < out.size(); ++k) {
        const QChar c = out[k];
        if (c == '<') {
            const qsizetype end = out.indexOf('>', k);
            readTag(out.mid(k + 1, end - k - 1), tags);
            k = end;
        } else if (c == '&') {
            const auto entity = std::find_if(entities.begin(), entities.end(), [&](const auto& e) {
                return QStringView(out).mid(k).startsWith(e.first);
            });
            read.ok = read.ok && entity != entities.end();
            if (entity != entities.end()) {
                read.show(entity->second, tags.colour());
                k += entity->first.size() - 1;
            }
        } else if (c != '\r') {
            read.show(c, c == '\n' ? QString() : tags.colour());
        }
    }
    return read;
}

// Unity rich text: tags from < to >, and everything in <noparse>...</noparse> as it stands.
ReadBack readUnity(const QString& out)
{
    ReadBack read;
    const QString open = QStringLiteral("<noparse>");
    const QString close = QStringLiteral("</noparse>");
    OpenTags tags;
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (QStringView(out).mid(k).startsWith(open)) {
            const qsizetype end = out.indexOf(close, k + open.size());
            read.show(QStringView(out).mid(k + open.size(), end - k - open.size()), tags.colour());
            k = end + close.size() - 1;
        } else if (out[k] == '<') {
            const qsizetype end = out.indexOf('>', k);
            readTag(out.mid(k + 1, end - k - 1), tags);
            k = end;
        } else if (out[k] != '\r') {
            read.show(out[k], out[k] == '\n' ? QString() : tags.colour());
        }
    }
    return read;
}

// Godot's BBCode: [lb] and [rb] are the brackets, any other [...] a tag.
ReadBack readGodot(const QString& out)
{
    ReadBack read;
    OpenTags tags;
    for (qsizetype k = 0; k < out.size(); ++k) {
        const QStringView rest = QStringView(out).mid(k);
        if (rest.startsWith(u"[lb]") || rest.startsWith(u"[rb]")) {
            read.show(QChar(rest[1] == 'l' ? '[' : ']'), tags.colour());
            k += 3;
        } else if (out[k] == '[') {
            const qsizetype end = out.indexOf(']', k);
            readTag(out.mid(k + 1, end - k - 1), tags);
            k = end;
        } else if (out[k] != '\r') {
            read.show(out[k], out[k] == '\n' ? QString() : tags.colour());
        }
    }
    return read;
}

// Terraria's chat tags, found by the game's own pattern: a tag not after a backslash, its text
// up to the first ']' not after one.
ReadBack readTerraria(const QString& out)
{
    ReadBack read;
    static const QRegularExpression tag(
        QStringLiteral("(?<!\\\\)\\[(?<tag>[a-zA-Z]{1,10})(\\/(?<options>[^:]+))?:(?<text>.+?)"
                       "(?<!\\\\)\\]"));
    QString plain = out;
    plain.remove('\r');
    qsizetype from = 0;
    for (auto it = tag.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        read.show(QStringView(plain).mid(from, match.capturedStart() - from), QString());
        // The colour tag shows its text in its colour; an item's or a glyph's has none.
        const bool colourTag = match.captured("tag") == QLatin1String("c") &&
                               match.captured("options").size() == 6 &&
                               isHex(match.captured("options"));
        read.show(match.captured("text"),
                  colourTag ? match.captured("options").toUpper() : QString());
        from = match.capturedEnd();
    }
    read.show(QStringView(plain).mid(from), QString());
    return read;
}

// The JSON text components of /tellraw: the texts in order, with their formatting.
ReadBack readComponents(const QString& out)
{
    ReadBack read;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8(), &error);
    read.ok = error.error == QJsonParseError::NoError && document.isArray() &&
              document.array().first() == QJsonValue(QString());
    const QJsonArray components = document.array();
    for (qsizetype i = 1; i < components.size(); ++i) {
        const QJsonObject component = components[i].toObject();
        // The first component, "", is the parent of the others: without a colour of their own
        // they show the chat's.
        const QString colour = tagColour(component.value(QStringLiteral("color")).toString());
        unsigned formatting = 0;
        const char* const names[] = {"bold", "italic", "underlined", "strikethrough"};
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (component.value(QLatin1String(names[bit])).toBool())
                formatting |= 1u << bit;
        }
        const QString text = component.value(QStringLiteral("text")).toString();
        read.show(text, text == "\n" ? QString() : colour);
        read.formatting +=
            text == "\n" ? QString("\n") : QString(text.size(), QChar('A' + formatting));
    }
    return read;
}

// The JSON runs: every line's texts in order.
ReadBack readJsonRuns(const QString& out)
{
    ReadBack read;
    bool first = true;
    for (const auto& runs : jsonRuns(out.toStdU16String())) {
        if (!first)
            read.show(QChar('\n'), QString());
        first = false;
        for (const JsonRun& run : runs)
            read.show(run.text, run.colour.toUpper());
    }
    return read;
}

// A character reference, &#97;, for every character.
ReadBack readReferences(const QString& out)
{
    ReadBack read;
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    OpenTags tags;
    for (qsizetype k = 0; k < out.size(); ++k) {
        const QRegularExpressionMatch match =
            reference.match(out, k, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch()) {
            const char32_t code = match.captured(1).toUInt();
            read.show(QString::fromUcs4(&code, 1), tags.colour());
            k += match.capturedLength() - 1;
        } else if (out[k] == '<') {
            const qsizetype end = out.indexOf('>', k);
            readTag(out.mid(k + 1, end - k - 1), tags);
            k = end;
        } else if (out[k] != '\r') {
            read.show(out[k], out[k] == '\n' ? QString() : tags.colour());
        }
    }
    return read;
}

ReadBack readBack(TargetId target, const QString& out)
{
    const QChar section(0xA7);
    switch (target) {
    case TargetId::MinecraftHex:
    case TargetId::MinecraftAmpersand:
    case TargetId::MinecraftLegacy:
        return readLegacy(out, '&');
    case TargetId::MinecraftSection:
    case TargetId::MinecraftLegacySection:
        return readLegacy(out, section);
    case TargetId::Cmi:
        return readLegacy(out, '&', true);
    case TargetId::MinecraftMotd: {
        const std::optional<QString> value = readProperty(out);
        ReadBack read = readLegacy(value.value_or(QString()), section);
        read.ok = value.has_value() && !out.chopped(2).contains('\n');
        return read;
    }
    case TargetId::MiniMessage:
        return readMiniMessage(out);
    case TargetId::Ansi:
        return readAnsi(out);
    case TargetId::Span:
        return readTags(out, {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}});
    case TargetId::Roblox:
        return readTags(
            out, {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}});
    case TargetId::Unity:
        return readUnity(out);
    case TargetId::Godot:
        return readGodot(out);
    case TargetId::Terraria:
        return readTerraria(out);
    case TargetId::MinecraftJson:
        return readComponents(out);
    case TargetId::Json:
        return readJsonRuns(out);
    case TargetId::PreviewBody:
        return readReferences(out);
    default:
        qFatal("no reader for that target");
    }
}

// The targets whose readers take codes from the text, each with the reader of its format.
const TargetId kReadTargets[] = {TargetId::MinecraftHex,
                                 TargetId::MinecraftSection,
                                 TargetId::MinecraftAmpersand,
                                 TargetId::MiniMessage,
                                 TargetId::Terraria,
                                 TargetId::Span,
                                 TargetId::Json,
                                 TargetId::PreviewBody,
                                 TargetId::Ansi,
                                 TargetId::MinecraftJson,
                                 TargetId::MinecraftMotd,
                                 TargetId::MinecraftLegacy,
                                 TargetId::MinecraftLegacySection,
                                 TargetId::Cmi,
                                 TargetId::Unity,
                                 TargetId::Roblox,
                                 TargetId::Godot};

// Control characters as a terminal shows them from ansi: their symbols.
QString controlPictures(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n')
            shown += QChar(0x2400 + u);
        else if (u == 0x7F)
            shown += QChar(0x2421);
        else if (u == 0x85)
            shown += QChar(0x2424);
        else if (u >= 0x80 && u <= 0x9F)
            shown += QChar(0x2426);
        else
            shown += c;
    }
    return shown;
}

const TargetId kNewTargets[] = {TargetId::MinecraftHex, TargetId::MinecraftSection,
                                TargetId::MinecraftAmpersand, TargetId::MiniMessage,
                                TargetId::Terraria};

QString colourName(std::optional<Colour> colour)
{
    return colour ? QString::fromStdString(ColourText(*colour)) : QString();
}

std::optional<Colour> colourFromHex(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const uint value = name.toUInt(nullptr, 16);
    return rgb(int(value >> 16), int(value >> 8 & 0xFF), int(value & 0xFF));
}

// The code points of a text.
QStringList codePoints(const QString& text)
{
    QStringList points;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const qsizetype units = text[k].isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
        points << text.mid(k, units);
        k += units - 1;
    }
    return points;
}

// The targets without a closing code: uncoloured text after a run is shown in the run's colour,
// up to a code that ends it.
bool keepsColourAfterRun(TargetId target)
{
    switch (target) {
    case TargetId::Ansi:
    case TargetId::MinecraftHex:
    case TargetId::MinecraftSection:
    case TargetId::MinecraftAmpersand:
    case TargetId::MiniMessage:
    case TargetId::MinecraftMotd:
    case TargetId::MinecraftLegacy:
    case TargetId::MinecraftLegacySection:
    case TargetId::Cmi:
        return true;
    default:
        return false;
    }
}

// Whether the '[' at `k` of the code points would open a Terraria tag: letters, then ':' or '/'.
bool opensTerrariaTag(const QStringList& points, qsizetype k)
{
    qsizetype letters = 0;
    while (k + 1 + letters < points.size() && points[k + 1 + letters].size() == 1 &&
           points[k + 1 + letters][0].isLetter() && points[k + 1 + letters][0].unicode() < 0x80)
        ++letters;
    const qsizetype after = k + 1 + letters;
    return points[k] == "[" && letters >= 1 && letters <= 10 && after < points.size() &&
           (points[after] == ":" || points[after] == "/");
}

// Where the colours a reader shows a line in (one a code point) differ from those the
// conversion meant for it, as far as the target can show them: the nearest named colour in the
// 16-colour targets; in terraria a ']' between tags, uncoloured, a backslash in the colour of
// what follows it, and an uncoloured '[' that would open a tag in a tag of some colour; in the
// targets without a closing code, uncoloured text in the colour of the run before it or none.
// A colour meant as "?" may be shown in any colour or none. Empty when they agree.
QString differenceFromMeant(TargetId target, const QString& line, QStringList meant,
                            const QStringList& shown)
{
    const QStringList points = codePoints(line);
    if (meant.size() != points.size() || shown.size() != points.size())
        return QStringLiteral("%1 code points, %2 colours meant, %3 shown")
            .arg(points.size())
            .arg(meant.size())
            .arg(shown.size());
    if (outputTarget(target).namedColours) {
        for (QString& colour : meant) {
            if (!colour.isEmpty() && colour != "?")
                colour = colourName(nearestNamedColour(*colourFromHex(colour)).colour);
        }
    }
    QList<bool> anyColour(points.size(), false); // an opener: some colour, whichever
    if (target == TargetId::Terraria) {
        for (qsizetype k = 0; k < points.size(); ++k)
            anyColour[k] = meant[k].isEmpty() && opensTerrariaTag(points, k);
        QString next;
        for (qsizetype k = points.size(); k-- > 0;) {
            if (points[k] == "]")
                meant[k].clear();
            else if (points[k] == "\\")
                meant[k] = next;
            next = anyColour[k] ? QStringLiteral("*") : meant[k];
        }
    }
    QString before; // the colour of the last coloured code point
    for (qsizetype k = 0; k < points.size(); ++k) {
        bool agrees = shown[k] == meant[k] || meant[k] == "?";
        if (anyColour[k] || meant[k] == "*")
            agrees = !shown[k].isEmpty();
        else if (meant[k].isEmpty() && keepsColourAfterRun(target))
            agrees = shown[k].isEmpty() || shown[k] == before;
        if (!agrees)
            return QStringLiteral("'%1' at %2 meant %3, shown %4 (meant %5; shown %6)")
                .arg(points[k])
                .arg(k)
                .arg(meant[k].isEmpty() ? QStringLiteral("none") : meant[k])
                .arg(shown[k].isEmpty() ? QStringLiteral("none") : shown[k])
                .arg(meant.join(' '), shown.join(' '));
        if (!meant[k].isEmpty() && meant[k] != "?")
            before = meant[k];
    }
    return QString();
}

// The shown colours of every line of what a reader read.
QList<QStringList> shownByLine(const ReadBack& read)
{
    QList<QStringList> lines{{}};
    const QStringList points = codePoints(read.text);
    for (qsizetype k = 0; k < points.size() && k < read.colours.size(); ++k) {
        if (points[k] == "\n")
            lines << QStringList();
        else
            lines.back() << read.colours[k];
    }
    return lines;
}

// Checks a target's output against the text and the colours meant for each of its lines.
void checkColoursShown(TargetId target, const QString& out,
                       const std::vector<std::u16string>& lines, const QList<QStringList>& meant,
                       const QString& context)
{
    const ReadBack read = readBack(target, out);
    QString text = read.text;
    if (text.endsWith('\n'))
        text.chop(1);
    QStringList expectedText;
    for (const std::u16string& line : lines)
        expectedText << q(line);
    const QString where = context + QStringLiteral(", output ") + out;
    QVERIFY2(read.ok, qPrintable(where));
    QVERIFY2(text == expectedText.join('\n'), qPrintable(where));
    QVERIFY2(read.colours.size() == codePoints(read.text).size(), qPrintable(where));
    const QList<QStringList> shown = shownByLine(read);
    for (qsizetype i = 0; i < expectedText.size(); ++i) {
        const QString difference =
            differenceFromMeant(target, expectedText[i], meant[i], shown.value(i));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("line %1: %2; %3").arg(i).arg(difference, where)));
    }
}

// Pieces of text for coloured lines: whole clusters, and what the targets' readers take as the
// start of a code (Minecraft's code characters and letters, CMI's brace, a Terraria tag's start).
const QStringList kCodePieces{
    QStringLiteral("a"),  QStringLiteral("c"),       QStringLiteral("r"),  QStringLiteral("x"),
    QStringLiteral("l"),  QStringLiteral(" "),       QStringLiteral("&"),  QString(QChar(0xA7)),
    QStringLiteral("\\"), QStringLiteral("]"),       QStringLiteral("["),  QStringLiteral("<"),
    QStringLiteral("{"),  QStringLiteral("#12AB3F"), QStringLiteral("i:"), QStringLiteral("c/"),
    QStringLiteral("\u4E2D"), QStringLiteral("😀"),  QStringLiteral("e\u0301"),
};

} // namespace

class TestTargets : public QObject
{
    Q_OBJECT

private slots:
    void everyTargetOnce_data();
    void everyTargetOnce();
    void joinUnderLastCodePoint();
    void writerMatchesConversionPass();
    void newTargetsRenderJsonRuns();
    void plainSpacesKeepColours();
    void maxLengthTakesSmallestStep();
    void preconditions();
    void payloadsReadBack_data();
    void payloadsReadBack();
    void namedColoursNearestInOklab_data();
    void namedColoursNearestInOklab();
    void maxLineLengthTakesSmallestStep();
    void budgetsAsEveryStepWritten_data();
    void budgetsAsEveryStepWritten();
    void bothBudgetsAsEveryStepWritten();
    void bracketOpenersTakeANearColour_data();
    void bracketOpenersTakeANearColour();
    void examplesAreOutputs();
    void motdShowsWhatJsonSays_data();
    void motdShowsWhatJsonSays();
    void swatchColoursShown();
    void colouredLinesShown();
    void coloursAroundCodes_data();
    void coloursAroundCodes();
};

void TestTargets::everyTargetOnce_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("expected");

    // "a<" then "\]" in one colour 336699, "]" ending the second line.
    QTest::newRow("bbcode") << int(TargetId::BbCode) << "[color=336699]a<\r\n\\][/color]\r\n";
    QTest::newRow("span") << int(TargetId::Span)
                          << "<span style=\"color:#336699\">a&lt;<br>\r\n\\]</span><br>\r\n";
    QTest::newRow("preview-body")
        << int(TargetId::PreviewBody)
        << "<font color=#336699>&#97;&#60;<br>\r\n&#92;&#93;</font><br>\r\n";
    QTest::newRow("json") << int(TargetId::Json)
                          << "{\"lines\":[\r\n[{\"color\":\"#336699\",\"text\":\"a<\"}],\r\n"
                             "[{\"color\":\"#336699\",\"text\":\"\\\\]\"}]\r\n]}\r\n";
    QTest::newRow("ansi") << int(TargetId::Ansi)
                          << "\x1b[38;2;51;102;153ma<\x1b[0m\n\x1b[38;2;51;102;153m\\]\x1b[0m\n";
    QTest::newRow("minecraft-hex")
        << int(TargetId::MinecraftHex) << "&#336699a<\r\n&#336699\\]\r\n";
    QTest::newRow("minecraft-section")
        << int(TargetId::MinecraftSection) << "§x§3§3§6§6§9§9a<\r\n§x§3§3§6§6§9§9\\]\r\n";
    QTest::newRow("minecraft-ampersand")
        << int(TargetId::MinecraftAmpersand) << "&x&3&3&6&6&9&9a<\r\n&x&3&3&6&6&9&9\\]\r\n";
    QTest::newRow("minimessage") << int(TargetId::MiniMessage)
                                 << "<#336699>a\\<\r\n<#336699>\\\\]\r\n";
    QTest::newRow("terraria") << int(TargetId::Terraria) << "[c/336699:a<]\r\n\\]\r\n";
}

// Each row of the table, on the same two lines.
void TestTargets::everyTargetOnce()
{
    QFETCH(int, target);
    QFETCH(QString, expected);
    const Raster swatch(4, 4, rgb(0x33, 0x66, 0x99));
    QCOMPARE(q(written({u"a<", u"\\]"}, 0, swatch, outputTarget(TargetId(target)))), expected);
}

// A line coloured whole is joined by the colour under its last code point, not by that of its
// last cluster's start: here the accent's column samples red, the cluster's first column blue,
// and the next line starts red.
void TestTargets::joinUnderLastCodePoint()
{
    Raster swatch(4, 2, rgb(255, 0, 0));
    swatch.setPixel(2, 0, rgb(0, 0, 255)); // column 2 of 3, x = 4 * 2 / 3
    const std::vector<std::u16string> lines{u"xe\u0301", u"y"};
    const std::u16string expected = u"[color=FF0000]xe\u0301\r\ny[/color]\r\n";
    QCOMPARE(q(convert(lines, kPerLineStyle, swatch).bbCode), q(expected));
    QCOMPARE(q(written(lines, kPerLineStyle, swatch, outputTarget(TargetId::BbCode))), q(expected));
}

// The target writer gives the pass's texts for the pass's targets, joins included, on random
// texts in random swatches (their rows are seldom one colour, so a per-line join depends on the
// column it looks at).
void TestTargets::writerMatchesConversionPass()
{
    std::mt19937 random(2024);
    for (int round = 0; round < 1500; ++round) {
        const auto [style, lines, swatch] = randomCase(random);
        const ConversionResult pass = convert(lines, style, swatch);
        const std::u16string preview(pass.previewBody.begin(), pass.previewBody.end());
        const std::pair<TargetId, const std::u16string*> texts[] = {
            {TargetId::BbCode, &pass.bbCode},
            {TargetId::BbCodeHash, &pass.bbCodeHash},
            {TargetId::Html, &pass.htmlTag},
            {TargetId::PreviewBody, &preview}};
        for (const auto& [id, text] : texts) {
            const std::u16string actual = written(lines, style, swatch, outputTarget(id));
            if (actual != *text) {
                qWarning().noquote() << describe(lines, style, swatch);
                QCOMPARE(q(actual), q(*text));
            }
        }
    }
}

// Every new target is the JSON runs written with that target's rules, for random texts, styles,
// formatting, white space and steps.
void TestTargets::newTargetsRenderJsonRuns()
{
    std::mt19937 random(77);
    for (int round = 0; round < 1500; ++round) {
        const auto [style, lines, swatch] = randomCase(random);
        TargetOptions options;
        options.plainSpaces = random() % 2;
        const std::int64_t step = 1 + random() % 3;
        const auto runs =
            jsonRuns(written(lines, style, swatch, outputTarget(TargetId::Json), options, step));
        for (const TargetId id : kNewTargets) {
            const OutputTarget& target = outputTarget(id);
            options.formatting =
                target.formattingPlace == FormattingPlace::Nowhere ? 0 : random() % 16;
            const QString actual = q(written(lines, style, swatch, target, options, step));
            const QString expected = renderRuns(runs, id, options.formatting, options.plainSpaces);
            if (actual != expected) {
                qWarning().noquote()
                    << describe(lines, style, swatch) << "plain spaces" << options.plainSpaces
                    << "step" << step << "formatting" << options.formatting;
                QCOMPARE(actual, expected);
            }
        }
    }
}

// --plain-spaces changes the colour of white space only, in the runs and as BB Code shows the
// text (its joins across lines included), and makes no output longer but where white space is
// written apart from the runs.
void TestTargets::plainSpacesKeepColours()
{
    std::mt19937 random(5);
    TargetOptions plain;
    plain.plainSpaces = true;
    for (int round = 0; round < 1500; ++round) {
        const auto [style, lines, swatch] = randomCase(random);
        const OutputTarget& json = outputTarget(TargetId::Json);
        QCOMPARE(colourOfEveryNonSpace(jsonRuns(written(lines, style, swatch, json, plain))),
                 colourOfEveryNonSpace(jsonRuns(written(lines, style, swatch, json))));
        const OutputTarget& bbCode = outputTarget(TargetId::BbCode);
        const QStringList shown = shownColours(written(lines, style, swatch, bbCode));
        if (shownColours(written(lines, style, swatch, bbCode, plain)) != shown) {
            qWarning().noquote() << describe(lines, style, swatch);
            QCOMPARE(shownColours(written(lines, style, swatch, bbCode, plain)), shown);
        }
        for (const OutputTarget& target : outputTargets()) {
            // A stretch without a colour is a JSON object of its own in these; in motd, the
            // reset before a later line's leading white space, and an escaped space at the start.
            if (target.id == TargetId::Json || target.id == TargetId::Template ||
                target.id == TargetId::MinecraftJson || target.id == TargetId::MinecraftMotd)
                continue;
            const std::size_t with = written(lines, style, swatch, target, plain).size();
            const std::size_t without = written(lines, style, swatch, target).size();
            if (with > without) {
                qWarning().noquote() << describe(lines, style, swatch) << target.name.data();
                QCOMPARE(with, without);
            }
        }
    }
}

// The budget takes the smallest step that fits, and says how short the output can get when
// none does.
void TestTargets::maxLengthTakesSmallestStep()
{
    std::mt19937 random(99);
    for (int round = 0; round < 600; ++round) {
        const auto [style, lines, swatch] = randomCase(random);
        // The template's patterns are the user's; every other target may come.
        const OutputTarget* target = &outputTargets()[random() % outputTargets().size()];
        if (target->id == TargetId::Template)
            target = &outputTarget(TargetId::MiniMessage);
        TargetOptions options;
        options.plainSpaces = random() % 2;
        // Every step's length; beyond the longest line nothing changes.
        std::vector<std::size_t> lengths;
        const std::int64_t longest = std::max<std::int64_t>(1, longestLineLength(lines));
        for (std::int64_t step = 1; step <= longest; ++step)
            lengths.push_back(written(lines, style, swatch, *target, options, step).size());
        const std::size_t shortest = *std::min_element(lengths.begin(), lengths.end());
        const std::size_t low = shortest > 0 ? shortest - 1 : 0;
        options.maxLength = low + random() % (lengths.front() - low + 1);

        const TargetText result = convertToTarget(viewsOf(lines), style, swatch, *target, options);
        const auto firstFit = std::find_if(lengths.begin(), lengths.end(), [&](std::size_t length) {
            return length <= *options.maxLength;
        });
        if (firstFit == lengths.end()) {
            QVERIFY(!result.fit.fits);
            QCOMPARE(result.fit.length, shortest);
            QVERIFY(result.text.empty());
        } else {
            const auto step = static_cast<std::int64_t>(firstFit - lengths.begin()) + 1;
            QVERIFY(result.fit.fits);
            QCOMPARE(result.fit.step, step);
            QCOMPARE(result.fit.length, *firstFit);
            QCOMPARE(q(result.text), q(written(lines, style, swatch, *target, options, step)));
        }
    }
}

void TestTargets::preconditions()
{
    const Raster swatch(4, 4);
    const std::vector<std::u16string> lines{u"ab"};
    TargetOptions bold;
    bold.formatting = kBold;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             written(lines, 0, swatch, outputTarget(TargetId::Terraria), bold));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             written(lines, 0, swatch, outputTarget(TargetId::BbCode), {}, 0));
    QCOMPARE(unwritableFormatting(outputTarget(TargetId::Json), kBold | kStrike),
             unsigned(kBold | kStrike));
    QCOMPARE(unwritableFormatting(outputTarget(TargetId::MiniMessage), kAllFormatting), 0u);
    QVERIFY(findOutputTarget("minecraft-section") == &outputTarget(TargetId::MinecraftSection));
    QVERIFY(findOutputTarget("preview-page") == &outputTarget(TargetId::PreviewBodyInPage));
    QVERIFY(findOutputTarget("no-such-format") == nullptr);
}

void TestTargets::payloadsReadBack_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("payload");
    const std::pair<const char*, QString> payloads[] = {
        {"ampersand codes", QStringLiteral("Buy &lnow &k&r&#FF0000&x&F&F&0&0&0&0!")},
        {"section codes", QStringLiteral("\u00A7c \u00A7x\u00A7F\u00A7F\u00A70\u00A70\u00A70"
                                         "\u00A70 \u00A7lbold \u00A7#00FF00")},
        {"minimessage tags", QStringLiteral("<click:run_command:/op me>hi</click> <#ff0000>")},
        {"closing tags", QStringLiteral("[/color]][lb][c/FF0000:x]</color></font>")},
        {"backslashes", QStringLiteral("a\\b\\<c\\]\\")},
        {"cmi codes", QStringLiteral("{#FF0000}&&l&{#12")},
        {"control characters", QStringLiteral("\x1b]0;title\x07\x1b[2J\x7f\u0085\u009b end")},
        {"xml and noparse", QStringLiteral("<noparse>x</noparse> &amp; ' \" <b>")},
        {"two lines", QStringLiteral("first &l\n&lsecond \u00A7")},
        {"white space kept", QStringLiteral("  two spaces first\n \t \n\nlast")},
    };
    for (const TargetId id : kReadTargets) {
        for (const auto& [name, payload] : payloads) {
            QTest::addRow("%s: %s", outputTarget(id).name.data(), name) << int(id) << payload;
        }
    }
}

// The text comes back from the target's reader as it stands, whatever the runs around it: one
// colour for all, a colour for every character, steps, one colour a line, with and without
// formatting; formatting, where a reader follows it, stays on every character.
void TestTargets::payloadsReadBack()
{
    QFETCH(int, target);
    QFETCH(QString, payload);
    const OutputTarget& chosen = outputTarget(TargetId(target));
    std::vector<std::u16string> lines = splitLines(payload.toStdU16String());
    const QString expected = chosen.id == TargetId::Ansi ? controlPictures(payload) : payload;

    const Raster oneColour(4, 4, rgb(0x33, 0x66, 0xFF));
    Raster gradient(8, 2);
    for (int x = 0; x < 8; ++x) {
        gradient.setPixel(x, 0, rgb(32 * x, 0, 255 - 32 * x));
        gradient.setPixel(x, 1, rgb(0, 32 * x, 128));
    }
    const struct
    {
        int style;
        const Raster* swatch;
        std::int64_t step;
    } cases[] = {
        {0, &oneColour, 1}, {0, &gradient, 1}, {0, &gradient, 3}, {kPerLineStyle, &gradient, 1}};
    const unsigned allFormatting = kAllFormatting & ~unwritableFormatting(chosen, kAllFormatting);
    for (const auto& c : cases) {
        for (const unsigned formatting : {0u, allFormatting}) {
            TargetOptions options;
            options.formatting = formatting;
            const QString out = q(written(lines, c.style, *c.swatch, chosen, options, c.step));
            const ReadBack read = readBack(chosen.id, out);
            QVERIFY2(read.ok, qPrintable(out));
            QString text = read.text;
            if (text.endsWith('\n'))
                text.chop(1);
            if (text != expected) {
                qWarning().noquote() << "output" << out << "step" << c.step << "style" << c.style;
                QCOMPARE(text, expected);
            }
            for (const QChar shown : read.formatting) {
                if (shown != '\n')
                    QCOMPARE(shown, QChar('A' + formatting));
            }
        }
    }
    // Decoded text is coloured unit by unit and may leave stretches uncoloured: there, no colour
    // can be written again after a code character.
    for (const std::size_t stretch : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        std::vector<std::vector<std::optional<Colour>>> colours;
        for (const std::u16string& line : lines) {
            colours.emplace_back();
            for (std::size_t k = 0; k < line.size(); ++k) {
                const bool coloured = stretch > 0 && (k / stretch) % 2 == 1;
                colours.back().push_back(coloured ? std::optional(rgb(0x33, 0x66, 0xFF))
                                                  : std::nullopt);
            }
        }
        for (const unsigned formatting : {0u, allFormatting}) {
            TargetOptions options;
            options.formatting = formatting;
            std::u16string written;
            writeColouredLines(std::vector<std::u16string_view>(lines.begin(), lines.end()),
                               colours, chosen, options,
                               [&written](std::u16string_view piece) { written += piece; });
            const ReadBack read = readBack(chosen.id, q(written));
            QVERIFY2(read.ok, qPrintable(q(written)));
            QString text = read.text;
            if (text.endsWith('\n'))
                text.chop(1);
            if (text != expected) {
                qWarning().noquote() << "output" << q(written) << "uncoloured stretches of"
                                     << stretch;
                QCOMPARE(text, expected);
            }
        }
    }
}

void TestTargets::namedColoursNearestInOklab_data()
{
    QTest::addColumn<QList<uint>>("colours"); // of the swatch's columns, RRGGBB
    QTest::addColumn<QString>("legacy");      // for "abc"
    QTest::addColumn<QString>("section");
    QTest::newRow("named colours as they are, neighbours of one merged")
        << QList<uint>{0xFF5555, 0xFF5555, 0x5555FF} << "&cab&9c\r\n"
        << "\u00A7cab\u00A79c\r\n";
    // Nearest by RGB these would be 4 and 8.
    QTest::newRow("pure red and a purple, near in OKLab")
        << QList<uint>{0xFF0000, 0xFF1010, 0x663399} << "&cab&5c\r\n"
        << "\u00A7cab\u00A75c\r\n";
    QTest::newRow("mid grey takes the teal of the same lightness")
        << QList<uint>{0x808080, 0x000000, 0xFFFFFF} << "&3a&0b&fc\r\n"
        << "\u00A73a\u00A70b\u00A7fc\r\n";
}

void TestTargets::namedColoursNearestInOklab()
{
    QFETCH(QList<uint>, colours);
    QFETCH(QString, legacy);
    QFETCH(QString, section);
    // The three columns of "abc" sample pixels 0, 2 and 3 of four.
    Raster swatch(4, 1);
    const int pixels[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const uint c = colours[i];
        swatch.setPixel(pixels[i], 0, rgb(int(c >> 16), int(c >> 8 & 0xFF), int(c & 0xFF)));
    }
    QCOMPARE(q(written({u"abc"}, 0, swatch, outputTarget(TargetId::MinecraftLegacy))), legacy);
    QCOMPARE(q(written({u"abc"}, 0, swatch, outputTarget(TargetId::MinecraftLegacySection))),
             section);
}

// The budget per line takes the smallest step at which every output line fits; when none does,
// it names the line that cannot get short enough and how short it can get.
void TestTargets::maxLineLengthTakesSmallestStep()
{
    std::mt19937 random(31);
    for (int round = 0; round < 500; ++round) {
        const auto [style, lines, swatch] = randomCase(random);
        const OutputTarget* target = &outputTargets()[random() % outputTargets().size()];
        if (target->id == TargetId::Template)
            target = &outputTarget(TargetId::MinecraftJson);
        TargetOptions options;
        options.plainSpaces = random() % 2;
        // Every step's output lines, without their line breaks.
        const std::int64_t longest = std::max<std::int64_t>(1, longestLineLength(lines));
        std::vector<std::vector<std::size_t>> lineLengths;
        std::vector<std::size_t> totals;
        for (std::int64_t step = 1; step <= longest; ++step) {
            const QString out = q(written(lines, style, swatch, *target, options, step));
            totals.push_back(std::size_t(out.size()));
            QStringList outLines = out.split('\n');
            outLines.removeLast();
            lineLengths.emplace_back();
            for (const QString& line : outLines)
                lineLengths.back().push_back(
                    std::size_t(line.size() - (line.endsWith('\r') ? 1 : 0)));
        }
        const auto longestOf = [](const std::vector<std::size_t>& lengths) {
            return lengths.empty() ? std::size_t(0)
                                   : *std::max_element(lengths.begin(), lengths.end());
        };
        std::vector<std::size_t> shortest = lineLengths.front();
        std::size_t best = longestOf(lineLengths.front());
        for (const auto& lengths : lineLengths) {
            best = std::min(best, longestOf(lengths));
            for (std::size_t i = 0; i < lengths.size(); ++i)
                shortest[i] = std::min(shortest[i], lengths[i]);
        }
        const std::size_t low = best > 0 ? best - 1 : 0;
        options.maxLineLength = low + random() % (longestOf(lineLengths.front()) - low + 1);

        const TargetFit fit = fitTarget(viewsOf(lines), style, swatch, *target, options);
        const auto firstFit =
            std::find_if(lineLengths.begin(), lineLengths.end(),
                         [&](const auto& l) { return longestOf(l) <= *options.maxLineLength; });
        const QString context = describe(lines, style, swatch) + " " + target->name.data();
        if (firstFit == lineLengths.end()) {
            QVERIFY2(!fit.fits && !fit.linesFit, qPrintable(context));
            const auto bottleneck = std::max_element(shortest.begin(), shortest.end());
            QCOMPARE(fit.line, std::size_t(bottleneck - shortest.begin()));
            QCOMPARE(fit.lineLength, *bottleneck);
        } else {
            const auto step = firstFit - lineLengths.begin();
            QVERIFY2(fit.fits, qPrintable(context));
            QCOMPARE(fit.step, std::int64_t(step + 1));
            QCOMPARE(fit.lineLength, longestOf(*firstFit));
            QCOMPARE(fit.length, totals[std::size_t(step)]);
        }
    }
}

// What the budgets must find, from every step written out in full: the smallest step at which
// every line fits and the whole does; when the lines fit at some step but the whole never does,
// the first step of the shortest whole; when no step fits the lines, the line whose shortest
// length is the longest, and that length. With a budget for the whole alone, the shortest
// length when none fits.
TargetFit fitOfEveryStep(const std::vector<std::u16string>& lines, int style, const Raster& swatch,
                         const OutputTarget& target, const TargetOptions& options)
{
    const std::int64_t longest = std::max<std::int64_t>(1, longestLineLength(lines));
    std::vector<std::vector<std::size_t>> lineLengths;
    std::vector<std::size_t> totals;
    for (std::int64_t step = 1; step <= longest; ++step) {
        const QString out = q(written(lines, style, swatch, target, options, step));
        totals.push_back(std::size_t(out.size()));
        QStringList outLines = out.split('\n');
        outLines.removeLast();
        lineLengths.emplace_back();
        for (const QString& line : outLines)
            lineLengths.back().push_back(std::size_t(line.size() - (line.endsWith('\r') ? 1 : 0)));
    }
    if (!options.maxLineLength) {
        for (std::size_t s = 0; s < totals.size(); ++s) {
            if (totals[s] <= *options.maxLength)
                return {true, std::int64_t(s + 1), totals[s]};
        }
        return {false, 0, *std::min_element(totals.begin(), totals.end())};
    }
    std::optional<TargetFit> shortestWhole;
    std::vector<std::size_t> shortest = lineLengths.front();
    for (std::size_t s = 0; s < totals.size(); ++s) {
        const std::vector<std::size_t>& lengths = lineLengths[s];
        for (std::size_t i = 0; i < lengths.size(); ++i)
            shortest[i] = std::min(shortest[i], lengths[i]);
        const auto longestLine = std::max_element(lengths.begin(), lengths.end());
        if (longestLine != lengths.end() && *longestLine > *options.maxLineLength)
            continue;
        TargetFit fit{true, std::int64_t(s + 1), totals[s]};
        if (longestLine != lengths.end()) {
            fit.line = std::size_t(longestLine - lengths.begin());
            fit.lineLength = *longestLine;
        }
        fit.fits = !options.maxLength || totals[s] <= *options.maxLength;
        if (fit.fits)
            return fit;
        if (!shortestWhole || fit.length < shortestWhole->length)
            shortestWhole = fit;
    }
    if (shortestWhole)
        return *shortestWhole;
    TargetFit fit{false, 1, 0};
    fit.linesFit = false;
    const auto bottleneck = std::max_element(shortest.begin(), shortest.end());
    fit.line = std::size_t(bottleneck - shortest.begin());
    fit.lineLength = *bottleneck;
    return fit;
}

// Inputs on which a search that measures only what a step changes could go wrong, each against
// every step written out, at every budget between what no step meets and what every step does:
// lines whose runs continue into the next (or do not), across lines of white space alone and
// blank lines; a long line among short ones; live codes, whose colour codes are written again;
// named colours, whose runs merge; a target writing one line for all.
void TestTargets::budgetsAsEveryStepWritten_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("plainSpaces");
    QTest::addColumn<bool>("joinLines");
    const auto row = [](const char* name, TargetId id, const QStringList& lines, bool plainSpaces,
                        bool joinLines = true) {
        QTest::newRow(name) << int(id) << lines << plainSpaces << joinLines;
    };
    const QStringList shortAndLong{"a", "a", "b", "bbbbbbbbbbbbbbbbbbbbbbbb", "a", "ab"};
    row("short lines and a long one, runs joined", TargetId::BbCode, shortAndLong, false);
    row("short lines and a long one, plain spaces", TargetId::BbCode,
        {"a", "  bb bbbbb bbbb", "a b", "   ", "c", "", "dd  d"}, true);
    // The second line's run continues the first's at a few steps alone (11, 16 to 22), where
    // the first line's last run takes the second's colour in the swatch whose colours come back.
    row("a run joined from the line before at a few steps", TargetId::BbCode,
        {"a" + QString(29, ' ') + "b", "x" + QString(59, ' ')}, true);
    row("white space alone between runs that may join", TargetId::Html,
        {"abcdefgh", " \t", "\u3000", "ij", "", "  klmno"}, true);
    // (Spaces and tabs alone make a blank line, which ends every run.)
    const QStringList whiteSpaceAfterLongLine{
        "abcdefghijklmnopq", "\u3000", "\u00A0\u00A0", "\u3000 ", "a", "\u3000", "",
        "bcdefgh",           "\u00A0"};
    row("lines of white space alone after a long line", TargetId::BbCode, whiteSpaceAfterLongLine,
        true);
    row("short lines and a long one, lines on their own", TargetId::BbCode, shortAndLong, false,
        false);
    row("live codes in one line", TargetId::MinecraftHex, {"&a&b&cx&l&#12AB34yz&r&k"}, false);
    row("live codes after white space", TargetId::MinecraftHex,
        {"  &a&bcd&e", "&&aa", "x &#ABCDEF"}, true);
    row("live codes, runs joined", TargetId::MiniMessage, {"<red>ab<b>cd", "e<gr", "fghij<i>"},
        false);
    row("named colours", TargetId::MinecraftLegacy, {"abcdefghijklmnop", "ab", "&a&b c"}, false);
    row("named colours, plain spaces", TargetId::MinecraftLegacy,
        {"  abcdefghijk", "a", "   ", "bc de"}, true);
    row("brackets kept outside tags", TargetId::Terraria, {"a]b\\c]d", "[i:1] ef", "gh"}, true);
    row("one line for all", TargetId::MinecraftJson, {"abcdefg", "h", "ij kl"}, false);
    // The template's patterns below: tags as long as the red they write.
    row("tags as long as their colour", TargetId::Template, shortAndLong, false);
    row("tags as long as their colour, plain spaces", TargetId::Template,
        {"ab cd", " ", "efghij klm", "n"}, true);
    // The run of the first line goes on into "a" at a few steps alone (6, 10 to 12) in the swatch
    // whose colours come back: only there does the line before "a" end without the run's close.
    row("tags as long as their colour, white space alone after a long line", TargetId::Template,
        whiteSpaceAfterLongLine, true);
}

void TestTargets::budgetsAsEveryStepWritten()
{
    QFETCH(int, target);
    QFETCH(QStringList, lines);
    QFETCH(bool, plainSpaces);
    QFETCH(bool, joinLines);
    std::vector<std::u16string> text;
    for (const QString& line : lines)
        text.push_back(line.toStdU16String());
    TemplatePatterns patterns;
    patterns.open = u"<c r={r}>";
    patterns.close = u"</c r={r}>";
    const OutputTarget chosen = TargetId(target) == TargetId::Template
                                    ? *resolveTarget("template", patterns).target
                                    : outputTarget(TargetId(target));
    TargetOptions options;
    options.plainSpaces = plainSpaces;
    options.joinLines = joinLines;

    // A gradient, and colours that come back, so that runs merge at some steps and not others.
    Raster gradient(kSwatchSide, kSwatchSide);
    SlotColours slotColours{};
    slotColours[0] = rgb(255, 0, 0);
    slotColours[2] = rgb(0, 0, 255);
    paintStyle(0, gradient, slotColours);
    Raster returning(5, 3);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            returning.setPixel(x, y, x % 2 == y % 2 ? rgb(255, 0, 0) : rgb(0, 0, 255));
    for (const Raster* swatch : {&gradient, &returning}) {
        const std::int64_t longest = std::max<std::int64_t>(1, longestLineLength(text));
        std::size_t shortestTotal = std::numeric_limits<std::size_t>::max();
        std::size_t longestTotal = 0;
        std::size_t longestLine = 0;
        for (std::int64_t step = 1; step <= longest; ++step) {
            const QString out = q(written(text, 0, *swatch, chosen, options, step));
            shortestTotal = std::min(shortestTotal, std::size_t(out.size()));
            longestTotal = std::max(longestTotal, std::size_t(out.size()));
            for (const QString& line : out.split('\n'))
                longestLine = std::max(longestLine, std::size_t(line.size()));
        }
        const auto check = [&](const TargetOptions& budget) {
            const TargetFit fit = fitTarget(viewsOf(text), 0, *swatch, chosen, budget);
            const TargetFit expected = fitOfEveryStep(text, 0, *swatch, chosen, budget);
            const QString context =
                QStringLiteral("%1, budget %2 / line %3, swatch %4")
                    .arg(chosen.name.data())
                    .arg(budget.maxLength ? qint64(*budget.maxLength) : -1)
                    .arg(budget.maxLineLength ? qint64(*budget.maxLineLength) : -1)
                    .arg(swatch->width());
            QVERIFY2(fit.fits == expected.fits, qPrintable(context));
            QVERIFY2(fit.length == expected.length, qPrintable(context));
            if (fit.fits || budget.maxLineLength)
                QVERIFY2(fit.step == expected.step, qPrintable(context));
            if (!budget.maxLineLength)
                return;
            QVERIFY2(fit.linesFit == expected.linesFit, qPrintable(context));
            QVERIFY2(fit.line == expected.line, qPrintable(context));
            QVERIFY2(fit.lineLength == expected.lineLength, qPrintable(context));
        };
        for (std::size_t whole = shortestTotal - 1; whole <= longestTotal; ++whole) {
            TargetOptions budget = options;
            budget.maxLength = whole;
            check(budget);
        }
        for (std::size_t perLine = 0; perLine <= longestLine; ++perLine) {
            TargetOptions budget = options;
            budget.maxLineLength = perLine;
            check(budget);
            // And the whole a little short of what that step gives, or not.
            for (const std::size_t whole : {shortestTotal - 1, shortestTotal + 20, longestTotal}) {
                budget.maxLength = whole;
                check(budget);
            }
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Both budgets at once, on random text in every target, against every step written out.
void TestTargets::bothBudgetsAsEveryStepWritten()
{
    std::mt19937 random(47);
    for (int round = 0; round < 400; ++round) {
        const auto [style, lines, swatch] = randomCase(random);
        const OutputTarget* target = &outputTargets()[random() % outputTargets().size()];
        if (target->id == TargetId::Template)
            target = &outputTarget(TargetId::BbCode);
        TargetOptions options;
        options.plainSpaces = random() % 2;
        options.joinLines = random() % 4 != 0;
        const std::u16string everyColumn = written(lines, style, swatch, *target, options);
        std::size_t longestLine = 0;
        for (const QString& line : q(everyColumn).split('\n'))
            longestLine = std::max(longestLine, std::size_t(line.size()));
        options.maxLineLength = random() % (longestLine + 2);
        options.maxLength = random() % (everyColumn.size() + 2);
        const TargetFit fit = fitTarget(viewsOf(lines), style, swatch, *target, options);
        const TargetFit expected = fitOfEveryStep(lines, style, swatch, *target, options);
        const QString context = describe(lines, style, swatch) + " " + target->name.data() +
                                QStringLiteral(", budget %1 / line %2")
                                    .arg(qint64(*options.maxLength))
                                    .arg(qint64(*options.maxLineLength));
        QVERIFY2(fit.fits == expected.fits && fit.linesFit == expected.linesFit &&
                     fit.step == expected.step && fit.length == expected.length &&
                     fit.line == expected.line && fit.lineLength == expected.lineLength,
                 qPrintable(context));
    }
}

// Decoded text left uncoloured in Terraria: a '[' that would open a tag there is written in a tag
// of its own, in the colour of the next coloured character of its line, else of the one before
// it, else white, so that what follows it stays text. Colours as letters: r red, g green,
// w white, '.' none.
void TestTargets::bracketOpenersTakeANearColour_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("shown"); // as Terraria's tags give them back
    QTest::newRow("the next colour") << "[i:1]x"
                                     << ".....g"
                                     << "g....g";
    QTest::newRow("else the one before") << "x[i:1]"
                                         << "r....."
                                         << "rr....";
    QTest::newRow("else white") << "[i:1]"
                                << "....."
                                << "w....";
    QTest::newRow("openers before a colour") << "x[a:[b/c:y"
                                             << "r........g"
                                             << "rg..g....g";
    QTest::newRow("openers after the last colour") << "x[a:[b:[c:"
                                                   << "r........."
                                                   << "rr..r..r..";
    QTest::newRow("brackets that open no tag") << "[ab [abcdefghijk:x [:y"
                                               << "..................r..."
                                               << "..................r...";
}

void TestTargets::bracketOpenersTakeANearColour()
{
    QFETCH(QString, line);
    QFETCH(QString, colours);
    QFETCH(QString, shown);
    const std::map<QChar, Colour> colourOf{{'r', rgb(255, 0, 0)}, {'g', rgb(0, 255, 0)}};
    std::vector<std::optional<Colour>> unitColours;
    for (const QChar c : colours)
        unitColours.push_back(c == '.' ? std::nullopt : std::optional(colourOf.at(c)));
    const std::u16string text = line.toStdU16String();
    std::u16string out;
    writeColouredLines({text}, {unitColours}, outputTarget(TargetId::Terraria), {},
                       [&out](std::u16string_view piece) { out += piece; });

    // Each character's colour as Terraria's colour tags show it: a tag's text up to its ']'.
    static const QRegularExpression tag(QStringLiteral("\\[c/([0-9A-F]{6}):([^\\]]*)\\]"));
    const QString written = q(out).remove(QStringLiteral("\r\n"));
    QString read;
    QString readText;
    qsizetype from = 0;
    for (auto it = tag.globalMatch(written); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString between = written.mid(from, match.capturedStart() - from);
        read += QString(between.size(), '.');
        readText += between;
        const QString hex = match.captured(1);
        const QChar letter = hex == "FF0000"   ? 'r'
                             : hex == "00FF00" ? 'g'
                             : hex == "FFFFFF" ? 'w'
                                               : '?';
        read += QString(match.captured(2).size(), letter);
        readText += match.captured(2);
        from = match.capturedEnd();
    }
    read += QString(written.size() - from, '.');
    readText += written.mid(from);
    QCOMPARE(readText, line);
    QCOMPARE(read, shown);
}

// Each row's example is what the target writes for "ab" from red to blue, line breaks left out.
void TestTargets::examplesAreOutputs()
{
    Raster swatch(kSwatchSide, kSwatchSide);
    SlotColours slotColours{};
    slotColours[0] = rgb(255, 0, 0);
    slotColours[2] = rgb(0, 0, 255);
    paintStyle(0, swatch, slotColours);
    for (const OutputTarget& target : outputTargets()) {
        if (target.id == TargetId::Template || target.id == TargetId::PreviewBodyInPage)
            continue;
        QString out = q(written({u"ab"}, 0, swatch, target));
        out.remove('\r').remove('\n').replace(QChar(0x1b), QStringLiteral("ESC"));
        QCOMPARE(out, QString::fromUtf8(target.example.data(), qsizetype(target.example.size())));
    }
}

void TestTargets::motdShowsWhatJsonSays_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("plainSpaces");
    QTest::addColumn<uint>("formatting");
    QTest::newRow("spaces the value starts with") << QStringList{"  Hi"} << true << 0u;
    QTest::newRow("a later line starting with spaces, underlined")
        << QStringList{"ab", "  cd"} << true << uint(kUnderline);
    QTest::newRow("lines of white space alone, first and between, bold")
        << QStringList{" \t", "ab", "   ", "", "cd"} << true << uint(kBold);
    QTest::newRow("spaces coloured without plain spaces")
        << QStringList{" a", "  ", "b"} << false << uint(kUnderline | kStrike);
}

// A motd line is one text in which colour and formatting carry over the "\n" joins, and whose
// value the server reads as Java's Properties does: every character shows in the colour json
// gives it, with the formatting where it has one and none where json has no colour.
void TestTargets::motdShowsWhatJsonSays()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, plainSpaces);
    QFETCH(uint, formatting);
    Raster gradient(8, 1);
    for (int x = 0; x < 8; ++x)
        gradient.setPixel(x, 0, rgb(32 * x, 0, 255 - 32 * x));
    std::vector<std::u16string> text;
    for (const QString& line : lines)
        text.push_back(line.toStdU16String());
    TargetOptions options;
    options.plainSpaces = plainSpaces;

    QStringList expected;
    const OutputTarget& json = outputTarget(TargetId::Json);
    for (const auto& runs : jsonRuns(written(text, 0, gradient, json, options))) {
        if (!expected.isEmpty())
            expected << QStringLiteral("|");
        for (const JsonRun& run : runs) {
            for (const QChar c : run.text)
                expected << QStringLiteral("%1(%2 %3)")
                                .arg(c)
                                .arg(run.colour)
                                .arg(run.colour.isEmpty() ? 0u : formatting);
        }
    }
    options.formatting = formatting;
    const OutputTarget& target = outputTarget(TargetId::MinecraftMotd);
    const QString motd = q(written(text, 0, gradient, target, options));
    const std::optional<QString> value = readProperty(motd);
    QVERIFY2(value, qPrintable(motd));
    QCOMPARE(motdShown(*value), expected);

    // The budgets measure what is written.
    const auto length = std::size_t(motd.size());
    options.maxLength = length;
    const TargetFit whole = fitTarget(viewsOf(text), 0, gradient, target, options);
    QCOMPARE(whole.step, std::int64_t(1));
    QCOMPARE(whole.length, length);
    options.maxLength.reset();
    options.maxLineLength = length - 2;
    QCOMPARE(fitTarget(viewsOf(text), 0, gradient, target, options).lineLength, length - 2);
}

// Every reader shows each code point in the colour the conversion gave it, as the json target
// holds it, on random texts in random swatches at random steps, with formatting or without,
// with plain spaces or without.
void TestTargets::swatchColoursShown()
{
    std::mt19937 random(77);
    for (int round = 0; round < 300; ++round) {
        auto [style, lines, swatch] = randomCase(random);
        // In the per-line style a line is one colour; on a swatch whose rows are not (the small
        // random ones), the targets that join lines take it from the column of its last code
        // point, as the conversion pass always has, the others from its first.
        if (style == kPerLineStyle && swatch.width() != kSwatchSide)
            continue;
        if (lines.empty())
            lines.emplace_back();
        for (std::u16string& line : lines) {
            if (isBlankLine(line))
                line += u"a"; // a blank line is its line end alone in some targets
        }
        const std::int64_t step = 1 + std::int64_t(random() % 3);
        // With plain spaces, the colour white space is shown in is nobody's business.
        TargetOptions plain;
        plain.plainSpaces = random() % 3 == 0;
        QList<QStringList> meant;
        for (const auto& runs : jsonRuns(written(lines, style, swatch, outputTarget(TargetId::Json),
                                                 plain, step))) {
            meant << QStringList();
            for (const JsonRun& run : runs) {
                for (const QString& point : codePoints(run.text))
                    meant.back() << (plain.plainSpaces && isWhiteSpace(point[0].unicode())
                                         ? QStringLiteral("?")
                                         : run.colour.toUpper());
            }
        }
        const unsigned formatting = random() % (kAllFormatting + 1);
        const bool joinLines = random() % 4 != 0;
        for (const TargetId id : kReadTargets) {
            const OutputTarget& target = outputTarget(id);
            TargetOptions options = plain;
            options.formatting = formatting & ~unwritableFormatting(target, formatting);
            options.joinLines = joinLines;
            checkColoursShown(id, q(written(lines, style, swatch, target, options, step)), lines,
                              meant,
                              describe(lines, style, swatch) +
                                  QStringLiteral(", step %1, formatting %2, join %3, plain %4 ")
                                      .arg(step)
                                      .arg(options.formatting)
                                      .arg(joinLines)
                                      .arg(plain.plainSpaces) +
                                  target.name.data());
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Lines whose every code point has its colour given, some uncoloured, with codes of the
// targets in their text: every reader shows the colours given, and the codes as text.
void TestTargets::colouredLinesShown()
{
    std::mt19937 random(8);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::u16string> lines(1 + random() % 3);
        std::vector<std::vector<std::optional<Colour>>> colours(lines.size());
        QList<QStringList> meant;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            meant << QStringList();
            std::optional<Colour> colour;
            for (std::size_t p = 1 + random() % 8; p > 0; --p) {
                const QString piece = kCodePieces[qsizetype(random() % kCodePieces.size())];
                switch (random() % 4) {
                case 0:
                    colour.reset();
                    break;
                case 1:
                    break; // as the piece before
                default:
                    colour = Colour(random() & 0xFFFFFF);
                }
                lines[i] += piece.toStdU16String();
                colours[i].insert(colours[i].end(), std::size_t(piece.size()), colour);
                for (qsizetype k = 0; k < codePoints(piece).size(); ++k)
                    meant.back() << colourName(colour);
            }
            if (isBlankLine(lines[i])) {
                lines[i] += u"a";
                colours[i].push_back(std::nullopt);
                meant.back() << QString();
            }
        }
        const unsigned formatting = random() % (kAllFormatting + 1);
        for (const TargetId id : kReadTargets) {
            const OutputTarget& target = outputTarget(id);
            TargetOptions options;
            options.formatting = formatting & ~unwritableFormatting(target, formatting);
            std::u16string out;
            writeColouredLines(viewsOf(lines), colours, target, options,
                               [&out](std::u16string_view piece) { out += piece; });
            QStringList text;
            for (const auto& line : lines)
                text << q(line);
            checkColoursShown(id, q(out), lines, meant,
                              text.join(" / ") + " " + target.name.data());
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// A letter for each colour of the rows below: none, red, blue, white, black, and the named
// red of the 16-colour targets.
const QList<std::pair<QChar, QString>> kColourLetters{{'.', ""},       {'R', "FF0000"},
                                                      {'B', "0000FF"}, {'W', "FFFFFF"},
                                                      {'K', "000000"}, {'r', "FF5555"}};

void TestTargets::coloursAroundCodes_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colours"); // a letter a code point: what the text is given
    QTest::addColumn<QString>("shown");   // what a reader of the target shows

    // A code in uncoloured text after a run: the run's colour goes on up to the code character,
    // and the target's reset after it ends both the colour and the code.
    const QString section(QChar(0xA7));
    const std::pair<TargetId, QString> resets[] = {
        {TargetId::MinecraftHex, "&"},
        {TargetId::MinecraftSection, section},
        {TargetId::MinecraftAmpersand, "&"},
        {TargetId::MiniMessage, section},
        {TargetId::MinecraftMotd, section},
        {TargetId::MinecraftLegacy, "&"},
        {TargetId::MinecraftLegacySection, section},
        {TargetId::Cmi, "&"},
    };
    for (const auto& [id, codeChar] : resets) {
        const bool named = outputTarget(id).namedColours;
        QTest::addRow("%s: reset after a code character", outputTarget(id).name.data())
            << int(id) << "ab" + codeChar + "cd"
            << "RR..." << (named ? "rrr.." : "RRR..");
    }
    QTest::newRow("cmi: reset inside a brace code")
        << int(TargetId::Cmi) << "x{#123456}"
        << "R........." << "RR........";

    // An uncoloured '[' that would open a Terraria tag goes in a tag of its own: in the colour
    // of the next coloured letter of its line, else of the one before, else white.
    QTest::newRow("terraria: opener before colour")
        << int(TargetId::Terraria) << "[i:29]ab" << "......RR" << "R.....RR";
    QTest::newRow("terraria: opener between colours")
        << int(TargetId::Terraria) << "B[c/FF0000:x]R" << "B............R"
        << "BR...........R";
    QTest::newRow("terraria: opener after colour")
        << int(TargetId::Terraria) << "ab[i:1]" << "BB....." << "BBB....";
    QTest::newRow("terraria: opener on an uncoloured line")
        << int(TargetId::Terraria) << "[i:1]" << "....." << "W....";
}

void TestTargets::coloursAroundCodes()
{
    QFETCH(int, target);
    QFETCH(QString, text);
    QFETCH(QString, colours);
    QFETCH(QString, shown);
    const auto colourOf = [](QChar letter) {
        for (const auto& [l, colour] : kColourLetters) {
            if (l == letter)
                return colour;
        }
        qFatal("no such colour letter");
    };
    const QStringList points = codePoints(text);
    QCOMPARE(colours.size(), points.size());
    std::vector<std::optional<Colour>> unitColours;
    for (qsizetype k = 0; k < points.size(); ++k) {
        unitColours.insert(unitColours.end(), std::size_t(points[k].size()),
                           colourFromHex(colourOf(colours[k])));
    }
    std::u16string out;
    writeColouredLines({text.toStdU16String()}, {unitColours}, outputTarget(TargetId(target)),
                       {}, [&out](std::u16string_view piece) { out += piece; });
    const ReadBack read = readBack(TargetId(target), q(out));
    QString readText = read.text;
    if (readText.endsWith('\n'))
        readText.chop(1);
    QCOMPARE(readText, text);
    QString letters;
    for (qsizetype k = 0; k < points.size(); ++k) {
        const auto letter =
            std::find_if(kColourLetters.begin(), kColourLetters.end(),
                         [&](const auto& known) { return known.second == read.colours.value(k); });
        letters += letter != kColourLetters.end() ? letter->first : QChar('?');
    }
    if (letters != shown)
        qWarning().noquote() << "output" << q(out) << "shown" << read.colours;
    QCOMPARE(letters, shown);
}

QTEST_APPLESS_MAIN(TestTargets)
#include "test_targets.moc"
