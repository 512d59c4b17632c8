#pragma once

#include "presets/settings_schema.h"
#include "swatch/ramp.h"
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
    std::optional<std::vector<RampStop>> ramp;  // --ramp: the style is this colour ramp
    bool rampDown = false;                      // --ramp-down
    std::optional<Mixing> mixing;
    std::optional<Colour> background;
    std::optional<QString> preset; // --preset NAME
    bool useSettings = true;       // false with --no-settings
};

// The options of this file: --preset, --list-presets, --mix, --no-settings, --ramp and
// --ramp-down.
struct ColourOptions
{
    ColourOptions();
    QList<QCommandLineOption> all() const
    {
        return {preset, listPresets, mix, noSettings, ramp, rampDown};
    }
    // Reads --preset, --mix, --no-settings, --ramp and --ramp-down; throws
    // CliError(kExitUsage) for a bad --mix or --ramp, and for --ramp with --style.
    void read(const QCommandLineParser& parser, ColourChoices& choices) const;

    QCommandLineOption preset;
    QCommandLineOption listPresets;
    QCommandLineOption mix;
    QCommandLineOption noSettings;
    QCommandLineOption ramp;
    QCommandLineOption rampDown;
};

// The window's settings as the window reads them (settingsSchema()), without ever writing them or
// waiting on what is in the file's place. What the window could not use gives a warning when it
// bears on the colours, and the window's first-start value.
StoredSettings readWindowSettings(QStringList& warnings);

// Sets the options' style, slot colours, ramp, mixing and background from the choices. Fewer than
// six colours fill the style's slots in order; six are slot by slot. Colours the style does not
// use give a warning. --colors without --style, where the preset or the settings choose the
// ramp, goes with the style they keep beside it. Throws CliError(kExitUsage) for an unknown
// preset.
void chooseColours(const ColourChoices& choices, Options& options, QStringList& warnings);

// The mixing a ramp of --ramp would be painted with: --mix, else the window's (unless
// --no-settings), else standard. For the ramp --decode --fit finds.
Mixing rampMixing(const ColourChoices& choices, QStringList& warnings);

// The built-in and saved presets, one a line: name, style ("ramp" or "ramp-down" for a colour
// ramp), the six colours as --colors takes them, background, "built-in" or "saved", and the ramp
// as --ramp takes it (empty without one), separated by tabs.
QString presetListing(QStringList& warnings);

} // namespace rainquill::cli
