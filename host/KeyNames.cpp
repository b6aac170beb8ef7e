/*
 * Turns the text of a `key` command into a KeyStroke. The text is optional Shift/Ctrl/Alt prefixes
 * joined by '+', then a named key from the table, F1 to F12, or exactly one UTF-8 character. A
 * character is mapped to the Windows virtual key that types it on a US layout. next_code_point
 * decodes that one character so that longer text can be refused.
 */
#include "host/KeyNames.h"

#include <cstring>
#include <string>

namespace fk::host {

namespace {

// One name a key may be written as; several names can share one virtual key, as Enter and Return
// do.
struct NamedKey {
    const char* name;
    std::uint32_t vk;
};

// Windows' virtual-key numbers, which the window layer's key messages carry.
constexpr NamedKey named_keys[] = {
    {"Enter", 0x0D},     {"Return", 0x0D},   {"Tab", 0x09},   {"Esc", 0x1B},    {"Escape", 0x1B},
    {"Backspace", 0x08}, {"Delete", 0x2E},   {"Del", 0x2E},   {"Insert", 0x2D}, {"Left", 0x25},
    {"Up", 0x26},        {"Right", 0x27},    {"Down", 0x28},  {"Home", 0x24},   {"End", 0x23},
    {"PageUp", 0x21},    {"PageDown", 0x22}, {"Space", 0x20},
};

// Folds only ASCII letters, so bytes of 0x80 and above must match exactly.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

// Requires pos < text.size(), since the lead byte is read unchecked. On any bad byte pos moves by
// one, so a caller looping over text resynchronises on the next byte.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
    auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(pos);
    // The sequence length comes from the lead byte's high bits. For "é" (C3 A9), 0xC3 >> 5 is 6,
    // so the length is 2; cp starts as 0xC3 & 0x1F = 0x03 and becomes (0x03 << 6) | (0xA9 & 0x3F)
    // = 0xE9.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // A lead byte of the form 10xxxxxx or 11111xxx, or a sequence cut off by the end of text,
    // gives U+FFFD.
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return U'\uFFFD';
    }
    char32_t cp = length == 1   ? lead
                  : length == 2 ? (lead & 0x1F)
                  : length == 3 ? (lead & 0x0F)
                                : (lead & 0x07);
    for (int i = 1; i < length; ++i) {
        // Every continuation byte must be 10xxxxxx; the low six bits of each are appended to cp.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return cp;
}

std::uint32_t virtual_key_for(char32_t c, bool& shift) {
    shift = false;
    // Letter keys use the uppercase ASCII code, so 'a' gives 0x41 without Shift and 'A' gives 0x41
    // with Shift.
    if (c >= 'a' && c <= 'z') return std::uint32_t(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return std::uint32_t(c);
    }
    if (c >= '0' && c <= '9') return std::uint32_t(c);
    if (c == ' ') return 0x20;
    if (c == '\n' || c == '\r') return 0x0D;
    if (c == '\t') return 0x09;
    // Index i holds the character that Shift turns digit i into, so '@' at index 2 gives '2'
    // (0x32) with Shift.
    static const char shifted_digits[] = ")!@#$%^&*(";
    for (int i = 0; i < 10; ++i)
        if (c == char32_t(shifted_digits[i])) {
            shift = true;
            return std::uint32_t('0' + i);
        }
    struct Oem {
        char plain, shifted;
        std::uint32_t vk;
    };
    // Each punctuation key types its plain character alone and its shifted character with Shift.
    // Both share one virtual key.
    static const Oem oem[] = {{';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD},
                              {'.', '>', 0xBE},  {'/', '?', 0xBF}, {'`', '~', 0xC0}, {'[', '{', 0xDB},
                              {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE}};
    for (auto const& key : oem) {
        if (c == char32_t(key.plain)) return key.vk;
        if (c == char32_t(key.shifted)) {
            shift = true;
            return key.vk;
        }
    }
    // 0 means no US key types this character; callers decide whether that is acceptable.
    return 0;
}

std::optional<KeyStroke> parse_key_name(std::string_view name) {
    KeyStroke stroke;
    // Modifiers come first; a lone "+" is the plus character.
    while (name.size() > 1) {
        // A '+' at index 0 stops the prefix loop, so "Ctrl++" takes Ctrl and leaves "+", and the
        // loop also stops once one character is left.
        std::size_t const plus = name.find('+');
        if (plus == std::string_view::npos || plus == 0) break;
        std::string_view const modifier = name.substr(0, plus);
        if (same_ignoring_case(modifier, "Shift"))
            stroke.shift = true;
        else if (same_ignoring_case(modifier, "Ctrl") || same_ignoring_case(modifier, "Control"))
            stroke.ctrl = true;
        else if (same_ignoring_case(modifier, "Alt"))
            stroke.alt = true;
        else
            return std::nullopt;
        // A trailing '+' as in "Shift+" leaves the name empty, which is refused just below.
        name.remove_prefix(plus + 1);
    }
    if (name.empty()) return std::nullopt;
    // Named keys keep their modifiers and leave character at 0.
    for (auto const& key : named_keys) {
        if (same_ignoring_case(name, key.name)) {
            stroke.virtual_key = key.vk;
            return stroke;
        }
    }
    // "F1" to "F12" map to 0x70 onward, so F5 is 0x74. A lone "F" or "F13" falls through to the
    // single-character test, which accepts "F" and refuses "F13".
    if ((name[0] == 'F' || name[0] == 'f') && name.size() >= 2 && name.size() <= 3) {
        int number = 0;
        bool digits = true;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') digits = false;
            number = number * 10 + (c - '0');
        }
        if (digits && number >= 1 && number <= 12) {
            stroke.virtual_key = 0x70 + std::uint32_t(number - 1);
            return stroke;
        }
    }
    // Anything other than exactly one code point is refused; a bad byte counts as one code point
    // only when it is the whole name.
    std::size_t pos = 0;
    char32_t const c = next_code_point(name, pos);
    if (pos != name.size()) return std::nullopt;
    bool shift = false;
    stroke.virtual_key = virtual_key_for(c, shift);
    // With Ctrl or Alt the stroke is a key press, so the character needs a US key, and character
    // stays 0.
    if (stroke.ctrl || stroke.alt) {
        // Ctrl+A names the key, not a character.
        if (stroke.virtual_key == 0) return std::nullopt;
        stroke.shift = stroke.shift || shift;
        return stroke;
    }
    // A plain character is kept even when virtual_key is 0. Shift is added when typing that
    // character on a US layout needs it.
    stroke.character = c;
    stroke.shift = stroke.shift || shift;
    return stroke;
}

} // namespace fk::host
