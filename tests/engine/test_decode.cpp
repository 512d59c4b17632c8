#include "markup/colour_text.h"
#include "markup/decode.h"
#include "markup/lines.h"
#include "markup/named_colours.h"
#include "markup/preview_page.h"
#include "markup/ramp_fit.h"
#include "markup/sampling.h"
#include "markup/target_writer.h"
#include "swatch/catalogue.h"
#include "swatch/ramp.h"
#include "swatch/renderers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <random>

using namespace rainquill;

namespace {

QString q(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string u(const QString& s)
{
    return s.toStdU16String();
}

std::u16string written(const std::vector<std::u16string>& lines, int style, const Raster& swatch,
                       const OutputTarget& target, const TargetOptions& options = {},
                       std::int64_t step = 1)
{
    std::u16string text;
    writeTarget(std::vector<std::u16string_view>(lines.begin(), lines.end()), style, swatch,
                target, options, step, [&text](std::u16string_view piece) { text += piece; });
    return text;
}

// What the converter writes for the target: the preview page is the preview body in its page.
std::u16string output(const std::vector<std::u16string>& lines, int style, const Raster& swatch,
                      const OutputTarget& target, const TargetOptions& options = {},
                      std::int64_t step = 1)
{
    const std::u16string body = written(lines, style, swatch, target, options, step);
    if (target.id != TargetId::PreviewBodyInPage)
        return body;
    return u(QString::fromStdString(previewPage(q(body).toStdString(), rgb(255, 255, 255))));
}

std::u16string writtenColoured(const std::vector<std::u16string>& lines,
                               const std::vector<std::vector<std::optional<Colour>>>& colours,
                               const OutputTarget& target, const TargetOptions& options = {})
{
    std::u16string text;
    writeColouredLines(std::vector<std::u16string_view>(lines.begin(), lines.end()), colours,
                       target, options, [&text](std::u16string_view piece) { text += piece; });
    return text;
}

// A line as text and the colour of each of its code units ("" for none): what the json target
// holds, read with Qt's JSON reader, or what the decoder found.
struct ColouredLine
{
    QString text;
    QStringList colours;
    bool operator==(const ColouredLine& other) const
    {
        return text == other.text && colours == other.colours;
    }
};
using ColouredText = QList<ColouredLine>;

ColouredText fromJson(const std::u16string& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(q(json).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("not JSON: %s", qPrintable(error.errorString()));
    ColouredText lines;
    for (const QJsonValue& line : document.object().value(QStringLiteral("lines")).toArray()) {
        ColouredLine coloured;
        for (const QJsonValue& run : line.toArray()) {
            const QJsonObject object = run.toObject();
            const QString text = object.value(QStringLiteral("text")).toString();
            coloured.text += text;
            for (qsizetype k = 0; k < text.size(); ++k)
                coloured.colours << object.value(QStringLiteral("color")).toString().mid(1);
        }
        lines << coloured;
    }
    return lines;
}

ColouredText fromDecoded(const DecodedText& decoded)
{
    ColouredText lines;
    for (const DecodedLine& line : decoded.lines) {
        ColouredLine coloured;
        for (const DecodedRun& run : line) {
            coloured.text += q(run.text);
            for (std::size_t k = 0; k < run.text.size(); ++k)
                coloured.colours << (run.colour ? QString::fromStdString(ColourText(*run.colour))
                                                : QString());
        }
        lines << coloured;
    }
    return lines;
}

// What a reader of the target can see of the json's colours: a blank line is its line end alone
// (ansi writes its control characters, uncoloured); in terraria a ']' stands between tags,
// uncoloured, and a backslash takes the colour of what follows it; the 16-colour targets show the
// named colour the writer chose for each; with plain spaces the colour of white space is nobody's
// business.
ColouredText asTargetShows(ColouredText lines, TargetId target, bool plainSpaces)
{
    const bool named = outputTarget(target).namedColours;
    for (ColouredLine& line : lines) {
        if (isBlankLine(u(line.text))) {
            line = {};
            continue;
        }
        for (QString& colour : line.colours) {
            if (named && !colour.isEmpty()) {
                const uint value = colour.toUInt(nullptr, 16);
                const Colour nearest =
                    nearestNamedColour(rgb(int(value >> 16), int(value >> 8 & 0xFF),
                                           int(value & 0xFF)))
                        .colour;
                colour = QString::fromStdString(ColourText(nearest));
            }
        }
        if (target == TargetId::Terraria) {
            // With plain spaces a backslash looks past white space for its colour.
            QString next;
            for (qsizetype k = line.text.size(); k-- > 0;) {
                if (line.text[k] == ']')
                    line.colours[k].clear();
                else if (line.text[k] == '\\')
                    line.colours[k] = next;
                if (!plainSpaces || !line.text[k].isSpace())
                    next = line.colours[k];
            }
        }
        if (target == TargetId::Html || target == TargetId::Span) {
            // Written as it stands, white space shows as a browser shows it: a run of it is one
            // space, in the colour of its first, and there is none at a line's ends.
            ColouredLine shown;
            for (qsizetype k = 0; k < line.text.size(); ++k) {
                const bool space = line.text[k] == ' ' || line.text[k] == '\t';
                if (space && (shown.text.isEmpty() || shown.text.back() == ' '))
                    continue;
                shown.text += space ? QChar(' ') : line.text[k];
                shown.colours << line.colours[k];
            }
            if (shown.text.endsWith(' ')) {
                shown.text.chop(1);
                shown.colours.removeLast();
            }
            line = shown;
        }
        if (plainSpaces) {
            for (qsizetype k = 0; k < line.text.size(); ++k) {
                if (line.text[k].isSpace())
                    line.colours[k] = QStringLiteral("space");
            }
        }
    }
    return lines;
}

ColouredText decodedAsShown(const DecodedText& decoded, bool plainSpaces)
{
    ColouredText lines = fromDecoded(decoded);
    for (ColouredLine& line : lines) {
        if (isBlankLine(u(line.text)))
            line = {};
        for (qsizetype k = 0; plainSpaces && k < line.text.size(); ++k) {
            if (line.text[k].isSpace())
                line.colours[k] = QStringLiteral("space");
        }
    }
    return lines;
}

QString describe(const ColouredText& lines)
{
    QStringList text;
    for (const ColouredLine& line : lines) {
        QString described;
        for (qsizetype k = 0; k < line.text.size(); ++k)
            described += QString(line.text[k]) + "(" + line.colours[k] + ")";
        text << described;
    }
    return text.join(QStringLiteral(" / "));
}

// The runs of a decoded text, "[RRGGBB biu s]text" with "-" for no colour, lines joined by '|'.
QString runsOf(const DecodedText& decoded)
{
    QStringList lines;
    for (const DecodedLine& line : decoded.lines) {
        QString text;
        for (const DecodedRun& run : line) {
            QString flags;
            const char letters[] = {'b', 'i', 'u', 's'};
            for (int bit = 0; bit < 4; ++bit) {
                if (run.formatting & (1u << bit))
                    flags += QLatin1Char(letters[bit]);
            }
            text += "[" +
                    (run.colour ? QString::fromStdString(ColourText(*run.colour)) : QString("-")) +
                    (flags.isEmpty() ? QString() : " " + flags) + "]" + q(run.text);
        }
        lines << text;
    }
    return lines.join('|');
}

// Targets a text can be written in from its colours; the template's patterns are the user's own.
std::vector<const OutputTarget*> writableTargets()
{
    std::vector<const OutputTarget*> targets;
    for (const OutputTarget& target : outputTargets()) {
        if (target.id != TargetId::Template)
            targets.push_back(&target);
    }
    return targets;
}

// Of those, the targets a reader reads back: every one.
std::vector<const OutputTarget*> readableTargets()
{
    std::vector<const OutputTarget*> targets = writableTargets();
    for (const OutputTarget* target : targets) {
        if (!canDecode(target->name))
            qFatal("no reader for %s", target->name.data());
    }
    return targets;
}

// The format a target's output is found to be by itself: its own, but where another target's
// writer gives the same text. Godot's output is bbcode-hash's but for the "[lb]" of a '[' of
// the text.
std::string foundFormat(const OutputTarget& target, std::u16string_view output)
{
    if (target.id == TargetId::Godot && output.find(u"[lb]") == output.npos)
        return "bbcode-hash";
    return std::string(target.name);
}

// Whole clusters, among them the characters the targets escape or treat apart. Left out: what a
// target writes as it stands and its reader takes as markup (a tag in html or bbcode, a code pair
// such as "&l" in the minecraft formats, a control character in ansi).
const QStringList kPieces{
    QStringLiteral("a"),     QStringLiteral("Z"),  QStringLiteral(" "),
    QStringLiteral("\t"),    QString(QChar(0x3000)), QStringLiteral("<"),
    QStringLiteral("\\"),    QStringLiteral("]"),  QStringLiteral("["),
    QStringLiteral("& "),    QStringLiteral("\""), QStringLiteral("\u00A7 "),
    QStringLiteral("#"),     QStringLiteral("e\u0301"), QStringLiteral("\u4E2D\u6587"),
    QStringLiteral("😀"),   QStringLiteral("👍🏽"), QStringLiteral("🇨🇳"),
    QStringLiteral("👨\u200D👩\u200D👧"), QStringLiteral("'"), QStringLiteral(">"),
};

std::vector<std::u16string> randomLines(std::mt19937& random)
{
    std::vector<std::u16string> lines(1 + random() % 5);
    for (auto& line : lines) {
        if (random() % 6 == 0) {
            line = random() % 2 ? u"" : u" \t";
            continue;
        }
        for (std::size_t p = 1 + random() % 12; p > 0; --p)
            line += u(kPieces[static_cast<qsizetype>(random() % kPieces.size())]);
    }
    return lines;
}

Raster randomSwatch(std::mt19937& random, int style)
{
    Raster swatch(kSwatchSide, kSwatchSide);
    SlotColours slotColours{};
    for (Colour& slot : slotColours)
        slot = static_cast<Colour>(random() & 0xFFFFFF);
    paintStyle(style, swatch, slotColours);
    return swatch;
}

struct TextCase
{
    int style;
    std::vector<std::u16string> lines;
    Raster swatch;
    TargetOptions options;
    std::int64_t step;
};

TextCase randomCase(std::mt19937& random)
{
    const int style = static_cast<int>(random() % kStyleCount);
    TextCase c{style, randomLines(random), randomSwatch(random, style), {},
                std::int64_t(1 + random() % 3)};
    c.options.plainSpaces = random() % 3 == 0;
    c.options.joinLines = random() % 4 != 0;
    return c;
}

QString describe(const TextCase& c)
{
    QStringList text;
    for (const auto& line : c.lines)
        text << q(line);
    return QStringLiteral("input %1, style %2, step %3, plain spaces %4, join %5")
        .arg(text.join(QStringLiteral(" / ")))
        .arg(c.style)
        .arg(c.step)
        .arg(c.options.plainSpaces)
        .arg(c.options.joinLines);
}

bool hasTagStart(const std::vector<std::u16string>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) {
        return QRegularExpression(QStringLiteral("<[A-Za-z/!]")).match(q(line)).hasMatch();
    });
}

// The outputs of a few texts in every target, for the mutation and truncation tests.
std::vector<std::u16string> sampleOutputs()
{
    std::mt19937 random(11);
    std::vector<std::u16string> outputs;
    for (int round = 0; round < 6; ++round) {
        TextCase c = randomCase(random);
        for (const OutputTarget* target : readableTargets()) {
            TargetOptions options = c.options;
            options.formatting = target->formattingPlace == FormattingPlace::Nowhere ? 0 : round;
            outputs.push_back(output(c.lines, c.style, c.swatch, *target, options, c.step));
        }
    }
    return outputs;
}

// What every decoding keeps to, whatever its input.
void checkSound(const DecodedText& decoded, std::u16string_view input)
{
    QVERIFY(!decoded.format.empty());
    std::size_t units = 0;
    for (const DecodedLine& line : decoded.lines) {
        for (const DecodedRun& run : line) {
            QVERIFY(!run.text.empty());
            QVERIFY(run.colour.value_or(0) <= 0xFFFFFF);
            QVERIFY(run.formatting <= kAllFormatting);
            units += run.text.size();
        }
    }
    QVERIFY(units <= input.size());
    if (decoded.status == DecodeStatus::Stopped) {
        QVERIFY(decoded.stoppedAt <= input.size());
        QVERIFY(decoded.stoppedLine >= 1 && decoded.stoppedColumn >= 1);
        QVERIFY(!decoded.problem.empty());
    }
    if (decoded.colourCodes == 0)
        QCOMPARE(int(decoded.status), int(DecodeStatus::NoColourCodes));
    else if (decoded.status == DecodeStatus::NoColourCodes)
        QCOMPARE(decoded.problem, std::string(kTooLittleColoured));
}

} // namespace

