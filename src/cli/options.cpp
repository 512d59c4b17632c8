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

constexpr int kSlotCount = static_cast<int>(std::tuple_size<SlotColours>::value);
constexpr int kHighestStyle = kStyleCount - 1;
const QString kStdinName = QStringLiteral("-");

const QString kPreviewPageName = QStringLiteral("preview-page");

// The formats: the engine's targets, and the preview page after the preview body it frames.
QStringList formatNames()
{
    QStringList names;
    for (const OutputTarget& target : outputTargets()) {
        names << QString::fromLatin1(target.name.data(),
                                     static_cast<qsizetype>(target.name.size()));
        if (target.id == TargetId::PreviewBody)
            names << kPreviewPageName;
    }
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

QString formatHelp()
{
    return QStringLiteral(
        "Formats:\n"
        "  bbcode        [color=FF0000]a[/color]\n"
        "  bbcode-hash   [color=#FF0000]a[/color]\n"
        "  html          <font color=#FF0000>a</font><br>\n"
        "  span          <span style=\"color:#FF0000\">a</span><br>, the text escaped for HTML\n"
        "  template      every run between --open and --close patterns (below)\n"
        "  json          {\"lines\":[[{\"color\":\"#FF0000\",\"text\":\"a\"},...],...]}\n"
        "  preview-body  html with every character as a reference, &#97;\n"
        "  preview-page  the preview body in a page on the --background colour\n"
        "  ansi          24-bit colour escapes for a terminal\n"
        "A run that continues across a line break stays open over it, unless --no-join.\n"
        "\n"
        "Formats for game chat, where a line starts uncoloured: each line's runs are\n"
        "written whole, its first run with its colour code.\n"
        "  minecraft-hex        &#FF0000a\n"
        "  minecraft-section    \u00A7x\u00A7F\u00A7F\u00A70\u00A70\u00A70\u00A70a\n"
        "  minecraft-ampersand  &x&F&F&0&0&0&0a\n"
        "  minimessage          <#ff0000>a, with \\ and < written \\\\ and \\<\n"
        "  terraria             [c/FF0000:a], a ] of the text between two tags\n"
        "\n"
        "--bold, --italic, --underline and --strike add formatting codes: after every\n"
        "colour code (minecraft), at each line's start (minimessage, ansi) or around\n"
        "each line (bbcode, bbcode-hash, html, span, whose runs then close at each line\n"
        "end). --plain-spaces leaves white space in the colour before it. --max-length N\n"
        "changes colours only every k columns, with the smallest k whose output takes at\n"
        "most N UTF-16 code units.\n"
        "\n"
        "--format template writes --open before every colour run, --close after it and\n"
        "--line-end before every line break. In --open and --close {hex} stands for the\n"
        "colour as rrggbb, {HEX} as RRGGBB, {r} {g} {b} for its channels 0-255; {{ and }}\n"
        "write a brace. For example:\n"
        "  --open '[color={HEX}]' --close '[/color]'    BBCode, as --format bbcode\n"
        "  --open '&#{hex}' --close ''                  colour codes that nothing closes\n"
        "  --open '<#{hex}>' --close '</#{hex}>'        tags named by their colour");
}

CliError usageError(const QString& message)
{
    return CliError(kExitUsage, message);
}

int parseStyle(const QString& text)
{
    bool ok = false;
    const int style = text.toInt(&ok);
    if (!ok || style < kNoStyle || style > kHighestStyle) {
        throw usageError(QStringLiteral("style must be a whole number from %1 to %2: '%3'")
                             .arg(kNoStyle)
                             .arg(kHighestStyle)
                             .arg(text));
    }
    return style;
}

Colour parseColourOption(const QString& text)
{
    const std::optional<Colour> colour = parseWebColour(text);
    if (!colour)
        throw usageError(QStringLiteral("malformed colour '%1' (use RRGGBB or #RRGGBB)").arg(text));
    return *colour;
}

std::vector<Colour> parseSlotColours(const QString& list)
{
    const QStringList items = list.split(QLatin1Char(','));
    if (items.size() > kSlotCount)
        throw usageError(QStringLiteral("at most %1 colours: '%2'").arg(kSlotCount).arg(list));
    std::vector<Colour> colours;
    for (const QString& item : items)
        colours.push_back(parseColourOption(item));
    return colours;
}

// The target of a format name; preview-page is the preview body's.
const OutputTarget& parseFormat(const QString& text)
{
    const QByteArray name = text.toUtf8();
    const OutputTarget* target =
        text == kPreviewPageName ? &outputTarget(TargetId::PreviewBody)
                                 : findOutputTarget(std::string_view(
                                       name.constData(), static_cast<std::size_t>(name.size())));
    if (target == nullptr)
        throw usageError(
            QStringLiteral("unknown format '%1' (use %2)").arg(text, formatNameList()));
    return *target;
}

std::size_t parseMaxLength(const QString& text)
{
    bool ok = false;
    const qulonglong length = text.toULongLong(&ok);
    if (!ok || text.startsWith(QLatin1Char('+')))
        throw usageError(
            QStringLiteral("--max-length must be a whole number of characters: '%1'").arg(text));
    return static_cast<std::size_t>(length);
}

// A template pattern, its errors named by the option.
ColourPattern parsePattern(const QString& text, const QString& optionName, bool coloursAllowed)
{
    try {
        return ColourPattern::parse(toU16(text), coloursAllowed);
    } catch (const ColourPattern::Error& error) {
        const QString placeholder = QString::fromStdU16String(error.placeholder());
        QString problem;
        switch (error.kind()) {
        case ColourPattern::Error::Kind::UnclosedPlaceholder:
            problem = QStringLiteral("unclosed placeholder '%1'").arg(placeholder);
            break;
        case ColourPattern::Error::Kind::UnknownPlaceholder:
            problem = QStringLiteral("unknown placeholder '%1'").arg(placeholder);
            break;
        case ColourPattern::Error::Kind::NoColour:
            problem =
                QStringLiteral("placeholder '%1' has no colour to stand for").arg(placeholder);
            break;
        case ColourPattern::Error::Kind::SingleBrace:
            problem = QStringLiteral("single '}'");
            break;
        }
        const QString hint = coloursAllowed
                                 ? QStringLiteral("use {hex}, {HEX}, {r}, {g} or {b}, and {{ or }} "
                                                  "for a brace")
                                 : QStringLiteral("use {{ or }} for a brace");
        throw usageError(QStringLiteral("%1 in %2 (%3)").arg(problem, optionName, hint));
    }
}

} // namespace

