/*
 * Prepares text from GDAL or for a table cell or an error sentence: bytes that are not UTF-8 are
 * decoded as code page 936, cell text loses its separators, and withDetail trims a message and
 * cuts it with shortened.
 */
#include "geotext.h"

#include "codepage.h"

namespace corvane {

std::string textFromGdal(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    size_t invalid = 0;
    cp936::decode(bytes, text, invalid);
    return text;
}

bool fitForCell(std::string& text) {
    // The explicit length 4 keeps the zero byte in the set; text with none of these characters is
    // left as it is, without a copy.
    if (text.find_first_of(std::string_view(",\r\n\0", 4)) == std::string::npos)
        return false;
    std::string fitted;
    fitted.reserve(text.size() + 8);
    for (char c : text) {
        if (c == ',')
            fitted += "\xEF\xBC\x8C";  // U+FF0C FULLWIDTH COMMA
        else if (c != '\r' && c != '\n' && c != '\0')
            fitted += c;
    }
    text = std::move(fitted);
    return true;
}

std::string shortened(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    // Example: with limit 300 and a three-byte character starting at byte 299, end stops at 299,
    // keeping bytes 0 to 298.
    size_t end = limit;
    // Back to the first byte of a character, so that the cut leaves valid UTF-8.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "…";
}

std::string withDetail(const std::string& sentence, std::string_view detail) {
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.remove_suffix(1);
    if (detail.empty())
        return sentence + "。";
    return sentence + "（" + shortened(detail) + "）。";
}

}  // namespace corvane
