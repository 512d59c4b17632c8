#include "markup/colour_text.h"

namespace rainquill {

namespace {
constexpr int kColourTextDigits = 6;
} // namespace

std::string hexDigits(std::uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

std::string redPairFirst(const std::string& text)
{
    // A part starting beyond the end is empty; one running past it is cut short.
    const auto part = [&text](std::size_t start) {
        return start < text.size() ? text.substr(start, 2) : std::string();
    };
    return part(4) + part(2) + part(0);
}

std::string ColourText(Colour c)
{
    return redPairFirst(hexDigits(c, kColourTextDigits));
}

} // namespace rainquill