QString formatName(const Options& options)
{
    if (options.previewPage)
        return kPreviewPageName;
    return QString::fromLatin1(options.target.name.data(),
                               static_cast<qsizetype>(options.target.name.size()));
}

std::optional<Colour> parseWebColour(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const uint value = match.captured(1).toUInt(nullptr, 16);
    return rgb(static_cast<int>(value >> 16), static_cast<int>(value >> 8),
               static_cast<int>(value));
}

std::optional<SwatchFileType> swatchFileType(const QString& path)
{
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
        QStringLiteral("Turns plain UTF-8 text into gradient-coloured forum or web markup.\n\n") +
        styleList() + QStringLiteral("\n\n") + formatHelp());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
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
        QStringLiteral("Keep the output to N UTF-16 code units (0: no limit): colours change "
                       "only every k columns, with the smallest k that fits."),
        QStringLiteral("N"));
    parser.addOptions({styleOption, coloursOption, formatOption, backgroundOption, swatchOption,
                       lfOption, openOption, closeOption, lineEndOption, noJoinOption});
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
    parser.addOptions({plainSpacesOption, maxLengthOption, encodingOption});
    const DecodeOptions decodeOptions;
    parser.addOptions(decodeOptions.all());
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Text to convert (see --encoding); standard input if absent or -."),
        QStringLiteral("[FILE]"));

    if (!parser.parse(arguments))
        throw usageError(parser.errorText());

    CommandLine result;
    if (parser.isSet(helpOption)) {
        result.request = CommandLine::Request::Help;
        result.helpText = parser.helpText();
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.request = CommandLine::Request::Version;
        return result;
    }
    if (parser.isSet(colourOptions.listPresets)) {
        result.request = CommandLine::Request::ListPresets;
        result.helpText = presetListing(result.warnings);
        return result;
    }

    Options& options = result.options;
    QList<QCommandLineOption> gradientOptions{styleOption, coloursOption, swatchOption,
                                              plainSpacesOption, maxLengthOption};
    gradientOptions << colourOptions.preset << colourOptions.mix;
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
    options.target = parseFormat(format);
    options.previewPage = format == kPreviewPageName;
    options.lfLineEnds = parser.isSet(lfOption);
    options.joinLines = !parser.isSet(noJoinOption);
    const bool isTemplate = options.target.id == TargetId::Template;
    for (const QCommandLineOption* option : {&openOption, &closeOption, &lineEndOption}) {
        if (parser.isSet(*option) && !isTemplate) {
            throw usageError(QStringLiteral("--%1 is only for --format template")
                                 .arg(option->names().constFirst()));
        }
    }
    if (isTemplate) {
        if (!parser.isSet(openOption))
            throw usageError(QStringLiteral("--format template needs --open PATTERN"));
        ColourPattern open = parsePattern(parser.value(openOption), QStringLiteral("--open"), true);
        ColourPattern close =
            parsePattern(parser.value(closeOption), QStringLiteral("--close"), true);
        const ColourPattern lineEnd =
            parsePattern(parser.value(lineEndOption), QStringLiteral("--line-end"), false);
        options.target = templateTarget(std::move(open), std::move(close), lineEnd.text());
    }
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        if (parser.isSet(formattingOptions[code]))
            options.formatting |= 1u << code;
    }
    if (const unsigned unwritable = unwritableFormatting(options.target, options.formatting)) {
        std::size_t code = 0;
        while ((unwritable & (1u << code)) == 0)
            ++code;
        throw usageError(
            QStringLiteral("--format %1 has no code for --%2")
                .arg(formatName(options), QString::fromLatin1(kFormattingOptionNames[code])));
    }
    options.plainSpaces = parser.isSet(plainSpacesOption);
    if (parser.isSet(maxLengthOption)) {
        const std::size_t maxLength = parseMaxLength(parser.value(maxLengthOption));
        if (maxLength > 0)
            options.maxLength = maxLength;
    }
    if (parser.isSet(swatchOption)) {
        options.swatchPath = parser.value(swatchOption);
        if (!swatchFileType(options.swatchPath)) {
            throw usageError(QStringLiteral("swatch file must end in .ppm or .png: '%1'")
                                 .arg(options.swatchPath));
        }
    }

    options.inputEncoding = parser.value(encodingOption);
    if (!isKnownTextEncoding(options.inputEncoding.toStdString()))
        throw usageError(QStringLiteral("unknown encoding '%1'").arg(options.inputEncoding));

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        throw usageError(QStringLiteral("only one input file can be given: '%1'").arg(files[1]));
    if (!files.isEmpty() && files.first() != kStdinName)
        options.inputPath = files.first();
    if (options.decode.decode)
        options.background = colourChoices.background.value_or(options.background);
    else
        chooseColours(colourChoices, options, result.warnings);
    return result;
}

} // namespace rainquill::cli
