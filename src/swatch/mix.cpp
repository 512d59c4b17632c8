#include "swatch/mix.h"

#include "swatch/oklab.h"

#include <cmath>
#include <stdexcept>

namespace rainquill {

namespace {

constexpr int kExtendedDigits = 64; // significand bits of the double-extended format
constexpr int kDoubleDigits = 53;

int bitLength(std::uint64_t v)
{
    int n = 0;
    for (int step = 32; step > 0; step /= 2) {
        if (v >> step != 0) {
            v >>= step;
            n += step;
        }
    }
    return v != 0 ? n + 1 : n;
}

// t = significand * 2^-shift with a 53-bit integer significand (0 for t = 0).
struct SplitFactor
{
    std::uint64_t significand = 0;
    int shift = 0;
};

SplitFactor splitFactor(double t)
{
    if (t == 0.0)
        return {};
    int exponent = 0;
    const double fraction =
        std::frexp(t, &exponent); // t = fraction * 2^exponent, 0.5 <= fraction < 1
    return {static_cast<std::uint64_t>(std::ldexp(fraction, kDoubleDigits)),
            kDoubleDigits - exponent};
}

// Whether rounding i + f (0 < f < 1) to a 64-bit significand carries it up to i + 1, where
// gap = (1 - f) * 2^shift. Near i + 1 the representable values are u = 2^(bits(i) - 64) apart,
// and i + 1 is even in those units, so the carry happens exactly when 1 - f <= u / 2.
bool roundsUp(std::uint64_t integer, std::uint64_t gap, int shift)
{
    const int exponent =
        shift - (kExtendedDigits + 1) + bitLength(integer); // of u / 2, times 2^shift
    if (exponent < 0)
        return false; // gap >= 1 > u / 2 * 2^shift
    if (exponent >= 64)
        return true;
    return gap <= (std::uint64_t{1} << exponent);
}

// a + d * t in the double-extended format, truncated toward zero. The product d * t needs at most
// 8 + 53 bits, so it is exact there; only the sum rounds. The sum lies between a and b, so it is
// never negative and truncation is the floor: the result is its integer part, plus one when the
// rounding carries the fraction up to the next integer.
int mixChannel(int a, int b, const SplitFactor& t)
{
    const int d = b - a;
    const std::uint64_t product =
        static_cast<std::uint64_t>(d < 0 ? -d : d) * t.significand; // |d| * t * 2^shift
    if (product == 0)
        return a;
    const auto base = static_cast<std::uint64_t>(a);
    // Whole and fractional part of |d| * t (the fraction scaled by 2^shift).
    const std::uint64_t whole = t.shift < 64 ? product >> t.shift : 0;
    const std::uint64_t fraction =
        t.shift < 64 ? product & ((std::uint64_t{1} << t.shift) - 1) : product;

    std::uint64_t result = 0;
    if (d > 0) {
        // a + whole + fraction; a fraction below 1/8 (any shift of 64 or more) cannot carry.
        result = base + whole;
        if (fraction != 0 && t.shift < 64)
            result += roundsUp(result, (std::uint64_t{1} << t.shift) - fraction, t.shift) ? 1 : 0;
    } else if (fraction == 0) {
        result = base - whole;
    } else {
        // a - whole - fraction = (a - whole - 1) + (1 - fraction).
        result = base - whole - 1;
        result += roundsUp(result, fraction, t.shift) ? 1 : 0;
    }
    return static_cast<int>(result & 0xFFu);
}

} // namespace

double mixFactor(std::int64_t numerator, std::int64_t denominator)
{
    if (numerator < 0 || denominator <= 0)
        throw std::invalid_argument("mixFactor: needs numerator >= 0 and denominator > 0");
    if (numerator == 0)
        return 0.0;

    const auto d = static_cast<std::uint64_t>(denominator);
    std::uint64_t remainder = static_cast<std::uint64_t>(numerator) % d;
    const auto nextBit = [&remainder, d]() -> std::uint64_t {
        remainder <<= 1; // remainder < d < 2^63: no overflow
        if (remainder < d)
            return 0;
        remainder -= d;
        return 1;
    };

    // Long division, one bit at a time, until the quotient fills a 64-bit significand; then one
    // more bit and whether anything nonzero follows decide the rounding.
    std::uint64_t significand = static_cast<std::uint64_t>(numerator) / d;
    int exponent = 0; // of the significand's lowest bit
    while ((significand >> 63) == 0) {
        significand = (significand << 1) | nextBit();
        --exponent;
    }
    const bool half = nextBit() != 0;
    const bool sticky = remainder != 0;
    if (half && (sticky || (significand & 1u) != 0)) {
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }

    // Then from the extended format to double, again to nearest even: the double rounding is
    // intended.
    constexpr int dropped = kExtendedDigits - kDoubleDigits;
    constexpr std::uint64_t halfway = std::uint64_t{1} << (dropped - 1);
    const std::uint64_t rest = significand & ((std::uint64_t{1} << dropped) - 1);
    std::uint64_t shortened = significand >> dropped;
    if (rest > halfway || (rest == halfway && (shortened & 1u) != 0))
        ++shortened; // 2^53 at most, still exact in a double
    return std::ldexp(static_cast<double>(shortened), exponent + dropped);
}

Colour mixColours(Colour a, Colour b, double t)
{
    if (!(t >= 0.0 && t <= 1.0))
        throw std::invalid_argument("mixColours: factor outside 0 to 1");
    const SplitFactor split = splitFactor(t);
    return rgb(mixChannel(redOf(a), redOf(b), split), mixChannel(greenOf(a), greenOf(b), split),
               mixChannel(blueOf(a), blueOf(b), split));
}

Colour mixColours(Colour a, Colour b, double t, Mixing mixing)
{
    return mixing == Mixing::Oklab ? mixColoursOklab(a, b, t) : mixColours(a, b, t);
}

} // namespace rainquill
