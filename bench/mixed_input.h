#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace rainquill {

// The benches' usual input: mixed Latin and CJK lines of varied length with a few blank lines,
// about `utf8Bytes` long as UTF-8 in a file, the same on every run.
inline std::vector<std::u16string> MixedInputLines(std::size_t utf8Bytes)
{
    static const char16_t* const words[] = {u"gradient", u"colour", u"forum", u"text",
                                            u"the",      u"of",     u"Rainquill", u"[b]",
                                            u"<br>",     u"a&b"};
    std::mt19937 random(20240611);
    std::vector<std::u16string> result;
    std::size_t bytes = 0;
    while (bytes < utf8Bytes) {
        std::u16string line;
        if (random() % 25 != 0) {
            const std::size_t target = 10 + random() % 150;
            const bool cjk = random() % 3 == 0;
            while (line.size() < target) {
                if (cjk || random() % 4 == 0) {
                    for (int i = 0; i < 4; ++i) {
                        line += static_cast<char16_t>(0x4E00 + random() % 0x5000);
                        bytes += 3;
                    }
                } else {
                    const std::u16string word = words[random() % std::size(words)];
                    line += word;
                    bytes += word.size();
                }
                line += u' ';
                ++bytes;
            }
        }
        bytes += 1; // the line break
        result.push_back(std::move(line));
    }
    return result;
}

} // namespace rainquill
