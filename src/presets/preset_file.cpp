/*
 * Reads and writes presets files as JSON. The root object holds the format name, a version and a
 * list of preset objects, each with a name, a style, six colours, and an optional background and
 * colour ramp. Reading goes from readPresetFile through parsePreset to parseWebColour, parseWhole
 * and parseRamp, and the first thing out of place anywhere makes the whole file Malformed with no
 * presets. Writing builds the same shape, picks the version from whether any preset holds a ramp,
 * and replaces the file in one QSaveFile commit.
 */
#include "presets/preset_file.h"

#include "markup/colour_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <climits>
#include <cmath>
#include <optional>

namespace rainquill {

namespace {

const QLatin1String kFormatKey("format");
const QLatin1String kFormatName("rainquill-presets");
const QLatin1String kVersionKey("version");
const QLatin1String kPresetsKey("presets");
const QLatin1String kNameKey("name");
const QLatin1String kStyleKey("style");
const QLatin1String kColoursKey("colors");
const QLatin1String kBackgroundKey("background");
const QLatin1String kRampKey("ramp");
const QLatin1String kStopsKey("stops");
const QLatin1String kColourKey("color");
const QLatin1String kPositionKey("position");
const QLatin1String kDownKey("down");
// Files without ramps are written as version 1, which releases without ramps read too.
constexpr int kVersionWithoutRamps = 1;
// The range a preset's "style" may take; a value outside it refuses the preset.
constexpr int kLowestStyle = -1;
constexpr int kHighestStyle = 6;

QString webColour(Colour c)
{
    // The colour is masked with kWhite and prefixed with '#', the form parseWebColour reads back.
    return QLatin1Char('#') + QString::fromStdString(ColourText(c & kWhite));
}

std::optional<Colour> parseWebColour(const QJsonValue& value)
{
    // Exactly '#' and six hex digits: "#fff", "#12A4FF00" or a text without the '#' is refused.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString text = value.toString();
    if (!value.isString() || !pattern.match(text).hasMatch())
        return std::nullopt;
    // The six digits become one number, so "#12A4FF" gives 0x12A4FF; the shifts bring red, green
    // and blue into the low byte of each argument.
    const uint rrggbb = text.mid(1).toUInt(nullptr, 16);
    return rgb(int(rrggbb >> 16), int(rrggbb >> 8), int(rrggbb));
}

// A whole number within [low, high], written as a JSON number.
std::optional<int> parseWhole(const QJsonValue& value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Checked as a double before the cast, so a fractional or out-of-range value never reaches
    // int: 3.0 is taken, while 2.5, or -2 against a low of -1, is refused.
    if (number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return int(number);
}

// A percent from 0 to 100, written as a JSON number, to the nearest step.
std::optional<RampPosition> parsePosition(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double percent = value.toDouble();
    // Written as a negation so that a NaN, which fails both comparisons, is refused too.
    if (!(percent >= 0 && percent <= kRampPositionMax))
        return std::nullopt;
    // Rounds half up to the nearest step: the percent times kRampStepsPerPercent, plus 0.5,
    // floored.
    return RampPosition::fromSteps(int(std::floor(percent * kRampStepsPerPercent + 0.5)));
}

// {"stops": [{"color": "#RRGGBB", "position": P}, ...], "down": false}; a stop without a
// position is spread evenly, as everywhere.
std::optional<ColourRamp> parseRamp(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue stops = object.value(kStopsKey);
    const QJsonValue down = object.value(kDownKey);
    // The members are read before the object check, but a non-object gives an empty object whose
    // missing "stops" refuses it anyway; a missing "down" reads as false.
    if (!value.isObject() || !stops.isArray() || !(down.isUndefined() || down.isBool()))
        return std::nullopt;
    ColourRamp ramp;
    ramp.down = down.toBool();
    for (const QJsonValue stopValue : stops.toArray()) {
        const QJsonObject stop = stopValue.toObject();
        const std::optional<Colour> colour = parseWebColour(stop.value(kColourKey));
        // One bad stop refuses the whole ramp, and with it the preset.
        if (!stopValue.isObject() || !colour)
            return std::nullopt;
        std::optional<RampPosition> position;
        if (stop.contains(kPositionKey)) {
            position = parsePosition(stop.value(kPositionKey));
            if (!position)
                return std::nullopt;
        }
        ramp.stops.push_back({*colour, position});
    }
    // checkRamp's result tests true when the stops break its rules, and the ramp is then refused.
    if (checkRamp(ramp.stops))
        return std::nullopt;
    return ramp;
}

QJsonObject rampObject(const ColourRamp& ramp)
{
    QJsonArray stops;
    for (const RampStop& stop : ramp.stops) {
        QJsonObject object{{kColourKey, webColour(stop.colour)}};
        // A whole percent goes out as an integer (the steps divide exactly), any other as a
        // fraction. A stop without a position gets no key, so it is spread evenly again when read.
        if (stop.position && stop.position->isWholePercent())
            object.insert(kPositionKey, stop.position->steps() / kRampStepsPerPercent);
        else if (stop.position)
            object.insert(kPositionKey, stop.position->percent()); // reads back to the same step
        stops << object;
    }
    return QJsonObject{{kStopsKey, stops}, {kDownKey, ramp.down}};
}

// presetNumber counts from 1; the default 0 blames the file as a whole.
PresetFile malformed(int presetNumber = 0)
{
    PresetFile file;
    file.problem.error = PresetError::Malformed;
    file.problem.presetNumber = presetNumber;
    return file;
}

std::optional<Preset> parsePreset(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QString name = object.value(kNameKey).toString().trimmed();
    const std::optional<int> style =
        parseWhole(object.value(kStyleKey), kLowestStyle, kHighestStyle);
    const QJsonArray colours = object.value(kColoursKey).toArray();
    // The name is trimmed first, so a name of only spaces is refused; there must be exactly six
    // colours.
    if (!value.isObject() || name.isEmpty() || !style || colours.size() != 6)
        return std::nullopt;

    Preset preset;
    preset.name = name;
    preset.style = *style;
    for (qsizetype i = 0; i < colours.size(); ++i) {
        const std::optional<Colour> colour = parseWebColour(colours[i]);
        if (!colour)
            return std::nullopt;
        preset.colours[std::size_t(i)] = *colour;
    }
    // Background and ramp are optional, but when present each must parse; an absent one keeps the
    // Preset's own default.
    if (object.contains(kBackgroundKey)) {
        const std::optional<Colour> background = parseWebColour(object.value(kBackgroundKey));
        if (!background)
            return std::nullopt;
        preset.background = *background;
    }
    if (object.contains(kRampKey)) {
        preset.ramp = parseRamp(object.value(kRampKey));
        if (!preset.ramp)
            return std::nullopt;
    }
    return preset;
}

} // namespace

PresetFile readPresetFile(const QString& path)
{
    PresetFile result;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers both a failed open and an error during readAll; Qt's errorString goes into the
    // problem.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        result.problem.error = PresetError::Unreadable;
        result.problem.systemText = file.errorString();
        return result;
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result = malformed();
        result.problem.systemText = parseError.errorString();
        // The parser's offset lets the window say where the JSON broke.
        result.problem.byteOffset = parseError.offset;
        return result;
    }
    const QJsonObject root = document.object();
    const std::optional<int> version = parseWhole(root.value(kVersionKey), 1, INT_MAX);
    // A root that is not an object gives an empty object and fails the format check; the version
    // must be a whole number of at least 1.
    if (!document.isObject() || root.value(kFormatKey).toString() != kFormatName || !version)
        return malformed();
    // Checked before the presets are looked at, so a later program's file is reported as
    // NewerVersion however its presets are written.
    if (*version > kPresetFileVersion) {
        result.problem.error = PresetError::NewerVersion;
        result.problem.version = *version;
        return result;
    }
    if (!root.value(kPresetsKey).isArray())
        return malformed();

