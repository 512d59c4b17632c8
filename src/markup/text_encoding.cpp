#include "markup/text_encoding.h"

#include "markup/utf8_check.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace rainquill {

namespace {

struct ConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// ICU opens its default converter for an empty name, so that one is never asked for.
Converter openConverter(std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(std::string(name).c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

struct ByteOrderMark
{
    std::string_view bytes;
    std::string_view encoding;
};

// UTF-32LE's mark starts with UTF-16LE's, so it is looked for first.
constexpr ByteOrderMark kByteOrderMarks[] = {
    {std::string_view("\xEF\xBB\xBF", 3), "UTF-8"},
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {std::string_view("\xFF\xFE", 2), "UTF-16LE"},
    {std::string_view("\xFE\xFF", 2), "UTF-16BE"},
};

bool isUtf8(UConverter* converter)
{
    UErrorCode status = U_ZERO_ERROR;
    const char* name = ucnv_getName(converter, &status);
    return U_SUCCESS(status) && std::string_view(name) == "UTF-8";
}

// Reads the bytes with the converter, stopping at the first sequence it cannot read. Gives the
// offset of that sequence, or -1 with the text in `text`.
std::ptrdiff_t convert(UConverter* converter, std::string_view bytes, std::u16string& text)
{
    if (isUtf8(converter)) {
        // The window and the converter have always named the same first bad byte as this check.
        const std::ptrdiff_t malformed = firstMalformedUtf8(bytes);
        if (malformed >= 0)
            return malformed;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU's converter: ") + u_errorName(status));

    // Most encodings give at most one UTF-16 unit a byte; a buffer that runs out grows.
    text.assign(bytes.size() + 2, u'\0');
    const char* source = bytes.data();
    const char* const sourceEnd = bytes.data() + bytes.size();
    std::size_t written = 0;
    for (;;) {
        UChar* target = text.data() + written;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, text.data() + text.size(), &source, sourceEnd, nullptr,
                       true, &status);
        written = std::size_t(target - text.data());
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(text.size() * 2);
            continue;
        }
        if (U_SUCCESS(status))
            break;
        // The bad sequence is just behind where the converter stopped.
        char invalid[32];
        std::int8_t invalidLength = sizeof invalid;
        UErrorCode invalidStatus = U_ZERO_ERROR;
        ucnv_getInvalidChars(converter, invalid, &invalidLength, &invalidStatus);
        if (U_FAILURE(invalidStatus))
            invalidLength = 0;
        text.clear();
        return std::max<std::ptrdiff_t>(0, (source - bytes.data()) - invalidLength);
    }
    text.resize(written);
    return -1;
}

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

const std::vector<std::string_view>& commonTextEncodings()
{
    static const std::vector<std::string_view> encodings{
        "UTF-8",     "UTF-16LE", "UTF-16BE", "GB18030",     "Big5",
        "Shift_JIS", "EUC-KR",   "windows-1252",
    };
    return encodings;
}

bool isKnownTextEncoding(std::string_view name)
{
    return openConverter(name) != nullptr;
}

std::string_view legacyTextEncoding(std::string_view locale)
{
    // "zh_TW.Big5@euro" or "zh-Hant-TW": the language, then script and territory in any order.
    const std::string name = lowerAscii(locale.substr(0, locale.find_first_of(".@")));
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("-_", start);
        parts.push_back(name.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string& language = parts.front();
    if (language.empty() || language == "c" || language == "posix")
        return "GB18030";
    if (language == "zh") {
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "hans")
                return "GB18030";
            if (parts[i] == "hant" || parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo")
                return "Big5";
        }
        return "GB18030";
    }
    if (language == "ja")
        return "Shift_JIS";
    if (language == "ko")
        return "EUC-KR";
    return "windows-1252";
}

DecodedBytes decodeText(std::string_view bytes, std::string_view encoding,
                        std::string_view fallback)
{
    if (bytes.size() > std::size_t(PTRDIFF_MAX / 2))
        throw std::length_error("decodeText: more bytes than UTF-16 text can hold");
    Converter asked = openConverter(encoding);
    if (!asked)
        throw std::invalid_argument("decodeText: unknown encoding '" + std::string(encoding) + "'");
    Converter second;
    if (!fallback.empty()) {
        second = openConverter(fallback);
        if (!second)
            throw std::invalid_argument("decodeText: unknown encoding '" + std::string(fallback) +
                                        "'");
    }

    DecodedBytes result;
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (bytes.substr(0, mark.bytes.size()) != mark.bytes)
            continue;
        result.encoding = std::string(mark.encoding);
        result.byteOrderMark = true;
        const Converter converter = openConverter(mark.encoding);
        const std::string_view text = bytes.substr(mark.bytes.size());
        const std::ptrdiff_t malformed = convert(converter.get(), text, result.text);
        if (malformed >= 0)
            result.malformedAt = std::ptrdiff_t(mark.bytes.size()) + malformed;
        return result;
    }

    result.encoding = std::string(encoding);
    result.malformedAt = convert(asked.get(), bytes, result.text);
    if (result.ok() || !second)
        return result;
    result.encoding = std::string(fallback);
    result.malformedAt = convert(second.get(), bytes, result.text);
    return result;
}

} // namespace rainquill
