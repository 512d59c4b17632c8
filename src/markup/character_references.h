#pragma once

// Code points, decimal character references and hexadecimal digit pairs, written straight into
// the conversion pass's buffers. Internal to the markup writers.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rainquill::detail {

constexpr std::size_t kLongestReference = 10;   // "&#1114111;"
constexpr std::size_t kLongestBmpReference = 8; // "&#65535;"

inline bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u < 0xDC00;
}
inline bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u < 0xE000;
}
// A whole surrogate pair starts at k.
inline bool isPairAt(std::u16string_view line, std::size_t k)
{
    return isHighSurrogate(line[k]) && k + 1 < line.size() && isLowSurrogate(line[k + 1]);
}
inline char32_t codePointOf(char16_t high, char16_t low)
{
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The four decimal digits of every number below 10000, as the bytes of a word.
inline const std::uint32_t* fourDigits()
{
    static const std::array<std::uint32_t, 10000> digits = [] {
        std::array<std::uint32_t, 10000> table{};
        for (std::uint32_t n = 0; n < 10000; ++n) {
            const char text[4] = {char('0' + n / 1000), char('0' + n / 100 % 10),
                                  char('0' + n / 10 % 10), char('0' + n % 10)};
            std::memcpy(&table[n], text, sizeof table[n]);
        }
        return table;
    }();
    return digits.data();
}

// "&#" code ";" with the code in decimal, no leading zeros.
inline char* putReference(char* out, std::uint32_t code)
{
    *out++ = '&';
    *out++ = '#';
    const int digits = code < 10        ? 1
                       : code < 100     ? 2
                       : code < 1000    ? 3
                       : code < 10000   ? 4
                       : code < 100000  ? 5
                       : code < 1000000 ? 6
                                        : 7;
    char* end = out + digits;
    char* p = end;
    while (code >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (code % 100), 2);
        code /= 100;
    }
    if (code >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * code, 2);
    } else {
        *--p = static_cast<char>('0' + code);
    }
    *end = ';';
    return end + 1;
}

// The same for a code unit of the basic plane, without branching on the number of digits: its
// five digits and the ';' are formed in one word, the leading zeros shifted out and the word
// stored whole. Writes up to two bytes past the reference's end, which the room made for a
// stretch always has.
inline char* putBmpReference(char* out, std::uint32_t code)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const std::uint64_t word = static_cast<std::uint64_t>('0' + code / 10000) |
                               static_cast<std::uint64_t>(fourDigits()[code % 10000]) << 8 |
                               static_cast<std::uint64_t>(';') << 40;
    // The leading '0's are the low bytes that are zero after this; the last digit always stays.
    const std::uint64_t nonZero = (word ^ 0x3030303030u) | (std::uint64_t(1) << 32);
    const int zeroBits = __builtin_ctzll(nonZero) & ~7;
    const std::uint64_t shifted = word >> zeroBits;
    out[0] = '&';
    out[1] = '#';
    std::memcpy(out + 2, &shifted, sizeof shifted);
    return out + 8 - zeroBits / 8;
#else
    return putReference(out, code);
#endif
}

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Every byte value's two hexadecimal digits as the outputs hold them, so that a colour's digits
// are three stores per output.
struct HexPairs
{
    std::uint32_t wide[256];   // two UTF-16 code units
    std::uint16_t narrow[256]; // two bytes

    HexPairs()
    {
        for (int value = 0; value < 256; ++value) {
            const char16_t wideDigits[2] = {static_cast<char16_t>(kHexDigits[value >> 4]),
                                            static_cast<char16_t>(kHexDigits[value & 0xF])};
            const char narrowDigits[2] = {kHexDigits[value >> 4], kHexDigits[value & 0xF]};
            std::memcpy(&wide[value], wideDigits, sizeof wide[value]);
            std::memcpy(&narrow[value], narrowDigits, sizeof narrow[value]);
        }
    }
};

inline const HexPairs& hexPairs()
{
    static const HexPairs pairs;
    return pairs;
}

} // namespace rainquill::detail
