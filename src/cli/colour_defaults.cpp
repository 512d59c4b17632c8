/*
 * Turns the colour options of the command line into the converter's style, slot colours, ramp,
 * mixing and background, and lists the presets. ColourOptions::read fills a ColourChoices from the
 * parser. chooseColours then starts from the defaults and layers over them the window's settings
 * (read only when some choice is still open), a named preset, --ramp and --colors, each layer
 * overriding the one before. The explicit --style, --mix and --background are applied last of all.
 * Problems that stop the run are thrown as CliError with kExitUsage, and those that only change
 * the result are added to the caller's warnings list in the order they are met.
 */
#include "cli/colour_defaults.h"

#include "cli/cli_error.h"
#include "cli/options.h"
#include "markup/colour_text.h"
#include "presets/preset_store.h"
#include "presets/settings_schema.h"
#include "swatch/catalogue.h"
#include "swatch/style_slots.h"

#include <algorithm>

namespace rainquill::cli {

namespace {

// The number of colour slots a style can have: six colours given are taken slot by slot, and fewer
// fill the slots the style uses, in order.
constexpr int kSlotCount = 6;

QString webColour(Colour c)
{
    // The colour is masked with kWhite first, so only the bits set in kWhite reach ColourText.
    return QString::fromStdString(ColourText(c & kWhite));
}

// "1, 3 and 4"
QString slotList(const std::vector<int>& slotNumbers)
{
    QStringList numbers;
    for (const int slot : slotNumbers)
        numbers << QString::number(slot);
    // The last number is taken off so that it can be joined with "and": {1, 3, 4} gives "1, 3"
    // plus " and 4", and {2} gives just "2".
    const QString last = numbers.takeLast();
    return numbers.isEmpty() ? last : numbers.join(QStringLiteral(", ")) + " and " + last;
}

// A colour given for a slot the style does not use changes nothing: say so. No style (-1)
// paints nothing at all, so its colours go without a word.
void warnOfUnusedColours(int style, std::size_t given, QStringList& warnings)
{
    if (style == kNoStyle)
        return;
    // The ramp style paints from its stops, so every --colors colour is ignored, whatever their
    // count.
    if (style == kRampStyle) {
        warnings << QStringLiteral("the colour ramp takes its colours from its stops; --colors "
                                   "is not used");
        return;
    }
    const std::vector<int> used = usedSlots(style);
    // Six colours go slot by slot, so the unused ones are the slots the style's catalogue entry
    // does not use: for a style using slots 1, 3 and 4, the warning names 2, 5 and 6.
    if (given == kSlotCount) {
        std::vector<int> unused;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            if (!StyleCatalogue()[std::size_t(style)].usesSlot(slot))
                unused.push_back(slot);
        }
        if (!unused.empty())
            warnings << QStringLiteral(
                            "style %1 uses slots %2; the colours for slots %3 are not used")
                            .arg(QString::number(style), slotList(used), slotList(unused));
    } else if (given > used.size()) {
        // Fewer than six colours fill the used slots in order, so the surplus are the positions
        // past used.size(): a style using three slots and given five colours warns of colours 4
        // and 5 of --colors.
        std::vector<int> extra;
        for (std::size_t i = used.size() + 1; i <= given; ++i)
            extra.push_back(int(i));
        // Picks the wording for the count: "colour ... is" for one surplus colour, "colours ...
        // are" for more.
        const bool one = extra.size() == 1;
        warnings << QStringLiteral("style %1 uses %2 colours (slots %3); %4 %5 of --colors %6 "
                                   "not used")
                        .arg(QString::number(style), QString::number(used.size()), slotList(used),
                             one ? QStringLiteral("colour") : QStringLiteral("colours"),
                             slotList(extra), one ? QStringLiteral("is") : QStringLiteral("are"));
    }
}

// Warns first, then builds the slot array. With six colours, no style or the ramp style, the given
// colours are copied into the first slots as they are, and any later slots keep their
// value-initialised colour. Otherwise fillStyleSlots places the colours into the style's own
// slots.
SlotColours slotColoursFrom(int style, const std::vector<Colour>& colours, QStringList& warnings)
{
    warnOfUnusedColours(style, colours.size(), warnings);
    SlotColours given{};
    if (colours.size() == kSlotCount || style == kNoStyle || style == kRampStyle) {
        std::copy(colours.begin(), colours.end(), given.begin());
        return given;
    }
    // Surplus colours are dropped here, after they were warned of, so fillStyleSlots never gets
    // more colours than the style uses: five colours for a style with three slots keeps the first
    // three.
    const std::size_t used = std::min(colours.size(), usedSlots(style).size());
    return fillStyleSlots(
        style, std::vector<Colour>(colours.begin(), colours.begin() + std::ptrdiff_t(used)));
}

// The converter's English for what the presets file has wrong.
QString presetsProblemText(const QString& path, const PresetFileProblem& problem)
{
    QString what;
    switch (problem.error) {
    case PresetError::NewerVersion:
        what = QStringLiteral("it is of version %1, newer than this program reads")
                   .arg(problem.version);
        break;
    case PresetError::Malformed:
        // A known byte offset (zero or more) is reported first, with the system's text. Failing
        // that, a positive preset number names the preset at fault. Otherwise the whole file is
        // described as unreadable by this version.
        what =
            problem.byteOffset >= 0
                ? QStringLiteral("%1 at byte %2")
                      .arg(problem.systemText, QString::number(problem.byteOffset))
            : problem.presetNumber > 0
                ? QStringLiteral("preset %1 is not as the format wants").arg(problem.presetNumber)
                : QStringLiteral("it is not a presets file of a version this program reads");
        break;
    default:
        // Every other error carries only the system's own text.
        what = problem.systemText;
        break;
    }
    return QStringLiteral("cannot read the presets in %1 (%2)").arg(path, what);
}

// What is wrong with --ramp, naming the item at fault.
QString rampProblemText(const RampProblem& problem)
{
    const QString item = QString::fromStdString(problem.item);
    switch (problem.fault) {
    case RampFault::TooFewStops:
        return QStringLiteral("--ramp needs %1 to %2 colours, not just '%3'")
            .arg(kMinRampStops)
            .arg(kMaxRampStops)
            .arg(item);
    // The stop index is shown one higher, so the item is counted from 1 in the message.
    case RampFault::TooManyStops:
        return QStringLiteral("--ramp takes at most %1 colours; '%2' is colour %3")
            .arg(kMaxRampStops)
            .arg(item)
            .arg(problem.stop + 1);
    case RampFault::BadColour:
        return QStringLiteral("--ramp: malformed colour '%1' (use RRGGBB or #RRGGBB, optionally "
                              "followed by @P)")
            .arg(item);
    case RampFault::BadPosition:
        return QStringLiteral("--ramp: '%1' needs a percent after @, such as 25 or 12.5").arg(item);
    case RampFault::PositionOutOfRange:
        return QStringLiteral("--ramp: the position of '%1' is outside 0 to %2")
            .arg(item)
            .arg(kRampPositionMax);
    // Any fault not named above gets the wording for a position below an earlier stop's.
    default:
        return QStringLiteral("--ramp: the position of '%1' is below an earlier colour's")
            .arg(item);
    }
}

// Looks the key up in the settings schema for its fallback value and, when the value is wrong, for
// the expectation text. A missing key and a wrong value get different wording, but both name the
// file and the fallback used.
QString unusableSettingText(const UnusableSetting& value, const QString& fileName)
{
    const auto& schema = settingsSchema();
    const auto key = std::find_if(schema.begin(), schema.end(), [&](const SettingKey& k) {
        return value.key == QLatin1String(k.key);
    });
    const QString fallback = settingValueText(key->fallback);
    if (value.reason == UnusableSetting::Reason::Missing)
        return QStringLiteral("%1 is missing from the window's settings (%2); using %3")
            .arg(value.key, fileName, fallback);
    return QStringLiteral("%1 in the window's settings (%2) is '%3', not %4; using %5")
        .arg(value.key, fileName, value.found, settingExpectation(*key), fallback);
}

// True only when the key is in the schema and is marked as bearing on colours, so a key that is
// not in the schema is never warned of.
bool bearsOnColours(const UnusableSetting& value)
{
    for (const SettingKey& key : settingsSchema()) {
        if (value.key == QLatin1String(key.key))
            return key.colours;
    }
    return false;
}

// Built-in presets are searched first, by their shown name or their built-in name, so they win
// over a saved preset of the same name and need no file read. Only when none of them matches is
// the presets file loaded, with a bad file left untouched. A load problem becomes a warning, and
// the search goes on among what the store holds.
Preset findPreset(const QString& name, QStringList& warnings)
{
    for (const Preset& preset : builtInPresets()) {
        if (preset.name == name || QString::fromUtf8(preset.builtInName) == name)
            return preset;
    }
    PresetStore store;
    store.load(PresetStore::BadFile::LeaveAlone);
    if (const auto problem = store.takeLoadProblem())
        warnings << presetsProblemText(store.filePath(), problem->file) +
                        QStringLiteral("; only the built-in ones are there");
    const std::optional<Preset> preset = store.find(name);
    if (!preset)
        throw CliError(
            kExitUsage,
            QStringLiteral("no preset named '%1' (--list-presets lists them)").arg(name));
    return *preset;
}

} // namespace

