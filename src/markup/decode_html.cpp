#include "markup/decode_reader.h"
#include "markup/output_targets.h"

namespace rainquill::decoding {

namespace {

// A style attribute with several properties is longer than a colour tag; a bound keeps the search
// linear.
constexpr std::size_t kLongestTag = 1024;
constexpr std::size_t kLongestEntity = 12; // "&#x10FFFF;", "&quot;"

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The value of an attribute of a tag's inside (after its name), quoted or not.
std::optional<std::u16string_view> attributeValue(std::u16string_view attributes,
                                                  std::u16string_view wanted)
{
    std::size_t k = 0;
    while (k < attributes.size()) {
        while (k < attributes.size() && (isSpace(attributes[k]) || attributes[k] == u'/'))
            ++k;
        const std::size_t nameStart = k;
        while (k < attributes.size() && !isSpace(attributes[k]) && attributes[k] != u'=')
            ++k;
        const std::u16string_view name = attributes.substr(nameStart, k - nameStart);
        while (k < attributes.size() && isSpace(attributes[k]))
            ++k;
        std::u16string_view value;
        if (k < attributes.size() && attributes[k] == u'=') {
            ++k;
            while (k < attributes.size() && isSpace(attributes[k]))
                ++k;
            if (k < attributes.size() && (attributes[k] == u'"' || attributes[k] == u'\'')) {
                const char16_t quote = attributes[k];
                const std::size_t end = attributes.find(quote, k + 1);
                const std::size_t valueEnd = end == attributes.npos ? attributes.size() : end;
                value = attributes.substr(k + 1, valueEnd - k - 1);
                k = valueEnd + 1;
            } else {
                const std::size_t valueStart = k;
                while (k < attributes.size() && !isSpace(attributes[k]))
                    ++k;
                value = attributes.substr(valueStart, k - valueStart);
            }
        }
        if (equalsIgnoringCase(name, wanted))
            return value;
        if (name.empty() && k == nameStart)
            ++k; // a stray '=': go on past it
    }
    return std::nullopt;
}

std::u16string_view trimmed(std::u16string_view value)
{
    while (!value.empty() && isSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isSpace(value.back()))
        value.remove_suffix(1);
    return value;
}

// Applies the properties of a style attribute that this program writes or reads.
void applyStyle(std::u16string_view style, TextState& state, bool& coloured)
{
    while (!style.empty()) {
        const std::size_t semicolon = style.find(u';');
        const std::u16string_view declaration = style.substr(0, semicolon);
        style.remove_prefix(semicolon == style.npos ? style.size() : semicolon + 1);
        const std::size_t colon = declaration.find(u':');
        if (colon == declaration.npos)
            continue;
        const std::u16string_view property = trimmed(declaration.substr(0, colon));
        std::u16string_view value = trimmed(declaration.substr(colon + 1));
        const std::size_t important = value.find(u'!');
        if (important != value.npos)
            value = trimmed(value.substr(0, important));
        if (equalsIgnoringCase(property, u"color")) {
            if (const std::optional<Colour> colour = colourValue(value)) {
                state.colour = colour;
                coloured = true;
            }
        } else if (equalsIgnoringCase(property, u"font-weight")) {
            const bool bold = equalsIgnoringCase(value, u"bold") ||
                              equalsIgnoringCase(value, u"bolder") ||
                              (value.size() == 3 && value[0] >= u'6' && value[0] <= u'9' &&
                               value[1] == u'0' && value[2] == u'0');
            state.formatting = bold ? state.formatting | kBold : state.formatting & ~kBold;
        } else if (equalsIgnoringCase(property, u"font-style")) {
            const bool italic =
                equalsIgnoringCase(value, u"italic") || equalsIgnoringCase(value, u"oblique");
            state.formatting = italic ? state.formatting | kItalic : state.formatting & ~kItalic;
        } else if (equalsIgnoringCase(property, u"text-decoration") ||
                   equalsIgnoringCase(property, u"text-decoration-line")) {
            for (std::size_t k = 0; k < value.size(); ++k) {
                if (startsWithAtIgnoringCase(value, k, u"underline"))
                    state.formatting |= kUnderline;
                if (startsWithAtIgnoringCase(value, k, u"line-through"))
                    state.formatting |= kStrike;
            }
            if (equalsIgnoringCase(value, u"none"))
                state.formatting &= ~(kUnderline | kStrike);
        }
    }
}

constexpr FormattingTag kFormattingTags[] = {
    {u"b", kBold},       {u"strong", kBold}, {u"i", kItalic},      {u"em", kItalic},
    {u"u", kUnderline},  {u"s", kStrike},    {u"strike", kStrike}, {u"del", kStrike}};

// The code point of a character reference at k ("&#97;", "&#x61;", "&amp;"), and its length.
struct Reference
{
    char32_t code;
    std::size_t length;
    bool numeric;
};
std::optional<Reference> referenceAt(std::u16string_view text, std::size_t k)
{
    const std::size_t semicolon = findWithin(text, k, u';', kLongestEntity);
    if (semicolon == text.npos)
        return std::nullopt;
    const std::u16string_view name = text.substr(k + 1, semicolon - k - 1);
    const std::size_t length = semicolon - k + 1;
    if (!name.empty() && name[0] == u'#') {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const std::u16string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return std::nullopt;
        char32_t code = 0;
        for (const char16_t c : digits) {
            const int digit = hex ? hexValue(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
            if (digit < 0)
                return std::nullopt;
            code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            if (code > 0x10FFFF)
                return std::nullopt;
        }
        if (code == 0 || (code >= 0xD800 && code < 0xE000))
            code = 0xFFFD; // as a browser shows them
        return Reference{code, length, true};
    }
    struct Named
    {
        std::u16string_view name;
        char32_t code;
    };
    static constexpr Named kNamed[] = {{u"amp", u'&'},   {u"lt", u'<'},     {u"gt", u'>'},
                                       {u"quot", u'"'},  {u"apos", u'\''},  {u"nbsp", 0xA0}};
    for (const Named& named : kNamed) {
        if (name == named.name)
            return Reference{named.code, length, false};
    }
    return std::nullopt;
}

// The rest of the text is the start of a character reference: "&", "&#9", "&am".
bool referenceCutShort(std::u16string_view rest)
{
    if (rest.size() >= kLongestEntity)
        return false;
    std::size_t k = 1;
    if (k < rest.size() && rest[k] == u'#') {
        ++k;
        if (k < rest.size() && (rest[k] == u'x' || rest[k] == u'X'))
            ++k;
        while (k < rest.size() && hexValue(rest[k]) >= 0)
            ++k;
    } else {
        while (k < rest.size() && isAsciiLetter(rest[k]))
            ++k;
    }
    return k == rest.size();
}

// What a reading saw, to name the form it read.
struct HtmlSeen
{
    bool span = false;    // a coloured <span style>
    bool rawText = false; // a character written as itself
    bool page = false;    // a <body> tag
    // Roblox's form: <font color="#RRGGBB"> with the colour quoted, no <br>, and nothing beside
    // it that Roblox does not write (other tags, numeric references, &nbsp;).
    bool quotedFont = false;
    bool notRoblox = false;
};

bool isXmlEntity(std::u16string_view text, std::size_t k, const Reference& reference)
{
    if (reference.numeric)
        return false;
    const std::u16string_view name = text.substr(k + 1, reference.length - 2);
    return name != u"nbsp";
}

// A quoted "#RRGGBB" in the tag's attributes, as `value` was found there.
bool quotedHexColour(std::u16string_view attributes, std::u16string_view value)
{
    const std::size_t at = static_cast<std::size_t>(value.data() - attributes.data());
    return value.size() == 7 && value[0] == u'#' && sixDigitColourAt(value, 1) && at > 0 &&
           (attributes[at - 1] == u'"' || attributes[at - 1] == u'\'') &&
           at + 7 < attributes.size() && attributes[at + 7] == attributes[at - 1];
}

// With keepLineBreaks, a line break of the text breaks the line and white space is text (Roblox).
// Otherwise white space is read as a browser shows it: a run of it, line breaks and all, is one
// space, and none at the start or the end of a line; <br> breaks the line. A character reference
// is the character itself, never collapsed; "&#10;" breaks the line.
void readHtmlText(std::u16string_view text, bool keepLineBreaks, DecodeBuilder& out, HtmlSeen& seen)
{
    TagStack tags;
    bool lineHasText = false;
    // A run of white space, in the state it started in, shown only when more text follows it on
    // its line.
    std::optional<TextState> pendingSpace;
    const auto beforeText = [&] {
        if (pendingSpace && lineHasText) {
            const TextState now = out.state();
            out.setState(*pendingSpace);
            out.append(u' ');
            out.setState(now);
        }
        pendingSpace.reset();
        lineHasText = true;
    };
    const auto breakLine = [&] {
        pendingSpace.reset();
        lineHasText = false;
        out.lineBreak();
    };
    std::size_t k = 0;
    while (k < text.size()) {
        if (keepLineBreaks) {
            if (const std::size_t lineBreak = lineBreakAt(text, k)) {
                breakLine();
                k += lineBreak;
                continue;
            }
        } else if (isSpace(text[k])) {
            if (!pendingSpace)
                pendingSpace = out.state();
            ++k;
            continue;
        }
        const char16_t c = text[k];
        if (c == u'&') {
            if (const std::optional<Reference> reference = referenceAt(text, k)) {
                if (reference->code == u'\n') {
                    breakLine();
                } else {
                    beforeText();
                    out.appendCodePoint(reference->code);
                }
                seen.rawText = seen.rawText || !reference->numeric;
                seen.notRoblox = seen.notRoblox || !isXmlEntity(text, k, *reference);
                k += reference->length;
                continue;
            }
            if (referenceCutShort(text.substr(k))) {
                out.stop(k, "the text ends inside a character reference");
                return;
            }
        }
        if (c == u'<' && k + 1 == text.size()) {
            out.stop(k, "the text ends inside a tag");
            return;
        }
        const bool tagStart = c == u'<' && k + 1 < text.size() &&
                              (isAsciiLetter(text[k + 1]) || text[k + 1] == u'/' ||
                               text[k + 1] == u'!');
        if (!tagStart) {
            beforeText();
            out.append(c);
            seen.rawText = true;
            ++k;
            continue;
        }
        if (startsWithAt(text, k, u"<!--")) {
            seen.notRoblox = true;
            const std::size_t end = text.find(u"-->", k + 4);
            if (end == text.npos) {
                out.stop(k, "the text ends inside a comment");
                return;
            }
            k = end + 3;
            continue;
        }
        const std::size_t close = findWithin(text, k, u'>', kLongestTag);
        if (close == text.npos) {
            if (text.size() - k < kLongestTag) {
                out.stop(k, "the text ends inside a tag");
                return;
            }
            beforeText();
            out.append(c);
            seen.rawText = true;
            ++k;
            continue;
        }
        const std::u16string_view tag = text.substr(k + 1, close - k - 1);
        const bool closing = tag.front() == u'/';
        std::size_t nameEnd = closing ? 1 : 0;
        while (nameEnd < tag.size() && !isSpace(tag[nameEnd]) && tag[nameEnd] != u'/')
            ++nameEnd;
        const std::u16string_view name = tag.substr(closing ? 1 : 0, nameEnd - (closing ? 1 : 0));
        const std::u16string_view attributes = tag.substr(nameEnd);
        k = close + 1;

        if (equalsIgnoringCase(name, u"br")) {
            seen.notRoblox = true;
            breakLine();
            continue;
        }
        seen.page = seen.page || equalsIgnoringCase(name, u"body");
        const bool font = equalsIgnoringCase(name, u"font");
        const bool span = equalsIgnoringCase(name, u"span");
        unsigned bit = 0;
        for (const FormattingTag& formatting : kFormattingTags) {
            if (equalsIgnoringCase(name, formatting.name))
                bit = formatting.bit;
        }
        // Roblox's own tags: font, b, i, u, s.
        const bool robloxTag = font || (bit != 0 && name.size() == 1);
        seen.notRoblox = seen.notRoblox || !robloxTag;
        if (!font && !span && bit == 0)
            continue; // a tag that colours nothing: the page's own, a link
        if (closing) {
            if (const std::optional<TextState> before = tags.pop())
                out.setState(*before);
            continue;
        }
        tags.push(out.state());
        TextState state = out.state();
        state.formatting |= bit;
        bool coloured = false;
        if (font) {
            if (const auto value = attributeValue(attributes, u"color")) {
                // Browsers take a colour without '#' too.
                if (const std::optional<Colour> colour = colourValue(*value)) {
                    state.colour = colour;
                    coloured = true;
                    if (quotedHexColour(attributes, *value))
                        seen.quotedFont = true;
                    else
                        seen.notRoblox = true;
                }
            }
        }
        if (const auto style = attributeValue(attributes, u"style"))
            applyStyle(*style, state, coloured);
        if (coloured) {
            out.countColourCode();
            seen.span = seen.span || span;
        }
        out.setState(state);
    }
}

} // namespace

std::string_view readHtml(std::u16string_view text, DecodeBuilder& out)
{
    // Character references read as a browser shows them, in every form: the span target escapes
    // its text, the preview body writes every character as a reference, and the html target
    // writes the text as it stands, which a browser reads the same way.
    HtmlSeen seen;
    readHtmlText(text, false, out, seen);
    if (seen.quotedFont && !seen.notRoblox && !seen.span && !seen.page) {
        // No target but roblox writes font tags without <br>: read again with its line breaks.
        out = DecodeBuilder();
        return readRoblox(text, out);
    }
    if (seen.page)
        return "preview-page";
    if (seen.span)
        return "span";
    return seen.rawText ? "html" : "preview-body";
}

std::string_view readRoblox(std::u16string_view text, DecodeBuilder& out)
{
    HtmlSeen seen;
    readHtmlText(text, true, out, seen);
    return "roblox";
}

} // namespace rainquill::decoding
