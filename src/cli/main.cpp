#include "app_info.h"
#include "cli/cli_error.h"
#include "cli/decode_command.h"
#include "cli/input_text.h"
#include "cli/options.h"
#include "cli/output_text.h"
#include "cli/swatch_file.h"
#include "locale/utf8_locale.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/preview_page.h"
#include "markup/target_writer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>
#include <optional>

using namespace rainquill;
using namespace rainquill::cli;

namespace {

const QString kStdoutName = QStringLiteral("standard output");

void printError(const QString& message)
{
    const QByteArray line =
        QCoreApplication::applicationName().toUtf8() + ": " + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
}

void printWarning(const QString& message)
{
    printError(QStringLiteral("warning: ") + message);
}

// Standard output through its descriptor, not stdio, so that a failed write shows at once;
// ChunkedOutput writes it in large pieces.
class StandardOutput
{
public:
    StandardOutput()
    {
        if (!m_file.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw CliError(kExitFailure,
                           QStringLiteral("%1: %2").arg(kStdoutName, m_file.errorString()));
    }
    QIODevice& device() { return m_file; }

private:
    QFile m_file;
};

// The formats that the conversion pass writes whole, its joins across lines included, when no
// option asks for anything the pass does not do. Everything else is written from the runs of each
// line by the engine's target writer, which gives these formats the same bytes.
bool writtenByConversion(const Options& options, std::int64_t step)
{
    switch (options.target.id) {
    case TargetId::BbCode:
    case TargetId::BbCodeHash:
    case TargetId::Html:
    case TargetId::PreviewBody:
    case TargetId::PreviewBodyInPage:
        return options.joinLines && options.formatting == 0 && !options.plainSpaces && step == 1 &&
               !options.maxLineLength;
    default:
        return false;
    }
}

// Hands the conversion's text on to the output as it is written.
class OutputSink : public ConversionSink
{
public:
    OutputSink(ChunkedOutput& out, bool lfLineEnds) : m_out(out), m_lfLineEnds(lfLineEnds) {}

    void writeMarkup(MarkupText, std::u16string_view piece) override
    {
        writeText(m_out, piece, m_lfLineEnds);
    }
    void writePreviewBody(std::string_view piece) override
    {
        writeText(m_out, piece, m_lfLineEnds);
    }

private:
    ChunkedOutput& m_out;
    bool m_lfLineEnds;
};

MarkupText convertedText(TargetId target)
{
    switch (target) {
    case TargetId::BbCode:
        return kBbCodeText;
    case TargetId::BbCodeHash:
        return kBbCodeHashText;
    case TargetId::Html:
        return kHtmlTagText;
    default:
        return kPreviewBodyText;
    }
}

TargetOptions targetOptions(const Options& options)
{
    TargetOptions result;
    result.formatting = options.formatting;
    result.plainSpaces = options.plainSpaces;
    result.joinLines = options.joinLines;
    result.lineBreak = options.lfLineEnds ? LineBreak::Lf : LineBreak::CrLf;
    return result;
}

// The step that keeps the output within --max-length, page included, and every line within
// --max-line-length; throws CliError when none does. The page's own lines are not measured.
std::int64_t stepWithinLength(const Options& options, const std::vector<std::u16string_view>& lines,
                              const Raster& swatch, std::size_t frameLength)
{
    if (!options.maxLength && !options.maxLineLength)
        return 1;
    TargetOptions budget = targetOptions(options);
    if (options.maxLength) {
        const std::size_t maxLength = *options.maxLength;
        budget.maxLength = maxLength >= frameLength ? maxLength - frameLength : 0;
    }
    budget.maxLineLength = options.maxLineLength;
    const TargetFit fit = fitTarget(lines, options.style, swatch, options.target, budget);
    if (fit.fits && (!options.maxLength || frameLength <= *options.maxLength))
        return fit.step;
    if (!fit.linesFit)
        throw CliError(kExitFailure,
                       QStringLiteral("cannot fit line %1 in %2 characters; the shortest is %3")
                           .arg(fit.line + 1)
                           .arg(*options.maxLineLength)
                           .arg(fit.lineLength));
    throw CliError(kExitFailure, QStringLiteral("cannot fit in %1 characters; the shortest is %2")
                                     .arg(*options.maxLength)
                                     .arg(fit.length + frameLength));
}

int convertInput(const Options& options)
{
    // The whole input is read and checked before anything is written, so that bad input writes
    // nothing.
    // The lines are views into the decoded text, which stays whole until the end.
    const QString text = decodeInput(readInput(options.inputPath), inputName(options.inputPath),
                                     options.inputEncoding);
    const std::vector<std::u16string_view> lines = splitLineViews(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));

