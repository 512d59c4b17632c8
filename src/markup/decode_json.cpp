#include "markup/decode_reader.h"
#include "markup/output_targets.h"

namespace rainquill::decoding {

namespace {

// What the JSON readers share: scanning strings, punctuation and values to skip, and stopping
// where the JSON goes wrong (or, cut short, at the start of the run it cuts).
class JsonScanner
{
protected:
    JsonScanner(std::u16string_view text, DecodeBuilder& out) : m_text(text), m_out(out) {}

    static unsigned formattingKey(std::u16string_view key)
    {
        if (key == u"bold")
            return kBold;
        if (key == u"italic")
            return kItalic;
        if (key == u"underlined" || key == u"underline")
            return kUnderline;
        if (key == u"strikethrough")
            return kStrike;
        return 0;
    }

    void skipSpace()
    {
        while (m_k < m_text.size() && (m_text[m_k] == u' ' || m_text[m_k] == u'\t' ||
                                       m_text[m_k] == u'\r' || m_text[m_k] == u'\n'))
            ++m_k;
    }

    bool peek(char16_t c)
    {
        skipSpace();
        return m_k < m_text.size() && m_text[m_k] == c;
    }

    bool expect(char16_t c)
    {
        if (peek(c)) {
            ++m_k;
            return true;
        }
        fail(std::string("expected '") + static_cast<char>(c) + "'");
        return false;
    }

    // Text cut short stops at the run it cuts.
    void fail(std::string problem)
    {
        if (m_k >= m_text.size())
            m_out.stop(m_runStart, "the text ends inside the JSON");
        else
            m_out.stop(m_k, std::move(problem));
    }

    bool string(std::u16string& value)
    {
        value.clear();
        if (!expect(u'"'))
            return false;
        while (m_k < m_text.size()) {
            const char16_t c = m_text[m_k];
            if (c == u'"') {
                ++m_k;
                return true;
            }
            if (c < 0x20) {
                fail("control character in a string");
                return false;
            }
            if (c != u'\\') {
                value += c;
                ++m_k;
                continue;
            }
            if (m_k + 1 >= m_text.size())
                break;
            const char16_t escaped = m_text[m_k + 1];
            m_k += 2;
            switch (escaped) {
            case u'"':
            case u'\\':
            case u'/':
                value += escaped;
                break;
            case u'b':
                value += u'\b';
                break;
            case u'f':
                value += u'\f';
                break;
            case u'n':
                value += u'\n';
                break;
            case u'r':
                value += u'\r';
                break;
            case u't':
                value += u'\t';
                break;
            case u'u': {
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit =
                        m_k < m_text.size() ? hexValue(m_text[m_k]) : -1;
                    if (digit < 0) {
                        fail("malformed \\u escape");
                        return false;
                    }
                    code = code * 16 + digit;
                    ++m_k;
                }
                value += static_cast<char16_t>(code);
                break;
            }
            default:
                m_k -= 2;
                fail("malformed escape");
                return false;
            }
        }
        m_k = m_text.size();
        fail({});
        return false;
    }

    // Passes over any value by counting brackets, strings read whole.
    bool skipValue()
    {
        std::size_t depth = 0;
        skipSpace();
        std::u16string ignored;
        do {
            if (m_k >= m_text.size()) {
                fail("");
                return false;
            }
            const char16_t c = m_text[m_k];
            if (c == u'"') {
                if (!string(ignored))
                    return false;
            } else if (c == u'{' || c == u'[') {
                ++depth;
                ++m_k;
            } else if (c == u'}' || c == u']') {
                if (depth == 0) {
                    fail("expected a value");
                    return false;
                }
                --depth;
                ++m_k;
            } else if (depth == 0 && (c == u',')) {
                fail("expected a value");
                return false;
            } else {
                ++m_k;
                // A scalar ends where the enclosing structure goes on.
                if (depth == 0) {
                    while (m_k < m_text.size() && m_text[m_k] != u',' && m_text[m_k] != u'}' &&
                           m_text[m_k] != u']')
                        ++m_k;
                }
            }
            skipSpace();
        } while (depth > 0);
        return true;
    }

    // A run's text, its line breaks breaking the line, as a reader of the text shows it.
    void appendText(std::u16string_view rest)
    {
        for (std::size_t lineEnd = rest.find(u'\n'); lineEnd != rest.npos;
             lineEnd = rest.find(u'\n')) {
            const bool crLf = lineEnd > 0 && rest[lineEnd - 1] == u'\r';
            m_out.append(rest.substr(0, crLf ? lineEnd - 1 : lineEnd));
            m_out.lineBreak();
            rest.remove_prefix(lineEnd + 1);
        }
        m_out.append(rest);
    }

    // true, false, or none after stopping there.
    std::optional<bool> boolean()
    {
        skipSpace();
        if (startsWithAt(m_text, m_k, u"true")) {
            m_k += 4;
            return true;
        }
        if (startsWithAt(m_text, m_k, u"false")) {
            m_k += 5;
            return false;
        }
        if (cutShortAt(m_text, m_k, u"true") || cutShortAt(m_text, m_k, u"false"))
            m_k = m_text.size();
        fail("expected true or false");
        return std::nullopt;
    }

    // An object, the value of each key read by `member` (given the key).
    template <typename Member> bool object(const Member& member)
    {
        if (!expect(u'{'))
            return false;
        if (peek(u'}')) {
            ++m_k;
            return true;
        }
        std::u16string key;
        for (;;) {
            if (!string(key) || !expect(u':') || !member(key))
                return false;
            if (peek(u',')) {
                ++m_k;
                continue;
            }
            return expect(u'}');
        }
    }

