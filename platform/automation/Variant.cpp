/*
 * Implements the tagged automation value: construction, copying, raw accessors, coercion between
 * types, writing through references, equality and debug text. Every coercion enters through
 * change_type, which picks to_text, to_object or to_number; every numeric target is reached
 * through one double produced by numeric_value and then range-checked per type. Text is parsed and
 * formatted by whatever TextConversions is current at the time of the call. An object takes part
 * in a plain coercion only through the value of its default property. assign relies on change_type
 * to keep a by-reference target's type.
 */
#include "platform/automation/Variant.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/TextConversions.h"
#include "platform/core/String.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>

namespace fk::com {

// Fetched anew on each text coercion, so a change of the current conversions applies from the next
// call on.
std::shared_ptr<const TextConversions> current_text_conversions();

using core::DISP_E_BADVARTYPE;
using core::DISP_E_OVERFLOW;
using core::DISP_E_TYPEMISMATCH;
using core::Error;
using core::Result;

namespace {

Error mismatch() {
    return Error::from(DISP_E_TYPEMISMATCH);
}
Error overflow() {
    return Error::from(DISP_E_OVERFLOW);
}

// The targets to_number can produce; change_type sends any other unlisted type to
// DISP_E_BADVARTYPE.
bool is_numeric_type(VARTYPE t) {
    switch (t) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_UI4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// The value of an object's default property (DISPID_VALUE), for coercing objects to plain values.
Result<Variant> default_value_of(IDispatch* object) {
    // A Nothing object has no default property, so it is a mismatch rather than an empty value.
    if (!object) return mismatch();
    DispParams none;
    Variant result;
    ExcepInfo excep;
    HRESULT hr = object->Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET, none, &result, &excep);
    // A default property that is itself an object is refused, so numeric_value and to_text, which
    // recurse on the result, go at most one level deep.
    if (core::FAILED(hr) || result.is_object()) return mismatch();
    return result;
}

} // namespace

// Stores the automation form: true is -1 (VARIANT_TRUE), not 1.
Variant::Variant(bool value) : m_vt(VT_BOOL) {
    m_bool = value ? VARIANT_TRUE : VARIANT_FALSE;
}
Variant::Variant(std::int16_t value) : m_vt(VT_I2) {
    m_i2 = value;
}
Variant::Variant(std::int32_t value) : m_vt(VT_I4) {
    m_i4 = value;
}
Variant::Variant(std::uint8_t value) : m_vt(VT_UI1) {
    m_ui1 = value;
}
Variant::Variant(std::uint32_t value) : m_vt(VT_UI4) {
    m_ui4 = value;
}
Variant::Variant(float value) : m_vt(VT_R4) {
    m_r4 = value;
}
Variant::Variant(double value) : m_vt(VT_R8) {
    m_r8 = value;
}
Variant::Variant(std::u16string value) : m_vt(VT_BSTR), m_str(std::move(value)) {}
Variant::Variant(std::u16string_view value) : m_vt(VT_BSTR), m_str(value) {}
// A null pointer gives an empty string, not a failure.
Variant::Variant(const char16_t* value) : m_vt(VT_BSTR), m_str(value ? value : u"") {}
Variant::Variant(ComPtr<IDispatch> value) : m_vt(VT_DISPATCH), m_object(std::move(value)) {}
Variant::Variant(ComPtr<IUnknown> value) : m_vt(VT_UNKNOWN), m_object(std::move(value)) {}

Variant Variant::null() {
    return Variant(VT_NULL);
}
Variant Variant::date(DATE value) {
    Variant v(VT_DATE);
    v.m_r8 = value;
    return v;
}
Variant Variant::error(SCODE code) {
    Variant v(VT_ERROR);
    v.m_scode = code;
    return v;
}
Variant Variant::missing() {
    return error(core::DISP_E_PARAMNOTFOUND);
}
Variant Variant::from_bool(VARIANT_BOOL value) {
    Variant v(VT_BOOL);
    v.m_bool = value;
    return v;
}
Variant Variant::by_ref(Variant& target) {
    Variant v(VT_BYREF);
    // Points at the referenced Variant's own target, so references never chain; deref looks
    // through only one level.
    v.m_ref = &target.deref();
    return v;
}

// The whole union is copied whatever member is active; for a reference this copies the pointer, so
// the copy points at the same caller's Variant.
Variant::Variant(const Variant& other) : m_vt(other.m_vt), m_str(other.m_str), m_object(other.m_object) {
    std::memcpy(&m_bits, &other.m_bits, sizeof m_bits);
}
Variant::Variant(Variant&& other) noexcept
    : m_vt(other.m_vt), m_str(std::move(other.m_str)), m_object(std::move(other.m_object)) {
    // The source is left Empty so it no longer claims the moved string or object.
    std::memcpy(&m_bits, &other.m_bits, sizeof m_bits);
    other.m_vt = VT_EMPTY;
}
Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // Builds the copy first and then moves it in, so a throwing string copy leaves this
        // Variant unchanged.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}
Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        m_vt = other.m_vt;
        std::memcpy(&m_bits, &other.m_bits, sizeof m_bits);
        m_str = std::move(other.m_str);
        m_object = std::move(other.m_object);
        other.m_vt = VT_EMPTY;
    }
    return *this;
}
Variant::~Variant() = default;

