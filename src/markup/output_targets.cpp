#include "markup/output_targets.h"

#include <algorithm>
#include <utility>

namespace rainquill {

namespace {

// A row of the table as written below; the patterns are parsed once into OutputTarget.
struct TargetRow
{
    TargetId id;
    std::string_view name;
    TargetShape shape;
    std::u16string_view open;
    std::u16string_view close;
    std::u16string_view lineEnd;
    bool restateAtLineStart;
    TextEscape escape;
    bool bracketsOutsideTags;
    FormattingPlace formattingPlace;
    std::array<std::u16string_view, kFormattingCount> formattingOpen;
    std::array<std::u16string_view, kFormattingCount> formattingClose;
    bool blankLinesAsTheyStand;
    bool lfOnly;
};

using Codes = std::array<std::u16string_view, kFormattingCount>;
constexpr Codes kNoCodes{};
constexpr Codes kBbOpen{u"[b]", u"[i]", u"[u]", u"[s]"};
constexpr Codes kBbClose{u"[/b]", u"[/i]", u"[/u]", u"[/s]"};
constexpr Codes kHtmlOpen{u"<b>", u"<i>", u"<u>", u"<s>"};
constexpr Codes kHtmlClose{u"</b>", u"</i>", u"</u>", u"</s>"};
constexpr Codes kAmpersandCodes{u"&l", u"&o", u"&n", u"&m"};
constexpr Codes kSectionCodes{u"\u00A7l", u"\u00A7o", u"\u00A7n", u"\u00A7m"};
constexpr Codes kMiniMessageCodes{u"<b>", u"<i>", u"<u>", u"<st>"};
constexpr Codes kSgrCodes{u"\x1b[1m", u"\x1b[3m", u"\x1b[4m", u"\x1b[9m"};

constexpr auto kRuns = TargetShape::Runs;
constexpr bool kJoin = false;
constexpr bool kRestate = true;

// clang-format off
constexpr TargetRow kRows[] = {
    // id, name, shape, open, close, line end, restate, escape, brackets outside tags,
    // formatting place, its codes, blank lines as they stand, LF only
    {TargetId::BbCode, "bbcode", kRuns, u"[color={HEX}]", u"[/color]", u"", kJoin,
     TextEscape::None, false, FormattingPlace::AroundLine, kBbOpen, kBbClose, false, false},
    {TargetId::BbCodeHash, "bbcode-hash", kRuns, u"[color=#{HEX}]", u"[/color]", u"", kJoin,
     TextEscape::None, false, FormattingPlace::AroundLine, kBbOpen, kBbClose, false, false},
    {TargetId::Html, "html", kRuns, u"<font color=#{HEX}>", u"</font>", u"<br>", kJoin,
     TextEscape::None, false, FormattingPlace::AroundLine, kHtmlOpen, kHtmlClose, false, false},
    {TargetId::Span, "span", kRuns, u"<span style=\"color:#{HEX}\">", u"</span>", u"<br>", kJoin,
     TextEscape::Html, false, FormattingPlace::AroundLine, kHtmlOpen, kHtmlClose, false, false},
    {TargetId::Template, "template", kRuns, u"", u"", u"", kJoin,
     TextEscape::None, false, FormattingPlace::Nowhere, kNoCodes, kNoCodes, false, false},
    {TargetId::Json, "json", TargetShape::JsonDocument, u"", u"", u"", kRestate,
     TextEscape::Json, false, FormattingPlace::Nowhere, kNoCodes, kNoCodes, false, false},
    {TargetId::PreviewBody, "preview-body", kRuns, u"<font color=#{HEX}>", u"</font>", u"<br>",
     kJoin, TextEscape::CharacterReferences, false, FormattingPlace::Nowhere, kNoCodes, kNoCodes,
     false, false},
    {TargetId::Ansi, "ansi", kRuns, u"\x1b[38;2;{r};{g};{b}m", u"", u"\x1b[0m", kRestate,
     TextEscape::None, false, FormattingPlace::LineStart, kSgrCodes, kNoCodes, true, true},
    {TargetId::MinecraftHex, "minecraft-hex", kRuns, u"&#{HEX}", u"", u"", kRestate,
     TextEscape::None, false, FormattingPlace::AfterEveryColour, kAmpersandCodes, kNoCodes, false,
     false},
    {TargetId::MinecraftSection, "minecraft-section", kRuns,
     u"\u00A7x\u00A7{R1}\u00A7{R2}\u00A7{G1}\u00A7{G2}\u00A7{B1}\u00A7{B2}", u"", u"", kRestate,
     TextEscape::None, false, FormattingPlace::AfterEveryColour, kSectionCodes, kNoCodes, false,
     false},
    {TargetId::MinecraftAmpersand, "minecraft-ampersand", kRuns,
     u"&x&{R1}&{R2}&{G1}&{G2}&{B1}&{B2}", u"", u"", kRestate,
     TextEscape::None, false, FormattingPlace::AfterEveryColour, kAmpersandCodes, kNoCodes, false,
     false},
    {TargetId::MiniMessage, "minimessage", kRuns, u"<#{hex}>", u"", u"", kRestate,
     TextEscape::MiniMessage, false, FormattingPlace::LineStart, kMiniMessageCodes, kNoCodes,
     false, false},
    {TargetId::Terraria, "terraria", kRuns, u"[c/{HEX}:", u"]", u"", kRestate,
     TextEscape::None, true, FormattingPlace::Nowhere, kNoCodes, kNoCodes, false, false},
};
// clang-format on

template <std::size_t N>
std::array<std::u16string, N> strings(const std::array<std::u16string_view, N>& views)
{
    std::array<std::u16string, N> result;
    std::transform(views.begin(), views.end(), result.begin(),
                   [](std::u16string_view view) { return std::u16string(view); });
    return result;
}

OutputTarget targetOf(const TargetRow& row)
{
    return {row.id,
            row.name,
            row.shape,
            ColourPattern::parseWithDigits(row.open),
            ColourPattern::parseWithDigits(row.close),
            std::u16string(row.lineEnd),
            row.restateAtLineStart,
            row.escape,
            row.bracketsOutsideTags,
            row.formattingPlace,
            strings(row.formattingOpen),
            strings(row.formattingClose),
            row.blankLinesAsTheyStand,
            row.lfOnly};
}

} // namespace

const std::vector<OutputTarget>& outputTargets()
{
    static const std::vector<OutputTarget> targets = [] {
        std::vector<OutputTarget> result;
        for (const TargetRow& row : kRows)
            result.push_back(targetOf(row));
        return result;
    }();
    return targets;
}

const OutputTarget& outputTarget(TargetId id)
{
    for (const OutputTarget& target : outputTargets()) {
        if (target.id == id)
            return target;
    }
    throw std::invalid_argument("outputTarget: no such target");
}

const OutputTarget* findOutputTarget(std::string_view name)
{
    for (const OutputTarget& target : outputTargets()) {
        if (target.name == name)
            return &target;
    }
    return nullptr;
}

OutputTarget templateTarget(ColourPattern open, ColourPattern close, std::u16string lineEnd)
{
    OutputTarget target = outputTarget(TargetId::Template);
    target.open = std::move(open);
    target.close = std::move(close);
    target.lineEnd = std::move(lineEnd);
    return target;
}

unsigned unwritableFormatting(const OutputTarget& target, unsigned formatting)
{
    return target.formattingPlace == FormattingPlace::Nowhere ? formatting & kAllFormatting : 0u;
}

} // namespace rainquill
