/*
 * Builds the converter's command line with QCommandLineParser and turns it into a CommandLine: a
 * request, help or listing text, warnings, and the Options that a conversion or decode runs with.
 * parseCommandLine declares every option, with help texts built from the style catalogue and the
 * engine's output targets. It parses once and returns early for help, version, format listing and
 * preset listing. Otherwise it checks each value with the helpers here, each of which throws a
 * CliError with kExitUsage quoting the bad text. It ends by choosing every colour for a
 * conversion, or only the background and the mixing for a decode.
 */
#include "cli/options.h"

#include "cli/cli_error.h"
#include "cli/colour_defaults.h"
#include "markup/colour_text.h"
#include "markup/text_encoding.h"
#include "swatch/catalogue.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <utility>
#include <vector>

namespace rainquill::cli {

namespace {

// Taken from the size of SlotColours, so the limit on --colors and the slot numbers in the style
// list follow that type.
constexpr int kSlotCount = static_cast<int>(std::tuple_size<SlotColours>::value);
constexpr int kHighestStyle = kStyleCount - 1;
// A positional argument equal to this means standard input, the same as giving none.
const QString kStdinName = QStringLiteral("-");

// The engine's names and examples are UTF-8 views; this copies them into a QString.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The formats: the engine's targets.
QStringList formatNames()
{
    // In the order outputTargets gives, which is also the order of the listing in --format's help.
    QStringList names;
    for (const OutputTarget& target : outputTargets())
        names << fromView(target.name);
    return names;
}

QString formatNameList()
{
    return formatNames().join(QStringLiteral(" | "));
}

// The formatting options, in the order of the Formatting bits.
const std::array<const char*, kFormattingCount> kFormattingOptionNames{
    {"bold", "italic", "underline", "strike"}};

std::u16string toU16(const QString& text)
{
    return text.toStdU16String();
}

// The styles in English, as the converter speaks; the window shows their captions, translated.
const std::array<const char*, kStyleCount> kStyleNames{
    {"Basic 1: left to right", "Basic 2: top to bottom, a colour a line", "Basic 3: diagonal",
     "Basic 4: the other diagonal", "Advanced: a curve through three colours",
     "Expert: four corners", "Professional: six colours"}};

QString styleList()
{
    // Each style gives a line "  <index>  <English name> (<slot numbers>)", with the slots
    // numbered from 1 as --colors counts them.
    QStringList lines{QStringLiteral("Styles (slots used):")};
    const auto& catalogue = StyleCatalogue();
    for (int index = 0; index < kStyleCount; ++index) {
        const StyleEntry& entry = catalogue[static_cast<std::size_t>(index)];
        QStringList slotNumbers;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            if (entry.usesSlot(slot))
                slotNumbers << QString::number(slot);
        }
        lines << QStringLiteral("  %1  %2 (%3)")
                     .arg(index)
                     .arg(QLatin1String(kStyleNames[static_cast<std::size_t>(index)]),
                          slotNumbers.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

// The formats by family, each with its example, then how they write what they write.
QString formatHelp()
{
    // The longest target name, so that leftJustified pads every name to it and the examples line
    // up in one column.
    qsizetype width = 0;
    for (const OutputTarget& target : outputTargets())
        width = std::max(width, static_cast<qsizetype>(target.name.size()));
    QStringList lines{
        QStringLiteral("Formats, with what each writes for \"ab\" from red to blue:")};
    // Targets are grouped under their family's heading by scanning every target once for each
    // family, so each target appears under the family it names.
    for (const TargetFamilyInfo& family : targetFamilies()) {
        lines << QStringLiteral(" %1:").arg(fromView(family.name));
        for (const OutputTarget& target : outputTargets()) {
            if (target.family == family.family)
                lines << QStringLiteral("  %1  %2")
                             .arg(fromView(target.name).leftJustified(width),
                                  fromView(target.example));
        }
    }
    return lines.join(QLatin1Char('\n')) +
           QStringLiteral(
               "\n"
               "A run that continues across a line break stays open over it, unless --no-join. "
               "Game\n"
               "chat and terminals start every line uncoloured: there each line's runs are "
               "written\n"
               "whole, its first run with its colour code. Codes of the format that the text "
               "holds\n"
               "stay text: in the Minecraft formats, cmi and minimessage the run's colour code is\n"
               "written again after the code character, and the other formats escape them.\n"
               "\n"
               "--bold, --italic, --underline and --strike add formatting codes: after every\n"
               "colour code (the Minecraft formats and cmi), at each line's start (minimessage,\n"
               "ansi) or around each line (bbcode, bbcode-hash, html, span, unity, roblox, godot,\n"
               "whose runs then close at each line end). --plain-spaces leaves white space in the\n"
               "colour before it. --max-length N changes colours only every k columns, with the\n"
               "smallest k whose whole output takes at most N UTF-16 code units; --max-line-length "
               "N\n"
               "does the same for every line, as a chat message.\n"
               "\n"
               "--format template writes --open before every colour run, --close after it and\n"
               "--line-end before every line break. In --open and --close {hex} stands for the\n"
               "colour as rrggbb, {HEX} as RRGGBB, {r} {g} {b} for its channels 0-255; {{ and }}\n"
               "write a brace. For example:\n"
               "  --open '[color={HEX}]' --close '[/color]'    BBCode, as --format bbcode\n"
               "  --open '&#{hex}' --close ''                  colour codes that nothing closes\n"
               "  --open '<#{hex}>' --close '</#{hex}>'        tags named by their colour");
}

// The manual page's examples, each said in a line or two and then its command, as a shell takes
// it; the tests hold the two alike.
QString exampleHelp()
{
    // Appended after the parser's help text only when --help is given.
    return QStringLiteral(
        "Examples:\n"
        "Turn a forum signature in BBCode into Minecraft codes with every colour kept, and find\n"
        "the ramp that makes its colours:\n"
        "  rainquill-text --decode --format minecraft-hex signature.txt\n"
        "  rainquill-text --decode --fit signature.txt\n"
        "Write a greeting as HTML, red fading to blue from left to right, with plain line ends:\n"
        "  echo 'Hello, world' |\n"
        "      rainquill-text --style 0 --colors FF0000,0000FF --format html --lf\n"
        "Show a file in the terminal with the three-colour curve, and keep the swatch as a\n"
        "picture:\n"
        "  rainquill-text --style 4 --colors ff0000,ffff00,0000ff --format ansi \\\n"
        "      --swatch swatch.png notes.txt\n"
        "Colour a message for a chat server that takes one line at a time and colour codes such\n"
        "as &#ff0000:\n"
        "  rainquill-text --style 0 --colors ff0000,0000ff --format template \\\n"
        "      --open '&#{hex}' --close '' --no-join --lf message.txt\n"
        "The colours the window shows, mixed perceptually; then a built-in preset:\n"
        "  rainquill-text --mix oklab notes.txt\n"
        "  rainquill-text --preset sunset --format span notes.txt\n"
        "Colour lines for Minecraft chat in bold, every line a message within its 256\n"
        "characters:\n"
        "  printf 'Welcome to the server!\\nHave fun.\\n' |\n"
        "      rainquill-text --style 4 --colors ff0000,00ff00,0000ff --format minecraft-hex \\\n"
        "      --bold --max-line-length 256 --lf\n");
}

// Bad options exit with kExitUsage, while read and decode failures in the other files use
// kExitFailure.
CliError usageError(const QString& message)
{
    return CliError(kExitUsage, message);
}

int parseStyle(const QString& text)
{
    bool ok = false;
    // toInt fails on anything that is not a whole number, and the range check covers kNoStyle
    // through kHighestStyle, both ends included.
    const int style = text.toInt(&ok);
    if (!ok || style < kNoStyle || style > kHighestStyle) {
        throw usageError(
            QStringLiteral("style must be a whole number from %1 to %2: '%3' (a colour ramp is "
                           "--ramp)")
                .arg(kNoStyle)
                .arg(kHighestStyle)
                .arg(text));
    }
    return style;
}

Colour parseColourOption(const QString& text)
{
    // parseWebColour returns nothing for a malformed value; the option turns that into a usage
    // error quoting the value.
    const std::optional<Colour> colour = parseWebColour(text);
    if (!colour)
        throw usageError(QStringLiteral("malformed colour '%1' (use RRGGBB or #RRGGBB)").arg(text));
    return *colour;
}

std::vector<Colour> parseSlotColours(const QString& list)
{
    // The count is checked before any item is parsed, so too many colours is reported even if some
    // are malformed. An empty item, as in "ff0000,,0000ff" or an empty list, fails in
    // parseColourOption.
    const QStringList items = list.split(QLatin1Char(','));
    if (items.size() > kSlotCount)
        throw usageError(QStringLiteral("at most %1 colours: '%2'").arg(kSlotCount).arg(list));
    std::vector<Colour> colours;
    for (const QString& item : items)
        colours.push_back(parseColourOption(item));
    return colours;
}

std::size_t parseMaxLength(const QString& text, const QString& optionName)
{
    bool ok = false;
    // toULongLong accepts a leading '+', so it is refused here explicitly.
    const qulonglong length = text.toULongLong(&ok);
    if (!ok || text.startsWith(QLatin1Char('+')))
        throw usageError(QStringLiteral("--%1 must be a whole number of characters: '%2'")
                             .arg(optionName, text));
    // The value is cast straight to size_t; zero is passed on and means no limit to the caller.
    return static_cast<std::size_t>(length);
}

// The target of --format, the template with its patterns; their errors named by the option.
OutputTarget resolveFormat(const QString& format, const std::optional<QString>& open,
                           const QString& close, const QString& lineEnd)
{
    // A missing --open is kept apart from an empty one: patterns.open is set only when the option
    // was given, so resolveTarget can report that it is missing.
    const std::u16string openText = toU16(open.value_or(QString()));
    const std::u16string closeText = toU16(close);
    const std::u16string lineEndText = toU16(lineEnd);
    TemplatePatterns patterns;
    if (open)
        patterns.open = openText;
    patterns.close = closeText;
    patterns.lineEnd = lineEndText;
    const QByteArray name = format.toUtf8();
    ResolvedTarget resolved = resolveTarget(
        std::string_view(name.constData(), static_cast<std::size_t>(name.size())), patterns);
    // Three outcomes: a target; no target and no problem, meaning the name is unknown; or a
    // template problem. A problem without a pattern error is taken to be the missing --open.
    if (resolved.target)
        return std::move(*resolved.target);
    if (!resolved.problem)
        throw usageError(
            QStringLiteral("unknown format '%1' (use %2)").arg(format, formatNameList()));
    const TemplateProblem& problem = *resolved.problem;
    if (!problem.error)
        throw usageError(QStringLiteral("--format template needs --open PATTERN"));
    // --line-end has no colour to stand for, so its hint offers only the brace escapes.
    const bool coloursAllowed = problem.field != TemplateProblem::Field::LineEnd;
    const QString optionName =
        problem.field == TemplateProblem::Field::Open    ? QStringLiteral("--open")
        : problem.field == TemplateProblem::Field::Close ? QStringLiteral("--close")
                                                         : QStringLiteral("--line-end");
    const ColourPattern::Error& error = *problem.error;
    const QString placeholder = QString::fromStdU16String(error.placeholder());
    QString what;
    switch (error.kind()) {
    case ColourPattern::Error::Kind::UnclosedPlaceholder:
        what = QStringLiteral("unclosed placeholder '%1'").arg(placeholder);
        break;
    case ColourPattern::Error::Kind::UnknownPlaceholder:
        what = QStringLiteral("unknown placeholder '%1'").arg(placeholder);
        break;
    case ColourPattern::Error::Kind::NoColour:
        what = QStringLiteral("placeholder '%1' has no colour to stand for").arg(placeholder);
        break;
    case ColourPattern::Error::Kind::SingleBrace:
        what = QStringLiteral("single '}'");
        break;
    }
    const QString hint = coloursAllowed
                             ? QStringLiteral("use {hex}, {HEX}, {r}, {g} or {b}, and {{ or }} "
                                              "for a brace")
                             : QStringLiteral("use {{ or }} for a brace");
    // For example, --open '{x}' gives: unknown placeholder '{x}' in --open, followed by the hint.
    throw usageError(QStringLiteral("%1 in %2 (%3)").arg(what, optionName, hint));
}

} // namespace

QString formatName(const Options& options)
{
    return fromView(options.target.name);
}

// One line per target, each ending in a newline: name, family name and example, separated by tabs.
QString formatListing()
{
    QString listing;
    for (const OutputTarget& target : outputTargets()) {
        listing += QStringLiteral("%1\t%2\t%3\n")
                       .arg(fromView(target.name), fromView(targetFamily(target.family).name),
                            fromView(target.example));
    }
    return listing;
}

std::optional<Colour> parseWebColour(const QString& text)
{
    // Exactly six hex digits with an optional leading '#', anchored at both ends, so "#ff8000" and
    // "FF8000" match while "f80" or " ff8000" do not.
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The captured digits as one number. For "#FF8000" the value is 0xFF8000, and value >> 16
    // gives 0xFF for red.
    const uint value = match.captured(1).toUInt(nullptr, 16);
    return rgb(static_cast<int>(value >> 16), static_cast<int>(value >> 8),
               static_cast<int>(value));
}

std::optional<SwatchFileType> swatchFileType(const QString& path)
{
    // QFileInfo::suffix is the part after the last dot, so "a.tar.png" counts as PNG. Case is
    // ignored, so "Swatch.PPM" is PPM. Any other suffix gives nothing.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("ppm"), Qt::CaseInsensitive) == 0)
        return SwatchFileType::Ppm;
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return SwatchFileType::Png;
    return std::nullopt;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns plain text into gradient-coloured forum or web markup, game chat or\n"
                       "terminal text; with --decode, reads gradient text back.\n\n") +
        styleList() + QStringLiteral("\n\n") + formatHelp());
    // These option objects are kept so that isSet can later tell which request was made.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // A default Options supplies the defaults shown in the help and used by the parser when an
    // option is absent.
    const Options defaults;
    const QString defaultStyle = QString::number(defaults.style);
    const QString defaultFormat = formatName(defaults);
    const QString defaultBackground = QString::fromStdString(ColourText(defaults.background));
    const QCommandLineOption styleOption(
        QStringLiteral("style"),
        QStringLiteral("Style index 0-%1, or %2 for none (the swatch stays black); default the "
                       "window's style, else %3.")
            .arg(kHighestStyle)
            .arg(kNoStyle)
            .arg(defaultStyle),
        QStringLiteral("N"), defaultStyle);
    const QCommandLineOption coloursOption(
        QStringLiteral("colors"),
        QStringLiteral("Up to %1 colours, comma-separated, RRGGBB or #RRGGBB: fewer than %1 for "
                       "the slots the style uses, in order, %1 for slots 1 to %1; slots not given "
                       "are black. Default the window's colours, else black.")
            .arg(kSlotCount),
        QStringLiteral("LIST"));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Output format: %1; default %2.").arg(formatNameList(), defaultFormat),
        QStringLiteral("F"), defaultFormat);
    const QCommandLineOption backgroundOption(
        QStringLiteral("background"),
        QStringLiteral("Background colour of preview-page; default %1.").arg(defaultBackground),
        QStringLiteral("RRGGBB"), defaultBackground);
    const QCommandLineOption swatchOption(
        QStringLiteral("swatch"),
        QStringLiteral("Also write the %1 x %1 swatch: binary PPM for .ppm, PNG for .png.")
            .arg(kSwatchSide),
        QStringLiteral("FILE"));
    const QCommandLineOption lfOption(
        QStringLiteral("lf"),
        QStringLiteral("End output lines with LF instead of CR LF (ansi always uses LF)."));
    const QCommandLineOption openOption(
        QStringLiteral("open"),
        QStringLiteral("Template format: the pattern that opens every colour run."),
        QStringLiteral("PATTERN"));
    const QCommandLineOption closeOption(
        QStringLiteral("close"),
        QStringLiteral("Template format: the pattern that closes every colour run; default "
                       "empty."),
        QStringLiteral("PATTERN"));
    const QCommandLineOption lineEndOption(
        QStringLiteral("line-end"),
        QStringLiteral("Template format: the text before every line break; default empty."),
        QStringLiteral("PATTERN"));
    const QCommandLineOption noJoinOption(
        QStringLiteral("no-join"),
        QStringLiteral("Open every line's runs anew instead of continuing a run across a line "
                       "break, for systems that send lines one by one (json, ansi and the "
                       "chat formats always give each line its own runs)."));
    std::vector<QCommandLineOption> formattingOptions;
    const char* const formattingHelp[] = {"Bold text", "Italic text", "Underlined text",
                                          "Struck-through text"};
    // One option per formatting bit, in the order of kFormattingOptionNames, so index code matches
    // the bit it sets later.
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        formattingOptions.emplace_back(
            QString::fromLatin1(kFormattingOptionNames[code]),
            QStringLiteral("%1, for the formats that have a code for it.")
                .arg(QString::fromLatin1(formattingHelp[code])));
    }
    const QCommandLineOption plainSpacesOption(
        QStringLiteral("plain-spaces"),
        QStringLiteral("White space takes no colour of its own: it goes with the run before it, "
                       "and at a line's start stands before the first run. Every other "
                       "character keeps its colour."));
    const QCommandLineOption maxLengthOption(
        QStringLiteral("max-length"),
        QStringLiteral("Keep the output, line ends included, to N UTF-16 code units (0: no "
                       "limit): colours change only every k columns, with the smallest k that "
                       "fits."),
        QStringLiteral("N"));
    const QCommandLineOption maxLineLengthOption(
        QStringLiteral("max-line-length"),
        QStringLiteral("Keep every output line, without its line end, to N UTF-16 code units, "
                       "as a chat message (0: no limit), the same way."),
        QStringLiteral("N"));
    const QCommandLineOption listFormatsOption(
        QStringLiteral("list-formats"),
        QStringLiteral("List the formats, one a line: name, family and example, separated by "
                       "tabs."));
    parser.addOptions({styleOption, coloursOption, formatOption, backgroundOption, swatchOption,
                       lfOption, openOption, closeOption, lineEndOption, noJoinOption});
    // The colour and decode option groups add their own options and read them back later from the
    // same parser.
    const ColourOptions colourOptions;
    parser.addOptions(colourOptions.all());
    for (const QCommandLineOption& option : formattingOptions)
        parser.addOption(option);
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        QStringLiteral("Encoding of the input, by any name ICU knows (UTF-8, GB18030, Big5, "
                       "UTF-16LE ...); default %1. A byte order mark (UTF-8, UTF-16, UTF-32) "
                       "decides over it.")
            .arg(defaults.inputEncoding),
        QStringLiteral("NAME"), defaults.inputEncoding);
    parser.addOptions(
        {plainSpacesOption, maxLengthOption, maxLineLengthOption, listFormatsOption, encodingOption});
    const DecodeOptions decodeOptions;
    parser.addOptions(decodeOptions.all());
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Text to convert (see --encoding); standard input if absent or -."),
        QStringLiteral("[FILE]"));

    // Unknown options and missing values become usage errors before any request is looked at.
    if (!parser.parse(arguments))
        throw usageError(parser.errorText());

    CommandLine result;
    // Help, version, format listing and preset listing are tested in this order and return at
    // once. The first of them given wins, and none of the remaining values is checked.
    if (parser.isSet(helpOption)) {
        result.request = CommandLine::Request::Help;
        result.helpText = parser.helpText() + QLatin1Char('\n') + exampleHelp();
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.request = CommandLine::Request::Version;
        return result;
    }
    if (parser.isSet(listFormatsOption)) {
        result.request = CommandLine::Request::ListFormats;
        result.helpText = formatListing();
        return result;
    }
    if (parser.isSet(colourOptions.listPresets)) {
        result.request = CommandLine::Request::ListPresets;
        result.helpText = presetListing(result.warnings);
        return result;
    }

    Options& options = result.options;
    // The options that only shape a gradient, handed to the decode options' reader along with the
    // parser.
    QList<QCommandLineOption> gradientOptions{styleOption, coloursOption, swatchOption,
                                              plainSpacesOption, maxLengthOption};
    gradientOptions << maxLineLengthOption;
    gradientOptions << colourOptions.preset;
    // The ramp --fit finds is for a mixing: the one --mix names.
    if (!parser.isSet(decodeOptions.fit))
        gradientOptions << colourOptions.mix;
    for (const QCommandLineOption& option : formattingOptions)
        gradientOptions << option;
    decodeOptions.read(parser, gradientOptions, options.decode);
    ColourChoices colourChoices;
    if (parser.isSet(styleOption))
        colourChoices.style = parseStyle(parser.value(styleOption));
    if (parser.isSet(coloursOption))
        colourChoices.colours = parseSlotColours(parser.value(coloursOption));
    if (parser.isSet(backgroundOption))
        colourChoices.background = parseColourOption(parser.value(backgroundOption));
    colourOptions.read(parser, colourChoices);
    // Decoded text is written as json unless asked otherwise.
    const QString format = options.decode.decode && !parser.isSet(formatOption)
                               ? QStringLiteral("json")
                               : parser.value(formatOption);
    // An unknown format is reported before the checks below on --open, --close and --line-end.
    options.target = resolveFormat(
        format,
        parser.isSet(openOption) ? std::optional<QString>(parser.value(openOption)) : std::nullopt,
        parser.value(closeOption), parser.value(lineEndOption));
    // Only the in-page preview target wraps its output in a page; main measures that page when
    // fitting lengths.
    options.previewPage = options.target.id == TargetId::PreviewBodyInPage;
    options.lfLineEnds = parser.isSet(lfOption);
    options.joinLines = !parser.isSet(noJoinOption);
    // These patterns are only meaningful for the template format, so giving any of them with
    // another format is a usage error naming it.
    for (const QCommandLineOption* option : {&openOption, &closeOption, &lineEndOption}) {
        if (parser.isSet(*option) && options.target.id != TargetId::Template) {
            throw usageError(QStringLiteral("--%1 is only for --format template")
                                 .arg(option->names().constFirst()));
        }
    }
    // Bit code matches the option's place in kFormattingOptionNames. For example, --bold
    // --underline sets bits 0 and 2, giving 5.
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        if (parser.isSet(formattingOptions[code]))
            options.formatting |= 1u << code;
    }
    // The lowest unwritable bit is named. For example, an unwritable mask of 0b110 stops the loop
    // at code 1 and names --italic.
    if (const unsigned unwritable = unwritableFormatting(options.target, options.formatting)) {
        std::size_t code = 0;
        while ((unwritable & (1u << code)) == 0)
            ++code;
        throw usageError(
            QStringLiteral("--format %1 has no code for --%2")
                .arg(formatName(options), QString::fromLatin1(kFormattingOptionNames[code])));
    }
    options.plainSpaces = parser.isSet(plainSpacesOption);
    // The same parsing serves both budgets. A value of 0 leaves the optional empty, meaning no
    // limit, and a repeated option takes its last value.
    for (auto [option, budget] : {std::pair{&maxLengthOption, &options.maxLength},
                                  std::pair{&maxLineLengthOption, &options.maxLineLength}}) {
        if (!parser.isSet(*option))
            continue;
        const std::size_t length =
            parseMaxLength(parser.value(*option), option->names().constFirst());
        if (length > 0)
            *budget = length;
    }
    if (parser.isSet(swatchOption)) {
        options.swatchPath = parser.value(swatchOption);
        // The swatch path is checked by suffix here, so a bad name fails before any input is read
        // or anything is written.
        if (!swatchFileType(options.swatchPath)) {
            throw usageError(QStringLiteral("swatch file must end in .ppm or .png: '%1'")
                                 .arg(options.swatchPath));
        }
    }

    options.inputEncoding = parser.value(encodingOption);
    // An unknown encoding is caught at parse time as a usage error, before the input is read.
    if (!isKnownTextEncoding(options.inputEncoding.toStdString()))
        throw usageError(QStringLiteral("unknown encoding '%1'").arg(options.inputEncoding));

    const QStringList files = parser.positionalArguments();
    // More than one file is refused and the second is named. "-" or no file leaves inputPath
    // empty, which readInput treats as standard input.
    if (files.size() > 1)
        throw usageError(QStringLiteral("only one input file can be given: '%1'").arg(files[1]));
    if (!files.isEmpty() && files.first() != kStdinName)
        options.inputPath = files.first();
    // A decode takes only the background, plus the mixing when --fit is given. A conversion has
    // chooseColours settle its colours from the choices. Both may add warnings, which the caller
    // prints.
    if (options.decode.decode) {
        options.background = colourChoices.background.value_or(options.background);
        if (options.decode.fit)
            options.mixing = rampMixing(colourChoices, result.warnings);
    } else
        chooseColours(colourChoices, options, result.warnings);
    return result;
}

} // namespace rainquill::cli
