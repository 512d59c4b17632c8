/*
 * Reads forum bracket tags, and Godot's variant of them, in one loop. A known tag changes the
 * builder's state, saving the prior state on a TagStack so that [/color] and closing formatting
 * tags can restore it. An unknown tag, an unreadable colour, or a '[' with no ']' within
 * kLongestTag units yields just the '[' as text, and reading goes on. A '[' near the end that
 * starts a known tag stops the reading instead.
 */
#include "markup/decode_reader.h"
#include "markup/output_targets.h"

namespace rainquill::decoding {

namespace {

// Longer brackets are text: a colour value is short, and a bound keeps the search linear.
constexpr std::size_t kLongestTag = 64;

constexpr FormattingTag kFormattingTags[] = {
    {u"b", kBold}, {u"i", kItalic}, {u"u", kUnderline}, {u"s", kStrike}, {u"strike", kStrike}};

// The start of a tag this reader knows, cut short by the text's end.
bool tagCutShort(std::u16string_view rest, bool godot)
{
    if (godot && rest.size() < 4 &&
        (equalsIgnoringCase(rest, std::u16string_view(u"[lb]").substr(0, rest.size())) ||
         equalsIgnoringCase(rest, std::u16string_view(u"[rb]").substr(0, rest.size()))))
        return true;
    if (startsWithAtIgnoringCase(rest, 0, u"[color="))
        return true;
    for (const std::u16string_view tag : {u"[color=", u"[/color]", u"[b]", u"[i]", u"[u]", u"[s]",
                                          u"[/b]", u"[/i]", u"[/u]", u"[/s]", u"[strike]",
                                          u"[/strike]"}) {
        if (rest.size() < tag.size() && equalsIgnoringCase(rest, tag.substr(0, rest.size())))
            return true;
    }
    return false;
}

// Godot's "[lb]" and "[rb]" are brackets of the text.
void readBbCodeText(std::u16string_view text, bool godot, bool& hash, DecodeBuilder& out)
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
        if (c != u'[') {
            out.append(c);
            ++k;
            continue;
        }
        const std::size_t close = findWithin(text, k, u']', kLongestTag);
        if (close == text.npos) {
            // A missing ']' counts as a cut-off tag only near the end of the text.
            if (text.size() - k < kLongestTag && tagCutShort(text.substr(k), godot)) {
                out.stop(k, "the text ends inside a tag");
                break;
            }
            out.append(c);
            ++k;
            continue;
        }
        const std::u16string_view tag = text.substr(k + 1, close - k - 1);
        bool known = false;
        if (godot && (equalsIgnoringCase(tag, u"lb") || equalsIgnoringCase(tag, u"rb"))) {
            // tag[0] | 0x20 folds 'L' to 'l'.
            out.append((tag[0] | 0x20) == u'l' ? u'[' : u']');
            known = true;
        } else if (startsWithAtIgnoringCase(tag, 0, u"color=")) {
            const std::u16string_view value = tag.substr(6);
            if (const std::optional<Colour> colour = colourValue(value)) {
                tags.push(out.state());
                out.setColour(colour);
                out.countColourCode();
                // One '#' in any colour value makes the whole text bbcode-hash.
                hash = hash || value.find(u'#') != value.npos;
                known = true;
            }
        } else if (equalsIgnoringCase(tag, u"/color")) {
            if (const std::optional<TextState> before = tags.pop()) {
                out.setState(*before);
                known = true;
            }
        } else {
            const bool closing = !tag.empty() && tag.front() == u'/';
            const std::u16string_view name = closing ? tag.substr(1) : tag;
            known = takeFormattingTag(name, closing, kFormattingTags, tags, out);
        }
        // A tag the forum would not take stays text.
        if (!known) {
            // Only the '[' becomes text; what follows is read again, so tags inside the brackets
            // still count.
            out.append(c);
            ++k;
            continue;
        }
        k = close + 1;
    }
}

} // namespace

std::string_view readBbCode(std::u16string_view text, DecodeBuilder& out)
{
    bool hash = false;
    readBbCodeText(text, false, hash, out);
    return hash ? "bbcode-hash" : "bbcode";
}

// Godot's reading always reports godot, whatever colour values it met.
std::string_view readGodot(std::u16string_view text, DecodeBuilder& out)
{
    bool hash = false;
    readBbCodeText(text, true, hash, out);
    return "godot";
}

} // namespace rainquill::decoding