// Each option gets its name, its help text and, for those that take a value, a placeholder for
// that value.
ColourOptions::ColourOptions()
    : preset(QStringLiteral("preset"),
             QStringLiteral("Style or colour ramp, colours and background of a preset: a "
                            "built-in (rainbow, sunset, ocean, forest, neon, pastel, aurora) or "
                            "one saved in the window. --style, --colors, --ramp and --background "
                            "change its parts."),
             QStringLiteral("NAME")),
      listPresets(QStringLiteral("list-presets"),
                  QStringLiteral("List the built-in and saved presets and exit.")),
      mix(QStringLiteral("mix"),
          QStringLiteral("How colours mix: standard (as the window always has) or oklab "
                         "(perceptual); default the window's choice, else standard."),
          QStringLiteral("MODE")),
      noSettings(QStringLiteral("no-settings"),
                 QStringLiteral("Leave the window's settings aside: style, colours and mixing "
                                "not given are the defaults (style 0, black, standard).")),
      ramp(QStringLiteral("ramp"),
           QStringLiteral("A colour ramp instead of a style: 2 to 16 colours, comma-separated, "
                          "RRGGBB or #RRGGBB, each optionally @P with P the whole percent of the "
                          "line where it stands (those without are spread evenly; two at one "
                          "place make a hard edge), e.g. FF0000,FFFF00@25,0000FF."),
           QStringLiteral("LIST")),
      rampDown(QStringLiteral("ramp-down"),
               QStringLiteral("Run the colour ramp down the lines, top to bottom, instead of "
                              "along them."))
{}

