#pragma once

#include "platform/automation/FormText.h"
#include "platform/automation/OleColor.h"
#include "platform/automation/StdFont.h"
#include "platform/automation/Variant.h"
#include "platform/core/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace fk::com {

// A control's persistent properties, as the host keeps them: ordered keys (the order in which the
// control wrote them), each with a typed value. Values are numbers (VT_I2, VT_I4, VT_UI1, VT_UI4,
// VT_R4, VT_R8), Booleans, strings and fonts (a StdFont, stored as a copy). A VT_UI4 value is a
// colour and is written to form files in hex (&H8000000F&).
class PropertyBag {
public:
    struct Entry {
        std::u16string key;
        Variant value;
        FormValue::IntegerStyle style = FormValue::IntegerStyle::Decimal; // how an integer is written
        std::string decimal_text; // a decimal's spelling as read from a form file, kept while it matches
    };

    // The stored value of `key` (keys match without regard to ASCII case), or default_value when the
    // key is absent. A stored 32-bit number is returned as VT_UI4 when the default is VT_UI4 and as
    // VT_I4 when the default is VT_I4 (the same bit pattern: &H8000000F is -2147483633). A font comes
    // back as a new StdFont of its own.
    core::Result<Variant> read(std::u16string_view key, const Variant& default_value) const;

    // Stores value under key, unless it equals default_value, in which case the key is removed.
    // Numbers and Booleans compare by value (True is -1, so True never equals the number 1), strings
    // exactly, fonts by their settings. A key written again keeps its place and, for an integer, the
    // spelling it was read with (hex or decimal), so that loading and saving a form keeps its bytes.
    // DISP_E_TYPEMISMATCH for a value that cannot be stored (an object other than a font, a date).
    core::Status write(std::u16string_view key, const Variant& value, const Variant& default_value);
    // A colour: stored as VT_UI4 and written in hex.
    core::Status write_colour(std::u16string_view key, OLE_COLOR value, OLE_COLOR default_value);

    bool contains(std::u16string_view key) const { return find(key) != nullptr; }
    bool remove(std::u16string_view key);
    void clear() { m_entries.clear(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    // What read() was asked for, in order, present or not: a host tells from it which stored keys
    // the control does not know, which key a load that failed read last, and (reading an empty
    // bag) which keys a control persists with which defaults.
    struct Read {
        std::u16string key;
        Variant default_value;
    };
    const std::vector<Read>& reads() const { return m_reads; }

    // The keys of a form file block (groups are fonts) and back.
    static core::Result<PropertyBag> from_form(const std::vector<FormProperty>& properties);
    std::vector<FormProperty> to_form() const;

    // Equal values in the same order.
    bool operator==(const PropertyBag& other) const;

private:
    const Entry* find(std::u16string_view key) const;
    Entry* find(std::u16string_view key);
    std::vector<Entry> m_entries;
    mutable std::vector<Read> m_reads;
};

// True when a and b are equal as property values (the comparison write() uses).
bool property_values_equal(const Variant& a, const Variant& b);

// The font block of a form file and back.
std::vector<FormProperty> font_to_form(const FontDesc& font);
core::Result<FontDesc> font_from_form(const std::vector<FormProperty>& keys);

} // namespace fk::com