    Raster swatch(kSwatchSide, kSwatchSide, kBlack);
    if (options.ramp)
        paintRamp(swatch, *options.ramp, options.mixing);
    else
        paintStyle(options.style, swatch, options.slotColours, options.mixing);

    // The page around the preview body: ASCII, as long in UTF-16 code units as in bytes, with
    // its line ends as written.
    const std::string pageHead = options.previewPage ? previewPageHead(options.background) : "";
    const std::string pageTail = options.previewPage ? previewPageTail() : "";
    std::size_t frameLength = pageHead.size() + pageTail.size();
    if (options.lfLineEnds && options.previewPage)
        frameLength -= 2; // each ends in one CR LF
    const std::int64_t step = stepWithinLength(options, lines, swatch, frameLength);
    if (options.target.escape == TextEscape::ControlPictures && holdsControlCharacters(lines))
        printWarning(QStringLiteral("the text holds control characters, written as visible "
                                    "symbols such as \u241B for ESC"));

    // The swatch file is put in place only once standard output has taken all of its text.
    std::optional<SwatchFile> swatchFile;
    if (!options.swatchPath.isEmpty())
        swatchFile.emplace(swatch, options.swatchPath);

    // The output is converted as it is written, one format only.
    StandardOutput stdoutFile;
    ChunkedOutput out(stdoutFile.device(), kStdoutName);
    writeText(out, pageHead, options.lfLineEnds);
    if (writtenByConversion(options, step)) {
        OutputSink sink(out, options.lfLineEnds);
        writeConversion(lines, options.style, swatch, convertedText(options.target.id), sink);
    } else {
        writeTarget(lines, options.style, swatch, options.target, targetOptions(options), step,
                    [&out](std::u16string_view piece) { out.append(piece); });
    }
    writeText(out, pageTail, options.lfLineEnds);
    out.flush();
    if (swatchFile)
        swatchFile->commit();
    return 0;
}

int run(const QStringList& arguments)
{
    const CommandLine commandLine = parseCommandLine(arguments);
    for (const QString& warning : commandLine.warnings)
        printWarning(warning);
    if (commandLine.request == CommandLine::Request::Convert && commandLine.options.decode.decode) {
        StandardOutput stdoutFile;
        ChunkedOutput out(stdoutFile.device(), kStdoutName);
        const int exitCode = runDecode(commandLine.options, out, printError, printWarning);
        out.flush();
        return exitCode;
    }
    if (commandLine.request == CommandLine::Request::Convert)
        return convertInput(commandLine.options);

    const QString text =
        commandLine.request != CommandLine::Request::Version
            ? commandLine.helpText
            : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                            QCoreApplication::applicationVersion());
    StandardOutput stdoutFile;
    ChunkedOutput out(stdoutFile.device(), kStdoutName);
    out.append(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size())));
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    StartInUtf8CharacterType();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rainquill-text"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    try {
        return run(QCoreApplication::arguments());
    } catch (const CliError& error) {
        printError(error.message());
        return error.exitCode();
    } catch (const std::exception& error) {
        printError(QString::fromLocal8Bit(error.what()));
        return kExitFailure;
    }
}
