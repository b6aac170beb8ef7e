/*
 * Moves each persistent property between a control member and a stream, a property bag or its
 * default, through one Variant-based exchange that the typed PX_ helpers wrap. The direction
 * decides whether the member's value is written, replaced by the stored value, or replaced by the
 * default.
 */
#include "platform/framework/PropExchange.h"

#include "platform/automation/TextConversions.h"
#include "platform/core/String.h"

namespace fk::framework {

using com::Variant;

bool CPropExchange::fail(core::Error error) {
    // Only the first failure is recorded; a later one does not overwrite it.
    if (m_status) m_status = std::move(error);
    return false;
}

bool CPropExchange::exchange(std::u16string_view key, Variant& value, const Variant& default_value,
                             Always always) {
    switch (m_direction) {
    case Direction::Reset:
        value = default_value;
        return true;
    case Direction::Save: {
        core::Status written;
        if (m_stream)
            written = m_stream->write(value);
        else if (m_bag_out)
            written = m_bag_out->write(key, value, always == Always::Yes ? Variant() : default_value);
        if (!written) return fail(written.release_error());
        return true;
    }
    case Direction::Load: {
        // With neither a stream nor a bag, the default itself is the value read.
        auto read = m_stream ? m_stream->read(default_value)
                             : m_bag_in ? m_bag_in->read(key, default_value) : core::Result<Variant>(default_value);
        if (!read) return fail(read.release_error());
        // A stored value of another type (an integer for a Boolean, digits for a number) is converted;
        // one that does not convert is an error of the stored data.
        auto converted = read.value().change_type(default_value.value_type());
        if (!converted)
            return fail(core::Error::from(converted.error().code,
                                          u"Property \"" + std::u16string(key) + u"\": " + converted.error().description));
        value = converted.release_value();
        return true;
    }
    }
    // Reached only for a direction outside the three cases handled above.
    return false;
}

// Any nonzero BOOL is stored as true, and loading gives back exactly TRUE or FALSE, so a member
// holding 5 saves as true and loads as 1.
BOOL PX_Bool(CPropExchange* pPX, std::u16string_view pszPropName, BOOL& bValue, BOOL bDefault) {
    Variant value(bValue != 0);
    if (!pPX->exchange(pszPropName, value, Variant(bDefault != 0))) return win::FALSE;
    if (pPX->IsLoading()) bValue = value.boolean() ? win::TRUE : win::FALSE;
    return win::TRUE;
}

// The default fixes the Variant's type, so a stored string such as "12" is converted to the
// integer 12 by exchange before i4 reads it.
BOOL PX_Long(CPropExchange* pPX, std::u16string_view pszPropName, std::int32_t& lValue, std::int32_t lDefault) {
    Variant value(lValue);
    if (!pPX->exchange(pszPropName, value, Variant(lDefault))) return win::FALSE;
    if (pPX->IsLoading()) lValue = value.i4();
    return win::TRUE;
}

BOOL PX_String(CPropExchange* pPX, std::u16string_view pszPropName, std::u16string& strValue,
               std::u16string_view strDefault) {
    Variant value(strValue);
    if (!pPX->exchange(pszPropName, value, Variant(strDefault))) return win::FALSE;
    if (pPX->IsLoading()) strValue = value.bstr();
    return win::TRUE;
}

// The UTF-8 member and default go through the UTF-16 overload, and the member is converted back
// only when loading succeeds, so a failure leaves strValue unchanged.
BOOL PX_String(CPropExchange* pPX, std::u16string_view pszPropName, std::string& strValue,
               std::string_view strDefault) {
    std::u16string wide = core::from_utf8(strValue);
    if (!PX_String(pPX, pszPropName, wide, core::from_utf8(std::string(strDefault)))) return win::FALSE;
    if (pPX->IsLoading()) strValue = core::to_utf8(wide);
    return win::TRUE;
}

} // namespace fk::framework