    const QJsonArray list = root.value(kPresetsKey).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The first preset that breaks the format ends the read; malformed() starts from a fresh
        // PresetFile, so the presets read so far are dropped.
        const std::optional<Preset> preset = parsePreset(list[i]);
        if (!preset)
            return malformed(int(i + 1));
        result.presets << *preset;
    }
    return result;
}

PresetFileProblem writePresetFile(const QString& path, const QList<Preset>& presets)
{
    QJsonArray list;
    // Raised to kPresetFileVersion by any preset with a ramp.
    int version = kVersionWithoutRamps;
    for (const Preset& preset : presets) {
        QJsonArray colours;
        for (const Colour c : preset.colours)
            colours << webColour(c);
        // Built-ins go out under their display name; the background is always written, though
        // reading treats it as optional.
        QJsonObject object{{kNameKey, preset.displayName()},
                           {kStyleKey, preset.style},
                           {kColoursKey, colours},
                           {kBackgroundKey, webColour(preset.background)}};
        if (preset.ramp) {
            object.insert(kRampKey, rampObject(*preset.ramp));
            version = kPresetFileVersion;
        }
        list << object;
    }
    const QJsonObject root{{kFormatKey, kFormatName}, {kVersionKey, version}, {kPresetsKey, list}};

    // A folder that cannot be made shows in the file's own error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    PresetFileProblem problem;
    // The file is not replaced until commit succeeds; a failed open, write or commit leaves the
    // old file and reports Qt's words.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        problem.error = PresetError::WriteFailed;
        problem.systemText = file.errorString();
    }
    return problem;
}

} // namespace rainquill
