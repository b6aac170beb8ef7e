/*
 * Serialises property values as a byte stream that starts with a six-byte header: four magic
 * bytes, then a little-endian version. write() appends a VARTYPE tag followed by the value, low
 * byte first. Strings are a 32-bit length and UTF-16 units, and fonts are name, size, weight,
 * charset and a flag byte. read() takes values back in the same order through m_position,
 * returning the default once the bytes run out. write() appends at the end whatever the read
 * position, and rewind() moves reading back to just past the header.
 */
#include "platform/automation/PropertyStream.h"

#include "platform/core/String.h"

#include <cstring>

namespace fk::com {

using namespace fk::core;

namespace {
constexpr std::uint8_t kMagic[4] = {'F', 'K', 'P', 'S'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 6;
// Longest string accepted from a stream, in code units: guards against a damaged length.
constexpr std::uint32_t kMaxString = 1u << 24;

Error damaged(const char16_t* what) {
    return Error::from(STG_E_READFAULT, std::u16string(u"Property stream damaged: ") + what);
}
} // namespace

// A new stream holds only the header and reads start after it, so it reads as already at its end.
PropertyStream::PropertyStream() {
    put(kMagic, 4);
    put_le(kVersion);
    m_position = kHeaderSize;
}

// Fewer than six bytes or wrong magic fail before the bytes are taken over.
Result<PropertyStream> PropertyStream::from_bytes(std::vector<std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return damaged(u"not a property stream");
    // The version is read little-endian from bytes 4 and 5.
    if ((bytes[4] | (bytes[5] << 8)) != kVersion) return damaged(u"unknown version");
    PropertyStream stream(std::move(bytes));
    stream.m_position = kHeaderSize;
    return stream;
}

void PropertyStream::rewind() {
    m_position = kHeaderSize;
}

void PropertyStream::put(const void* data, std::size_t n) {
    auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

template <typename T>
void PropertyStream::put_le(T value) {
    std::uint8_t buffer[sizeof(T)];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        buffer[i] = std::uint8_t(bits >> (8 * i));
    put(buffer, sizeof(T));
}

bool PropertyStream::take(void* out, std::size_t n) {
    // The position never passes the size, so this subtraction cannot wrap; a short read consumes
    // nothing and returns false.
    if (m_bytes.size() - m_position < n) return false;
    std::memcpy(out, m_bytes.data() + m_position, n);
    m_position += n;
    return true;
}

template <typename T>
bool PropertyStream::take_le(T& value) {
    std::uint8_t buffer[sizeof(T)];
    if (!take(buffer, sizeof(T))) return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= std::uint64_t(buffer[i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof(T));
    return true;
}

// A font is tagged VT_DISPATCH even when it arrives as VT_UNKNOWN, with flag bits 1 italic, 2
// underline and 4 strikethrough. Other objects fall through to DISP_E_TYPEMISMATCH.
Status PropertyStream::write(const Variant& value) {
    const Variant& v = value.deref();
    VARTYPE vt = v.value_type();
    auto put_string = [&](const std::u16string& s) {
        // The length counts code units: "Arial" writes 5, then ten bytes.
        put_le(std::uint32_t(s.size()));
        for (char16_t c : s)
            put_le(std::uint16_t(c));
    };
    switch (vt) {
    case VT_EMPTY:
        put_le(vt);
        return {};
    case VT_I2:
        put_le(vt), put_le(v.i2());
        return {};
    case VT_I4:
        put_le(vt), put_le(v.i4());
        return {};
    case VT_UI1:
        put_le(vt), put_le(v.ui1());
        return {};
    case VT_UI4:
        put_le(vt), put_le(v.ui4());
        return {};
    case VT_R4:
        put_le(vt), put_le(v.r4());
        return {};
    case VT_R8:
        put_le(vt), put_le(v.r8());
        return {};
    case VT_BOOL:
        put_le(vt), put_le(v.boolean());
        return {};
    case VT_BSTR:
        put_le(vt), put_string(v.bstr());
        return {};
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (auto font = StdFont::from(v.unknown())) {
            const FontDesc& f = font->desc();
            put_le(VT_DISPATCH);
            put_string(f.name);
            put_le(f.size);
            put_le(f.weight);
            put_le(f.charset);
            put_le(std::uint8_t((f.italic ? 1 : 0) | (f.underline ? 2 : 0) | (f.strikethrough ? 4 : 0)));
            return {};
        }
        break;
    }
    return Error::from(DISP_E_TYPEMISMATCH,
                       u"A " + from_utf8(vartype_name(vt)) + u" value cannot be stored in a property stream");
}

Result<Variant> PropertyStream::read_value() {
    VARTYPE vt = 0;
    if (!take_le(vt)) return damaged(u"ends inside a value");
    auto take_string = [&](std::u16string& s) {
        std::uint32_t length = 0;
        // The length is checked against kMaxString and the bytes left before resizing, so a
        // damaged length cannot force a huge allocation, and the unit reads below cannot fail.
        // With 3 bytes left, the length may be at most 1.
        if (!take_le(length) || length > kMaxString || (m_bytes.size() - m_position) / 2 < length)
            return false;
        s.resize(length);
        for (auto& c : s) {
            std::uint16_t unit = 0;
            take_le(unit);
            c = char16_t(unit);
        }
        return true;
    };
    bool ok = true;
    Variant out;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_I2: {
        std::int16_t x = 0;
        ok = take_le(x);
        out = Variant(x);
        break;
    }
    case VT_I4: {
        std::int32_t x = 0;
        ok = take_le(x);
        out = Variant(x);
        break;
    }
    case VT_UI1: {
        std::uint8_t x = 0;
        ok = take_le(x);
        out = Variant(x);
        break;
    }
    case VT_UI4: {
        std::uint32_t x = 0;
        ok = take_le(x);
        out = Variant(x);
        break;
    }
    case VT_R4: {
        float x = 0;
        ok = take_le(x);
        out = Variant(x);
        break;
    }
    case VT_R8: {
        double x = 0;
        ok = take_le(x);
        out = Variant(x);
        break;
    }
    case VT_BOOL: {
        std::int16_t x = 0;
        ok = take_le(x);
        out = Variant::from_bool(x);
        break;
    }
    case VT_BSTR: {
        std::u16string s;
        ok = take_string(s);
        out = Variant(std::move(s));
        break;
    }
    case VT_DISPATCH: {
        FontDesc f;
        std::uint8_t flags = 0;
        ok = take_string(f.name) && take_le(f.size) && take_le(f.weight) && take_le(f.charset) &&
             take_le(flags);
        // A font that reads completely but has an empty name, or a size that is zero, negative or
        // NaN, is "bad font". A truncated font reaches the "ends inside a value" check instead.
        if (ok && (f.name.empty() || !(f.size > 0))) return damaged(u"bad font");
        f.italic = flags & 1;
        f.underline = flags & 2;
        f.strikethrough = flags & 4;
        out = Variant(ComPtr<IDispatch>(StdFont::create(f).get()));
        break;
    }
    default:
        return damaged(u"unknown value type");
    }
    if (!ok) return damaged(u"ends inside a value");
    return out;
}

Result<Variant> PropertyStream::read(const Variant& default_value) {
    // Past the end the default is returned, so a stream shorter than the reader expects yields
    // defaults for the trailing properties.
    if (at_end()) return Variant(default_value.deref());
    Variant value = FK_TRY(read_value());
    VARTYPE wanted = default_value.value_type();
    // An empty or object default takes the value as stored; otherwise the value goes through
    // change_type, and a failure there is returned.
    if (wanted == VT_EMPTY || default_value.is_object() || value.value_type() == wanted) return value;
    return value.change_type(wanted);
}

} // namespace fk::com
