/*
 * Carries either a value or an Error through the platform's fallible calls without exceptions.
 * Result<T> keeps the two in one variant, while Result<void> (Status) keeps only an optional
 * Error, and both report the outcome as an HRESULT through code(). FK_TRY unwraps a Result in
 * place with a statement expression, returning its Error from the enclosing function, so that
 * function must itself return something an Error converts to.
 */
#pragma once

#include "platform/core/HResult.h"

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace fk::core {

// A failure as the platform reports it: a result code and, when known, a human-readable description.
struct Error {
    HRESULT code = E_FAIL;
    std::u16string description;

    // The description comes from describe and is empty for a code it does not know.
    static Error from(HRESULT code) { return Error{code, describe(code)}; }
    static Error from(HRESULT code, std::u16string description) { return Error{code, std::move(description)}; }
    bool operator==(const Error&) const = default;
};

// Either a value or an Error, in the manner of std::expected (which C++20 lacks).
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_state.index() == 0; }
    bool is_error() const { return m_state.index() == 1; }
    explicit operator bool() const { return has_value(); }

    // Value accessors assert has_value, which is compiled out under NDEBUG; std::get then throws
    // std::bad_variant_access on an error.
    T& value() & { assert(has_value()); return std::get<0>(m_state); }
    const T& value() const& { assert(has_value()); return std::get<0>(m_state); }
    T&& value() && { assert(has_value()); return std::get<0>(std::move(m_state)); }
    // Moves the value out, leaving a moved-from T behind; the Result still reports has_value
    // afterwards.
    T release_value() { assert(has_value()); return std::get<0>(std::move(m_state)); }
    T value_or(T fallback) const { return has_value() ? std::get<0>(m_state) : std::move(fallback); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

    const Error& error() const { assert(is_error()); return std::get<1>(m_state); }
    Error release_error() { assert(is_error()); return std::get<1>(std::move(m_state)); }
    // S_OK for any value, so the code of a successful Result never carries S_FALSE.
    HRESULT code() const { return has_value() ? S_OK : error().code; }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}
    // Only a failing code becomes an error: S_FALSE and other non-negative codes yield a
    // successful Status, so the exact success code is lost and code() then returns S_OK.
    Result(HRESULT code) {
        if (FAILED(code)) m_error = Error::from(code);
    }

    bool has_value() const { return !m_error.has_value(); }
    bool is_error() const { return m_error.has_value(); }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value()); }
    void release_value() const {}

    const Error& error() const { assert(is_error()); return *m_error; }
    Error release_error() { assert(is_error()); return std::move(*m_error); }
    HRESULT code() const { return m_error ? m_error->code : S_OK; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

} // namespace fk::core

// Evaluates a Result expression; on error returns the error from the enclosing function,
// otherwise yields the value.
#define FK_TRY(expression)                                                                         \
    ({                                                                                             \
        auto _fk_result = (expression);                                                            \
        if (_fk_result.is_error()) return _fk_result.release_error();                              \
        _fk_result.release_value();                                                                \
    })
