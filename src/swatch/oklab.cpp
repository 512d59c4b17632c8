/*
 * Converts 8-bit sRGB colours to OKLab and back, and mixes two colours in OKLab. toOklab decodes
 * each channel through a cached table, applies the RGB-to-LMS matrix, takes cube roots and applies
 * the LMS-to-Lab matrix. fromOklab runs the inverse matrices, cubes the result, re-encodes each
 * channel and clamps it. mixColoursOklab converts both ends, interpolates each coordinate and
 * converts back.
 */
#include "swatch/oklab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace rainquill {

namespace {

// Ottosson's matrices, as published: linear sRGB to LMS, and the cube roots of LMS to OKLab;
// then the two inverses.
constexpr double kRgbToLms[3][3] = {{0.4122214708, 0.5363325363, 0.0514459929},
                                    {0.2119034982, 0.6806995451, 0.1073969566},
                                    {0.0883024619, 0.2817188376, 0.6299787005}};
constexpr double kLmsToLab[3][3] = {{0.2104542553, 0.7936177850, -0.0040720468},
                                    {1.9779984951, -2.4285922050, 0.4505937099},
                                    {0.0259040371, 0.7827717662, -0.8086757660}};
constexpr double kLabToLms[3][3] = {{1.0, 0.3963377774, 0.2158037573},
                                    {1.0, -0.1055613458, -0.0638541728},
                                    {1.0, -0.0894841775, -1.2914855480}};
constexpr double kLmsToRgb[3][3] = {{4.0767416621, -3.3077115913, 0.2309699292},
                                    {-1.2684380046, 2.6097574011, -0.3413193965},
                                    {-0.0041960863, -0.7034186147, 1.7076147010}};

using Vector = std::array<double, 3>;

// Row i of m dotted with v gives element i of the result.
Vector times(const double (&m)[3][3], const Vector& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The sRGB transfer function, decoded for each of the 256 channel values once: a mix decodes
// six channels, and a swatch makes thousands of mixes.
double linearOf(int channel)
{
    // Filled once on first use; channel must be 0 to 255, since the index is not checked.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // Values up to 0.04045 take the linear segment and the rest the 2.4 power curve, so i
            // = 255 gives 1.0.
            values[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table[std::size_t(channel)];
}

int encodedChannel(double linear)
{
    // A negative linear value takes the first branch and stays negative; the clamp below then
    // sends it to 0.
    const double c =
        linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    // Clamping before rounding puts out-of-gamut values on the edge: linear 1.02 encodes to about
    // 257 and becomes 255.
    return static_cast<int>(std::lround(std::clamp(c * 255.0, 0.0, 255.0)));
}

} // namespace

Oklab toOklab(Colour c)
{
    const Vector lms =
        times(kRgbToLms, {linearOf(redOf(c)), linearOf(greenOf(c)), linearOf(blueOf(c))});
    const Vector lab = times(kLmsToLab, {std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2])});
    return {lab[0], lab[1], lab[2]};
}

Colour fromOklab(const Oklab& lab)
{
    const Vector root = times(kLabToLms, {lab.lightness, lab.a, lab.b});
    // Cubing undoes the cube roots that toOklab took.
    const Vector rgb = times(kLmsToRgb, {root[0] * root[0] * root[0], root[1] * root[1] * root[1],
                                         root[2] * root[2] * root[2]});
    return rainquill::rgb(encodedChannel(rgb[0]), encodedChannel(rgb[1]), encodedChannel(rgb[2]));
}

Colour mixColoursOklab(Colour a, Colour b, double t)
{
    // The negated range test also rejects a NaN t.
    if (!(t >= 0.0 && t <= 1.0))
        throw std::invalid_argument("mixColoursOklab: factor outside 0 to 1");
    const Oklab from = toOklab(a);
    const Oklab to = toOklab(b);
    return fromOklab({from.lightness + (to.lightness - from.lightness) * t,
                      from.a + (to.a - from.a) * t, from.b + (to.b - from.b) * t});
}

} // namespace rainquill