class TestDecode : public QObject
{
    Q_OBJECT

private slots:
    void everyTargetReadsBack_data();
    void everyTargetReadsBack();
    void randomTextsReadBack();
    void formattingReadsBack();
    void retargetGivesDirectConversion();
    void codesOfTheTextStayTextWhenRetargeted();
    void colouredLinesKeepColours();
    void foreignForms_data();
    void foreignForms();
    void generatorTexts_data();
    void generatorTexts();
    void plainTextStaysPlain_data();
    void plainTextStaysPlain();
    void shortGradientTextIsFound_data();
    void shortGradientTextIsFound();
    void malformed_data();
    void malformed();
    void truncatedReadsAPrefix();
    void mutatedInputsStaySound();
    void hostileInputs_data();
    void hostileInputs();
    void rampRule();
    void fitRecoversKnownRamps_data();
    void fitRecoversKnownRamps();
    void fitPaintsAsTheEngineDoes();
    void fitSaysWhenNothingFits();
    void fitIsForTheMixingUsed();
};

void TestDecode::everyTargetReadsBack_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    // A text that holds whole codes of other formats is theirs as much as the target's where a
    // run's text holds them whole (a colour a line): its format is not looked for.
    QTest::addColumn<bool>("othersCodes");
    const QStringList texts{
        QStringLiteral("Hello, gradient world"),
        QStringLiteral("中文字符，日本語のテキスト"),
        QStringLiteral("👨\u200D👩\u200D👧 family, 🇨🇳 flag, 👍🏽 thumb"),
        QStringLiteral("e\u0301 a\u0308\u0323 o\u0302\u0301 marks"),
        QStringLiteral("a < b & c > d \"q\" 'x' \\ ] [ \u00A7 # 100%"),
        QStringLiteral("first\n\n \t\n\u3000\u00A0 \nlast line"),
        // The targets' own codes and escapes as text.
        QStringLiteral("&l &#ABCDEF \u00A7r \u00A7x&a {#123456} [lb] [rb] \\u00A7c \\n x"),
        QStringLiteral("<noparse> </noparse> <color=#FF0000> <#ff0000> &amp; [color=#FF0000]"),
    };
    const qsizetype firstWithCodes = texts.size() - 2;
    // html and bbcode write the text as it stands: a tag or a reference there is markup.
    const auto asMarkup = [](const OutputTarget* target, const QString& text) {
        return (target->id == TargetId::Html || target->id == TargetId::BbCode ||
                target->id == TargetId::BbCodeHash) &&
               text.contains(QStringLiteral("[color="));
    };
    for (const OutputTarget* target : readableTargets()) {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (asMarkup(target, texts[i]))
                continue;
            const QString name = QString::fromLatin1(target->name.data(),
                                                     static_cast<qsizetype>(target->name.size()));
            QTest::addRow("%s %lld", target->name.data(), static_cast<long long>(i))
                << name << texts[i] << (i >= firstWithCodes);
        }
    }
}