VARTYPE Variant::vt() const {
    // Reads the target's tag, so a reference to a VT_BSTR reports VT_BYREF | VT_BSTR.
    return m_vt == VT_BYREF ? VARTYPE(VT_BYREF | m_ref->m_vt) : m_vt;
}

bool Variant::is_missing() const {
    const Variant& v = deref();
    return v.m_vt == VT_ERROR && v.m_scode == core::DISP_E_PARAMNOTFOUND;
}

std::int16_t Variant::i2() const {
    // Each accessor asserts on the value type and reads through deref, so it works the same on a
    // reference and on its target.
    assert(value_type() == VT_I2);
    return deref().m_i2;
}
std::int32_t Variant::i4() const {
    assert(value_type() == VT_I4);
    return deref().m_i4;
}
std::uint8_t Variant::ui1() const {
    assert(value_type() == VT_UI1);
    return deref().m_ui1;
}
std::uint32_t Variant::ui4() const {
    assert(value_type() == VT_UI4);
    return deref().m_ui4;
}
float Variant::r4() const {
    assert(value_type() == VT_R4);
    return deref().m_r4;
}
double Variant::r8() const {
    assert(value_type() == VT_R8);
    return deref().m_r8;
}
DATE Variant::date_value() const {
    assert(value_type() == VT_DATE);
    return deref().m_r8;
}
VARIANT_BOOL Variant::boolean() const {
    assert(value_type() == VT_BOOL);
    return deref().m_bool;
}
SCODE Variant::scode() const {
    assert(value_type() == VT_ERROR);
    return deref().m_scode;
}
const std::u16string& Variant::bstr() const {
    assert(value_type() == VT_BSTR);
    return deref().m_str;
}
IDispatch* Variant::dispatch() const {
    assert(value_type() == VT_DISPATCH);
    return static_cast<IDispatch*>(deref().m_object.get());
}
IUnknown* Variant::unknown() const {
    assert(is_object());
    return deref().m_object.get();
}

