/*
 * Builds the fixed table of output targets and looks targets up in it. Each row of kRows is a set
 * of views and flags that targetOf turns into an OutputTarget, parsing its open and close patterns
 * and copying its views into owned strings. outputTargets builds this vector once, on its first
 * call, in the order of kRows. outputTarget and findOutputTarget search that vector by id or by
 * name, and targetFamily searches kFamilies the same way. resolveTarget chooses a target by name;
 * for the template target it parses the user's patterns, keeps the first refusal and builds the
 * result through templateTarget.
 */
#include "markup/output_targets.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace rainquill {

namespace {

// A row of the table as written below; the patterns are parsed once into OutputTarget. The
// rarely used fields come last and may be left out.
struct TargetRow
{
    TargetId id;
    std::string_view name;
    TargetFamily family;
    std::string_view example;
    // A plain C string because the translation macro stands for the literal itself; the window
    // translates it later, so it must stay a static string.
    const char* caption;
    bool inWindow;
    TargetShape shape;
    // Pattern text, parsed by targetOf; doubled braces stand for a literal brace, as the examples
    // show: "{{#{HEX}}}" writes {#FF0000} and ",{{" writes ",{".
    std::u16string_view open;
    std::u16string_view close;
    std::u16string_view lineEnd;
    bool restateAtLineStart;
    TextEscape escape;
    FormattingPlace formattingPlace;
    std::array<std::u16string_view, kFormattingCount> formattingOpen;
    std::array<std::u16string_view, kFormattingCount> formattingClose;
    // Defaulted members let a row stop after formattingClose, but a row that sets a later member
    // must list every member before it in this order; the Terraria row lists live codes and reset
    // only to reach bracketsOutsideTags.
    std::array<LiveCode, kLiveCodeCount> liveCodes{};
    std::u16string_view reset{};
    bool namedColours = false;
    bool bracketsOutsideTags = false;
    bool blankLinesAsTheyStand = false;
    bool lfOnly = false;
    // Used by the minecraft-json row, where it follows the component codes; each code ends in a
    // comma, so `,{"bold":true,"text":"a` stays valid JSON.
    std::u16string_view openTail{};
    std::u16string_view plainOpen{};
    std::u16string_view plainClose{};
    std::u16string_view documentStart{};
    std::u16string_view documentEnd{};
    std::u16string_view lineJoin{};
};

using Codes = std::array<std::u16string_view, kFormattingCount>;
// All empty, for targets whose formattingPlace is Nowhere, so their formatting strings are empty.
constexpr Codes kNoCodes{};
// Each array is in the order of the Formatting bits: bold, italic, underline, strike.
constexpr Codes kBbOpen{u"[b]", u"[i]", u"[u]", u"[s]"};
constexpr Codes kBbClose{u"[/b]", u"[/i]", u"[/u]", u"[/s]"};
constexpr Codes kHtmlOpen{u"<b>", u"<i>", u"<u>", u"<s>"};
constexpr Codes kHtmlClose{u"</b>", u"</i>", u"</u>", u"</s>"};
constexpr Codes kAmpersandCodes{u"&l", u"&o", u"&n", u"&m"};
constexpr Codes kSectionCodes{u"\u00A7l", u"\u00A7o", u"\u00A7n", u"\u00A7m"};
// The backslashes are doubled in the C++ literal, so the output holds the escape text itself; this
// is what the properties-escaped motd row writes.
constexpr Codes kEscapedSectionCodes{u"\\u00A7l", u"\\u00A7o", u"\\u00A7n", u"\\u00A7m"};
constexpr Codes kMiniMessageCodes{u"<b>", u"<i>", u"<u>", u"<st>"};
constexpr Codes kSgrCodes{u"\x1b[1m", u"\x1b[3m", u"\x1b[4m", u"\x1b[9m"};
// Each entry ends in a comma because openTail supplies the "text" member after the last formatting
// code.
constexpr Codes kComponentCodes{u"\"bold\":true,", u"\"italic\":true,", u"\"underlined\":true,",
                                u"\"strikethrough\":true,"};

// The letters that make a Minecraft code after its code character (colours, formatting, reset,
// the start of a hexadecimal colour), and the hexadecimal colour of chat plugins.
constexpr std::u16string_view kMinecraftLetters = u"0123456789abcdefklmnorxABCDEFKLMNORX";
// A codeChar of 0 in both slots means the target's reader finds no codes in plain text.
constexpr std::array<LiveCode, kLiveCodeCount> kNoLiveCodes{};
// One code character with the Minecraft letters or "#" and six hex digits; the second slot stays
// empty.
constexpr std::array<LiveCode, kLiveCodeCount> kAmpersandLive{
    {{u'&', kMinecraftLetters, u"#"}, {}}};
constexpr std::array<LiveCode, kLiveCodeCount> kSectionLive{
    {{u'\u00A7', kMinecraftLetters, u"#"}, {}}};
// CMI reads the ampersand codes as well as its {#RRGGBB}.
constexpr std::array<LiveCode, kLiveCodeCount> kCmiLive{
    {{u'&', kMinecraftLetters, u"#"}, {u'{', u"", u"#"}}};

// Short names that keep the table's columns readable; each one is only a value of the matching
// TargetRow field.
constexpr auto kRuns = TargetShape::Runs;
// restateAtLineStart: a run's colour carries over a line break, or each line's runs are whole.
constexpr bool kCarry = false;
constexpr bool kRestate = true;
// Values for inWindow: kConverterOnly rows are listed by the converter but not offered in the
// window's tab.
constexpr bool kWindow = true;
constexpr bool kConverterOnly = false;
using Family = TargetFamily;

// clang-format off
const TargetRow kRows[] = {
    // id, name, family, example for "ab" red to blue, caption, in the window, shape, open, close,
    // line end, restate at line start, escape, formatting place, its codes, live codes, ...
    {TargetId::BbCode, "bbcode", Family::Forum, "[color=FF0000]a[/color][color=0200FC]b[/color]",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "BBCode [color=RRGGBB]"),
     kConverterOnly, kRuns, u"[color={HEX}]", u"[/color]", u"",
     kCarry, TextEscape::None, FormattingPlace::AroundLine, kBbOpen, kBbClose},
    {TargetId::BbCodeHash, "bbcode-hash", Family::Forum,
     "[color=#FF0000]a[/color][color=#0200FC]b[/color]",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "BBCode [color=#RRGGBB]"),
     kConverterOnly, kRuns, u"[color=#{HEX}]", u"[/color]", u"", kCarry, TextEscape::None,
     FormattingPlace::AroundLine, kBbOpen, kBbClose},
    {TargetId::Html, "html", Family::Web,
     "<font color=#FF0000>a</font><font color=#0200FC>b</font><br>",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "HTML font 标签"),
     kConverterOnly, kRuns, u"<font color=#{HEX}>", u"</font>", u"<br>", kCarry, TextEscape::None,
     FormattingPlace::AroundLine, kHtmlOpen, kHtmlClose},
    {TargetId::Span, "span", Family::Web,
     "<span style=\"color:#FF0000\">a</span><span style=\"color:#0200FC\">b</span><br>",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "HTML5 span 标签"),
     kWindow, kRuns, u"<span style=\"color:#{HEX}\">", u"</span>",
     u"<br>", kCarry, TextEscape::Html, FormattingPlace::AroundLine, kHtmlOpen, kHtmlClose},
    {TargetId::Template, "template", Family::Data,
     "--open '<#{hex}>' --close '</#{hex}>': <#ff0000>a</#ff0000><#0200fc>b</#0200fc>",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "自定模板"),
     kWindow, kRuns, u"", u"", u"", kCarry, TextEscape::None,
     FormattingPlace::Nowhere, kNoCodes, kNoCodes},
    {TargetId::Json, "json", Family::Data,
     "{\"lines\":[[{\"color\":\"#FF0000\",\"text\":\"a\"},"
     "{\"color\":\"#0200FC\",\"text\":\"b\"}]]}",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "JSON 色段"),
     kWindow, TargetShape::JsonDocument, u"", u"", u"", kRestate,
     TextEscape::Json, FormattingPlace::Nowhere, kNoCodes, kNoCodes},
    {TargetId::PreviewBody, "preview-body", Family::Web,
     "<font color=#FF0000>&#97;</font><font color=#0200FC>&#98;</font><br>",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "预览正文"),
     kConverterOnly, kRuns, u"<font color=#{HEX}>", u"</font>", u"<br>",
     kCarry, TextEscape::CharacterReferences, FormattingPlace::Nowhere, kNoCodes, kNoCodes},
    // The converter puts the preview body into the page on --background.
    {TargetId::PreviewBodyInPage, "preview-page", Family::Web,
     "the preview body in the window's page: <body bgcolor=FFFFFF>...</body>",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "预览页面"),
     kConverterOnly,
     kRuns, u"<font color=#{HEX}>", u"</font>", u"<br>", kCarry, TextEscape::CharacterReferences,
     FormattingPlace::Nowhere, kNoCodes, kNoCodes},
    {TargetId::Ansi, "ansi", Family::Terminal, "ESC[38;2;255;0;0maESC[38;2;2;0;252mbESC[0m",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "终端 ANSI 颜色"),
     kConverterOnly, kRuns, u"\x1b[38;2;{r};{g};{b}m", u"",
     u"\x1b[0m", kRestate, TextEscape::ControlPictures, FormattingPlace::LineStart, kSgrCodes,
     // live codes, reset, named colours, brackets outside tags, blank lines as they stand, LF only
     kNoCodes, kNoLiveCodes, u"", false, false, true, true},
    {TargetId::MinecraftHex, "minecraft-hex", Family::GameChat, "&#FF0000a&#0200FCb",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Minecraft &#RRGGBB"),
     kWindow, kRuns, u"&#{HEX}", u"", u"", kRestate,
     TextEscape::None, FormattingPlace::AfterEveryColour, kAmpersandCodes, kNoCodes,
     kAmpersandLive, u"&r"},
    {TargetId::MinecraftSection, "minecraft-section", Family::GameChat,
     "\u00A7x\u00A7F\u00A7F\u00A70\u00A70\u00A70\u00A70a\u00A7x\u00A70\u00A72\u00A70\u00A70\u00A7F"
     "\u00A7Cb",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Minecraft §x§R§R§G§G§B§B"),
     kWindow, kRuns,
     u"\u00A7x\u00A7{R1}\u00A7{R2}\u00A7{G1}\u00A7{G2}\u00A7{B1}\u00A7{B2}", u"", u"", kRestate,
     TextEscape::None, FormattingPlace::AfterEveryColour, kSectionCodes, kNoCodes, kSectionLive,
     u"\u00A7r"},
    {TargetId::MinecraftAmpersand, "minecraft-ampersand", Family::GameChat,
     "&x&F&F&0&0&0&0a&x&0&2&0&0&F&Cb",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Minecraft &x&R&R&G&G&B&B"),
     kWindow, kRuns,
     u"&x&{R1}&{R2}&{G1}&{G2}&{B1}&{B2}", u"", u"", kRestate, TextEscape::None,
     FormattingPlace::AfterEveryColour, kAmpersandCodes, kNoCodes, kAmpersandLive, u"&r"},
    {TargetId::MiniMessage, "minimessage", Family::GameChat, "<#ff0000>a<#0200fc>b",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "MiniMessage <#rrggbb>"),
     kWindow, kRuns, u"<#{hex}>", u"", u"", kRestate,
     TextEscape::MiniMessage, FormattingPlace::LineStart, kMiniMessageCodes, kNoCodes,
     kSectionLive, u"<reset>"},
    {TargetId::Terraria, "terraria", Family::GameChat, "[c/FF0000:a][c/0200FC:b]",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Terraria [c/RRGGBB:…]"),
     kWindow, kRuns, u"[c/{HEX}:", u"]", u"", kRestate,
     TextEscape::None, FormattingPlace::Nowhere, kNoCodes, kNoCodes,
     // live codes, reset, named colours, brackets outside tags
     kNoLiveCodes, u"", false, true},
    {TargetId::MinecraftJson, "minecraft-json", Family::GameChat,
     "[\"\",{\"text\":\"a\",\"color\":\"#FF0000\"},{\"text\":\"b\",\"color\":\"#0200FC\"}]",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Minecraft JSON（/tellraw）"),
     kWindow, kRuns, u",{{",
     u"\",\"color\":\"#{HEX}\"}}", u"", kRestate, TextEscape::Json,
     FormattingPlace::AfterEveryColour, kComponentCodes, kNoCodes,
     // live codes, reset, named colours, brackets outside tags, blank lines as they stand, LF only
     kNoLiveCodes, u"", false, false, false, false,
     // open tail, plain open and close, document start and end, line join
     u"\"text\":\"", u",{\"text\":\"", u"\"}", u"[\"\"", u"]", u",{\"text\":\"\\n\"}"},
    {TargetId::MinecraftMotd, "minecraft-motd", Family::GameChat,
     "\\u00A7x\\u00A7F\\u00A7F\\u00A70\\u00A70\\u00A70\\u00A70a"
     "\\u00A7x\\u00A70\\u00A72\\u00A70\\u00A70\\u00A7F\\u00A7Cb",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Minecraft 服务器简介 motd="),
     kWindow, kRuns,
     u"\\u00A7x\\u00A7{R1}\\u00A7{R2}\\u00A7{G1}\\u00A7{G2}\\u00A7{B1}\\u00A7{B2}", u"", u"",
     kRestate, TextEscape::Properties, FormattingPlace::AfterEveryColour, kEscapedSectionCodes,
     kNoCodes, kSectionLive, u"\\u00A7r", false, false, false, false,
     // open tail, plain open and close, document start and end, line join
     u"", u"", u"", u"", u"", u"\\n"},
    {TargetId::MinecraftLegacy, "minecraft-legacy", Family::GameChat, "&ca&1b",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Minecraft 16 色 &0–&f"),
     kWindow, kRuns, u"&{named}", u"", u"", kRestate,
     TextEscape::None, FormattingPlace::AfterEveryColour, kAmpersandCodes, kNoCodes,
     kAmpersandLive, u"&r", true},
    {TargetId::MinecraftLegacySection, "minecraft-legacy-section", Family::GameChat,
     "\u00A7ca\u00A71b",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Minecraft 16 色 §0–§f"),
     kWindow, kRuns, u"\u00A7{named}", u"",
     u"", kRestate, TextEscape::None, FormattingPlace::AfterEveryColour, kSectionCodes, kNoCodes,
     kSectionLive, u"\u00A7r", true},
    {TargetId::Cmi, "cmi", Family::GameChat, "{#FF0000}a{#0200FC}b",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "CMI {#RRGGBB}"),
     kWindow, kRuns, u"{{#{HEX}}}", u"", u"", kRestate, TextEscape::None,
     FormattingPlace::AfterEveryColour, kAmpersandCodes, kNoCodes, kCmiLive, u"&r"},
    {TargetId::Unity, "unity", Family::GameChat,
     "<color=#FF0000>a</color><color=#0200FC>b</color>",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Unity <color=#RRGGBB>"),
     kWindow, kRuns, u"<color=#{HEX}>", u"</color>", u"", kCarry, TextEscape::NoParse,
     FormattingPlace::AroundLine, kHtmlOpen, kHtmlClose},
    {TargetId::Roblox, "roblox", Family::GameChat,
     "<font color=\"#FF0000\">a</font><font color=\"#0200FC\">b</font>",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Roblox <font color=\"#RRGGBB\">"),
     kWindow, kRuns, u"<font color=\"#{HEX}\">",
     u"</font>", u"", kCarry, TextEscape::Xml, FormattingPlace::AroundLine, kHtmlOpen, kHtmlClose},
    {TargetId::Godot, "godot", Family::GameChat,
     "[color=#FF0000]a[/color][color=#0200FC]b[/color]",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "Godot [color=#RRGGBB]"),
     kWindow, kRuns, u"[color=#{HEX}]", u"[/color]", u"", kCarry, TextEscape::GodotBbCode,
     FormattingPlace::AroundLine, kBbOpen, kBbClose},
};
// clang-format on