// Each target's output, read back in its own format and found by itself, gives the text and the
// colours of the json of the same conversion, for a gradient along, a colour a line and a 2-D
// style.
void TestDecode::everyTargetReadsBack()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(bool, othersCodes);
    const OutputTarget& writtenAs = *findOutputTarget(target.toStdString());
    const std::vector<std::u16string> lines = splitLines(u(text));
    for (const int style : {0, kPerLineStyle, 5}) {
        Raster swatch(kSwatchSide, kSwatchSide);
        paintStyle(style, swatch, {rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 200, 0), rgb(9, 9, 9)});
        const ColouredText expected =
            asTargetShows(fromJson(written(lines, style, swatch, outputTarget(TargetId::Json))),
                          writtenAs.id, false);
        const std::u16string written = output(lines, style, swatch, writtenAs);
        const DecodedText forced = decodeText(written, writtenAs.name);
        QCOMPARE(int(forced.status), int(DecodeStatus::Complete));
        QCOMPARE(describe(decodedAsShown(forced, false)), describe(expected));
        if (othersCodes)
            continue;
        const DecodedText found = decodeText(written);
        QCOMPARE(QString::fromStdString(found.format),
                 QString::fromStdString(foundFormat(writtenAs, written)));
        QCOMPARE(describe(decodedAsShown(found, false)), describe(expected));
    }
}

// Random texts in random styles, steps, joins and plain spaces read back in every target.
void TestDecode::randomTextsReadBack()
{
    std::mt19937 random(314);
    for (int round = 0; round < 400; ++round) {
        const TextCase c = randomCase(random);
        const ColouredText json = fromJson(
            written(c.lines, c.style, c.swatch, outputTarget(TargetId::Json), c.options, c.step));
        for (const OutputTarget* target : readableTargets()) {
            // The html target writes the text as it stands: "<a" would start a tag there.
            if (target->id == TargetId::Html && hasTagStart(c.lines))
                continue;
            const std::u16string text =
                output(c.lines, c.style, c.swatch, *target, c.options, c.step);
            const DecodedText decoded = decodeText(text);
            const ColouredText expected =
                asTargetShows(json, target->id, c.options.plainSpaces);
            const ColouredText actual = decodedAsShown(decoded, c.options.plainSpaces);
            // A text of white space alone may have no colour to find.
            if (decoded.status == DecodeStatus::NoColourCodes)
                continue;
            if (actual != expected || decoded.format != foundFormat(*target, text)) {
                qWarning().noquote() << describe(c) << target->name.data() << "read as"
                                     << decoded.format.c_str() << q(text);
                QCOMPARE(describe(actual), describe(expected));
                QCOMPARE(decoded.format, foundFormat(*target, text));
            }
        }
    }
}

// Formatting written for a whole text reads back on every character of it that shows any.
void TestDecode::formattingReadsBack()
{
    std::mt19937 random(8);
    for (int round = 0; round < 200; ++round) {
        TextCase c = randomCase(random);
        for (const OutputTarget* target : readableTargets()) {
            if (target->formattingPlace == FormattingPlace::Nowhere)
                continue;
            TargetOptions options = c.options;
            options.formatting = 1 + unsigned(random() % kAllFormatting);
            const DecodedText decoded = decodeText(
                written(c.lines, c.style, c.swatch, *target, options, c.step), target->name);
            if (decoded.status == DecodeStatus::NoColourCodes)
                continue;
            for (const DecodedLine& line : decoded.lines) {
                for (const DecodedRun& run : line) {
                    // White space shows no formatting: written before a line's codes (plain
                    // spaces, blank lines in ansi) it has none.
                    if (!q(run.text).trimmed().isEmpty()) {
                        if (run.formatting != options.formatting) {
                            qWarning().noquote() << describe(c) << target->name.data();
                            QCOMPARE(run.formatting, options.formatting);
                        }
                    }
                }
            }
            QCOMPARE(decoded.formattingShared(), options.formatting);
        }
    }
}

// Decoding any target's output and writing the colours in another target gives that target's own
// conversion, byte for byte, with any formatting and joins (a colour a line aside, which joins
// lines by another rule).
void TestDecode::retargetGivesDirectConversion()
{
    std::mt19937 random(2718);
    for (int round = 0; round < 300; ++round) {
        TextCase c = randomCase(random);
        if (c.style == kPerLineStyle)
            continue;
        c.options.plainSpaces = false;
        c.step = 1;
        const bool blankSpace = std::any_of(c.lines.begin(), c.lines.end(), [](const auto& line) {
            return !line.empty() && isBlankLine(line);
        });
        for (const TargetId from : {TargetId::BbCode, TargetId::MinecraftSection, TargetId::Json}) {
            const DecodedText decoded =
                decodeText(written(c.lines, c.style, c.swatch, outputTarget(from), c.options));
            if (decoded.status == DecodeStatus::NoColourCodes)
                continue;
            for (const OutputTarget* to : writableTargets()) {
                if (to->id == TargetId::Ansi && blankSpace)
                    continue; // ansi keeps what blank lines hold, others drop it
                TargetOptions options = c.options;
                if (to->formattingPlace != FormattingPlace::Nowhere)
                    options.formatting = unsigned(random() % (kAllFormatting + 1));
                const std::u16string direct = written(c.lines, c.style, c.swatch, *to, options);
                const std::u16string again =
                    writtenColoured(decoded.plainLines(), decoded.colours(), *to, options);
                if (again != direct) {
                    qWarning().noquote() << describe(c) << "from" << outputTarget(from).name.data();
                    QCOMPARE(q(again), q(direct));
                }
            }
        }
    }
}

// Text that holds a target's own codes ("&l", "§r", "{#123456}"), decoded from json and
// written again in any target, is that target's own conversion: the codes stay text the same way
// (the run's colour code again after the code character), and the 16-colour targets take the
// same named colours.
void TestDecode::codesOfTheTextStayTextWhenRetargeted()
{
    const std::vector<std::u16string> lines{u"Buy &lnow &#ABCDEF \u00A7r", u"",
                                            u"{#123456} \u00A7x&a <b>[i]"};
    for (const int style : {0, kPerLineStyle, 5}) {
        Raster swatch(kSwatchSide, kSwatchSide);
        paintStyle(style, swatch, {rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 200, 0), rgb(9, 9, 9)});
        const DecodedText decoded =
            decodeText(written(lines, style, swatch, outputTarget(TargetId::Json)), "json");
        QCOMPARE(int(decoded.status), int(DecodeStatus::Complete));
        for (const OutputTarget* to : writableTargets()) {
            TargetOptions options;
            // A colour a line joins lines by a rule of its own.
            options.joinLines = style != kPerLineStyle;
            const std::u16string direct = written(lines, style, swatch, *to, options);
            const std::u16string again =
                writtenColoured(decoded.plainLines(), decoded.colours(), *to, options);
            if (again != direct) {
                qWarning().noquote() << "style" << style << to->name.data();
                QCOMPARE(q(again), q(direct));
            }
        }
    }
}

