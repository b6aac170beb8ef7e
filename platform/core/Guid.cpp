/*
 * Parses Guids from 8-4-4-4-12 hex text and formats them back. parse strips optional surrounding
 * braces, checks the length and hyphen positions, decodes 16 bytes from hex pairs, and packs the
 * first eight into data1, data2 and data3 most significant byte first, with the rest going into
 * data4 in order. Any failure returns an Error carrying CO_E_CLASSSTRING and the text. to_utf8
 * writes the upper-case braced form, and the UTF-16 members convert through UTF-8.
 */
#include "platform/core/Guid.h"

#include "platform/core/String.h"

#include <cstdio>

namespace fk::core {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

Result<Guid> Guid::parse(std::string_view text) {
    auto bad = [&] { return Error::from(CO_E_CLASSSTRING, u"Invalid GUID: " + from_utf8(text)); };
    std::string_view body = text;
    if (!body.empty() && body.front() == '{') {
        // A lone "{" or a missing closing brace is rejected; text starting with no brace is kept
        // whole and must then be 36 characters.
        if (body.size() < 2 || body.back() != '}') return bad();
        body = body.substr(1, body.size() - 2);
    }
    if (body.size() != 36) return bad();
    std::uint8_t bytes[16];
    std::size_t k = 0;
    for (std::size_t i = 0; i < 36;) {
        // In the 36-character body the hyphens sit at 8, 13, 18 and 23; the remaining 32
        // characters are exactly 16 hex pairs, so k never passes 16.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (body[i] != '-') return bad();
            ++i;
            continue;
        }
        int hi = hex_value(body[i]), lo = hex_value(body[i + 1]);
        if (hi < 0 || lo < 0) return bad();
        bytes[k++] = std::uint8_t(hi * 16 + lo);
        i += 2;
    }
    Guid g;
    // Example: a body starting "00112233-4455-6677" gives data1 0x00112233, data2 0x4455, data3
    // 0x6677.
    g.data1 = (std::uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    g.data2 = std::uint16_t((bytes[4] << 8) | bytes[5]);
    g.data3 = std::uint16_t((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
    return g;
}

Result<Guid> Guid::parse(std::u16string_view text) { return parse(core::to_utf8(text)); }

Guid Guid::from_string(std::string_view text) {
    auto parsed = parse(text);
    // Bad text trips the assert in debug builds; with asserts off the null Guid is returned.
    assert(parsed.has_value());
    return parsed.has_value() ? parsed.value() : Guid{};
}

std::string Guid::to_utf8() const {
    // The braced form is 38 characters plus the terminating zero, which fits in 40.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return buffer;
}

std::u16string Guid::to_string() const { return from_utf8(to_utf8()); }

} // namespace fk::core