const std::array<TargetFamilyInfo, kTargetFamilyCount> kFamilies{{
    {TargetFamily::GameChat, "game chat",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "游戏聊天")},
    {TargetFamily::Web, "web", RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "网页")},
    {TargetFamily::Data, "data", RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "数据")},
    {TargetFamily::Forum, "forum", RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "论坛")},
    {TargetFamily::Terminal, "terminal",
     RAINQUILL_TRANSLATE_NOOP("rainquill::OutputTargets", "终端")},
}};

// Copies a fixed array of views into the array of owned strings that OutputTarget stores, keeping
// each index and so each formatting bit.
template <std::size_t N>
std::array<std::u16string, N> strings(const std::array<std::u16string_view, N>& views)
{
    std::array<std::u16string, N> result;
    std::transform(views.begin(), views.end(), result.begin(),
                   [](std::u16string_view view) { return std::u16string(view); });
    return result;
}

// The braced list must follow OutputTarget's member order, not TargetRow's. bracketsOutsideTags
// comes before formattingPlace, and blankLinesAsTheyStand and lfOnly come before liveCodes.
// Swapping two bools here would still compile.
OutputTarget targetOf(const TargetRow& row)
{
    return {row.id,
            row.name,
            row.family,
            row.example,
            row.caption,
            row.inWindow,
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
            row.lfOnly,
            row.liveCodes,
            std::u16string(row.reset),
            row.namedColours,
            std::u16string(row.openTail),
            std::u16string(row.plainOpen),
            std::u16string(row.plainClose),
            std::u16string(row.documentStart),
            std::u16string(row.documentEnd),
            std::u16string(row.lineJoin)};
}

} // namespace

