/*
 * Writes coloured lines as one JSON document, one output line for each input line, holding that
 * line's runs as objects of colour and text. Each run's text is cut from its line by begin and
 * length and escaped by appendJsonString. Every piece goes straight to the ChunkedOutput as it is
 * made.
 */
#include "cli/json_runs.h"

#include "markup/colour_text.h"

namespace rainquill::cli {

namespace {

// A JSON string: quotes and backslashes escaped, control characters as their short escapes or
// \u00xx, everything else as it is (UTF-8 on the way out), as JSON writers commonly write it.
void appendJsonString(ChunkedOutput& out, std::u16string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    out.append(std::string_view("\""));
    std::size_t from = 0;
    // Characters that need no escape are not copied one by one: the stretch from `from` up to k
    // goes out in a single append when an escape is met. Anything at or above 0x20 passes,
    // non-ASCII and surrogate halves included.
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out.append(text.substr(from, k - from));
        from = k + 1;
        switch (c) {
        case u'"':
            out.append(std::string_view("\\\""));
            break;
        case u'\\':
            out.append(std::string_view("\\\\"));
            break;
        case u'\b':
            out.append(std::string_view("\\b"));
            break;
        case u'\f':
            out.append(std::string_view("\\f"));
            break;
        case u'\n':
            out.append(std::string_view("\\n"));
            break;
        case u'\r':
            out.append(std::string_view("\\r"));
            break;
        case u'\t':
            out.append(std::string_view("\\t"));
            break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(std::string_view(escape, sizeof escape));
        }
        }
    }
    // The rest after the last escaped character, or the whole text when nothing needed escaping.
    out.append(text.substr(from));
    out.append(std::string_view("\""));
}

} // namespace

void writeJsonRuns(ChunkedOutput& out, const ColouredLines& lines, std::string_view lineBreak)
{
    out.append(std::string_view("{\"lines\":["));
    out.append(lineBreak);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Written as it goes: a large input is never held as one document.
        const std::u16string_view line = lines.line(i);
        out.append(std::string_view("["));
        bool first = true;
        for (const ColourRun& run : lines.runs(i)) {
            // Only runs after the first are preceded by a comma. A line with no runs writes just
            // [], as the header promises for a blank line.
            out.append(std::string_view(first ? "{\"color\":\"#" : ",{\"color\":\"#"));
            out.append(std::string_view(ColourText(run.colour)));
            out.append(std::string_view("\",\"text\":"));
            appendJsonString(out, line.substr(run.begin, run.length));
            out.append(std::string_view("}"));
            first = false;
        }
        // A comma follows every line's array except the last, so the list never ends in a trailing
        // comma. With no lines at all the output is {"lines":[, a line break, then ]} and a line
        // break.
        out.append(std::string_view(i + 1 < lines.size() ? "]," : "]"));
        out.append(lineBreak);
    }
    out.append(std::string_view("]}"));
    out.append(lineBreak);
}

} // namespace rainquill::cli
