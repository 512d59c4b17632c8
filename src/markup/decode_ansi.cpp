/*
 * Reads text with terminal escape sequences: plain units are appended, '\n' breaks the line,
 * operating system commands and other two-character escapes are skipped, and only Control
 * Sequences ending in 'm' change the state. Their parameters go one at a time to a
 * GraphicRendition, which carries the colour forms 38;5;n and 38;2;r;g;b across calls and writes
 * each change to the DecodeBuilder. Background colours are read and discarded; only foreground
 * colours count as colour codes.
 */
#include "markup/decode_reader.h"
#include "markup/output_targets.h"

namespace rainquill::decoding {

namespace {

constexpr char16_t kEscape = 0x1B;
constexpr char16_t kBell = 0x07;
// Numbers past this are all alike: no parameter means anything there.
constexpr std::uint32_t kLargestParameter = 100000;

// The colours of xterm's 256-colour palette.
Colour paletteColour(std::uint32_t index)
{
    static constexpr Colour kSixteen[16] = {
        rgb(0, 0, 0),       rgb(205, 0, 0),     rgb(0, 205, 0),     rgb(205, 205, 0),
        rgb(0, 0, 238),     rgb(205, 0, 205),   rgb(0, 205, 205),   rgb(229, 229, 229),
        rgb(127, 127, 127), rgb(255, 0, 0),     rgb(0, 255, 0),     rgb(255, 255, 0),
        rgb(92, 92, 255),   rgb(255, 0, 255),   rgb(0, 255, 255),   rgb(255, 255, 255)};
    if (index < 16)
        return kSixteen[index];
    // Indices 16-231 form a 6x6x6 cube: 196 is cube 180, giving levels 5, 0 and 0, which is pure
    // red. Indices 232-255 are greys from 8 to 238 in steps of 10.
    if (index < 232) {
        static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
        const std::uint32_t cube = index - 16;
        return rgb(kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]);
    }
    const int grey = 8 + 10 * static_cast<int>(index - 232);
    return rgb(grey, grey, grey);
}

// Applies the parameters of a Select Graphic Rendition sequence one by one, as they are read.
class GraphicRendition
{
public:
    GraphicRendition(DecodeBuilder& out) : m_out(out) {}

    // An empty parameter reads as 0 only where a code is expected. A channel or palette index must
    // be below 256. After 48, m_foreground is false, so its colour parameters are consumed without
    // setting anything.
    void parameter(std::uint32_t value, bool given)
    {
        switch (m_expect) {
        case Expect::Code:
            code(given ? value : 0);
            return;
        case Expect::ColourKind:
            if (value == 2) {
                m_expect = Expect::Channels;
                m_channel = 0;
            } else if (value == 5) {
                m_expect = Expect::PaletteIndex;
            } else {
                m_expect = Expect::Code;
            }
            return;
        case Expect::Channels:
            m_channels[m_channel++] = value;
            if (m_channel == 3) {
                m_expect = Expect::Code;
                if (m_foreground && m_channels[0] < 256 && m_channels[1] < 256 &&
                    m_channels[2] < 256)
                    setColour(rgb(static_cast<int>(m_channels[0]),
                                  static_cast<int>(m_channels[1]),
                                  static_cast<int>(m_channels[2])));
            }
            return;
        case Expect::PaletteIndex:
            m_expect = Expect::Code;
            if (m_foreground && value < 256)
                setColour(paletteColour(value));
            return;
        }
    }

private:
    enum class Expect { Code, ColourKind, Channels, PaletteIndex };

