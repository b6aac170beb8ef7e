#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace formkit {

// An automation error: its result code (0x800A0005 for a control's "invalid procedure call",
// 0x80020006 for an unknown name, ...) and its description, UTF-8.
struct Error {
    std::uint32_t code = 0x80004005; // E_FAIL
    std::string description;

    // "0x800A0005 description"
    std::string text() const {
        static const char digits[] = "0123456789ABCDEF";
        std::string hex = "0x";
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += digits[(code >> shift) & 0xF];
        return description.empty() ? hex : hex + " " + description;
    }
};

// A value or the error that took its place.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok(); calling them otherwise throws std::bad_variant_access.
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

    // Only when !ok().
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success, or the error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

} // namespace formkit