// Colours given code unit by code unit, uncoloured stretches anywhere among them, come back from
// the json target as they were given, and as a forum shows BB Code.
void TestDecode::colouredLinesKeepColours()
{
    std::mt19937 random(5);
    const Colour palette[] = {rgb(255, 0, 0), rgb(0, 0, 255), rgb(1, 2, 3)};
    for (int round = 0; round < 500; ++round) {
        std::vector<std::u16string> lines = randomLines(random);
        std::vector<std::vector<std::optional<Colour>>> colours;
        ColouredText expected;
        for (const std::u16string& line : lines) {
            colours.emplace_back();
            ColouredLine shown;
            for (std::size_t k = 0; k < line.size(); ++k) {
                std::optional<Colour> colour;
                if (random() % 4 != 0)
                    colour = palette[random() % 3];
                // Runs longer than one unit; a surrogate pair is one character.
                if (k > 0 && (random() % 2 || QChar::isLowSurrogate(line[k])))
                    colour = colours.back().back();
                colours.back().push_back(colour);
                if (!isBlankLine(line)) {
                    shown.text += QChar(line[k]);
                    shown.colours << (colour ? QString::fromStdString(ColourText(*colour)) : "");
                }
            }
            expected << shown;
        }
        const std::u16string json =
            writtenColoured(lines, colours, outputTarget(TargetId::Json));
        QCOMPARE(describe(fromJson(json)), describe(expected));

        // The innermost open [color] tag colours a character, a line break included.
        const std::u16string bbCode =
            writtenColoured(lines, colours, outputTarget(TargetId::BbCode));
        ColouredText shown{ColouredLine{}};
        QStringList open;
        const QString text = q(bbCode);
        for (qsizetype k = 0; k < text.size();) {
            if (QStringView(text).mid(k).startsWith(u"[/color]")) {
                QVERIFY(!open.isEmpty());
                open.removeLast();
                k += 8;
            } else if (QStringView(text).mid(k).startsWith(u"[color=")) {
                open << text.mid(k + 7, 6);
                k += 14;
            } else if (QStringView(text).mid(k).startsWith(u"\r\n")) {
                shown << ColouredLine{};
                k += 2;
            } else {
                shown.back().text += text[k];
                shown.back().colours << (open.isEmpty() ? QString() : open.back());
                ++k;
            }
        }
        shown.removeLast();
        QVERIFY(open.isEmpty());
        if (shown != expected) {
            qWarning().noquote() << text;
            QCOMPARE(describe(shown), describe(expected));
        }
    }
}

void TestDecode::foreignForms_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("runs");

    QTest::newRow("&# codes with formatting between")
        << "&#FF0000&lH&#00ff00&l&oe&#0000FFy" << "minecraft-hex"
        << "[FF0000 b]H[00FF00 bi]e[0000FF]y";
    QTest::newRow("§x codes with formatting between")
        << "§x§F§F§0§0§0§0§nA§x§0§0§F§F§0§0§mB" << "minecraft-section"
        << "[FF0000 u]A[00FF00 s]B";
    QTest::newRow("named codes, reset, a mark that is no code")
        << "&6Gold &lbold&r plain & more\n&cline" << "minecraft-legacy"
        << "[FFAA00]Gold [FFAA00 b]bold[-] plain & more|[FF5555]line";
    QTest::newRow("a chat line starts uncoloured: codes")
        << "&#FF0000red\nplain" << "minecraft-hex" << "[FF0000]red|[-]plain";
    QTest::newRow("a chat line starts uncoloured: tags")
        << "<#FF0000>red\nplain" << "minimessage" << "[FF0000]red|[-]plain";
    QTest::newRow("<#RRGGBB> tags, closing returns")
        << "<#FF0000>R<#00ff00>G</#00ff00>r" << "minimessage" << "[FF0000]R[00FF00]G[FF0000]r";
    QTest::newRow("<color:> and named tags, escapes, an unknown tag")
        << "<color:#FF0000>a</color><c:#00FF00><b>b</b></c><red>\\<c<hover:x>"
        << "minimessage" << "[FF0000]a[00FF00 b]b[FF5555]<c<hover:x>";
    QTest::newRow("[color=#] nested with [b]")
        << "[color=#F00][b]A[/b][color=#00FF00]B[/color]C[/color]D" << "bbcode-hash"
        << "[FF0000 b]A[00FF00]B[FF0000]C[-]D";
    QTest::newRow("[COLOR] in capitals, #RGB, an unknown tag as text")
        << "[COLOR=FF0000]x[/COLOR][color=00FF00][size=2]y[/color]" << "bbcode"
        << "[FF0000]x[00FF00][size=2]y";
    QTest::newRow("<span style> with other CSS beside the colour")
        << "<span style=\"font-weight:bold; color: #FF0000\">a&amp;</span>"
           "<span style='color:rgb(0, 255, 0);font-style:italic;text-decoration:underline'>b"
           "</span><br><span style=\"font-size:9pt\">c</span>"
        << "span" << "[FF0000 b]a&[00FF00 iu]b|[-]c";
    QTest::newRow("<font color> with quotes, <b> and <strong>, references")
        << "<font color=\"#ff0000\"><b>a &amp; &lt;</b></font><font color='00FF00'><strong>b"
           "</strong></font>"
        << "html" << "[FF0000 b]a & <[00FF00 b]b";
    QTest::newRow("ansi: SGR parameters together, palettes, reset")
        << "\x1b[1;38;2;255;0;0ma\x1b[22m\x1b[38;5;21mb\x1b[31mc\x1b[0md\x1b]0;title\x07" "e"
        << "ansi" << "[FF0000 b]a[0000FF]b[CD0000]c[-]de";
    QTest::newRow("json with formatting and keys it does not know")
        << "{\"version\":[1,{\"x\":null}],\"lines\":[[{\"text\":\"a\\u00e9\",\"bold\":true,"
           "\"color\":\"#FF0000\",\"extra\":{\"k\":[1,2]}}],[],[{\"text\":\"b\\nc\"}]]}"
        << "json" << "[FF0000 b]a\u00e9||[-]b|[-]c";
    QTest::newRow("terraria tags among text")
        << "[c/FF0000:red] plain [i:29] [c/00ff00:green]" << "terraria"
        << "[FF0000]red[-] plain [i:29] [00FF00]green";
    QTest::newRow("minecraft-json: names, strings, formatting, a line break in a text")
        << "[\"\",{\"text\":\"R\",\"color\":\"red\",\"bold\":true},\" plain \","
           "{\"color\":\"#00ff00\",\"text\":\"G\\nB\",\"hoverEvent\":{\"a\":[1]}}]"
        << "minecraft-json" << "[FF5555 b]R[-] plain [00FF00]G|[00FF00]B";
    QTest::newRow("minecraft-json: the first component is the parent of the others")
        << "[{\"text\":\"A\",\"color\":\"#FF0000\",\"bold\":true},{\"text\":\"b\"},"
           "{\"text\":\"c\",\"color\":\"gold\",\"bold\":false}]"
        << "minecraft-json" << "[FF0000 b]Ab[FFAA00]c";
    QTest::newRow("minecraft-motd: the key, named codes, escapes, a continued line")
        << "motd=\\u00A76Gold \\u00A7lbold\\u00A7r \\\\ caf\\u00E9 \u00A7c\\n"
           "\\u00A7x\\u00A7F\\u00A7F\\u00A70\\u00A70\\u00A70\\u00A70red\\\n   der"
        << "minecraft-motd" << "[FFAA00]Gold [FFAA00 b]bold[-] \\ caf\u00E9 \u00A7c|[FF0000]redder";
    QTest::newRow("minecraft-motd: white space the value starts with is dropped, \\u0020 kept")
        << "motd=  \\u0020 \\u00A7cHi" << "minecraft-motd" << "[-]  [FF5555]Hi";
    QTest::newRow("minecraft-legacy-section: named codes alone")
        << "\u00A7cRed \u00A7lbold\u00A7r plain" << "minecraft-legacy-section"
        << "[FF5555]Red [FF5555 b]bold[-] plain";
    QTest::newRow("cmi: braces, the ampersand's codes, its hexadecimal form as text")
        << "{#FF0000}&lR{#00ff00}G &6gold &#123456 {#12345}" << "cmi"
        << "[FF0000 b]R[00FF00]G [FFAA00]gold &#123456 {#12345}";
    QTest::newRow("unity: alpha, quotes, #RGB, <noparse>, an unknown tag, a line break")
        << "<color=#FF0000FF>R<b>b</b></color><color=\"#00F\">G</color>"
           "<noparse><color=#123456></noparse>\nline<size=20>x</size>"
        << "unity" << "[FF0000]R[FF0000 b]b[0000FF]G[-]<color=#123456>|[-]line<size=20>x</size>";
    QTest::newRow("unity: a run goes on across a line break")
        << "<color=#FF0000>a\nb</color>c" << "unity" << "[FF0000]a|[FF0000]b[-]c";
    QTest::newRow("roblox: XML escapes, its own line breaks")
        << "<font color=\"#FF0000\">a &lt;&amp;&apos;</font>\n<b><font color='#00FF00'>b"
           "</font></b>"
        << "roblox" << "[FF0000]a <&'|[00FF00 b]b";
    QTest::newRow("godot: [lb] and [rb], formatting")
        << "[color=#FF0000][lb]x[rb][/color] [color=#00ff00][b]y[/b][/color]" << "godot"
        << "[FF0000][x][-] [00FF00 b]y";
    // Text of the formats read before, not taken for the forms beside them.
    QTest::newRow("ampersand codes with a CMI code in their text")
        << "&x&F&F&0&0&0&0a {#123456}" << "minecraft-ampersand" << "[FF0000]a {#123456}";
    QTest::newRow("section codes with Java escapes in their text")
        << "\u00A7x\u00A7F\u00A7F\u00A70\u00A70\u00A70\u00A70a\\\\b \\u00A7c"
        << "minecraft-section" << "[FF0000]a\\\\b \\u00A7c";
    QTest::newRow("span: a line break of the markup is a space")
        << "<span style=\"color:#f00\">Hello\nworld</span>" << "span" << "[FF0000]Hello world";
    QTest::newRow("html: white space collapsed, none at a line's ends")
        << "<font color=#FF0000> a</font><br>\r\n<font color=#00FF00>  b \t\r\n c </font>"
           "<br>\r\n"
        << "html" << "[FF0000]a|[00FF00]b c";
    QTest::newRow("span: a reference of a line break breaks the line, one of a space stays")
        << "<span style=\"color:#FF0000\">a&#10;&#32;&#32;b</span>" << "span"
        << "[FF0000]a|[FF0000]  b";
    QTest::newRow("span: references of no character read as U+FFFD")
        << "<span style=\"color:#FF0000\">a&#0;b&#xD800;c&#56320;d</span>" << "span"
        << "[FF0000]a\uFFFDb\uFFFDc\uFFFDd";
    QTest::newRow("font tags with quotes and <br>")
        << "<font color=\"#FF0000\">a</font><br>\r\n" << "html" << "[FF0000]a";
    QTest::newRow("preview page")
        << "<body bgcolor=FFFFFF><font Style=\"font-size:9pt\">\r\n<font color=#FF0000>&#97;"
           "</font><br>\r\n</font></body>\r\n"
        << "preview-page" << "[FF0000]a";
}

