// Writes the converter's manual page at build time: the page as configured, with its marker lines
// replaced by the list of formats from the engine's table of targets and the formats the decoder
// reads, so that a new target or reader is listed without touching the page.
#include "markup/decode.h"
#include "markup/output_targets.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace rainquill;

namespace {

// The lines of the page that the lists replace.
constexpr std::string_view kMarker = ".\\\" {format list}";
constexpr std::string_view kDecodableMarker = ".\\\" {decodable list}";

// Text for roff: backslashes and hyphens escaped, characters beyond ASCII as \[uXXXX]. The text
// is UTF-8.
std::string roff(std::string_view text)
{
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte < 0x80) {
            if (byte == '\\')
                out += "\\e";
            else if (byte == '-')
                out += "\\-";
            else
                out += static_cast<char>(byte);
            ++k;
            continue;
        }
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        unsigned code = byte & (0x7Fu >> length);
        for (int i = 1; i < length && k + static_cast<std::size_t>(i) < text.size(); ++i)
            code = code << 6 |
                   (static_cast<unsigned char>(text[k + static_cast<std::size_t>(i)]) & 0x3Fu);
        char name[16];
        std::snprintf(name, sizeof name, "\\[u%04X]", code);
        out += name;
        k += static_cast<std::size_t>(length);
    }
    return out;
}

std::string formatList()
{
    std::ostringstream list;
    for (const TargetFamilyInfo& family : targetFamilies()) {
        for (const OutputTarget& target : outputTargets()) {
            if (target.family != family.family)
                continue;
            // The example unfilled: it has no place to break.
            list << ".TP\n.B " << roff(target.name) << "\n"
                 << roff(family.name) << ":\n.nf\n\\&" << roff(target.example) << "\n.fi\n";
        }
    }
    return list.str();
}

// "a, b and c", one line of text.
std::string decodableList()
{
    const std::vector<std::string_view> names = decodableFormats();
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += roff(names[i]);
    }
    return list + "\n";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: rainquill-format-table PAGE.in PAGE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream page;
    bool marked = false;
    bool decodableMarked = false;
    for (std::string line; std::getline(in, line);) {
        if (line == kMarker) {
            page << formatList();
            marked = true;
        } else if (line == kDecodableMarker) {
            page << decodableList();
            decodableMarked = true;
        } else {
            page << line << '\n';
        }
    }
    if (!in.eof() || !marked || !decodableMarked) {
        std::cerr << argv[1] << ": cannot read it, or it has no " << kMarker << " or "
                  << kDecodableMarker << " line\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot write it\n";
        return 1;
    }
    return 0;
}
