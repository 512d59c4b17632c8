#include "markup/decode_reader.h"
#include "markup/output_targets.h"

namespace rainquill::decoding {

namespace {

// Reads the JSON of the json target: {"lines":[[{"color":"#RRGGBB","text":"..."},...],...]},
// keys in any order, keys it does not know skipped. Nothing nests deeper than that shape, so the
// reader is a loop, and a skipped value is passed over by counting brackets.
class JsonLinesReader
{
public:
    JsonLinesReader(std::u16string_view text, DecodeBuilder& out) : m_text(text), m_out(out) {}

    void read()
    {
        if (!expect(u'{'))
            return;
        if (peek(u'}')) {
            ++m_k;
            return;
        }
        for (;;) {
            std::u16string key;
            if (!string(key) || !expect(u':'))
                return;
            if (key == u"lines") {
                if (!lines())
                    return;
            } else if (!skipValue()) {
                return;
            }
            if (peek(u',')) {
                ++m_k;
                continue;
            }
            expect(u'}');
            return;
        }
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

    bool run()
    {
        skipSpace();
        m_runStart = m_k;
        if (!expect(u'{'))
            return false;
        TextState state;
        std::u16string text;
        if (peek(u'}')) {
            ++m_k;
            return true;
        }
        for (;;) {
            std::u16string key;
            if (!string(key) || !expect(u':'))
                return false;
            if (key == u"color" || key == u"colour") {
                const std::size_t at = m_k;
                std::u16string value;
                if (!string(value))
                    return false;
                const std::optional<Colour> colour = colourValue(value);
                if (!colour) {
                    m_out.stop(at, "malformed colour");
                    return false;
                }
                state.colour = colour;
            } else if (key == u"text") {
                if (!string(text))
                    return false;
            } else if (const unsigned bit = formattingKey(key)) {
                skipSpace();
                if (startsWithAt(m_text, m_k, u"true")) {
                    state.formatting |= bit;
                    m_k += 4;
                } else if (startsWithAt(m_text, m_k, u"false")) {
                    m_k += 5;
                } else {
                    m_out.stop(m_k, "expected true or false");
                    return false;
                }
            } else if (!skipValue()) {
                return false;
            }
            if (peek(u',')) {
                ++m_k;
                continue;
            }
            if (!expect(u'}'))
                return false;
            break;
        }
        if (state.colour)
            m_out.countColourCode();
        m_out.setState(state);
        // A line break in a run's text breaks the line there, as a reader of the text shows it.
        std::u16string_view rest = text;
        for (std::size_t lineEnd = rest.find(u'\n'); lineEnd != rest.npos;
             lineEnd = rest.find(u'\n')) {
            const bool crLf = lineEnd > 0 && rest[lineEnd - 1] == u'\r';
            m_out.append(rest.substr(0, crLf ? lineEnd - 1 : lineEnd));
            m_out.lineBreak();
            rest.remove_prefix(lineEnd + 1);
        }
        m_out.append(rest);
        return true;
    }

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

    std::u16string_view m_text;
    DecodeBuilder& m_out;
    std::size_t m_k = 0;
    std::size_t m_runStart = 0;
};

} // namespace

std::string_view readJsonLines(std::u16string_view text, DecodeBuilder& out)
{
    JsonLinesReader(text, out).read();
    return "json";
}

} // namespace rainquill::decoding