    void code(std::uint32_t value)
    {
        // Works on a copy of the state and writes it back once at the end. 38 and 48 return before
        // that and only change what the next parameters mean.
        TextState state = m_out.state();
        switch (value) {
        case 0:
            state = TextState{};
            break;
        case 1:
            state.formatting |= kBold;
            break;
        case 3:
            state.formatting |= kItalic;
            break;
        case 4:
            state.formatting |= kUnderline;
            break;
        case 9:
            state.formatting |= kStrike;
            break;
        case 22:
            state.formatting &= ~kBold;
            break;
        case 23:
            state.formatting &= ~kItalic;
            break;
        case 24:
            state.formatting &= ~kUnderline;
            break;
        case 29:
            state.formatting &= ~kStrike;
            break;
        case 38:
        case 48:
            m_expect = Expect::ColourKind;
            m_foreground = value == 38;
            return;
        case 39:
            state.colour.reset();
            break;
        // 30-37 and 90-97 map to palette entries 0-7 and 8-15, so 91 sets rgb(255, 0, 0); any
        // other code changes nothing.
        default:
            if (value >= 30 && value <= 37)
                return setColour(paletteColour(value - 30));
            if (value >= 90 && value <= 97)
                return setColour(paletteColour(value - 90 + 8));
            return;
        }
        m_out.setState(state);
    }

    // Each colour a sequence sets counts as one colour code; 0 and 39 clear the colour without
    // counting.
    void setColour(Colour colour)
    {
        m_out.setColour(colour);
        m_out.countColourCode();
    }

    DecodeBuilder& m_out;
    Expect m_expect = Expect::Code;
    bool m_foreground = false;
    std::uint32_t m_channels[3] = {};
    int m_channel = 0;
};

} // namespace

std::string_view readAnsi(std::u16string_view text, DecodeBuilder& out)
{
    std::size_t k = 0;
    while (k < text.size()) {
        const char16_t c = text[k];
        if (c == u'\n') {
            out.lineBreak();
            ++k;
            continue;
        }
        if (c != kEscape) {
            out.append(c);
            ++k;
            continue;
        }
        if (k + 1 >= text.size()) {
            out.stop(k, "the text ends inside an escape sequence");
            break;
        }
        const char16_t kind = text[k + 1];
        if (kind == u']') {
            // An operating system command, to BEL or ESC \: nothing of the text.
            std::size_t end = k + 2;
            // The command runs to BEL or to ESC \; if neither comes before the end, the reading
            // stops at the ESC.
            while (end < text.size() && text[end] != kBell &&
                   !(text[end] == kEscape && end + 1 < text.size() && text[end + 1] == u'\\'))
                ++end;
            if (end >= text.size()) {
                out.stop(k, "the text ends inside an escape sequence");
                break;
            }
            k = end + (text[end] == kBell ? 1 : 2);
            continue;
        }
        if (kind != u'[') {
            k += 2; // a two-character escape
            continue;
        }
        // Control Sequence: parameters 0x30-0x3F, intermediates 0x20-0x2F, a final 0x40-0x7E.
        std::size_t end = k + 2;
        // The range 0x20-0x3F takes parameter and intermediate bytes in one scan; what follows
        // must be a final byte.
        while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x3F)
            ++end;
        if (end >= text.size()) {
            out.stop(k, "the text ends inside an escape sequence");
            break;
        }
        if (text[end] < 0x40 || text[end] > 0x7E) {
            out.stop(k, "malformed escape sequence");
            break;
        }
        if (text[end] == u'm') {
            GraphicRendition rendition(out);
            std::uint32_t value = 0;
            bool given = false;
            // The loop runs through the final 'm' so the last parameter is flushed. "\x1b[m" hands
            // over one empty parameter, a reset, and "\x1b[38;5;196m" hands over 38, 5 and 196.
            // ':' separates like ';', and other bytes are skipped.
            for (std::size_t i = k + 2; i <= end; ++i) {
                const char16_t p = text[i];
                if (p >= u'0' && p <= u'9') {
                    // Clamping keeps value*10 + 9 well inside 32 bits however many digits follow.
                    value = std::min<std::uint32_t>(value * 10 + (p - u'0'), kLargestParameter);
                    given = true;
                } else if (p == u';' || p == u':' || i == end) {
                    rendition.parameter(value, given);
                    value = 0;
                    given = false;
                }
            }
        }
        // Control Sequences other than 'm' are skipped whole.
        k = end + 1;
    }
    return "ansi";
}

} // namespace rainquill::decoding
