#pragma once

// The run tags and line ends of the four texts the conversion pass writes, and the writing of
// characters into them. Internal to the pass.

#include "markup/character_references.h"
#include "markup/colour_text.h"
#include "markup/conversion.h"

#include <cstring>
#include <string>
#include <string_view>

namespace rainquill::detail {

// The texts of the four outputs. A run change writes the closing and the next opening tag as
// one piece, so each output keeps one template "closing tag + opening tag" whose colour digits
// are patched per run; an opening alone is the template's tail.
constexpr char16_t kBbSwitch[] = u"[/color][color=000000]";
constexpr char16_t kBbHashSwitch[] = u"[/color][color=#000000]";
constexpr char16_t kHtmlSwitch[] = u"</font><font color=#000000>";
constexpr char kPreviewSwitch[] = "</font><font color=#000000>";

constexpr std::size_t kBbCloseLength = 8;   // "[/color]"
constexpr std::size_t kHtmlCloseLength = 7; // "</font>"
constexpr std::size_t kBbDigitsAt = 15;
constexpr std::size_t kBbHashDigitsAt = 16;
constexpr std::size_t kHtmlDigitsAt = 20;

constexpr std::size_t lengthOf(const char16_t* s)
{
    return std::char_traits<char16_t>::length(s);
}

constexpr std::size_t kBbSwitchLength = sizeof kBbSwitch / sizeof kBbSwitch[0] - 1;
constexpr std::size_t kBbHashSwitchLength = sizeof kBbHashSwitch / sizeof kBbHashSwitch[0] - 1;
constexpr std::size_t kHtmlSwitchLength = sizeof kHtmlSwitch / sizeof kHtmlSwitch[0] - 1;
constexpr std::size_t kPreviewSwitchLength = sizeof kPreviewSwitch - 1;

// Line ends: after a line whose run closes there, after a line whose run the next line joins,
// and of a blank line (the same as the joined end).
constexpr char16_t kBbClosedEnd[] = u"[/color]\r\n";
constexpr char16_t kHtmlClosedEnd[] = u"</font><br>\r\n";
constexpr char kPreviewClosedEnd[] = "</font><br>\r\n";
constexpr char16_t kBbOpenEnd[] = u"\r\n";
constexpr char16_t kHtmlOpenEnd[] = u"<br>\r\n";
constexpr char kPreviewOpenEnd[] = "<br>\r\n";

static_assert(lengthOf(kBbClosedEnd) == kBbCloseLength + 2, "closing tag and CR LF");

template <typename Char, std::size_t N> inline Char* put(Char* out, const Char (&text)[N])
{
    std::memcpy(out, text, (N - 1) * sizeof(Char));
    return out + (N - 1);
}

template <typename Char> inline Char* copy(Char* out, const Char* from, std::size_t n)
{
    std::memcpy(out, from, n * sizeof(Char));
    return out + n;
}

// Write positions in the outputs. Kept in locals while a stretch is written, so that the compiler
// can hold them in registers.
struct Cursor
{
    char16_t* bb = nullptr;
    char16_t* bbHash = nullptr;
    char16_t* html = nullptr;
    char* preview = nullptr;
};

// Writes run tags in the current colour: each tag is copied whole from its constant text and its
// colour digits written over it, never read back from memory that was just written.
template <unsigned Texts> class RunTags
{
public:
    RunTags() : m_pairs(hexPairs()) {}

    void setColour(Colour c)
    {
        if ((c >> 24) == 0) {
            // Written out rather than looped: this runs at every run change.
            m_wide[0] = m_pairs.wide[redOf(c)];
            m_wide[1] = m_pairs.wide[greenOf(c)];
            m_wide[2] = m_pairs.wide[blueOf(c)];
            m_narrow[0] = m_pairs.narrow[redOf(c)];
            m_narrow[1] = m_pairs.narrow[greenOf(c)];
            m_narrow[2] = m_pairs.narrow[blueOf(c)];
        } else {
            // Not a 24-bit colour: whatever the colour text makes of its eight digits.
            const std::string text = ColourText(c);
            for (int i = 0; i < 3; ++i) {
                const char16_t wideDigits[2] = {static_cast<char16_t>(text[2 * i]),
                                                static_cast<char16_t>(text[2 * i + 1])};
                std::memcpy(&m_wide[i], wideDigits, sizeof m_wide[i]);
                std::memcpy(&m_narrow[i], text.data() + 2 * i, sizeof m_narrow[i]);
            }
        }
    }

    void open(Cursor& out) const
    {
        if constexpr ((Texts & kBbCodeText) != 0)
            out.bb = tag<kBbSwitchLength - kBbCloseLength, kBbDigitsAt - kBbCloseLength>(
                out.bb, kBbSwitch + kBbCloseLength);
        if constexpr ((Texts & kBbCodeHashText) != 0)
            out.bbHash =
                tag<kBbHashSwitchLength - kBbCloseLength, kBbHashDigitsAt - kBbCloseLength>(
                    out.bbHash, kBbHashSwitch + kBbCloseLength);
        if constexpr ((Texts & kHtmlTagText) != 0)
            out.html = tag<kHtmlSwitchLength - kHtmlCloseLength, kHtmlDigitsAt - kHtmlCloseLength>(
                out.html, kHtmlSwitch + kHtmlCloseLength);
        if constexpr ((Texts & kPreviewBodyText) != 0)
            out.preview =
                tag<kPreviewSwitchLength - kHtmlCloseLength, kHtmlDigitsAt - kHtmlCloseLength>(
                    out.preview, kPreviewSwitch + kHtmlCloseLength);
    }

    void closeAndOpen(Cursor& out) const
    {
        if constexpr ((Texts & kBbCodeText) != 0)
            out.bb = tag<kBbSwitchLength, kBbDigitsAt>(out.bb, kBbSwitch);
        if constexpr ((Texts & kBbCodeHashText) != 0)
            out.bbHash = tag<kBbHashSwitchLength, kBbHashDigitsAt>(out.bbHash, kBbHashSwitch);
        if constexpr ((Texts & kHtmlTagText) != 0)
            out.html = tag<kHtmlSwitchLength, kHtmlDigitsAt>(out.html, kHtmlSwitch);
        if constexpr ((Texts & kPreviewBodyText) != 0)
            out.preview = tag<kPreviewSwitchLength, kHtmlDigitsAt>(out.preview, kPreviewSwitch);
    }

private:
    // The lengths are constants, so that each copy is a few plain moves.
    template <std::size_t Length, std::size_t DigitsAt>
    char16_t* tag(char16_t* out, const char16_t* text) const
    {
        std::memcpy(out, text, Length * sizeof(char16_t));
        std::memcpy(out + DigitsAt, &m_wide[0], sizeof m_wide[0]);
        std::memcpy(out + DigitsAt + 2, &m_wide[1], sizeof m_wide[1]);
        std::memcpy(out + DigitsAt + 4, &m_wide[2], sizeof m_wide[2]);
        return out + Length;
    }
    template <std::size_t Length, std::size_t DigitsAt> char* tag(char* out, const char* text) const
    {
        std::memcpy(out, text, Length);
        std::memcpy(out + DigitsAt, &m_narrow[0], sizeof m_narrow[0]);
        std::memcpy(out + DigitsAt + 2, &m_narrow[1], sizeof m_narrow[1]);
        std::memcpy(out + DigitsAt + 4, &m_narrow[2], sizeof m_narrow[2]);
        return out + Length;
    }

    const HexPairs& m_pairs;
    std::uint32_t m_wide[3] = {};
    std::uint16_t m_narrow[3] = {};
};

template <unsigned Texts> void putClosedEnd(Cursor& out)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb = put(out.bb, kBbClosedEnd);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash = put(out.bbHash, kBbClosedEnd);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html = put(out.html, kHtmlClosedEnd);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview = put(out.preview, kPreviewClosedEnd);
}