// Fills only the fields these options own. choices.style must already have been read, because
// --ramp beside --style is refused here.
void ColourOptions::read(const QCommandLineParser& parser, ColourChoices& choices) const
{
    if (parser.isSet(preset))
        choices.preset = parser.value(preset);
    if (parser.isSet(mix)) {
        // mixingNamed gives an empty optional for an unknown name, and that becomes a usage error
        // naming what was given.
        choices.mixing = mixingNamed(parser.value(mix));
        if (!choices.mixing)
            throw CliError(kExitUsage, QStringLiteral("unknown mixing '%1' (use standard or oklab)")
                                           .arg(parser.value(mix)));
    }
    choices.useSettings = !parser.isSet(noSettings);
    if (parser.isSet(ramp)) {
        if (choices.style)
            throw CliError(kExitUsage,
                           QStringLiteral("--style and --ramp both choose the style; give one"));
        // A parse that reports a problem stops the run with the text from rampProblemText;
        // otherwise its stops become the chosen ramp.
        ParsedRamp parsed = parseRamp(parser.value(ramp).toStdString());
        if (parsed.problem)
            throw CliError(kExitUsage, rampProblemText(parsed.problem));
        choices.ramp = std::move(parsed.stops);
    }
    choices.rampDown = parser.isSet(rampDown);
}

// An unreadable file gives one warning and the snapshot's settings as they stand, with no warnings
// for single keys. A damaged file is warned of and still used. Of the unusable values, only those
// that bear on colours are warned of, one warning each.
StoredSettings readWindowSettings(QStringList& warnings)
{
    const QString fileName = settingsFilePath();
    const SettingsSnapshot snapshot = readSettingsSnapshot(fileName);
    if (snapshot.unreadable) {
        warnings << QStringLiteral("cannot read the window's settings in %1; using the defaults")
                        .arg(fileName);
        return snapshot.settings;
    }
    if (snapshot.damaged)
        warnings << QStringLiteral("the window's settings in %1 are not wholly readable; using "
                                   "what could be read")
                        .arg(fileName);
    for (const UnusableSetting& value : snapshot.unusable) {
        if (bearsOnColours(value))
            warnings << unusableSettingText(value, fileName);
    }
    return snapshot.settings;
}

