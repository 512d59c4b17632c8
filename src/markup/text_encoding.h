#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

// The encodings offered when a file's text looks wrong, in the order offered: Unicode first,
// then the legacy encodings of the languages the program speaks, then a few common others.
const std::vector<std::string_view>& commonTextEncodings();

// Whether ICU has a converter of that name (or alias; case, "-" and "_" do not matter).
bool isKnownTextEncoding(std::string_view name);

// The encoding that programs of the locale's language wrote before Unicode ("ANSI" on Windows),
// by a locale name as "zh_CN.UTF-8", "zh-Hant-TW" or "en_US": GB18030 for Simplified Chinese
// (and for "C", "POSIX" or nothing, where the program speaks Simplified Chinese), Big5 for
// Traditional Chinese, Shift_JIS for Japanese, EUC-KR for Korean, windows-1252 otherwise.
std::string_view legacyTextEncoding(std::string_view locale);

// Named apart from the gradient decoder's DecodedText (markup/decode.h): two classes of one name
// in one program break the rule of one definition, and the linker keeps one's inline members for
// both.
struct DecodedBytes
{
    std::u16string text;  // empty when the bytes were not text in `encoding`
    std::string encoding; // the encoding read: the byte order mark's, the one asked for, or the
                          // fallback
    bool byteOrderMark = false;
    // When the bytes are not text in `encoding`: the offset of the first byte that is not (the
    // start of an ill-formed or unmapped sequence, or of one cut short at the end); else -1.
    std::ptrdiff_t malformedAt = -1;

    bool ok() const { return malformedAt < 0; }
};

// Decodes bytes into UTF-16. A byte order mark (UTF-8, UTF-16LE/BE, UTF-32LE/BE, tried in an
// order that reads UTF-32LE's as such) decides the encoding and is dropped; else the bytes are
// read as `encoding`, and, when they are not text in it and a fallback is given, as `fallback`.
// Nothing is replaced: a byte sequence that is not a character of the encoding fails the whole
// text. UTF-8 is read strictly (no overlong forms, no surrogates, nothing above U+10FFFF), as
// UTF-16 and UTF-32 are (no unpaired surrogates).
// Throws std::invalid_argument when `encoding` or a non-empty `fallback` is not known
// (isKnownTextEncoding), and std::length_error for more than PTRDIFF_MAX / 2 bytes.
DecodedBytes decodeText(std::string_view bytes, std::string_view encoding,
                        std::string_view fallback = {});

} // namespace rainquill
