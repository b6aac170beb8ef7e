#pragma once

#include "platform/core/Result.h"

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fk::core {

// A 128-bit class, interface or library identifier.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    auto operator<=>(const Guid&) const = default;
    bool is_null() const { return *this == Guid{}; }

    // Parses "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (braces optional, hex digits in either case).
    static Result<Guid> parse(std::u16string_view text);
    static Result<Guid> parse(std::string_view text);
    // A compile-time friendly form for literals that are known to be valid.
    static Guid from_string(std::string_view text);

    // Upper-case "{...}" form.
    std::u16string to_string() const;
    std::string to_utf8() const;
};

using CLSID = Guid;
using IID = Guid;

} // namespace fk::core

template <>
struct std::hash<fk::core::Guid> {
    std::size_t operator()(const fk::core::Guid& g) const noexcept {
        std::size_t h = g.data1 ^ (std::size_t(g.data2) << 32) ^ (std::size_t(g.data3) << 48);
        for (auto b : g.data4) h = h * 131 + b;
        return h;
    }
};
