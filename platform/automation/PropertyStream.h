#pragma once

#include "platform/automation/StdFont.h"
#include "platform/automation/Variant.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fk::com {

// Ordered stream persistence: the same properties as a property bag, without keys, one after the
// other in the order the control exchanges them. The bytes start with "FKPS" and a version; each
// value is its type tag and its little-endian data (strings as UTF-16 code units, fonts as their
// settings).
class PropertyStream {
public:
    // An empty stream for writing.
    PropertyStream();
    // A stream to read; fails on bytes that do not start with the stream header.
    static core::Result<PropertyStream> from_bytes(std::vector<std::uint8_t> bytes);

    // Appends one value (the types a PropertyBag stores; a font is stored by its settings).
    core::Status write(const Variant& value);
    core::Status write_colour(std::uint32_t colour) { return write(Variant(colour)); }

    // The next value, converted to the default's type when the default has one (a number, a
    // Boolean or a string). At the end of the stream the default is returned, so a stream written
    // by an older version that has fewer properties still loads. A damaged value is an error.
    core::Result<Variant> read(const Variant& default_value);

    bool at_end() const { return m_position >= m_bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    // Starts reading again from the first value.
    void rewind();

private:
    explicit PropertyStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    core::Result<Variant> read_value();
    bool take(void* out, std::size_t n);
    void put(const void* data, std::size_t n);
    template <typename T>
    void put_le(T value);
    template <typename T>
    bool take_le(T& value);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// The error of a stream that ends inside a value or holds an unknown tag (STG_E_READFAULT).
inline constexpr core::HRESULT STG_E_READFAULT = core::hresult(0x8003001E);

} // namespace fk::com