// The forms other generators write, and what they show: the format found by itself.
void TestDecode::foreignForms()
{
    QFETCH(QString, input);
    QFETCH(QString, format);
    QFETCH(QString, runs);
    const DecodedText decoded = decodeText(u(input));
    QCOMPARE(QString::fromStdString(decoded.format), format);
    QCOMPARE(int(decoded.status), int(DecodeStatus::Complete));
    QCOMPARE(runsOf(decoded), runs);
    QCOMPARE(runsOf(decodeText(u(input), format.toStdString())), runs);
}

void TestDecode::generatorTexts_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("format"); // the format the text is written in
    QTest::addColumn<QString>("runs");   // what a reader of that format shows, by hand

    // Gradient nicknames and messages as other generators and plugins write them: a colour a
    // letter, in the forms and letter cases they use.
    QTest::newRow("minecraft: &#rrggbb a letter, bold after every colour")
        << "&#fb0000&lR&#c81d1d&la&#953a3a&li&#625757&ln" << "minecraft-hex"
        << "[FB0000 b]R[C81D1D b]a[953A3A b]i[625757 b]n";
    QTest::newRow("minecraft: &#RRGGBB nickname ended by a reset")
        << "&#FF0000R&#FF7F00a&#FFFF00i&#00FF00n&r!" << "minecraft-hex"
        << "[FF0000]R[FF7F00]a[FFFF00]i[00FF00]n[-]!";
    QTest::newRow("minecraft: section-sign x and six digits in lower case, a reset")
        << "\u00A7x\u00A7f\u00A7b\u00A70\u00A70\u00A70\u00A70R"
           "\u00A7x\u00A70\u00A70\u00A7f\u00A7f\u00A70\u00A70a\u00A7r!"
        << "minecraft-section" << "[FB0000]R[00FF00]a[-]!";
    QTest::newRow("minecraft: &x&R&R&G&G&B&B")
        << "&x&F&B&0&0&0&0R&x&0&0&F&F&0&0a" << "minecraft-ampersand" << "[FB0000]R[00FF00]a";
    QTest::newRow("minecraft: named colours, bold after each")
        << "&c&lR&6&la&e&li&a&ln" << "minecraft-legacy"
        << "[FF5555 b]R[FFAA00 b]a[FFFF55 b]i[55FF55 b]n";
    QTest::newRow("minimessage: a closed tag a letter, <color:> and <colour:>")
        << "<#ff0000>R</#ff0000><#ff7f00>a</#ff7f00><color:#ffff00>i</color>"
           "<colour:#00ff00>n</colour>"
        << "minimessage" << "[FF0000]R[FF7F00]a[FFFF00]i[00FF00]n";
    QTest::newRow("minimessage: <bold> around the colours")
        << "<bold><#ff0000>R</#ff0000><#00ff00>a</#00ff00></bold> x" << "minimessage"
        << "[FF0000 b]R[00FF00 b]a[-] x";
    QTest::newRow("minecraft-json: a /tellraw component array")
        << "[\"\",{\"text\":\"Ra\",\"color\":\"#FF5555\",\"bold\":true},"
           "{\"text\":\"in\",\"color\":\"gold\"}]"
        << "minecraft-json" << "[FF5555 b]Ra[FFAA00]in";
    QTest::newRow("html: a span a letter, CSS with spaces and semicolons")
        << "<span style=\"color: #ff0000;\">R</span><span style=\"color: #00ff00;\">a</span>"
        << "span" << "[FF0000]R[00FF00]a";
    QTest::newRow("bbcode: [color=#rrggbb] a letter inside [b]")
        << "[b][color=#ff0000]R[/color][color=#00ff00]a[/color][/b]" << "bbcode-hash"
        << "[FF0000 b]R[00FF00 b]a";
    QTest::newRow("ansi: 24-bit foreground a letter, reset between")
        << "\x1b[38;2;255;0;0mR\x1b[39m\x1b[38;2;0;255;0ma\x1b[39m" << "ansi"
        << "[FF0000]R[00FF00]a";
    QTest::newRow("terraria: [c/rrggbb:text] in both cases")
        << "[c/ff0000:Ra][c/00FF00:in] ok" << "terraria" << "[FF0000]Ra[00FF00]in[-] ok";
    QTest::newRow("unity: <color=#rrggbb> and #rrggbbaa")
        << "<color=#ff0000>R</color><color=#00ff00ff>a</color>" << "unity"
        << "[FF0000]R[00FF00]a";
    QTest::newRow("roblox: <font color=\"#RRGGBB\"> a letter")
        << "<font color=\"#FF0000\">R</font><font color=\"#00FF00\">a</font>" << "roblox"
        << "[FF0000]R[00FF00]a";
    QTest::newRow("cmi: {#rrggbb} in lower case")
        << "{#ff0000}R{#00ff00}a" << "cmi" << "[FF0000]R[00FF00]a";
    QTest::newRow("godot: [color=#rrggbb] a letter")
        << "[color=#ff0000]R[/color][color=#00ff00]a[/color]" << "godot" << "[FF0000]R[00FF00]a";
}

