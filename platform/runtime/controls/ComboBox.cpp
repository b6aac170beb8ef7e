/*
 * Keeps a combo box's item list, selection and text, and exposes them through a dispatch table
 * built on first use. AddItem and RemoveItem keep m_list_index on the same item, or at -1 when
 * nothing is selected. For Style 2 the text comes from the selected item and can only be set to an
 * existing item's text; the other styles store free text. Selection changes from code or from the
 * Up and Down keys go through set_ListIndex, which raises Click only on a real change.
 */
#include "platform/runtime/controls/ComboBox.h"

#include "platform/runtime/controls/IntrinsicKeys.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/TextBox.h"

namespace fk::vb {

namespace {

// Virtual-key codes of the Up and Down arrow keys.
constexpr std::uint16_t VK_UP = 0x26, VK_DOWN = 0x28;

const com::DispatchTable<ComboBox>& table() {
    static const auto* t = [] {
        auto* t = new com::DispatchTable<ComboBox>(u"ComboBox", {});
        t->property(
            u"Text", 0, com::VT_BSTR, &ComboBox::Text,
            +[](ComboBox& c, std::u16string v) { return c.set_Text(std::move(v)); });
        t->property(u"Style", 1, com::VT_I2, &ComboBox::Style, &ComboBox::set_Style)
            .persist(u"Style", com::Variant(std::int16_t(0)));
        t->property(u"ListIndex", 2, com::VT_I2, &ComboBox::ListIndex, &ComboBox::set_ListIndex);
        t->property(u"ListCount", 3, com::VT_I2, &ComboBox::ListCount);
        t->property(u"Enabled", com::DISPID_ENABLED, com::VT_BOOL, &ComboBox::Enabled, &ComboBox::set_Enabled)
            .persist(u"Enabled", com::Variant(true));
        // The optional Index defaults to -1, which appends the item at the end.
        t->method(u"AddItem", 4, com::VT_VOID,
                  +[](ComboBox& c, std::u16string item, std::int16_t index) {
                      return c.AddItem(std::move(item), index);
                  },
                  {com::param(u"Item", com::VT_BSTR),
                   com::optional_param(u"Index", com::VT_I2, com::Variant(std::int16_t(-1)))});
        t->method(u"RemoveItem", 5, com::VT_VOID, &ComboBox::RemoveItem, {com::param(u"Index", com::VT_I2)});
        t->method(u"Clear", 6, com::VT_VOID, &ComboBox::Clear);
        t->method(u"List", 7, com::VT_BSTR, &ComboBox::List, {com::param(u"Index", com::VT_I2)});
        t->event(u"Click", event_id::Click);
        add_key_events(*t);
        return t;
    }();
    return *t;
}

} // namespace

ComboBox::ComboBox(core::String name) : Control(ControlKind::ComboBox, u"ComboBox", std::move(name)) {
    set_geometry_fields(0, 0, 1215, 315);
}

const com::DispatchTableCore* ComboBox::own_table() const {
    return &table();
}

core::Status ComboBox::set_Style(std::int16_t style) {
    if (style < 0 || style > 2) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_style = style;
    return {};
}

core::Status ComboBox::AddItem(core::String item, std::int16_t index) {
    // An index equal to ListCount is allowed and inserts after the last item, which has the same
    // effect as -1.
    if (index < -1 || index > ListCount()) return runtime_error(ErrNumber::InvalidProcedureCall);
    if (index == -1)
        m_items.push_back(std::move(item));
    else {
        m_items.insert(m_items.begin() + index, std::move(item));
        // Inserting at or before the selection shifts it. With 3 items and ListIndex 1, AddItem at
        // 0 moves ListIndex to 2, so it still names the same item; no Click is raised.
        if (m_list_index >= index) ++m_list_index;
    }
    return {};
}

core::Status ComboBox::RemoveItem(std::int16_t index) {
    if (index < 0 || index >= ListCount()) return runtime_error(ErrNumber::InvalidProcedureCall);
    m_items.erase(m_items.begin() + index);
    // Removing the selected item clears the selection, and removing an earlier item shifts it down
    // by one. m_text is left as it was in both cases.
    if (m_list_index == index)
        m_list_index = -1;
    else if (m_list_index > index)
        --m_list_index;
    return {};
}

void ComboBox::Clear() {
    m_items.clear();
    m_list_index = -1;
    m_text.clear();
}

core::Status ComboBox::set_ListIndex(std::int16_t index) {
    // Index -1 clears the selection and the text; any other value must name an existing item.
    if (index < -1 || index >= ListCount()) return runtime_error(ErrNumber::InvalidPropertyValue);
    if (index == m_list_index) return {};
    m_list_index = index;
    m_text = index >= 0 ? m_items[std::size_t(index)] : core::String();
    return raise_event(u"Click", event_id::Click);
}

core::Result<core::String> ComboBox::List(std::int16_t index) const {
    // An out-of-range index gives an empty string rather than an error.
    if (index < 0 || index >= ListCount()) return core::String();
    return m_items[std::size_t(index)];
}

core::String ComboBox::Text() const {
    // With Style 2 and no selection, the stored text is returned instead.
    return m_style == 2 && m_list_index >= 0 ? m_items[std::size_t(m_list_index)] : m_text;
}

core::Status ComboBox::set_Text(core::String text) {
    if (m_style == 2) {
        // A drop-down list only takes the text of one of its items.
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == text) return set_ListIndex(std::int16_t(i));
        return runtime_error(ErrNumber::PropertyIsReadOnly);
    }
    m_text = std::move(text);
    return {};
}

core::Status ComboBox::on_key(const KeyStroke& stroke) {
    return run_key_events(*this, stroke, {}, [this, &stroke]() -> core::Status {
        // Down stops at the last item and Up stops at item 0. From -1, only Down selects anything:
        // it picks item 0.
        if (stroke.virtual_key == VK_DOWN && m_list_index + 1 < ListCount())
            return set_ListIndex(m_list_index + 1);
        if (stroke.virtual_key == VK_UP && m_list_index > 0) return set_ListIndex(m_list_index - 1);
        return {};
    });
}

} // namespace fk::vb
