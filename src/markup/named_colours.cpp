#include "markup/named_colours.h"

#include "swatch/oklab.h"

namespace rainquill {

const std::array<NamedColour, 16>& namedColours()
{
    // Minecraft's own values for its sixteen chat colours.
    static const std::array<NamedColour, 16> colours{{
        {u'0', rgb(0x00, 0x00, 0x00)},
        {u'1', rgb(0x00, 0x00, 0xAA)},
        {u'2', rgb(0x00, 0xAA, 0x00)},
        {u'3', rgb(0x00, 0xAA, 0xAA)},
        {u'4', rgb(0xAA, 0x00, 0x00)},
        {u'5', rgb(0xAA, 0x00, 0xAA)},
        {u'6', rgb(0xFF, 0xAA, 0x00)},
        {u'7', rgb(0xAA, 0xAA, 0xAA)},
        {u'8', rgb(0x55, 0x55, 0x55)},
        {u'9', rgb(0x55, 0x55, 0xFF)},
        {u'a', rgb(0x55, 0xFF, 0x55)},
        {u'b', rgb(0x55, 0xFF, 0xFF)},
        {u'c', rgb(0xFF, 0x55, 0x55)},
        {u'd', rgb(0xFF, 0x55, 0xFF)},
        {u'e', rgb(0xFF, 0xFF, 0x55)},
        {u'f', rgb(0xFF, 0xFF, 0xFF)},
    }};
    return colours;
}

const NamedColour& nearestNamedColour(Colour colour)
{
    static const std::array<Oklab, 16> coordinates = [] {
        std::array<Oklab, 16> result;
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = toOklab(namedColours()[i].colour);
        return result;
    }();
    // A named colour is its own nearest; writers ask for the ones they already chose, often.
    for (const NamedColour& named : namedColours()) {
        if (named.colour == colour)
            return named;
    }
    const Oklab lab = toOklab(colour);
    std::size_t nearest = 0;
    double nearestDistance = 0.0;
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
        const double dl = lab.lightness - coordinates[i].lightness;
        const double da = lab.a - coordinates[i].a;
        const double db = lab.b - coordinates[i].b;
        const double distance = dl * dl + da * da + db * db;
        if (i == 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return namedColours()[nearest];
}

} // namespace rainquill