// The order is kFamilies' order, game chat first, which the lists use for their groups.
const std::array<TargetFamilyInfo, kTargetFamilyCount>& targetFamilies()
{
    return kFamilies;
}

const TargetFamilyInfo& targetFamily(TargetFamily family)
{
    // Linear search; kFamilies has one entry for each of the five TargetFamily values.
    for (const TargetFamilyInfo& info : kFamilies) {
        if (info.family == family)
            return info;
    }
    // Every enumerator is in kFamilies, so this is reached only for a value cast from outside the
    // enum.
    throw std::invalid_argument("targetFamily: no such family");
}

const std::vector<OutputTarget>& outputTargets()
{
    // A function-local static, so the vector is built on the first call only; the language makes
    // that initialisation happen once even with concurrent first calls. The returned reference,
    // and pointers into the vector, stay valid for the rest of the program.
    static const std::vector<OutputTarget> targets = [] {
        std::vector<OutputTarget> result;
        for (const TargetRow& row : kRows)
            result.push_back(targetOf(row));
        return result;
    }();
    return targets;
}

// Linear search over the 22 rows. Each TargetId has a row, so the throw below is reached only for
// a value outside the enum.
const OutputTarget& outputTarget(TargetId id)
{
    for (const OutputTarget& target : outputTargets()) {
        if (target.id == id)
            return target;
    }
    throw std::invalid_argument("outputTarget: no such target");
}