    // A colour value, or none after stopping there.
    std::optional<Colour> colour(std::optional<Colour> (*parse)(std::u16string_view))
    {
        skipSpace();
        const std::size_t at = m_k;
        std::u16string value;
        if (!string(value))
            return std::nullopt;
        const std::optional<Colour> colour = parse(value);
        if (!colour)
            m_out.stop(at, "malformed colour");
        return colour;
    }

    // An array, each element read by `element`.
    template <typename Element> bool array(const Element& element)
    {
        if (!expect(u'['))
            return false;
        if (peek(u']')) {
            ++m_k;
            return true;
        }
        for (;;) {
            if (!element())
                return false;
            if (peek(u',')) {
                ++m_k;
                continue;
            }
            return expect(u']');
        }
    }

    std::u16string_view m_text;
    DecodeBuilder& m_out;
    std::size_t m_k = 0;
    std::size_t m_runStart = 0;
};

// Reads the JSON of the json target: {"lines":[[{"color":"#RRGGBB","text":"..."},...],...]},
// keys in any order, keys it does not know skipped. Nothing nests deeper than that shape, so the
// reader is a loop, and a skipped value is passed over by counting brackets.
class JsonLinesReader : JsonScanner
{
public:
    JsonLinesReader(std::u16string_view text, DecodeBuilder& out) : JsonScanner(text, out) {}

    void read()
    {
        object(
            [this](const std::u16string& key) { return key == u"lines" ? lines() : skipValue(); });
    }

private:
    bool lines()
    {
        return array([this] {
            if (!line())
                return false;
            m_out.lineBreak();
            return true;
        });
    }

    bool line()
    {
        return array([this] {
            if (!run())
                return false;
            m_runStart = m_k;
            return true;
        });
    }

    bool run()
    {
        skipSpace();
        m_runStart = m_k;
        TextState state;
        std::u16string text;
        const bool read = object([&](const std::u16string& key) {
            if (key == u"color" || key == u"colour") {
                state.colour = colour(colourValue);
                return state.colour.has_value();
            }
            if (key == u"text")
                return string(text);
            if (const unsigned bit = formattingKey(key)) {
                const std::optional<bool> set = boolean();
                if (set && *set)
                    state.formatting |= bit;
                return set.has_value();
            }
            return skipValue();
        });
        if (!read)
            return false;
        if (state.colour)
            m_out.countColourCode();
        m_out.setState(state);
        appendText(text);
        return true;
    }
};

// Reads Minecraft's JSON text, as /tellraw takes it: a component, or an array of them whose first
// is the parent of the others, which take its style. A component is a string (its text) or an
// object of "text", "color" (#RRGGBB or a name), "bold", "italic", "underlined" and
// "strikethrough"; other keys are skipped. Children ("extra", an array in the array) are not
// read: the reading stops there, so that nesting takes no memory.
class MinecraftJsonReader : JsonScanner
{
public:
    MinecraftJsonReader(std::u16string_view text, DecodeBuilder& out) : JsonScanner(text, out) {}

    void read()
    {
        TextState own;
        if (!peek(u'[')) {
            if (!component({}, own))
                return;
        } else {
            bool first = true;
            TextState parent;
            const bool read = array([&] {
                if (!component(first ? TextState{} : parent, own))
                    return false;
                if (first)
                    parent = own;
                first = false;
                m_runStart = m_k;
                return true;
            });
            if (!read)
                return;
        }
        skipSpace();
        if (m_k < m_text.size()) {
            m_out.stop(m_k, "text after the JSON");
            return;
        }
        // The components' "\n" join the lines; the last one ends with the text.
        m_out.lineBreak();
    }

private:
    static std::optional<Colour> componentColour(std::u16string_view value)
    {
        if (value.size() == 7 && value[0] == u'#')
            return sixDigitColourAt(value, 1);
        return namedChatColour(value);
    }

    bool component(const TextState& inherited, TextState& own)
    {
        skipSpace();
        m_runStart = m_k;
        own = inherited;
        std::u16string text;
        if (peek(u'"')) {
            if (!string(text))
                return false;
        } else if (peek(u'{')) {
            const bool read = object([&](const std::u16string& key) {
                if (key == u"color") {
                    own.colour = colour(componentColour);
                    if (own.colour)
                        m_out.countColourCode();
                    return own.colour.has_value();
                }
                if (key == u"text")
                    return string(text);
                if (const unsigned bit = formattingKey(key)) {
                    const std::optional<bool> set = boolean();
                    if (set)
                        own.formatting = *set ? own.formatting | bit : own.formatting & ~bit;
                    return set.has_value();
                }
                if (key == u"extra") {
                    m_out.stop(m_k, "children of a component (\"extra\") are not read");
                    return false;
                }
                return skipValue();
            });
            if (!read)
                return false;
        } else {
            fail(peek(u'[') ? "an array in the array is not read" : "expected a text component");
            return false;
        }
        m_out.setState(own);
        appendText(text);
        return true;
    }
};

} // namespace

std::string_view readJsonLines(std::u16string_view text, DecodeBuilder& out)
{
    JsonLinesReader(text, out).read();
    return "json";
}

std::string_view readMinecraftJson(std::u16string_view text, DecodeBuilder& out)
{
    MinecraftJsonReader(text, out).read();
    return "minecraft-json";
}

} // namespace rainquill::decoding
