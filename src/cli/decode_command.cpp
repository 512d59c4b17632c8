/*
 * Carries out --decode. DecodeOptions::read checks the options against each other. runDecode reads
 * and decodes the input, then either writes its lines again with their colours in the chosen
 * format or, with --fit, prints the ramp that fits them. Input with no colour codes fails unless
 * --from names its format, in which case it is written uncoloured. Notes and warnings go through
 * the caller's callbacks, text goes to the chunked output, and the return value is the exit code.
 */
#include "cli/decode_command.h"

#include "cli/cli_error.h"
#include "cli/input_text.h"
#include "cli/options.h"
#include "cli/output_text.h"
#include "markup/decode.h"
#include "markup/lines.h"
#include "markup/preview_page.h"
#include "markup/ramp_fit.h"
#include "markup/target_writer.h"
#include "presets/settings_schema.h"

#include <QStringList>

namespace rainquill::cli {

namespace {

QString latin1(std::string_view text)
{
    // Built from the view's data and size, so the text needs no terminating null.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString decodableList()
{
    // The decoder's format names joined with " | ", for the help and error texts.
    QStringList names;
    for (const std::string_view name : decodableFormats())
        names << latin1(name);
    return names.join(QStringLiteral(" | "));
}

// The names of the formatting bits, as the options that ask for them.
QString formattingNames(unsigned formatting)
{
    static const char* const kNames[] = {"bold", "italic", "underline", "strike"};
    QStringList names;
    // Bit n of the value names kNames[n]: a value of 5 (bits 0 and 2) gives "bold, underline".
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        if ((formatting & (1u << code)) != 0)
            names << QString::fromLatin1(kNames[code]);
    }
    return names.join(QStringLiteral(", "));
}

QString noColouredCharacters(const QString& name)
{
    return QStringLiteral("%1: no coloured characters to fit a ramp to").arg(name);
}

// Samples each coloured character's colour at its place in the text, fails with kExitFailure when
// there are none, and prints the fitted stops as one line. The result is 0 when the fit is within
// tolerance; otherwise it is kExitFailure after a warning, and the ramp is printed either way.
int printFit(const DecodedText& decoded, const QString& name, Mixing mixing, ChunkedOutput& out,
             const std::function<void(const QString&)>& note,
             const std::function<void(const QString&)>& warn)
{
    const std::vector<RampSample> samples = rampSamples(decoded.plainLines(), decoded.colours());
    if (samples.empty())
        throw CliError(kExitFailure, noColouredCharacters(name));
    const RampFit fit = fitRamp(samples, mixing);
    const std::string text = fittedRampText(fit.stops) + '\n';
    out.append(std::string_view(text));
    // The same stops mixed the other way give other colours between them.
    note(QStringLiteral("the ramp's stops are for --mix %1").arg(mixingName(mixing)));
    if (fit.withinTolerance())
        return 0;
    warn(QStringLiteral("no ramp of at most %1 stops gives every colour within %2; the best found "
                        "is off by up to %3")
             .arg(kMostRampStops)
             .arg(kRampFitTolerance)
             .arg(fit.largestError));
    return kExitFailure;
}

// Lines with their colours (none: uncoloured) in the options' format.
void writeLines(const std::vector<std::u16string>& lines,
                const std::vector<std::vector<std::optional<Colour>>>& colours, unsigned formatting,
                const Options& options, ChunkedOutput& out)
{
    // The targets take views that point into lines, so lines must outlive the write.
    const std::vector<std::u16string_view> views(lines.begin(), lines.end());
    TargetOptions targetOptions;
    targetOptions.formatting = formatting;
    targetOptions.joinLines = options.joinLines;
    // lfLineEnds picks LF line breaks; otherwise lines end in CR LF.
    targetOptions.lineBreak = options.lfLineEnds ? LineBreak::Lf : LineBreak::CrLf;
    // With a preview page, the target's output is wrapped in the page's head, which takes the
    // background, and the page's tail.
    if (options.previewPage)
        writeText(out, previewPageHead(options.background), options.lfLineEnds);
    writeColouredLines(views, colours, options.target, targetOptions,
                       [&out](std::u16string_view piece) { out.append(piece); });
    if (options.previewPage)
        writeText(out, previewPageTail(), options.lfLineEnds);
}

QString notGradientText(const QString& name, const DecodedText& decoded)
{
    // A text with no colour codes gets its own wording; otherwise the decoder's problem text is
    // given.
    if (decoded.colourCodes == 0)
        return QStringLiteral("%1: no colour codes found").arg(name);
    return QStringLiteral("%1: not gradient text: %2")
        .arg(name, QString::fromStdString(decoded.problem));
}

} // namespace

// The help texts of --from and --fit are filled in with the decoder's format list and the fit
// tolerance when the options are built.
DecodeOptions::DecodeOptions()
    : decode(QStringLiteral("decode"),
             QStringLiteral("Read the input as gradient text (any format this program writes, and "
                            "the common forms of other generators) and write it in --format "
                            "(default json) with its colours and formatting.")),
      from(QStringLiteral("from"),
           QStringLiteral("With --decode: the input's format, %1 (every format but template); "
                          "default found by itself (--verbose names it).")
               .arg(decodableList()),
           QStringLiteral("F")),
      fit(QStringLiteral("fit"),
          QStringLiteral(
              "With --decode: print the colour ramp of the fewest stops that gives every "
              "character's colour within %1 units when mixed as --mix says (default "
              "the window's choice, else standard), as RRGGBB@P,...; standard error "
              "names the mixing.")
              .arg(kRampFitTolerance)),
      verbose(QStringLiteral("verbose"),
              QStringLiteral("Say on standard error which format --decode read."))
{}

void DecodeOptions::read(const QCommandLineParser& parser,
                         const QList<QCommandLineOption>& conflicting,
                         DecodeChoices& choices) const
{
    choices.decode = parser.isSet(decode);
    choices.fit = parser.isSet(fit);
    choices.verbose = parser.isSet(verbose);
    if (parser.isSet(from))
        choices.from = parser.value(from);
    // --from and --fit are checked before the early return for a run without --decode, so on their
    // own they are refused.
    for (const QCommandLineOption* option : {&from, &fit}) {
        if (parser.isSet(*option) && !choices.decode)
            throw CliError(kExitUsage, QStringLiteral("--%1 is only for --decode")
                                           .arg(option->names().constFirst()));
    }
    if (!choices.decode)
        return;
    // Each option the caller marks as conflicting is refused beside --decode and named by its
    // first name.
    for (const QCommandLineOption& option : conflicting) {
        if (parser.isSet(option))
            throw CliError(kExitUsage,
                           QStringLiteral("--%1 cannot be used with --decode: decoded text has "
                                          "its own colours")
                               .arg(option.names().constFirst()));
    }
    // An empty --from means the format is found by the decoder, so only a named format is checked.
    if (!choices.from.isEmpty() && !canDecode(choices.from.toStdString()))
        throw CliError(kExitUsage, QStringLiteral("--from cannot read '%1' (use %2)")
                                       .arg(choices.from, decodableList()));
}

int runDecode(const Options& options, ChunkedOutput& out,
              const std::function<void(const QString&)>& note,
              const std::function<void(const QString&)>& warn)
{
    const QString name = inputName(options.inputPath);
    const QString text = decodeInput(readInput(options.inputPath), name, options.inputEncoding);
    // The view points into text's UTF-16 buffer, so text must stay alive for as long as input is
    // used.
    const std::u16string_view input(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const DecodedText decoded = decodeText(input, options.decode.from.toStdString());
    if (decoded.status == DecodeStatus::NoColourCodes) {
        if (options.decode.from.isEmpty())
            throw CliError(kExitFailure, notGradientText(name, decoded));
        // The format was named: a text that is not gradient text of it goes through as it stands.
        if (options.decode.fit)
            throw CliError(kExitFailure, noColouredCharacters(name));
        warn(notGradientText(name, decoded) + QStringLiteral("; written uncoloured as it stands"));
        const std::vector<std::u16string> lines = splitLines(input);
        // Each line gets one empty colour per UTF-16 unit, so every character is uncoloured, and
        // formatting 0 writes none.
        std::vector<std::vector<std::optional<Colour>>> colours;
        for (const std::u16string& line : lines)
            colours.emplace_back(line.size());
        writeLines(lines, colours, 0, options, out);
        return 0;
    }
    if (options.decode.verbose)
        note(QStringLiteral("%1: read as %2").arg(name, latin1(decoded.format)));
    // A decode that stopped partway is warned of with its line and column, and what was read
    // before that point is still written.
    if (decoded.status == DecodeStatus::Stopped)
        warn(QStringLiteral("%1: line %2, column %3: %4; read up to there")
                 .arg(name)
                 .arg(decoded.stoppedLine)
                 .arg(decoded.stoppedColumn)
                 .arg(QString::fromStdString(decoded.problem)));
    if (options.decode.fit)
        return printFit(decoded, name, options.mixing, out, note, warn);

    // Formatting that only some characters have cannot be written by the targets, which
    // format a whole text.
    const unsigned used = decoded.formattingUsed();
    const unsigned shared = decoded.formattingShared();
    // written keeps only the shared bits the target can write: shared bold and italic with a
    // target that has no italic code writes bold alone.
    const unsigned written = shared & ~unwritableFormatting(options.target, shared);
    // Bits used somewhere but not shared by the whole text are named in the warning as those left
    // out.
    if (shared != used)
        warn(QStringLiteral("formatting that only part of the text has is left out: %1")
                 .arg(formattingNames(used & ~shared)));
    if (written != shared)
        warn(QStringLiteral("--format %1 has no code for %2; written without it")
                 .arg(formatName(options), formattingNames(shared & ~written)));

    writeLines(decoded.plainLines(), decoded.colours(), written, options, out);
    return 0;
}

} // namespace rainquill::cli