template <unsigned Texts> void putOpenEnd(Cursor& out)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb = put(out.bb, kBbOpenEnd);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash = put(out.bbHash, kBbOpenEnd);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html = put(out.html, kHtmlOpenEnd);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview = put(out.preview, kPreviewOpenEnd);
}

template <unsigned Texts> inline void putUnits(Cursor& out, const char16_t* units, std::size_t n)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb = copy(out.bb, units, n);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash = copy(out.bbHash, units, n);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html = copy(out.html, units, n);
}

// Writes the code point at k (a whole surrogate pair when one starts there) into the outputs
// and returns how many code units it took.
template <unsigned Texts>
inline std::size_t putCharacter(Cursor& out, std::u16string_view line, std::size_t k)
{
    const char16_t unit = line[k];
    if (isPairAt(line, k)) {
        const char16_t low = line[k + 1];
        if constexpr ((Texts & kBbCodeText) != 0) {
            *out.bb++ = unit;
            *out.bb++ = low;
        }
        if constexpr ((Texts & kBbCodeHashText) != 0) {
            *out.bbHash++ = unit;
            *out.bbHash++ = low;
        }
        if constexpr ((Texts & kHtmlTagText) != 0) {
            *out.html++ = unit;
            *out.html++ = low;
        }
        if constexpr ((Texts & kPreviewBodyText) != 0)
            out.preview = putReference(out.preview, codePointOf(unit, low));
        return 2;
    }
    if constexpr ((Texts & kBbCodeText) != 0)
        *out.bb++ = unit;
    if constexpr ((Texts & kBbCodeHashText) != 0)
        *out.bbHash++ = unit;
    if constexpr ((Texts & kHtmlTagText) != 0)
        *out.html++ = unit;
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview = putBmpReference(out.preview, unit);
    return 1;
}

} // namespace rainquill::detail