namespace {

// The number a plain value stands for; `for_date` prefers date text when parsing strings.
Result<double> numeric_value(const Variant& v, VARTYPE target) {
    switch (v.value_type()) {
    // integer_pattern would read VT_UI4 &H8000000F as -2147483633; here it is 2147483663, which
    // then overflows VT_I4 but fits VT_UI4.
    case VT_UI4: // by its value here, not by its 32-bit pattern
        return double(v.ui4());
    case VT_BOOL:
        return v.boolean() ? -1.0 : 0.0;
    case VT_BSTR: {
        auto conversions = current_text_conversions();
        // A date parse is tried first only for a date target; otherwise text like a date falls
        // through to the number parse.
        if (target == VT_DATE) {
            if (auto date = conversions->text_to_date(v.bstr())) return *date;
        }
        if (auto number = conversions->text_to_number(v.bstr())) return *number;
        // Boolean words are accepted only for Boolean, VT_I2 and VT_I4 targets, and give -1 or 0.
        if (target == VT_BOOL || target == VT_I2 || target == VT_I4) {
            if (auto b = conversions->text_to_bool(v.bstr())) return *b ? -1.0 : 0.0;
        }
        return mismatch();
    }
    case VT_DISPATCH: {
        auto value = FK_TRY(default_value_of(v.dispatch()));
        return numeric_value(value, target);
    }
    default:
        // Empty counts as 0 through plain_number; Null and errors give nullopt and so a mismatch.
        if (auto number = plain_number(v)) return *number;
        return mismatch();
    }
}

Result<double> integral(double d, double low, double high) {
    // NaN fails both range comparisons below, so it needs its own test.
    if (std::isnan(d)) return overflow();
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4; 32767.6 rounds to 32768 and so
    // overflows VT_I2.
    double rounded = std::nearbyint(d); // halves go to the even neighbour
    if (rounded < low || rounded > high) return overflow();
    return rounded;
}

Result<Variant> to_number(const Variant& v, VARTYPE target) {
    double d = FK_TRY(numeric_value(v, target));
    switch (target) {
    case VT_I2:
        return Variant(std::int16_t(FK_TRY(integral(d, -32768.0, 32767.0))));
    case VT_I4:
        return Variant(std::int32_t(FK_TRY(integral(d, -2147483648.0, 2147483647.0))));
    case VT_UI1:
        return Variant(std::uint8_t(FK_TRY(integral(d, 0.0, 255.0))));
    case VT_UI4:
        return Variant(std::uint32_t(FK_TRY(integral(d, 0.0, 4294967295.0))));
    case VT_R4:
        // The FLT_MAX test also rejects infinities.
        if (std::isnan(d) || std::fabs(d) > FLT_MAX) return overflow();
        return Variant(float(d));
    case VT_R8:
        if (std::isinf(d)) return overflow();
        return Variant(d);
    case VT_DATE:
        if (std::isnan(d) || d < DATE_MIN || d > DATE_MAX) return overflow();
        return Variant::date(d);
    case VT_BOOL:
        // Any non-zero number, such as 0.5 or -3, becomes True.
        return Variant(d != 0);
    default:
        return Error::from(DISP_E_BADVARTYPE);
    }
}

Result<Variant> to_text(const Variant& v) {
    auto conversions = current_text_conversions();
    switch (v.value_type()) {
    case VT_EMPTY:
        return Variant(u"");
    case VT_BSTR:
        return Variant(v.bstr());
    case VT_I2:
        return Variant(core::from_utf8(std::to_string(v.i2())));
    case VT_I4:
        return Variant(core::from_utf8(std::to_string(v.i4())));
    case VT_UI1:
        return Variant(core::from_utf8(std::to_string(v.ui1())));
    case VT_UI4:
        return Variant(core::from_utf8(std::to_string(v.ui4())));
    case VT_R4:
        // 7 is passed for single and 15 for double precision to the formatter.
        return Variant(conversions->number_to_text(v.r4(), 7));
    case VT_R8:
        return Variant(conversions->number_to_text(v.r8(), 15));
    case VT_DATE:
        return Variant(conversions->date_to_text(v.date_value()));
    case VT_BOOL:
        return Variant(conversions->bool_to_text(v.boolean() != 0));
    case VT_DISPATCH: {
        auto value = FK_TRY(default_value_of(v.dispatch()));
        return to_text(value);
    }
    // Null and error values have no text and are a mismatch.
    default:
        return mismatch();
    }
}

Result<Variant> to_object(const Variant& v, VARTYPE target) {
    if (v.is_empty())
        return target == VT_DISPATCH ? Variant(ComPtr<IDispatch>()) : Variant(ComPtr<IUnknown>());
    if (!v.is_object()) return mismatch();
    IUnknown* object = v.unknown();
    // Any object may be asked for IUnknown, whether held as VT_DISPATCH or VT_UNKNOWN.
    if (target == VT_UNKNOWN) return Variant(query<IUnknown>(object));
    // Reached for a VT_UNKNOWN source, since a VT_DISPATCH source returns early in change_type; a
    // Nothing stays Nothing.
    if (!object) return Variant(ComPtr<IDispatch>());
    auto dispatch = query<IDispatch>(object);
    if (!dispatch) return mismatch();
    return Variant(dispatch);
}

} // namespace

