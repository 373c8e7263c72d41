/*
 * Escapes text for XML 1.0: appendXmlText escapes markup characters and line breaks and copies
 * printable ASCII. Every other byte goes to decodeUtf8, and the sequence is kept only when it is
 * well formed and xmlAllows its code point; otherwise it becomes U+FFFD and is counted.
 */
#include "xmltext.h"

namespace corvane {
namespace {

struct Decoded {
    char32_t code = 0;
    size_t length = 1;  // a malformed sequence: its maximal part, replaced as one
    bool wellFormed = false;
};

// One UTF-8 sequence at `at` by the table of well-formed byte sequences of the Unicode
// standard: no overlong forms, no surrogates, nothing above U+10FFFF.
Decoded decodeUtf8(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1, true};
    size_t more = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0Fu;
        // E0 needs a second byte of A0 or more to exclude overlong forms, and ED needs at most 9F
        // to exclude surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07u;
        // Likewise F0 needs 90 or more against overlong forms, and F4 needs at most 8F to stay at
        // or below U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // C0, C1, F5 to FF and stray continuation bytes are malformed alone: one byte, replaced.
        return {};
    }
    for (size_t k = 1; k <= more; ++k) {
        if (at + k >= text.size() || byte(at + k) < low || byte(at + k) > high)
            return {0, k, false};
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (byte(at + k) & 0x3Fu);
    }
    return {code, more + 1, true};
}

// XML 1.0's Char production.
bool xmlAllows(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

size_t appendXmlText(std::string& out, std::string_view text) {
    size_t replaced = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default: {
                // Tab and other controls below 0x20 fall through to decodeUtf8 as one-byte
                // sequences, where xmlAllows keeps tab and rejects the rest.
                if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) {
                    out += c;
                    break;
                }
                const Decoded d = decodeUtf8(text, i);
                if (d.wellFormed && xmlAllows(d.code)) {
                    out.append(text, i, d.length);
                } else {
                    out += kReplacementCharacter;
                    ++replaced;
                }
                // Advancing by the decoded length and skipping the ++i below keeps i on a sequence
                // start.
                i += d.length;
                continue;
            }
        }
        ++i;
    }
    return replaced;
}

}  // namespace corvane
