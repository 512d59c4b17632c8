#include "presets/preset.h"

#include "swatch/catalogue.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace rainquill {

QString Preset::displayName() const
{
    return isBuiltIn() ? QCoreApplication::translate(kPresetNameContext, builtInName) : name;
}

namespace {

// The characters that embed, override or isolate a writing direction; a name that carries one
// turns the text after it round in the menu, the messages and file names.
bool setsDirection(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The end of the longest start of the text that keeps whole characters (grapheme clusters) and
// satisfies `fits` (given the end of a cluster, whether the text up to it fits).
template <typename Fits> qsizetype wholeCharactersEnd(const QString& text, Fits fits)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype next = clusters.toNextBoundary(); next > 0 && fits(next);
         next = clusters.toNextBoundary())
        end = next;
    return end;
}

} // namespace

QString cleanPresetName(const QString& name, int maxLength)
{
    QString clean;
    clean.reserve(name.size());
    bool spaced = false; // the last character kept is a space made from a control character
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        const bool control = category == QChar::Other_Control;
        if (setsDirection(c) || (control && !QChar::isSpace(c)))
            continue;
        if (control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            if (!spaced)
                clean += u' ';
            spaced = true;
            continue;
        }
        clean += QString::fromUcs4(&c, 1);
        spaced = false;
    }
    clean = clean.trimmed();
    if (clean.size() <= maxLength) // no more code points than units
        return clean;
    qsizetype codePoints = 0;
    qsizetype counted = 0; // units counted so far
    const qsizetype end = wholeCharactersEnd(clean, [&](qsizetype clusterEnd) {
        for (; counted < clusterEnd; ++counted) {
            if (!clean[counted].isLowSurrogate())
                ++codePoints;
        }
        return codePoints <= maxLength;
    });
    return clean.left(end).trimmed();
}

QString unnamedPresetName()
{
    return QCoreApplication::translate(kPresetNameContext, QT_TRANSLATE_NOOP("Preset", "未命名预设"));
}

QString presetFileName(const QString& name)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    constexpr qsizetype kLongestUtf8 = 200;
    QString base;
    for (const char32_t c : name.toUcs4()) {
        const bool refused = (c < 0x80 && kRefused.contains(QChar(c))) ||
                             QChar::category(c) == QChar::Other_Control || setsDirection(c);
        base += refused ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    }
    // A leading dot hides the file, and Windows drops trailing dots and spaces.
    auto isEdge = [](QChar c) { return c == u'.' || c.isSpace(); };
    while (!base.isEmpty() && isEdge(base.front()))
        base.remove(0, 1);
    while (!base.isEmpty() && isEdge(base.back()))
        base.chop(1);
    qsizetype bytes = 0;
    qsizetype counted = 0;
    base.truncate(wholeCharactersEnd(base, [&](qsizetype clusterEnd) {
        bytes += base.mid(counted, clusterEnd - counted).toUtf8().size();
        counted = clusterEnd;
        return bytes <= kLongestUtf8;
    }));
    while (!base.isEmpty() && isEdge(base.back()))
        base.chop(1);
    return (base.isEmpty() ? QStringLiteral("presets") : base) + QStringLiteral(".json");
}

namespace {

// Colours as written on the web, red first; slots a style does not use stay black.
constexpr Colour web(std::uint32_t rrggbb)
{
    return rgb(int(rrggbb >> 16), int(rrggbb >> 8), int(rrggbb));
}

// Stops spread evenly along the line.
ColourRamp evenRamp(std::initializer_list<Colour> colours)
{
    ColourRamp ramp;
    for (const Colour colour : colours)
        ramp.stops.push_back({colour, std::nullopt});
    return ramp;
}

Preset builtIn(const char* id, const char* displayName, int style, const SlotColours& colours,
               Colour background = kWhite, std::optional<ColourRamp> ramp = std::nullopt)
{
    Preset preset;
    preset.name = QString::fromLatin1(id);
    preset.builtInName = displayName;
    preset.style = style;
    preset.colours = colours;
    preset.background = background;
    preset.ramp = std::move(ramp);
    return preset;
}

} // namespace

int presetStyle(const Preset& preset)
{
    return preset.ramp ? kRampStyle : preset.style;
}

ColourRamp rainbowRamp()
{
    return evenRamp({web(0xFF0000), web(0xFF7F00), web(0xFFFF00), web(0x00FF00), web(0x0000FF),
                     web(0x4B0082), web(0x9400D3)});
}

const QList<Preset>& builtInPresets()
{
    static const QList<Preset> presets{
        // A ramp of the rainbow's seven colours along every line; without ramps, red, yellow,
        // green across the first lines and cyan, blue, magenta across the last.
        builtIn("rainbow", QT_TRANSLATE_NOOP("Preset", "彩虹"), 6,
                {web(0xFF0000), web(0xFFFF00), web(0x00FF00), web(0x00FFFF), web(0x0000FF),
                 web(0xFF00FF)},
                kWhite, rainbowRamp()),
        // Gold through orange, coral and rose to dusk violet along every line; without ramps,
        // gold, coral and violet.
        builtIn(
            "sunset", QT_TRANSLATE_NOOP("Preset", "日落"), 4,
            {web(0xFFC837), web(0xFF4E50), web(0x6A3093), 0, 0, 0}, kWhite,
            evenRamp({web(0xFFC837), web(0xFF8A47), web(0xFF4E50), web(0xB33771), web(0x6A3093)})),
        // Shallow water at the top left to deep sea at the bottom right.
        builtIn("ocean", QT_TRANSLATE_NOOP("Preset", "海洋"), 2,
                {web(0x00D2FF), 0, 0, 0, 0, web(0x1A2980)}),
        // Fresh leaf green to pine along every line.
        builtIn("forest", QT_TRANSLATE_NOOP("Preset", "森林"), 0,
                {web(0xA8E063), 0, web(0x134E5E), 0, 0, 0}),
        // Four glowing corners, shown on black.
        builtIn("neon", QT_TRANSLATE_NOOP("Preset", "霓虹"), 5,
                {web(0xFF00E6), 0, web(0x00F0FF), web(0x39FF14), 0, web(0xFFF000)}, kBlack),
        // Soft pink through mint to baby blue along every line.
        builtIn("pastel", QT_TRANSLATE_NOOP("Preset", "粉彩"), 4,
                {web(0xFFB3BA), web(0xBAFFC9), web(0xBAE1FF), 0, 0, 0}),
        // Northern lights on a night sky: green, cyan, blue, violet and pink along every line;
        // without ramps, green to violet.
        builtIn(
            "aurora", QT_TRANSLATE_NOOP("Preset", "极光"), 0,
            {web(0x00F5A0), 0, web(0x7B2FF7), 0, 0, 0}, web(0x0B1026),
            evenRamp({web(0x00F5A0), web(0x00D9F5), web(0x0072FF), web(0x7B2FF7), web(0xF107A3)})),
    };
    return presets;
}

} // namespace rainquill