Result<Variant> Variant::change_type(VARTYPE type) const {
    const Variant& v = deref();
    // A reference is not a value type; coercion always yields a plain value.
    if (type & VT_BYREF) return Error::from(DISP_E_BADVARTYPE);
    // Copies the dereferenced value, so the result never points at the caller's Variant.
    if (type == v.m_vt || type == VT_VARIANT) return Variant(v);
    switch (type) {
    case VT_EMPTY:
        return Variant();
    case VT_NULL:
        return Variant::null();
    case VT_BSTR:
        // Null has no text, unlike Empty, which becomes "".
        if (v.m_vt == VT_NULL) return mismatch();
        return to_text(v);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return to_object(v, type);
    case VT_ERROR:
        // An error value cannot be produced from another type; only an error source returns above.
        return mismatch();
    default:
        if (!is_numeric_type(type)) return Error::from(DISP_E_BADVARTYPE);
        return to_number(v, type);
    }
}

Result<std::int16_t> Variant::to_i2() const {
    return FK_TRY(change_type(VT_I2)).i2();
}
Result<std::int32_t> Variant::to_i4() const {
    return FK_TRY(change_type(VT_I4)).i4();
}
Result<double> Variant::to_r8() const {
    return FK_TRY(change_type(VT_R8)).r8();
}
Result<bool> Variant::to_bool() const {
    return FK_TRY(change_type(VT_BOOL)).boolean() != 0;
}
Result<std::u16string> Variant::to_string() const {
    return FK_TRY(change_type(VT_BSTR)).bstr();
}
Result<DATE> Variant::to_date() const {
    return FK_TRY(change_type(VT_DATE)).date_value();
}
Result<ComPtr<IDispatch>> Variant::to_dispatch() const {
    auto v = FK_TRY(change_type(VT_DISPATCH));
    return ComPtr<IDispatch>(v.dispatch());
}

core::Status Variant::assign(const Variant& value) {
    // Copied through deref before anything is written, so a reference source stores its value and
    // a source aliasing the target is read before it changes.
    Variant copy = value.deref();
    if (m_vt != VT_BYREF) {
        *this = std::move(copy);
        return {};
    }
    Variant& target = *m_ref;
    VARTYPE type = target.m_vt;
    if (type == VT_EMPTY || type == VT_NULL || type == copy.m_vt ||
        (target.is_object() && copy.is_object())) {
        target = std::move(copy);
        return {};
    }
    // E.g. a VT_I2 target holding 5 given VT_R8 2.5 becomes VT_I2 2; given VT_R8 40000.0 it fails
    // with DISP_E_OVERFLOW and keeps 5, as FK_TRY returns before the store.
    target = FK_TRY(copy.change_type(type));
    return {};
}

bool Variant::operator==(const Variant& other) const {
    const Variant& a = deref();
    const Variant& b = other.deref();
    // Types must match exactly: VT_I2 1 and VT_I4 1 are unequal.
    if (a.m_vt != b.m_vt) return false;
    switch (a.m_vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_I2:
        return a.m_i2 == b.m_i2;
    case VT_I4:
        return a.m_i4 == b.m_i4;
    case VT_UI1:
        return a.m_ui1 == b.m_ui1;
    case VT_UI4:
        return a.m_ui4 == b.m_ui4;
    case VT_R4:
        return a.m_r4 == b.m_r4;
    // Compared as doubles, so a NaN value is unequal to itself.
    case VT_R8:
    case VT_DATE:
        return a.m_r8 == b.m_r8;
    case VT_BOOL:
        return a.m_bool == b.m_bool;
    case VT_ERROR:
        return a.m_scode == b.m_scode;
    case VT_BSTR:
        return a.m_str == b.m_str;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return same_object(a.m_object.get(), b.m_object.get());
    default:
        return false;
    }
}