// Texts of other generators read as their format shows them, whether the format is named or
// found by itself (the format found may be another that reads the text alike).
void TestDecode::generatorTexts()
{
    QFETCH(QString, input);
    QFETCH(QString, format);
    QFETCH(QString, runs);
    const DecodedText named = decodeText(u(input), format.toStdString());
    QCOMPARE(int(named.status), int(DecodeStatus::Complete));
    QCOMPARE(runsOf(named), runs);
    QCOMPARE(runsOf(decodeText(u(input))), runs);
}

void TestDecode::plainTextStaysPlain_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("abbreviations and an entity")
        << QStringLiteral("Q&A with R&D, see &amp; 3&4");
    QTest::newRow("company names")
        << QStringLiteral("AT&T, B&B, A&E, M&A, S&P 500 and P&L statements");
    QTest::newRow("Chinese") << QStringLiteral("研发部门（R&D）与AT&T合作，详见&amp;说明 3&4");
    QTest::newRow("URL with a query")
        << QStringLiteral("https://example.com/search?q=1&a=2&b=3&c=4&d=5");
    QTest::newRow("HTML references")
        << QStringLiteral("Tom &amp; Jerry &copy; 2024, &eacute;t&eacute; &#128512; &#39;ok&#39;");
    QTest::newRow("reference starting a line") << QStringLiteral("&apos;quoted&apos;\n&amp; more");
    QTest::newRow("shell lines")
        << QStringLiteral("make 2>&1 | tee build.log && echo done\ncmd >/dev/null 2>&1 &\n"
                          "a=1&b=2 ./run &>/dev/null");
    QTest::newRow("C") << QStringLiteral("if (flags&0x1 && a&b) return &a[0];\n"
                                         "memcpy(&a, &b, sizeof a);");
    QTest::newRow("section signs of a law") << QStringLiteral("nach §3 Abs. 2 und §5 BGB");
    QTest::newRow("a code that colours only white space") << QStringLiteral("&c \n");
    QTest::newRow("tags of a colour with nothing in them")
        << QStringLiteral("<font color=#FF0000></font> plain");
}

// Ordinary text that holds what a format would take for codes is not gradient text: the codes
// would eat letters of its words and colour runs no writer would make.
void TestDecode::plainTextStaysPlain()
{
    QFETCH(QString, input);
    const DecodedText decoded = decodeText(u(input));
    QVERIFY2(decoded.status == DecodeStatus::NoColourCodes,
             qPrintable(QString::fromStdString(decoded.format) + ": " + runsOf(decoded)));
}

void TestDecode::shortGradientTextIsFound_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("format");
    QTest::newRow("one named code colouring all") << "&cHi" << "minecraft-legacy";
    QTest::newRow("named codes letter by letter") << "&cR&6a&ei&an" << "minecraft-legacy";
    QTest::newRow("codes before white space inside coloured text")
        << "&cGo&6 &eon &a now" << "minecraft-legacy";
    QTest::newRow("section signs") << "§cRed §agreen" << "minecraft-legacy-section";
    QTest::newRow("a code after formatting") << "&l&cBold red" << "minecraft-legacy";
    QTest::newRow("the writer's code inside a reference of the text")
        << "&c&&camp; &6x" << "minecraft-legacy";
    QTest::newRow("one hexadecimal code") << "&#FF0000x then plain" << "minecraft-hex";
    QTest::newRow("cmi") << "{#FF0000}a&6b" << "cmi";
}

// Gradient text as short as a word is still found.
void TestDecode::shortGradientTextIsFound()
{
    QFETCH(QString, input);
    QFETCH(QString, format);
    const DecodedText decoded = decodeText(u(input));
    QCOMPARE(int(decoded.status), int(DecodeStatus::Complete));
    QCOMPARE(QString::fromStdString(decoded.format), format);
}

void TestDecode::malformed_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("format"); // empty: found by itself
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("runs");
    const int stopped = int(DecodeStatus::Stopped);
    const int none = int(DecodeStatus::NoColourCodes);

    QTest::newRow("bbcode cut in a closing tag")
        << "[color=#FF0000]ab[/col" << "" << stopped << 1 << 18 << "[FF0000]ab";
    QTest::newRow("minecraft cut in a code, second line")
        << "&#FF0000ab\n&#00FF" << "" << stopped << 2 << 1 << "[FF0000]ab";
    QTest::newRow("json cut in a run") << "{\"lines\":[[{\"color\":\"#FF0000\",\"text\":\"a\"}],\n"
                                          "[{\"color\":\"#00FF00\",\"text\":\"b"
                                       << "json" << stopped << 2 << 2 << "[FF0000]a";
    QTest::newRow("json with a bad colour")
        << "{\"lines\":[[{\"color\":\"#FF0000\",\"text\":\"a\"},{\"color\":\"red\",\"text\":\"b\"}]]}"
        << "json" << stopped << 1 << 52 << "[FF0000]a";
    QTest::newRow("ansi cut in a sequence")
        << "\x1b[38;2;255;0;0mab\x1b[38;2" << "" << stopped << 1 << 18 << "[FF0000]ab";
    QTest::newRow("ansi sequence broken by a line break")
        << "\x1b[38;2;255;0;0ma\x1b[3\nb" << "ansi" << stopped << 1 << 17 << "[FF0000]a";
    QTest::newRow("terraria tag not closed")
        << "[c/FF0000:ab] [c/00FF00:cd" << "" << stopped << 1 << 15 << "[FF0000]ab[-] [00FF00]cd";
    QTest::newRow("minimessage cut in a tag")
        << "<#ff0000>ab<#00ff" << "" << stopped << 1 << 12 << "[FF0000]ab";
    QTest::newRow("span cut in a reference")
        << "<span style=\"color:#FF0000\">a&am" << "span" << stopped << 1 << 30 << "[FF0000]a";
    QTest::newRow("html comment not closed")
        << "<font color=#FF0000>a</font><!-- b" << "" << stopped << 1 << 29 << "[FF0000]a";
    QTest::newRow("minecraft-json cut in a component")
        << "[\"\",{\"text\":\"a\",\"color\":\"#FF0000\"},{\"text\":\"b\",\"col" << ""
        << stopped << 1 << 36 << "[FF0000]a";
    QTest::newRow("minecraft-json with children")
        << "[{\"text\":\"a\",\"color\":\"#FF0000\"},{\"text\":\"b\",\"color\":\"#00FF00\","
           "\"extra\":[{\"text\":\"c\"}]}]"
        << "" << stopped << 1 << 71 << "[FF0000]a";
    QTest::newRow("minecraft-motd cut in an escape")
        << "\\u00A7x\\u00A7F\\u00A7F\\u00A70\\u00A70\\u00A70\\u00A70ab\\u00A" << ""
        << stopped << 1 << 52 << "[FF0000]ab";
    QTest::newRow("minecraft-motd with a malformed escape")
        << "\\u00A7cab\\u00G7cd" << "minecraft-motd" << stopped << 1 << 10 << "[FF5555]ab";
    QTest::newRow("minecraft-motd: a section sign as it stands is text")
        << "\u00A7cab" << "minecraft-motd" << none << 0 << 0 << "";
    QTest::newRow("minecraft-legacy cut in a code") << "&cab&" << "" << stopped << 1 << 5
                                                    << "[FF5555]ab";
    QTest::newRow("minecraft-legacy-section cut in a code, second line")
        << "\u00A7cab\n\u00A7" << "" << stopped << 2 << 1 << "[FF5555]ab";
    QTest::newRow("cmi cut in a code") << "{#FF0000}ab{#00FF" << "" << stopped << 1 << 12
                                       << "[FF0000]ab";
    QTest::newRow("unity <noparse> not closed")
        << "<color=#FF0000>ab<noparse><</nopar" << "" << stopped << 1 << 18 << "[FF0000]ab";
    QTest::newRow("unity cut in a closing tag")
        << "<color=#FF0000>ab</col" << "unity" << stopped << 1 << 18 << "[FF0000]ab";
    QTest::newRow("roblox cut in a reference, second line")
        << "<font color=\"#FF0000\">ab</font>\n<font color=\"#00FF00\">c&am" << "" << stopped
        << 2 << 24 << "[FF0000]ab|[00FF00]c";
    QTest::newRow("godot cut in [lb]")
        << "[color=#FF0000]a[lb" << "godot" << stopped << 1 << 17 << "[FF0000]a";
    QTest::newRow("plain text") << "Just words, [b]bold[/b] & <i>more</i>" << "" << none << 0 << 0
                                << "";
    QTest::newRow("empty") << "" << "" << none << 0 << 0 << "";
    QTest::newRow("tags without colour") << "<b>x</b>" << "html" << none << 0 << 0 << "";
}

