#pragma once

#include "cli/run_markup.h"
#include "swatch/renderers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rainquill::cli {

enum class OutputFormat {
    BbCode,
    BbCodeHash,
    Html,
    Span,
    Template,
    Json,
    PreviewBody,
    PreviewPage,
    Ansi
};

enum class SwatchFileType { Ppm, Png };

struct Options
{
    int style = 0;
    SlotColours slotColours{}; // slots not given stay black
    Mixing mixing = Mixing::Standard;
    OutputFormat format = OutputFormat::BbCode;
    Colour background = kWhite;
    QString swatchPath; // empty: no swatch file
    QString inputPath;  // empty: standard input
    bool lfLineEnds = false;
    bool joinLines = true;    // a run may continue across a line break
    RunMarkup templateMarkup; // of the template format: --open, --close, --line-end
};

struct CommandLine
{
    enum class Request { Convert, Help, Version, ListPresets };
    Request request = Request::Convert;
    QString helpText; // for Help, and the list for ListPresets
    Options options;
    QStringList warnings; // for standard error, before anything else
};

// Parses the arguments (the program name first). Throws CliError with kExitUsage for an unknown
// option, a missing or malformed value, a template option without the template format or a bad
// placeholder, an unknown preset, or more than one input file. What the arguments leave of the
// gradient is read from a preset or the window's settings (cli/colour_defaults.h).
CommandLine parseCommandLine(const QStringList& arguments);

// "RRGGBB" or "#RRGGBB", red first as on the web.
std::optional<Colour> parseWebColour(const QString& text);

// By the file name's extension, case-insensitively; nothing for any other extension.
std::optional<SwatchFileType> swatchFileType(const QString& path);

} // namespace rainquill::cli
