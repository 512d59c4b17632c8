// Codes in the text: where a target's live codes and Terraria's tag openers stand.

#include "markup/target_codes.h"

#include "swatch/colour.h"

#include <algorithm>
#include <cstddef>

namespace rainquill::writing {

namespace {

// Only ASCII digits and the letters a to f in either case count, and it serves as the predicate
// for the six units after a live code's hex prefix.
bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether the '[' at `position` would open a Terraria tag ([c/RRGGBB:…], [i:…]): one to ten
// letters, then options after a '/' or the text after a ':'.
bool opensBracketTag(std::u16string_view line, std::size_t position)
{
    // Only ASCII letters make a tag name, so a '[' followed by any other letter opens no tag here.
    const auto isLetter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    // k stops after at most eleven letters, one more than a tag may have, so an overlong name is
    // seen and rejected without scanning the rest of the line. For example, "[c/ff0000:x]" at 0
    // stops at k = 2 on '/': one letter, so it opens a tag.
    std::size_t k = position + 1;
    while (k < line.size() && k <= position + 11 && isLetter(line[k]))
        ++k;
    const std::size_t letters = k - position - 1;
    // The '/' or ':' must be present, so letters that run to the end of the line open nothing.
    return letters >= 1 && letters <= 10 && k < line.size() && (line[k] == u'/' || line[k] == u':');
}

} // namespace

bool liveCodeAt(const OutputTarget& target, std::u16string_view line, std::size_t position)
{
    // Every live code needs a unit after its code character, so a code character in the line's
    // last unit never starts one.
    if (position + 1 >= line.size())
        return false;
    for (const LiveCode& code : target.liveCodes) {
        // Entries whose code character is 0 are skipped. Each remaining entry matches either on
        // one of its letters or on its hex form.
        if (code.codeChar == 0 || line[position] != code.codeChar)
            continue;
        const char16_t next = line[position + 1];
        if (code.letters.find(next) != std::u16string_view::npos)
            return true;
        const std::u16string_view rest = line.substr(position + 1);
        const std::size_t prefix = code.hexPrefix.size();
        // The hex form needs the prefix and then six hex digits. With a one-unit prefix that is
        // seven units after the code character. An empty prefix leaves the entry only its letters.
        if (prefix > 0 && rest.size() >= prefix + 6 && rest.substr(0, prefix) == code.hexPrefix &&
            std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(prefix),
                        rest.begin() + static_cast<std::ptrdiff_t>(prefix + 6), isHexDigit))
            return true;
    }
    return false;
}

void colourBracketTagOpeners(std::u16string_view line, std::vector<std::optional<Colour>>& shown)
{
    // A line without '[' is left as it is, without the pass from the end.
    if (line.find(u'[') == line.npos)
        return;
    // next[k] is the colour of the first coloured unit at or after k, taken from `shown` as it was
    // on entry. The extra last entry stays empty, so a '[' with nothing coloured after it falls
    // back to `before`.
    std::vector<std::optional<Colour>> next(line.size() + 1);
    for (std::size_t k = line.size(); k-- > 0;)
        next[k] = shown[k] ? shown[k] : next[k + 1];
    std::optional<Colour> before;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (!shown[k] && line[k] == u'[' && opensBracketTag(line, k))
            shown[k] = next[k + 1] ? next[k + 1] : before ? before : rgb(255, 255, 255);
        if (shown[k])
            before = shown[k];
    }
}

bool holdsLiveCodes(const OutputTarget& target, const std::vector<std::u16string_view>& lines)
{
    for (const LiveCode& code : target.liveCodes) {
        if (code.codeChar == 0)
            continue;
        for (const std::u16string_view line : lines) {
            for (std::size_t k = line.find(code.codeChar); k != line.npos;
                 k = line.find(code.codeChar, k + 1)) {
                if (liveCodeAt(target, line, k))
                    return true;
            }
        }
    }
    return false;
}

} // namespace rainquill::writing