void chooseColours(const ColourChoices& choices, Options& options, QStringList& warnings)
{
    // The defaults: style 0, value-initialised slot colours, standard mixing, a white background
    // and the settings' default ramp.
    int style = 0;
    int styleBesideRamp = style; // the style --colors falls back on when the ramp is chosen
    SlotColours colours{};
    Mixing mixing = Mixing::Standard;
    Colour background = kWhite;
    ColourRamp ramp = StoredSettings::defaultRamp();

    // The settings are read only when they can still matter. Mixing needs them unless --mix is
    // given. Style and colours need them unless a preset or --ramp replaces them, or both --style
    // and --colors are given. For example, --mix oklab --style 2 with --colors skips the file,
    // while --style 2 alone reads it.
    const bool needsSettings =
        choices.useSettings && (!choices.mixing || (!choices.preset && !choices.ramp &&
                                                    (!choices.style || !choices.colours)));
    if (needsSettings) {
        const StoredSettings window = readWindowSettings(warnings);
        style = chosenStyle(window);
        styleBesideRamp = window.selectStyle;
        // Every slot of the array is copied from the window's colours, converted to Colour.
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = Colour(window.colours[i]);
        mixing = window.mixing;
        ramp = window.ramp;
    }
    // A preset overrides the settings' style, colours and background, and its ramp replaces the
    // settings' ramp only when the preset has one.
    if (choices.preset) {
        const Preset preset = findPreset(*choices.preset, warnings);
        style = presetStyle(preset);
        styleBesideRamp = preset.style;
        colours = preset.colours;
        background = preset.background;
        ramp = preset.ramp.value_or(ramp);
    }
    // --ramp always makes the style the ramp, over the preset or the settings. Its stops start
    // with down off, and --ramp-down is applied just after.
    if (choices.ramp) {
        style = kRampStyle;
        ramp = ColourRamp{*choices.ramp, false};
    } else if (choices.colours && style == kRampStyle) {
        style = styleBesideRamp; // slot colours choose a style with slots
    }
    // Down stays on if either the ramp's source or --ramp-down sets it.
    ramp.down = ramp.down || choices.rampDown;

    // An explicit --style wins over whatever was chosen above, even over a ramp chosen by a preset
    // or the settings.
    options.style = choices.style.value_or(style);
    // The ramp is set only for the ramp style; for any other style, a --ramp-down is warned of as
    // unused.
    if (options.style == kRampStyle)
        options.ramp = ramp;
    else if (choices.rampDown)
        warnings << QStringLiteral("--ramp-down is not used: style %1 is no colour ramp")
                        .arg(options.style);
    // Given colours are sorted into the final style's slots, with warnings. Without --colors, the
    // slots from the settings or the preset are used unchanged.
    options.slotColours =
        choices.colours ? slotColoursFrom(options.style, *choices.colours, warnings) : colours;
    options.mixing = choices.mixing.value_or(mixing);
    options.background = choices.background.value_or(background);
}

// The same order as chooseColours uses for mixing, but the settings file is read only when neither
// --mix nor --no-settings decides it.
Mixing rampMixing(const ColourChoices& choices, QStringList& warnings)
{
    if (choices.mixing)
        return *choices.mixing;
    if (!choices.useSettings)
        return Mixing::Standard;
    return readWindowSettings(warnings).mixing;
}

QString presetListing(QStringList& warnings)
{
    PresetStore store;
    // A bad presets file is left untouched. On a load problem the listing still goes on, with
    // whatever the store holds.
    store.load(PresetStore::BadFile::LeaveAlone);
    if (const auto problem = store.takeLoadProblem())
        warnings << presetsProblemText(store.filePath(), problem->file) +
                        QStringLiteral("; listing the built-in ones");
    QString text;
    // Each preset becomes one line of six tab-separated fields ending in a newline. The ramp field
    // is empty for a preset without a ramp, so every line has the same six fields.
    for (const Preset& preset : store.presets()) {
        QStringList colours;
        for (const Colour c : preset.colours)
            colours << webColour(c);
        const QString style = !preset.ramp        ? QString::number(preset.style)
                              : preset.ramp->down ? QStringLiteral("ramp-down")
                                                  : QStringLiteral("ramp");
        const QString ramp =
            preset.ramp ? QString::fromStdString(rampText(preset.ramp->stops)) : QString();
        text +=
            QStringList{preset.name,
                        style,
                        colours.join(QLatin1Char(',')),
                        webColour(preset.background),
                        preset.isBuiltIn() ? QStringLiteral("built-in") : QStringLiteral("saved"),
                        ramp}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return text;
}

} // namespace rainquill::cli
