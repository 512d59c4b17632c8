#include "cli/options.h"

#include "cli/cli_error.h"
#include "cli/colour_defaults.h"
#include "markup/colour_text.h"
#include "swatch/catalogue.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace rainquill::cli {

namespace {

constexpr int kSlotCount = static_cast<int>(std::tuple_size<SlotColours>::value);
constexpr int kHighestStyle = kStyleCount - 1;
const QString kStdinName = QStringLiteral("-");

const std::array<std::pair<const char*, OutputFormat>, 9> kFormatNames{{
    {"bbcode", OutputFormat::BbCode},
    {"bbcode-hash", OutputFormat::BbCodeHash},
    {"html", OutputFormat::Html},
    {"span", OutputFormat::Span},
    {"template", OutputFormat::Template},
    {"json", OutputFormat::Json},
    {"preview-body", OutputFormat::PreviewBody},
    {"preview-page", OutputFormat::PreviewPage},
    {"ansi", OutputFormat::Ansi},
}};

QString formatName(OutputFormat format)
{
    for (const auto& entry : kFormatNames) {
        if (entry.second == format)
            return QString::fromLatin1(entry.first);
    }
    return {};
}

QString formatNameList()
{
    QStringList names;
    for (const auto& entry : kFormatNames)
        names << QString::fromLatin1(entry.first);
    return names.join(QStringLiteral(" | "));
}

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
                     .arg(QString::fromUtf8(entry.caption), slotNumbers.join(QStringLiteral(", ")));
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

OutputFormat parseFormat(const QString& text)
{
    for (const auto& entry : kFormatNames) {
        if (text == QLatin1String(entry.first))
            return entry.second;
    }
    throw usageError(QStringLiteral("unknown format '%1' (use %2)").arg(text, formatNameList()));
}

} // namespace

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
    const QString defaultFormat = formatName(defaults.format);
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
                       "break, for systems that send lines one by one (json and ansi always "
                       "give each line its own runs)."));
    parser.addOptions({styleOption, coloursOption, formatOption, backgroundOption, swatchOption,
                       lfOption, openOption, closeOption, lineEndOption, noJoinOption});
    const ColourOptions colourOptions;
    parser.addOptions(colourOptions.all());
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("UTF-8 text to convert; standard input if absent or -."),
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
    ColourChoices colourChoices;
    if (parser.isSet(styleOption))
        colourChoices.style = parseStyle(parser.value(styleOption));
    if (parser.isSet(coloursOption))
        colourChoices.colours = parseSlotColours(parser.value(coloursOption));
    if (parser.isSet(backgroundOption))
        colourChoices.background = parseColourOption(parser.value(backgroundOption));
    colourOptions.read(parser, colourChoices);
    options.format = parseFormat(parser.value(formatOption));
    options.lfLineEnds = parser.isSet(lfOption);
    options.joinLines = !parser.isSet(noJoinOption);
    const bool isTemplate = options.format == OutputFormat::Template;
    for (const QCommandLineOption* option : {&openOption, &closeOption, &lineEndOption}) {
        if (parser.isSet(*option) && !isTemplate) {
            throw usageError(QStringLiteral("--%1 is only for --format template")
                                 .arg(option->names().constFirst()));
        }
    }
    if (isTemplate) {
        if (!parser.isSet(openOption))
            throw usageError(QStringLiteral("--format template needs --open PATTERN"));
        options.templateMarkup.open =
            ColourPattern::parse(parser.value(openOption), QStringLiteral("--open"));
        options.templateMarkup.close =
            ColourPattern::parse(parser.value(closeOption), QStringLiteral("--close"));
        options.templateMarkup.lineEnd =
            ColourPattern::parseText(parser.value(lineEndOption), QStringLiteral("--line-end"));
    }
    if (parser.isSet(swatchOption)) {
        options.swatchPath = parser.value(swatchOption);
        if (!swatchFileType(options.swatchPath)) {
            throw usageError(QStringLiteral("swatch file must end in .ppm or .png: '%1'")
                                 .arg(options.swatchPath));
        }
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        throw usageError(QStringLiteral("only one input file can be given: '%1'").arg(files[1]));
    if (!files.isEmpty() && files.first() != kStdinName)
        options.inputPath = files.first();
    chooseColours(colourChoices, options, result.warnings);
    return result;
}

} // namespace rainquill::cli