// Exact, case-sensitive match against the converter's --format names: "html" is found, "HTML"
// gives nullptr.
const OutputTarget* findOutputTarget(std::string_view name)
{
    for (const OutputTarget& target : outputTargets()) {
        if (target.name == name)
            return &target;
    }
    return nullptr;
}

// Copies the template row, with its empty patterns, no escape, carried colours and
// FormattingPlace::Nowhere, and swaps in the user's three patterns; every other field stays as the
// row gives it.
OutputTarget templateTarget(ColourPattern open, ColourPattern close, std::u16string lineEnd)
{
    OutputTarget target = outputTarget(TargetId::Template);
    target.open = std::move(open);
    target.close = std::move(close);
    target.lineEnd = std::move(lineEnd);
    return target;
}

// For a target that writes no formatting, every requested bit among the four known ones is
// unwritable. For example, formatting 0b10011 on json gives 0b0011. Every other place writes all
// four bits, so it gives 0.
unsigned unwritableFormatting(const OutputTarget& target, unsigned formatting)
{
    return target.formattingPlace == FormattingPlace::Nowhere ? formatting & kAllFormatting : 0u;
}

// For an unknown name both members stay empty. For a known target other than the template, the
// patterns are ignored. For the template, the target is set only when all three patterns parse and
// the open one was given.
ResolvedTarget resolveTarget(std::string_view name, const TemplatePatterns& patterns)
{
    ResolvedTarget resolved;
    // The lookup matches the name exactly, as findOutputTarget compares it.
    const OutputTarget* chosen = findOutputTarget(name);
    if (!chosen)
        return resolved;
    if (chosen->id != TargetId::Template) {
        resolved.target = *chosen;
        return resolved;
    }
    // The first pattern refused is the problem; an opening is needed, the rest may be empty.
    using Field = TemplateProblem::Field;
    // The missing opening is recorded first, so it stays the reported problem even if the empty
    // text parsed below is refused too.
    if (!patterns.open)
        resolved.problem = TemplateProblem{Field::Open, std::nullopt};
    // Records only the first refusal in call order, which is open, close, line end, and returns
    // nullopt in its place. A later pattern's error therefore never hides an earlier one.
    const auto parse = [&resolved](std::u16string_view text, bool coloursAllowed,
                                   Field field) -> std::optional<ColourPattern> {
        try {
            return ColourPattern::parse(text, coloursAllowed);
        } catch (const ColourPattern::Error& error) {
            if (!resolved.problem)
                resolved.problem = TemplateProblem{field, error};
            return std::nullopt;
        }
    };
    // Parsing still runs when the opening is missing, on empty text, so that the close and line
    // end are checked in the same order either way.
    std::optional<ColourPattern> open = parse(patterns.open.value_or(u""), true, Field::Open);
    std::optional<ColourPattern> close = parse(patterns.close, true, Field::Close);
    // Colours are not allowed here, so the line end is kept only as literal text, through text()
    // below.
    const std::optional<ColourPattern> lineEnd = parse(patterns.lineEnd, false, Field::LineEnd);
    // No problem means all three optionals hold a value, which makes the dereferences on the next
    // line sound. Example: "template" with open "<#{hex}>" and empty close and line end gives a
    // target; without an open pattern it gives problem {Open, no error} and no target.
    if (!resolved.problem)
        resolved.target = templateTarget(std::move(*open), std::move(*close), lineEnd->text());
    return resolved;
}

} // namespace rainquill
