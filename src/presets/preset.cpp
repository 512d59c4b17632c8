#include "presets/preset.h"

#include "swatch/catalogue.h"

#include <QCoreApplication>

namespace rainquill {

QString Preset::displayName() const
{
    return isBuiltIn() ? QCoreApplication::translate(kPresetNameContext, builtInName) : name;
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
