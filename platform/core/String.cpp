/*
 * Converts text between the UTF-16 strings used by automation and UTF-8, and compares identifiers
 * without regard to ASCII case. Every UTF-8 read goes through decode_utf8, which rejects
 * truncated, overlong, surrogate and out-of-range sequences. The strict converter turns the first
 * rejection into an error, while the lenient one and to_utf8 substitute U+FFFD instead.
 */
#include "platform/core/String.h"

namespace fk::core {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Picks one to four bytes by the size of the code point; U+00E9 gives 0xC3 (0xC0 | 0xE9 >> 6) then
// 0xA9 (0x80 | 0x29).
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is invalid.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // min rejects overlong forms, so C0 80 (which would decode to 0) is invalid; encoded
    // surrogates such as ED A0 80 (U+D800) and leads F5 to F7 (above U+10FFFF) fail here too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

} // namespace

void append_utf16(String& out, char32_t cp) {
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        // U+1F600 becomes 0xF600 after the offset, then 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200
        // = 0xDE00.
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    }
}

std::string to_utf8(StringView text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        CodePoint cp = code_point_at(text, i);
        // A unit taken alone that is a surrogate has no partner, so it becomes U+FFFD instead of a
        // three-byte encoding of the surrogate itself.
        append_utf8(out, cp.units == 1 && is_surrogate(text[i]) ? replacement : cp.value);
        i += cp.units;
    }
    return out;
}

std::size_t first_invalid_utf8(std::string_view text) {
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = decode_utf8(text, i, cp);
        if (length == 0) return i;
        i += length;
    }
    return std::string_view::npos;
}

Result<String> from_utf8_strict(std::string_view text) {
    String out;
    out.reserve(text.size());
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = decode_utf8(text, i, cp);
        if (length == 0)
            return Error::from(E_INVALIDARG, u"Invalid UTF-8 at byte " + from_utf8(std::to_string(i)));
        append_utf16(out, cp);
        i += length;
    }
    return out;
}

String from_utf8(std::string_view text) {
    String out;
    out.reserve(text.size());
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = decode_utf8(text, i, cp);
        // Skips one byte only, so each remaining byte of a bad sequence is judged again: a
        // truncated E2 82 at the end yields two U+FFFD.
        if (length == 0) {
            append_utf16(out, replacement);
            ++i;
        } else {
            append_utf16(out, cp);
            i += length;
        }
    }
    return out;
}

// Shifts only A to Z; every other unit, non-ASCII letters included, stays as it is, so lengths
// never change.
static char16_t ascii_lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool equals_ignoring_ascii_case(StringView a, StringView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

String to_ascii_lower(StringView text) {
    String out(text);
    for (auto& c : out) c = ascii_lower(c);
    return out;
}

} // namespace fk::core