void PrintTo(const Variant& value, std::ostream* os) {
    *os << value.debug_string();
}

std::string vartype_name(VARTYPE type) {
    std::string prefix = (type & VT_BYREF) ? "VT_BYREF|" : "";
    // The reference bit is stripped before the switch; an unlisted tag shows its number, so 0x4010
    // reads "VT_BYREF|VT_16".
    switch (type & VT_TYPEMASK) {
    case VT_EMPTY:
        return prefix + "VT_EMPTY";
    case VT_NULL:
        return prefix + "VT_NULL";
    case VT_I2:
        return prefix + "VT_I2";
    case VT_I4:
        return prefix + "VT_I4";
    case VT_R4:
        return prefix + "VT_R4";
    case VT_R8:
        return prefix + "VT_R8";
    case VT_DATE:
        return prefix + "VT_DATE";
    case VT_BSTR:
        return prefix + "VT_BSTR";
    case VT_DISPATCH:
        return prefix + "VT_DISPATCH";
    case VT_ERROR:
        return prefix + "VT_ERROR";
    case VT_BOOL:
        return prefix + "VT_BOOL";
    case VT_VARIANT:
        return prefix + "VT_VARIANT";
    case VT_UNKNOWN:
        return prefix + "VT_UNKNOWN";
    case VT_UI1:
        return prefix + "VT_UI1";
    case VT_UI4:
        return prefix + "VT_UI4";
    case VT_VOID:
        return prefix + "VT_VOID";
    case VT_HRESULT:
        return prefix + "VT_HRESULT";
    case VT_USERDEFINED:
        return prefix + "VT_USERDEFINED";
    default:
        return prefix + "VT_" + std::to_string(type & VT_TYPEMASK);
    }
}

std::string Variant::debug_string() const {
    const Variant& v = deref();
    // The name comes from vt(), keeping the reference prefix, while the switch below uses the
    // referenced value's own tag.
    std::string text = vartype_name(vt());
    switch (v.m_vt) {
    case VT_I2:
        return text + " " + std::to_string(v.m_i2);
    case VT_I4:
        return text + " " + std::to_string(v.m_i4);
    case VT_UI1:
        return text + " " + std::to_string(v.m_ui1);
    case VT_UI4:
        return text + " " + std::to_string(v.m_ui4);
    case VT_R4:
        return text + " " + std::to_string(v.m_r4);
    case VT_R8:
    case VT_DATE:
        return text + " " + std::to_string(v.m_r8);
    case VT_BOOL:
        // Shows the stored 16-bit value, normally -1 or 0.
        return text + " " + std::to_string(v.m_bool);
    case VT_ERROR:
        return text + " " + core::hex(v.m_scode);
    case VT_BSTR:
        return text + " \"" + core::to_utf8(v.m_str) + "\"";
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return text + (v.m_object ? " (object)" : " Nothing");
    default:
        return text;
    }
}

std::optional<std::int64_t> integer_pattern(const Variant& v) {
    switch (v.value_type()) {
    case VT_I2:
        return v.i2();
    case VT_I4:
        return v.i4();
    case VT_UI1:
        return v.ui1();
    case VT_UI4:
        // The cast keeps the bits and reinterprets them as signed.
        return std::int32_t(v.ui4());
    case VT_BOOL:
        return v.boolean();
    default:
        return std::nullopt;
    }
}

std::optional<double> plain_number(const Variant& v) {
    // Integral types and Booleans go through integer_pattern, so VT_UI4 values above 2147483647
    // come out negative here.
    if (auto i = integer_pattern(v)) return double(*i);
    switch (v.value_type()) {
    case VT_R4:
        return double(v.r4());
    case VT_R8:
        return v.r8();
    case VT_DATE:
        return v.date_value();
    case VT_EMPTY:
        // Empty is 0, while Null has no number.
        return 0.0;
    default:
        return std::nullopt;
    }
}

} // namespace fk::com