// Malformed and truncated markup reads as far as it is sound and says where it stopped; text
// without colour codes is not gradient text.
void TestDecode::malformed()
{
    QFETCH(QString, input);
    QFETCH(QString, format);
    QFETCH(int, status);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, runs);
    const DecodedText decoded = decodeText(u(input), format.toStdString());
    QCOMPARE(int(decoded.status), status);
    if (status == int(DecodeStatus::NoColourCodes)) {
        QCOMPARE(decoded.problem, std::string("no colour codes found"));
        return;
    }
    QCOMPARE(int(decoded.stoppedLine), line);
    QCOMPARE(int(decoded.stoppedColumn), column);
    QCOMPARE(runsOf(decoded), runs);
}

// A text cut anywhere reads as a start of the whole text: the same characters in the same colours
// and formatting, stopping where the cut markup begins.
void TestDecode::truncatedReadsAPrefix()
{
    std::mt19937 random(99);
    for (const std::u16string& output : sampleOutputs()) {
        const DecodedText whole = decodeText(output);
        if (whole.status == DecodeStatus::NoColourCodes)
            continue;
        QCOMPARE(int(whole.status), int(DecodeStatus::Complete));
        const ColouredText all = fromDecoded(whole);
        for (int cut = 0; cut < 40; ++cut) {
            const std::size_t length = random() % (output.size() + 1);
            if (length > 0 && output[length - 1] == u'\r')
                continue; // half a line end
            const std::u16string_view part = std::u16string_view(output).substr(0, length);
            const DecodedText decoded = decodeText(part, whole.format);
            checkSound(decoded, part);
            const ColouredText read = fromDecoded(decoded);
            // Every line but the last whole, the last a start of its line.
            bool prefix = read.size() <= all.size();
            for (qsizetype i = 0; prefix && i < read.size(); ++i) {
                const ColouredLine& line = read[i];
                const ColouredLine& full = all[i];
                const bool last = i + 1 == read.size();
                prefix = last ? full.text.startsWith(line.text) &&
                                    full.colours.mid(0, line.colours.size()) == line.colours
                              : line == full;
            }
            if (!prefix) {
                qWarning().noquote() << whole.format.c_str() << q(part);
                QCOMPARE(describe(read), describe(all));
            }
        }
    }
}

// Outputs with random units changed, put in or taken out read soundly in every format.
void TestDecode::mutatedInputsStaySound()
{
    std::mt19937 random(4242);
    const std::u16string alphabet = u"[]<>/#&\u00A7\x1b;:=\"'\\{},0123456789abcdefxlr\r\n c";
    const std::vector<std::string_view> formats = decodableFormats();
    for (std::u16string output : sampleOutputs()) {
        for (int mutation = 0; mutation < 30 && !output.empty(); ++mutation) {
            const std::size_t at = random() % output.size();
            switch (random() % 3) {
            case 0:
                output[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                output.insert(output.begin() + static_cast<std::ptrdiff_t>(at),
                              alphabet[random() % alphabet.size()]);
                break;
            default:
                output.erase(at, 1 + random() % 4);
            }
            checkSound(decodeText(output), output);
            checkSound(decodeText(output, formats[random() % formats.size()]), output);
        }
    }
}

void TestDecode::hostileInputs_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("runs"); // the start of the decoded runs

    const int deep = 200000;
    QTest::newRow("bbcode nested deep")
        << QString("[color=#FF0000]").repeated(deep) + "[color=#00FF00]x" +
               QString("[/color]").repeated(deep) + "[/color]y"
        << "[00FF00]x[-]y";
    QTest::newRow("bbcode closed past what is kept")
        << "[color=#0000FF]a" + QString("[color=#FF0000]").repeated(300) + "b" +
               QString("[/color]").repeated(300) + "c[/color]d"
        << "[0000FF]a[FF0000]b[-]cd";
    QTest::newRow("span nested deep")
        << QString("<span style=\"color:#FF0000\">").repeated(deep) + "x" +
               QString("</span>").repeated(deep)
        << "[FF0000]x";
    QTest::newRow("minimessage tags, megabytes")
        << QString("<b>").repeated(400000) + "<#ff0000>x" + QString("</b>").repeated(400000)
        << "[FF0000 b]x";
    QTest::newRow("ansi huge numbers and many parameters")
        << "\x1b[38;2;99999999999999999999;0;0m\x1b[38;5;999999999mx\x1b[" +
               QString("1;").repeated(300000) + "38;2;0;0;255my"
        << "[-]x[0000FF b]y";
    QTest::newRow("json nested deep in a value it skips")
        << "{\"x\":" + QString("[").repeated(deep) + QString("]").repeated(deep) +
               ",\"lines\":[[{\"color\":\"#FF0000\",\"text\":\"x\"}]]}"
        << "[FF0000]x";
    QTest::newRow("references with huge numbers")
        << "<span style=\"color:#FF0000\">&#99999999999999999999;&#x110000;&#65;</span>"
        << "[FF0000]&#99999999999999999999;&#x110000;A";
    QTest::newRow("brackets never closed")
        << "[color=#FF0000]" + QString("[").repeated(deep) << "[FF0000][[[[";
    QTest::newRow("tags never closed") << "<#ff0000>" + QString("<").repeated(deep) + "x"
                                       << "[FF0000]<<<<";
    QTest::newRow("unity nested deep, <noparse> never closed")
        << QString("<color=#FF0000>").repeated(deep) + "x" + QString("</color>").repeated(deep) +
               "y" + QString("<noparse>").repeated(deep)
        << "[FF0000]x[-]y";
    QTest::newRow("minecraft-json nested deep in a value it skips, arrays in the array")
        << "[{\"x\":" + QString("[").repeated(deep) + QString("]").repeated(deep) +
               ",\"text\":\"x\",\"color\":\"#FF0000\"}," + QString("[").repeated(deep)
        << "[FF0000]x";
    QTest::newRow("minecraft-motd, megabytes of escapes")
        << QString("\\u00A7c").repeated(deep) + "x" + QString("\\u00A7").repeated(deep)
        << "[FF5555]x\u00A7\u00A7";
    QTest::newRow("cmi braces never closed")
        << QString("{#").repeated(deep) + "{#FF0000}x" << "[-]{#{#{#";
}

// Deep nesting, megabytes of tags and huge numbers read without recursion and without any
// number overflowing (time and memory are measured in the benchmarks).
void TestDecode::hostileInputs()
{
    QFETCH(QString, input);
    QFETCH(QString, runs);
    const std::u16string text = u(input);
    const DecodedText decoded = decodeText(text);
    checkSound(decoded, text);
    QVERIFY2(runsOf(decoded).startsWith(runs), qPrintable(runsOf(decoded).left(200)));
}

