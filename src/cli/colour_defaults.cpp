#include "cli/colour_defaults.h"

#include "cli/cli_error.h"
#include "cli/options.h"
#include "markup/colour_text.h"
#include "presets/preset_store.h"
#include "presets/window_settings.h"
#include "swatch/catalogue.h"
#include "swatch/style_slots.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <limits>

namespace rainquill::cli {

namespace {

constexpr int kSlotCount = 6;

QString webColour(Colour c)
{
    return QString::fromStdString(ColourText(c & kWhite));
}

// "1, 3 and 4"
QString slotList(const std::vector<int>& slotNumbers)
{
    QStringList numbers;
    for (const int slot : slotNumbers)
        numbers << QString::number(slot);
    const QString last = numbers.takeLast();
    return numbers.isEmpty() ? last : numbers.join(QStringLiteral(", ")) + " and " + last;
}

// As the window reads its settings: decimal digits with an optional minus sign, 32 bits.
std::optional<std::int32_t> storedInteger(const QVariant& value)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    const QString text = value.toString();
    if (value.typeId() != QMetaType::QString || !digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(number);
}

// A colour given for a slot the style does not use changes nothing: say so. No style (-1)
// paints nothing at all, so its colours go without a word.
void warnOfUnusedColours(int style, std::size_t given, QStringList& warnings)
{
    if (style == kNoStyle)
        return;
    const std::vector<int> used = usedSlots(style);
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
        std::vector<int> extra;
        for (std::size_t i = used.size() + 1; i <= given; ++i)
            extra.push_back(int(i));
        const bool one = extra.size() == 1;
        warnings << QStringLiteral("style %1 uses %2 colours (slots %3); %4 %5 of --colors %6 "
                                   "not used")
                        .arg(QString::number(style), QString::number(used.size()), slotList(used),
                             one ? QStringLiteral("colour") : QStringLiteral("colours"),
                             slotList(extra), one ? QStringLiteral("is") : QStringLiteral("are"));
    }
}

SlotColours slotColoursFrom(int style, const std::vector<Colour>& colours, QStringList& warnings)
{
    warnOfUnusedColours(style, colours.size(), warnings);
    SlotColours given{};
    if (colours.size() == kSlotCount || style == kNoStyle) {
        std::copy(colours.begin(), colours.end(), given.begin());
        return given;
    }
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
        what =
            problem.byteOffset >= 0
                ? QStringLiteral("%1 at byte %2")
                      .arg(problem.systemText, QString::number(problem.byteOffset))
            : problem.presetNumber > 0
                ? QStringLiteral("preset %1 is not as the format wants").arg(problem.presetNumber)
                : QStringLiteral("it is not a presets file of a version this program reads");
        break;
    default:
        what = problem.systemText;
        break;
    }
    return QStringLiteral("cannot read the presets in %1 (%2)").arg(path, what);
}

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

ColourOptions::ColourOptions()
    : preset(QStringLiteral("preset"),
             QStringLiteral("Style, colours and background of a preset: a built-in (rainbow, "
                            "sunset, ocean, forest, neon, pastel) or one saved in the window. "
                            "--style, --colors and --background change its parts."),
             QStringLiteral("NAME")),
      listPresets(QStringLiteral("list-presets"),
                  QStringLiteral("List the built-in and saved presets and exit.")),
      mix(QStringLiteral("mix"),
          QStringLiteral("How colours mix: standard (as the window always has) or oklab "
                         "(perceptual); default the window's choice, else standard."),
          QStringLiteral("MODE")),
      noSettings(QStringLiteral("no-settings"),
                 QStringLiteral("Leave the window's settings aside: style, colours and mixing "
                                "not given are the defaults (style 0, black, standard)."))
{}

