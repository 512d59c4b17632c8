#pragma once

#include "cli/decode_command.h"
#include "markup/output_targets.h"
#include "swatch/ramp.h"
#include "swatch/renderers.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace rainquill::cli {

enum class SwatchFileType { Ppm, Png };

struct Options
{
    int style = 0;                  // kRampStyle for the colour ramp
    SlotColours slotColours{};      // slots not given stay black
    std::optional<ColourRamp> ramp; // with kRampStyle
    Mixing mixing = Mixing::Standard;
    // The target of --format; for template, with the patterns of --open, --close and --line-end.
    OutputTarget target = outputTarget(TargetId::BbCode);
    bool previewPage = false; // preview-body in its page on the background
    Colour background = kWhite;
    QString swatchPath; // empty: no swatch file
    QString inputPath;  // empty: standard input
    QString inputEncoding = QStringLiteral("UTF-8"); // a byte order mark overrides it
    bool lfLineEnds = false;
    bool joinLines = true;   // a run may continue across a line break
    unsigned formatting = 0; // bits of Formatting: --bold, --italic, --underline, --strike
    bool plainSpaces = false;
    std::optional<std::size_t> maxLength;     // in UTF-16 code units
    std::optional<std::size_t> maxLineLength; // every output line's, without its line break
    DecodeChoices decode;
};

// The --format value the options stand for.
QString formatName(const Options& options);

// Every format, one a line: name, family and example, separated by tabs.
QString formatListing();

struct CommandLine
{
    enum class Request { Convert, Help, Version, ListPresets, ListFormats };
    Request request = Request::Convert;
    QString helpText; // for Help, and the list for ListPresets and ListFormats
    Options options;
    QStringList warnings; // for standard error, before anything else
};

// Parses the arguments (the program name first). Throws CliError with kExitUsage for an unknown
// option, a missing or malformed value, a template option without the template format or a bad
// placeholder, a formatting option the format cannot write, an unknown preset, or more than one
// input file. What the arguments leave of the gradient is read from a preset or the window's
// settings (cli/colour_defaults.h).
CommandLine parseCommandLine(const QStringList& arguments);

// "RRGGBB" or "#RRGGBB", red first as on the web.
std::optional<Colour> parseWebColour(const QString& text);

// By the file name's extension, case-insensitively; nothing for any other extension.
std::optional<SwatchFileType> swatchFileType(const QString& path);

} // namespace rainquill::cli
