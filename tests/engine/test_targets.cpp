#include "markup/colour_text.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/target_writer.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <unicode/uchar.h>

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
            for (const JsonRun& run : runs) {
                if (!run.colour.isEmpty()) {
                    switch (target) {
                    case TargetId::MinecraftHex:
                        out += "&#" + run.colour + codes(ampersandCodes);
                        break;
                    case TargetId::MinecraftSection:
                        out += digits(run.colour, "§") + codes(sectionCodes);
                        break;
                    case TargetId::MinecraftAmpersand:
                        out += digits(run.colour, "&") + codes(ampersandCodes);
                        break;
                    default:
                        out += "<#" + run.colour.toLower() + ">";
                    }
                }
                QString text = run.text;
                if (target == TargetId::MiniMessage)
                    text.replace("\\", "\\\\").replace("<", "\\<");
                out += text;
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

const TargetId kNewTargets[] = {TargetId::MinecraftHex, TargetId::MinecraftSection,
                                TargetId::MinecraftAmpersand, TargetId::MiniMessage,
                                TargetId::Terraria};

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
// text (its joins across lines included), and never makes an output longer.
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
            if (target.id == TargetId::Json || target.id == TargetId::Template)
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
    QVERIFY(findOutputTarget("preview-page") == nullptr);
}

QTEST_APPLESS_MAIN(TestTargets)
#include "test_targets.moc"