// The ramp's colours, against a computation of the rule with floating point: before the first
// stop its colour, between neighbours each channel mixed and rounded, a hard edge at one place.
void TestDecode::rampRule()
{
    const std::vector<std::vector<FittedStop>> ramps{
        {{rgb(255, 0, 0), 0}, {rgb(0, 0, 255), 100}},
        {{rgb(255, 0, 0), 0}, {rgb(255, 255, 0), 25}, {rgb(0, 0, 255), 100}},
        {{rgb(10, 20, 30), 20}, {rgb(200, 100, 0), 50}, {rgb(0, 0, 0), 50},
         {rgb(255, 255, 255), 80}},
    };
    for (const auto& stops : ramps) {
        for (int x = 0; x < kSwatchSide; ++x) {
            const double t = x / 87.0;
            Colour expected = stops.back().colour;
            if (t <= stops.front().position / 100.0) {
                expected = stops.front().colour;
            } else {
                for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
                    const double a = stops[i].position / 100.0;
                    const double b = stops[i + 1].position / 100.0;
                    if (t >= a && t < b) {
                        const double u = (t - a) / (b - a);
                        const auto mix = [u](int p, int q) {
                            return int(std::floor(p + (q - p) * u + 0.5));
                        };
                        expected = rgb(mix(redOf(stops[i].colour), redOf(stops[i + 1].colour)),
                                       mix(greenOf(stops[i].colour), greenOf(stops[i + 1].colour)),
                                       mix(blueOf(stops[i].colour), blueOf(stops[i + 1].colour)));
                    }
                }
            }
            QCOMPARE(rampColourAtSwatch(stops.data(), stops.size(), x), expected);
        }
    }
    QCOMPARE(fittedRampText({{rgb(255, 0, 0), 0}, {rgb(0, 0, 255), 100}}), std::string("FF0000,0000FF"));
    QCOMPARE(fittedRampText({{rgb(255, 0, 0), 0}, {rgb(255, 255, 0), 25}, {rgb(0, 0, 255), 100}}),
             std::string("FF0000@0,FFFF00@25,0000FF@100"));
}

void TestDecode::fitRecoversKnownRamps_data()
{
    QTest::addColumn<int>("mixingIndex");
    QTest::newRow("standard") << int(Mixing::Standard);
    QTest::newRow("OKLab") << int(Mixing::Oklab);
}

// Characters coloured by a ramp of known stops give back a ramp of no more stops that is within
// the tolerance everywhere when painted with the same mixing, from a line as wide as the swatch
// and from short lines.
void TestDecode::fitRecoversKnownRamps()
{
    QFETCH(int, mixingIndex);
    const Mixing mixing = Mixing(mixingIndex);
    std::mt19937 random(1234);
    for (int round = 0; round < 150; ++round) {
        const std::size_t count = 2 + random() % 5;
        std::vector<FittedStop> stops;
        std::vector<int> positions{0, 100};
        while (positions.size() < count)
            positions.push_back(5 + static_cast<int>(random() % 91));
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        for (const int position : positions)
            stops.push_back({static_cast<Colour>(random() & 0xFFFFFF), position});

        const int length = round % 2 ? kSwatchSide : 12 + static_cast<int>(random() % 40);
        const std::vector<std::u16string> lines{std::u16string(std::size_t(length), u'x'),
                                                u"short"};
        Raster swatch(kSwatchSide, kSwatchSide);
        std::vector<std::vector<std::optional<Colour>>> colours;
        const Sampler sampler(swatch, 2, length);
        for (const std::u16string& line : lines) {
            colours.emplace_back();
            for (std::size_t k = 0; k < line.size(); ++k)
                colours.back().push_back(rampColourAtSwatch(
                    stops.data(), stops.size(), sampler.pixelColumn(std::int64_t(k) + 1),
                    mixing));
        }
        const RampFit fit = fitRamp(rampSamples(lines, colours), mixing);
        // Mixed in OKLab the search tries whole colours for a stop, not every colour a channel
        // allows: stops a column or two apart may take one stop more.
        const std::size_t mostStops = stops.size() + (mixing == Mixing::Oklab ? 1 : 0);
        if (!fit.withinTolerance() || fit.stops.size() > mostStops) {
            qWarning() << "known" << fittedRampText(stops).c_str() << "found"
                       << fittedRampText(fit.stops).c_str() << fit.largestError << "length" << length;
            QVERIFY(fit.withinTolerance());
            QVERIFY(fit.stops.size() <= mostStops);
        }
        // The error it reports is the largest there is.
        int largest = 0;
        for (const RampSample& sample : rampSamples(lines, colours)) {
            const Colour c =
                rampColourAtSwatch(fit.stops.data(), fit.stops.size(), sample.column, mixing);
            largest = std::max({largest, std::abs(redOf(c) - redOf(sample.colour)),
                                std::abs(greenOf(c) - greenOf(sample.colour)),
                                std::abs(blueOf(c) - blueOf(sample.colour))});
        }
        QCOMPARE(fit.largestError, largest);
    }
}

// Lines of different colours under one column fit no ramp along the lines: the best found comes
// with its largest error.
void TestDecode::fitSaysWhenNothingFits()
{
    const std::vector<RampSample> samples{
        {0, rgb(255, 0, 0)}, {0, rgb(0, 255, 0)}, {87, rgb(0, 0, 255)}};
    const RampFit fit = fitRamp(samples);
    QVERIFY(!fit.withinTolerance());
    QCOMPARE(fit.largestError, 128); // the middle of 0 and 255 is off by 128 from either
    QVERIFY(fit.stops.size() >= 2);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fitRamp({}));
}

// Colours of a channel-wise red to blue, fitted for OKLab mixing, come back within the tolerance
// from the swatch the conversion paints with OKLab: more stops than two, since OKLab's middle of
// red and blue is far from theirs.
void TestDecode::fitIsForTheMixingUsed()
{
    const std::vector<RampStop> standard{{rgb(255, 0, 0), 0}, {rgb(0, 0, 255), 100}};
    std::vector<RampSample> samples;
    for (int x = 0; x < kSwatchSide; ++x)
        samples.push_back({x, rampColourAtSwatch(standard, x)});
    for (const Mixing mixing : {Mixing::Standard, Mixing::Oklab}) {
        const RampFit fit = fitRamp(samples, mixing);
        QVERIFY(fit.withinTolerance());
        ColourRamp ramp;
        for (const FittedStop& stop : fit.stops)
            ramp.stops.push_back({stop.colour, stop.position});
        Raster swatch(kSwatchSide, kSwatchSide);
        paintRamp(swatch, ramp, mixing);
        for (const RampSample& sample : samples) {
            const Colour painted = swatch.pixel(sample.column, 0);
            const int error = std::max({std::abs(redOf(painted) - redOf(sample.colour)),
                                        std::abs(greenOf(painted) - greenOf(sample.colour)),
                                        std::abs(blueOf(painted) - blueOf(sample.colour))});
            QVERIFY2(error <= kRampFitTolerance,
                     qPrintable(QStringLiteral("column %1 off by %2 with %3")
                                    .arg(sample.column)
                                    .arg(error)
                                    .arg(QString::fromStdString(fittedRampText(fit.stops)))));
        }
        QCOMPARE(fit.stops.size() > 2, mixing == Mixing::Oklab);
    }
}

// The fit's quick evaluation of a ramp gives what the engine paints, for whole-percent stops.
void TestDecode::fitPaintsAsTheEngineDoes()
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int count = 2 + int(random() % 6);
        std::vector<int> places;
        for (int i = 0; i < count; ++i)
            places.push_back(int(random() % 101));
        std::sort(places.begin(), places.end());
        std::vector<FittedStop> fitted;
        std::vector<RampStop> painted;
        for (int i = 0; i < count; ++i) {
            const Colour colour = Colour(random() & 0xFFFFFF);
            fitted.push_back({colour, places[std::size_t(i)]});
            painted.push_back({colour, places[std::size_t(i)]});
        }
        for (int x = 0; x < kSwatchSide; ++x)
            QCOMPARE(rampColourAtSwatch(fitted.data(), fitted.size(), x),
                     rampColourAtSwatch(painted, x));
    }
}

QTEST_APPLESS_MAIN(TestDecode)
#include "test_decode.moc"
