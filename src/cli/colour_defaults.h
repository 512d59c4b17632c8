#pragma once

#include "swatch/renderers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace rainquill::cli {

struct Options;

// What the command line says about the gradient. What it leaves out comes from --preset, else
// from the window's settings (read only), else from the defaults: style 0, black slots,
// standard mixing, a white background.
struct ColourChoices
{
    std::optional<int> style;
    std::optional<std::vector<Colour>> colours; // --colors, one to six
    std::optional<Mixing> mixing;
    std::optional<Colour> background;
    std::optional<QString> preset; // --preset NAME
    bool useSettings = true;       // false with --no-settings
};

// The options of this file: --preset, --list-presets, --mix and --no-settings.
struct ColourOptions
{
    ColourOptions();
    QList<QCommandLineOption> all() const { return {preset, listPresets, mix, noSettings}; }
    // Reads --preset, --mix and --no-settings; throws CliError(kExitUsage) for a bad --mix.
    void read(const QCommandLineParser& parser, ColourChoices& choices) const;

    QCommandLineOption preset;
    QCommandLineOption listPresets;
    QCommandLineOption mix;
    QCommandLineOption noSettings;
};

// The window's gradient as its settings file holds it; what is missing is not there.
struct WindowColours
{
    std::optional<int> style; // -1 for a stored index outside 0 to 6, as the window shows it
    std::array<std::optional<Colour>, 6> colours;
    std::optional<Mixing> mixing;
};

// Reads the window's settings without ever writing them. An unreadable file or value gives a
// warning and is left out.
WindowColours readWindowColours(QStringList& warnings);

// Sets the options' style, slot colours, mixing and background from the choices. Fewer than six
// colours fill the style's slots in order; six are slot by slot. Colours the style does not use
// give a warning. Throws CliError(kExitUsage) for an unknown preset.
void chooseColours(const ColourChoices& choices, Options& options, QStringList& warnings);

// The built-in and saved presets, one a line: name, style, the six colours as --colors takes
// them, background, "built-in" or "saved", separated by tabs.
QString presetListing(QStringList& warnings);

} // namespace rainquill::cli
