// Reader of Unity's rich text (and TextMesh Pro's): <color=#RRGGBB>, <b>, <i>, <u>, <s>, and
// <noparse>, whose text is taken as it stands up to its </noparse>. Runs go on across line
// breaks, as in the text box.

#include "markup/decode_reader.h"
#include "markup/output_targets.h"

namespace rainquill::decoding {

namespace {

// Longer tags are text: a colour value is short, and a bound keeps the search linear.
constexpr std::size_t kLongestTag = 64;
constexpr std::u16string_view kNoParse = u"<noparse>";
constexpr std::u16string_view kNoParseEnd = u"</noparse>";

constexpr FormattingTag kFormattingTags[] = {
    {u"b", kBold}, {u"i", kItalic}, {u"u", kUnderline}, {u"s", kStrike}};

// "#RRGGBB", "#RRGGBBAA" (the alpha left aside), "#RGB", quoted or not.
std::optional<Colour> unityColour(std::u16string_view value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() == 9 && value[0] == u'#' && hexValue(value[7]) >= 0 && hexValue(value[8]) >= 0)
        return sixDigitColourAt(value, 1);
    if (value.empty() || value[0] != u'#')
        return std::nullopt;
    return colourValue(value);
}

// The rest of the text is the start of a tag: '<' and characters that tags hold.
bool tagCutShort(std::u16string_view rest)
{
    if (rest.size() >= kLongestTag)
        return false;
    for (std::size_t k = 1; k < rest.size(); ++k) {
        const char16_t c = rest[k];
        const bool tagCharacter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                  (c >= u'0' && c <= u'9') || c == u'#' || c == u'=' || c == u'/' ||
                                  c == u'"' || c == u'\'';
        if (!tagCharacter)
            return false;
    }
    return true;
}

void appendWithLineBreaks(std::u16string_view text, DecodeBuilder& out)
{
    for (std::size_t k = 0; k < text.size();) {
        if (const std::size_t lineBreak = lineBreakAt(text, k)) {
            out.lineBreak();
            k += lineBreak;
        } else {
            out.append(text[k++]);
        }
    }
}

} // namespace

std::string_view readUnity(std::u16string_view text, DecodeBuilder& out)
{
    TagStack tags;
    std::size_t k = 0;
    while (k < text.size()) {
        if (const std::size_t lineBreak = lineBreakAt(text, k)) {
            out.lineBreak();
            k += lineBreak;
            continue;
        }
        const char16_t c = text[k];
        if (c != u'<') {
            out.append(c);
            ++k;
            continue;
        }
        if (startsWithAtIgnoringCase(text, k, kNoParse)) {
            // Found once at most for each <noparse> read: the search goes on from its end.
            const std::size_t end = text.find(kNoParseEnd, k + kNoParse.size());
            if (end == text.npos) {
                out.stop(k, "<noparse> is not closed");
                break;
            }
            appendWithLineBreaks(text.substr(k + kNoParse.size(), end - k - kNoParse.size()), out);
            k = end + kNoParseEnd.size();
            continue;
        }
        const std::size_t close = findWithin(text, k, u'>', kLongestTag);
        if (close == text.npos) {
            if (tagCutShort(text.substr(k))) {
                out.stop(k, "the text ends inside a tag");
                break;
            }
            out.append(c);
            ++k;
            continue;
        }
        const std::u16string_view tag = text.substr(k + 1, close - k - 1);
        const bool closing = !tag.empty() && tag.front() == u'/';
        const std::u16string_view name = closing ? tag.substr(1) : tag;
        bool known = false;
        if (!closing && startsWithAtIgnoringCase(name, 0, u"color=")) {
            if (const std::optional<Colour> colour = unityColour(name.substr(6))) {
                tags.push(out.state());
                out.setColour(colour);
                out.countColourCode();
                known = true;
            }
        } else if (closing && equalsIgnoringCase(name, u"color")) {
            if (const std::optional<TextState> before = tags.pop()) {
                out.setState(*before);
                known = true;
            }
        } else {
            known = takeFormattingTag(name, closing, kFormattingTags, tags, out);
        }
        // A tag the text box does not know shows as text.
        if (!known) {
            out.append(c);
            ++k;
            continue;
        }
        k = close + 1;
    }
    return "unity";
}

} // namespace rainquill::decoding