void ColourOptions::read(const QCommandLineParser& parser, ColourChoices& choices) const
{
    if (parser.isSet(preset))
        choices.preset = parser.value(preset);
    if (parser.isSet(mix)) {
        choices.mixing = mixingNamed(parser.value(mix));
        if (!choices.mixing)
            throw CliError(kExitUsage, QStringLiteral("unknown mixing '%1' (use standard or oklab)")
                                           .arg(parser.value(mix)));
    }
    choices.useSettings = !parser.isSet(noSettings);
}

WindowColours readWindowColours(QStringList& warnings)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       QLatin1String(kSettingsOrganization), QLatin1String(kSettingsApplication));
    settings.setFallbacksEnabled(false); // the user's own file, as the window keeps it
    WindowColours window;
    if (settings.status() != QSettings::NoError) {
        warnings << QStringLiteral("cannot read the window's settings in %1; using the defaults")
                        .arg(settings.fileName());
        return window;
    }
    const auto read = [&](const char* key) -> std::optional<std::int32_t> {
        const QString name = QLatin1String(key);
        if (!settings.contains(name))
            return std::nullopt;
        const std::optional<std::int32_t> value = storedInteger(settings.value(name));
        if (!value)
            warnings << QStringLiteral("%1 in the window's settings (%2) is not a whole number; "
                                       "using the default")
                            .arg(name, settings.fileName());
        return value;
    };

    if (const auto style = read(kStyleKey))
        window.style = *style >= 0 && *style < kStyleCount ? *style : kNoStyle;
    for (int i = 0; i < kSlotCount; ++i) {
        if (const auto colour = read(kColourKeys[i]))
            window.colours[std::size_t(i)] = Colour(*colour) & 0xFFFFFFu;
    }
    const QString mixingKey = QLatin1String(kMixingKey);
    if (settings.contains(mixingKey)) {
        const QString name = settings.value(mixingKey).toString();
        window.mixing = mixingNamed(name);
        if (!window.mixing)
            warnings << QStringLiteral("Mixing in the window's settings (%1) is '%2', not "
                                       "standard or oklab; using standard")
                            .arg(settings.fileName(), name);
    }
    return window;
}

void chooseColours(const ColourChoices& choices, Options& options, QStringList& warnings)
{
    int style = 0;
    SlotColours colours{};
    Mixing mixing = Mixing::Standard;
    Colour background = kWhite;

    const bool needsSettings =
        choices.useSettings &&
        (!choices.mixing || (!choices.preset && (!choices.style || !choices.colours)));
    if (needsSettings) {
        const WindowColours window = readWindowColours(warnings);
        style = window.style.value_or(style);
        for (int i = 0; i < kSlotCount; ++i)
            colours[std::size_t(i)] = window.colours[std::size_t(i)].value_or(kBlack);
        mixing = window.mixing.value_or(mixing);
    }
    if (choices.preset) {
        const Preset preset = findPreset(*choices.preset, warnings);
        style = preset.style;
        colours = preset.colours;
        background = preset.background;
    }

    options.style = choices.style.value_or(style);
    options.slotColours =
        choices.colours ? slotColoursFrom(options.style, *choices.colours, warnings) : colours;
    options.mixing = choices.mixing.value_or(mixing);
    options.background = choices.background.value_or(background);
}

QString presetListing(QStringList& warnings)
{
    PresetStore store;
    store.load(PresetStore::BadFile::LeaveAlone);
    if (const auto problem = store.takeLoadProblem())
        warnings << presetsProblemText(store.filePath(), problem->file) +
                        QStringLiteral("; listing the built-in ones");
    QString text;
    for (const Preset& preset : store.presets()) {
        QStringList colours;
        for (const Colour c : preset.colours)
            colours << webColour(c);
        text +=
            QStringList{preset.name, QString::number(preset.style), colours.join(QLatin1Char(',')),
                        webColour(preset.background),
                        preset.isBuiltIn() ? QStringLiteral("built-in") : QStringLiteral("saved")}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return text;
}

} // namespace rainquill::cli
