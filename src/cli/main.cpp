#include "app_info.h"
#include "cli/cli_error.h"
#include "cli/input_text.h"
#include "cli/json_runs.h"
#include "cli/options.h"
#include "cli/output_text.h"
#include "cli/run_markup.h"
#include "cli/swatch_file.h"
#include "markup/lines.h"
#include "markup/preview_page.h"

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

// The formats that the conversion pass writes whole, its joins across lines included. The
// others, and these with --no-join, are written here from the runs of each line.
bool writtenByConversion(const Options& options)
{
    switch (options.format) {
    case OutputFormat::BbCode:
    case OutputFormat::BbCodeHash:
    case OutputFormat::Html:
    case OutputFormat::PreviewBody:
    case OutputFormat::PreviewPage:
        return options.joinLines;
    case OutputFormat::Span:
    case OutputFormat::Template:
    case OutputFormat::Json:
    case OutputFormat::Ansi:
        break;
    }
    return false;
}

// The markup of a format written from runs; the template format's comes from its options.
RunMarkup runMarkupOf(const Options& options)
{
    switch (options.format) {
    case OutputFormat::BbCode:
        return bbCodeMarkup();
    case OutputFormat::BbCodeHash:
        return bbCodeHashMarkup();
    case OutputFormat::Html:
        return htmlMarkup();
    case OutputFormat::PreviewBody:
    case OutputFormat::PreviewPage:
        return previewBodyMarkup();
    case OutputFormat::Span:
        return spanMarkup();
    case OutputFormat::Template:
    case OutputFormat::Json:
    case OutputFormat::Ansi:
        break;
    }
    return options.templateMarkup;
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

MarkupText convertedText(OutputFormat format)
{
    switch (format) {
    case OutputFormat::BbCode:
        return kBbCodeText;
    case OutputFormat::BbCodeHash:
        return kBbCodeHashText;
    case OutputFormat::Html:
        return kHtmlTagText;
    default:
        return kPreviewBodyText;
    }
}

void writeConverted(ChunkedOutput& out, const Options& options,
                    const std::vector<std::u16string_view>& lines, const Raster& swatch)
{
    const bool page = options.format == OutputFormat::PreviewPage;
    if (page)
        writeText(out, previewPageHead(options.background), options.lfLineEnds);
    OutputSink sink(out, options.lfLineEnds);
    writeConversion(lines, options.style, swatch, convertedText(options.format), sink);
    if (page)
        writeText(out, previewPageTail(), options.lfLineEnds);
}

void writeFromRuns(ChunkedOutput& out, const Options& options, const ColouredLines& lines)
{
    const bool lf = options.lfLineEnds;
    switch (options.format) {
    case OutputFormat::Ansi:
        writeAnsi(out, lines);
        return;
    case OutputFormat::Json:
        writeJsonRuns(out, lines, lf ? "\n" : "\r\n");
        return;
    case OutputFormat::PreviewPage: {
        // The page frames the body as the conversion writes it; the body's references are ASCII.
        writeText(out, previewPageHead(options.background), lf);
        std::string body;
        writeRunMarkup(lines, runMarkupOf(options), options.joinLines, lf ? u"\n" : u"\r\n",
                       [&out, &body](std::u16string_view text) {
                           body.assign(text.begin(), text.end());
                           out.append(body);
                       });
        writeText(out, previewPageTail(), lf);
        return;
    }
    default:
        writeRunMarkup(lines, runMarkupOf(options), options.joinLines, lf ? u"\n" : u"\r\n",
                       [&out](std::u16string_view text) { out.append(text); });
        return;
    }
}

int convertInput(const Options& options)
{
    // The whole input is read and checked before anything is written, so that bad input writes
    // nothing.
    // The lines are views into the decoded text, which stays whole until the end.
    const QString text = decodeInput(readInput(options.inputPath), inputName(options.inputPath));
    const std::vector<std::u16string_view> lines = splitLineViews(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));

    Raster swatch(kSwatchSide, kSwatchSide, kBlack);
    paintStyle(options.style, swatch, options.slotColours, options.mixing);

    // The swatch file is put in place only once standard output has taken all of its text.
    std::optional<SwatchFile> swatchFile;
    if (!options.swatchPath.isEmpty())
        swatchFile.emplace(swatch, options.swatchPath);

    // The output is converted as it is written, one format only.
    StandardOutput stdoutFile;
    ChunkedOutput out(stdoutFile.device(), kStdoutName);
    if (writtenByConversion(options))
        writeConverted(out, options, lines, swatch);
    else
        writeFromRuns(out, options, ColouredLines(lines, options.style, swatch));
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
