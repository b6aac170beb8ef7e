#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/Dispatch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fk::com {

// The value of a font: what a StdFont holds and what a form file stores.
struct FontDesc {
    std::u16string name = u"MS Sans Serif";
    double size = 8.25; // points
    std::int16_t weight = 400;
    std::int16_t charset = 0;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    bool bold() const { return weight >= 600; }
    bool operator==(const FontDesc&) const = default;
};

// Dispatch ids of the standard font's properties.
inline constexpr DISPID DISPID_FONT_NAME = 0;
inline constexpr DISPID DISPID_FONT_SIZE = 2;
inline constexpr DISPID DISPID_FONT_BOLD = 3;
inline constexpr DISPID DISPID_FONT_ITALIC = 4;
inline constexpr DISPID DISPID_FONT_UNDER = 5;
inline constexpr DISPID DISPID_FONT_STRIKE = 6;
inline constexpr DISPID DISPID_FONT_WEIGHT = 7;
inline constexpr DISPID DISPID_FONT_CHARSET = 8;

// The standard font object. Through dispatch it has the properties Name, Size, Bold, Italic,
// Underline, Strikethrough, Weight and Charset. Every change notifies the listeners with the
// property's name. Bold and Weight are one setting: Bold sets 700 or 400, Weight >= 600 reads as Bold.
class StdFont final : public ComObject<StdFont, IDispatch> {
public:
    // Its own id, so that a font can be recovered from an IDispatch: query<StdFont>(dispatch).
    static constexpr IID iid{0x52626146, 0x8FF1, 0x424B, {0x90, 0x34, 0xE2, 0x3D, 0x58, 0x75, 0x86, 0x42}};
    using Base = void;

    static ComPtr<StdFont> create(FontDesc desc = {});
    // The font held by a Variant or dispatch pointer, or nullptr when it is not a StdFont.
    static ComPtr<StdFont> from(IUnknown* object);

    explicit StdFont(FontDesc desc) : m_desc(std::move(desc)) {}

    const FontDesc& desc() const { return m_desc; }
    const std::u16string& name() const { return m_desc.name; }
    double size() const { return m_desc.size; }
    bool bold() const { return m_desc.bold(); }
    bool italic() const { return m_desc.italic; }
    bool underline() const { return m_desc.underline; }
    bool strikethrough() const { return m_desc.strikethrough; }
    std::int16_t weight() const { return m_desc.weight; }
    std::int16_t charset() const { return m_desc.charset; }

    // Setters notify only when the value changes. A size must be positive (E_INVALIDARG otherwise),
    // a name not empty.
    core::Status set_name(std::u16string name);
    core::Status set_size(double points);
    void set_bold(bool bold);
    void set_italic(bool italic);
    void set_underline(bool underline);
    void set_strikethrough(bool strikethrough);
    void set_weight(std::int16_t weight);
    void set_charset(std::int16_t charset);
    // Replaces every setting; notifies once per changed property.
    void assign(const FontDesc& desc);

    // A new, independent font with the same settings and no listeners.
    ComPtr<StdFont> clone() const;
    bool is_equal(const StdFont& other) const { return m_desc == other.m_desc; }

    using Listener = std::function<void(std::u16string_view property_name)>;
    // Returns a token for remove_listener (never 0).
    int add_listener(Listener listener);
    void remove_listener(int token);

    HRESULT GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) override;
    HRESULT Invoke(DISPID id, WORD flags, DispParams& params, Variant* result, ExcepInfo* excep) override;
    HRESULT GetTypeInfo(std::shared_ptr<const InterfaceDescription>* out) override;

private:
    void* query_extra(const IID& iid) override;
    void notify(std::u16string_view property_name);

    FontDesc m_desc;
    struct Entry {
        int token;
        Listener listener;
    };
    std::vector<Entry> m_listeners;
    int m_next_token = 1;
};

} // namespace fk::com
