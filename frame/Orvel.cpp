/*
 * Implements a frame user control: a surface with a title label, able to hold other controls. One
 * dispatch table, built once, lists each property in interface order with its get and let, its
 * saved key and default, and how loading assigns it, together with the events the control raises.
 * Loading writes the label and the fields directly, while a let goes through the public setters;
 * after_put then reports PropertyChanged for every property that has a key. The constructor
 * creates the label, Construct gives the first size and layout, Initialize and InitProperties set
 * the starting state, and Terminate releases the collection of controls.
 */
#include "frame/Orvel.h"

#include "platform/automation/PropertyBag.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/conversions/Text.h"

namespace fk::orvel {

namespace {

// A stored value as a 16-bit Boolean: a Boolean keeps its value, a number becomes True or False.
core::Result<com::VARIANT_BOOL> boolean_of(const com::Variant& value) {
    // FK_TRY returns the error when the value cannot be turned into a Boolean, so a load then
    // fails instead of storing a guess.
    return FK_TRY(value.deref().change_type(com::VT_BOOL)).boolean();
}

com::ComPtr<com::StdFont> font_from(const com::Variant& value) {
    // A stored value that is not an object gives null, which the Font loader reports as a type
    // mismatch.
    if (!value.deref().is_object()) return nullptr;
    return com::StdFont::from(value.deref().unknown());
}

} // namespace

vb::UserControlClassInfo Orvel::class_info() {
    vb::UserControlClassInfo info;
    info.library_name = u"Orvel_Control";
    info.class_name = u"Orvel";
    // The four identifiers differ only in their last byte.
    info.clsid = core::Guid{0x4F72A1C0, 0x5B3D, 0x4E8A, {0x9C, 0x21, 0x7D, 0x0E, 0x51, 0x6A, 0x33, 0x01}};
    info.dispatch_iid =
        core::Guid{0x4F72A1C0, 0x5B3D, 0x4E8A, {0x9C, 0x21, 0x7D, 0x0E, 0x51, 0x6A, 0x33, 0x02}};
    info.events_iid =
        core::Guid{0x4F72A1C0, 0x5B3D, 0x4E8A, {0x9C, 0x21, 0x7D, 0x0E, 0x51, 0x6A, 0x33, 0x03}};
    info.library_id =
        core::Guid{0x4F72A1C0, 0x5B3D, 0x4E8A, {0x9C, 0x21, 0x7D, 0x0E, 0x51, 0x6A, 0x33, 0x04}};
    info.container = true;
    return info;
}

const com::DispatchTable<Orvel>& Orvel::table() {
    // Built on the first call and kept for the rest of the process; every Orvel instance shares
    // this one table.
    static const auto* t = [] {
        auto info = class_info();
        auto* t = new com::DispatchTable<Orvel>(u"_Orvel", info.dispatch_iid, u"__Orvel", info.events_iid);
        // Each property once, in interface order, which is also the saving order: its get and let, its
        // key and default, what is saved and how loading assigns it. Loading assigns the label, the
        // surface and the members directly; every let of a saved property ends with PropertyChanged
        // (after_put below), so Transparente, which is never saved, signals nothing.
        using com::Variant;
        // The label's text is saved with its padding and loaded exactly as stored.
        t->property(u"Caption", kCaption, com::VT_BSTR, &Orvel::get_Caption, &Orvel::let_Caption)
            .persist(u"Caption", Variant(u""))
            .saves([](Orvel& o) { return Variant(o.m_LblTitulo->Caption()); })
            .loads([](Orvel& o, const Variant& v) -> core::Status {
                // Sets the label directly rather than through let_Caption, which would trim the
                // text and add a new space on each side.
                return o.m_LblTitulo->set_Caption(FK_TRY(v.to_string()));
            });
        t->property(u"BackColor", kBackColor, com::VT_UI4, &Orvel::get_BackColor, &Orvel::let_BackColor)
            .user_type(u"OLE_COLOR")
            .describe(u"Returns/sets the background color used to display text and graphics in an object.")
            .persist(u"BackColor", Variant(core::syscolour::ButtonFace))
            .loads([](Orvel& o, const Variant& v) -> core::Status {
                // A value that colour_of cannot read as a colour makes the load fail.
                return o.set_BackColor(FK_TRY(vb::colour_of(v)));
            });
        // Transparente has no persist entry, so it is neither saved nor loaded, and after_put
        // skips it.
        t->property(u"Transparente", kTransparente, com::VT_BOOL, &Orvel::get_Transparente,
                    &Orvel::let_Transparente)
            .put_by_ref();
        // Loading keeps the value only: no control is walked and the label's state stays.
        t->property(
             u"Enabled", kEnabled, com::VT_BOOL,
             +[](Orvel& o) { return com::Variant::from_bool(o.get_Enabled()); },
             +[](Orvel& o, com::Variant SN) { return o.let_Enabled(SN.boolean()); })
            .put_by_ref()
            .persist(u"Enabled", Variant(true))
            .saves([](Orvel& o) { return Variant::from_bool(o.m_Enabled); })
            .loads([](Orvel& o, const Variant& v) -> core::Status {
                // Only the field is set on load; let_Enabled is not called.
                o.m_Enabled = FK_TRY(boolean_of(v));
                return {};
            });
        // Shared by the let and the putref of Font; a dispatch object that is not a StdFont is
        // rejected with a type mismatch.
        auto* fonte = +[](Orvel& o, com::ComPtr<com::IDispatch> f) -> core::Status {
            auto font = com::StdFont::from(f.get());
            if (!font) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
            return o.set_Font(font);
        };
        // The default font is the container's, so it is computed per frame.
        t->property(
             u"Font", com::DISPID_FONT, com::VT_DISPATCH,
             +[](Orvel& o) { return com::ComPtr<com::IDispatch>(o.get_Font().get()); }, fonte)
            .putref(fonte)
            .user_type(u"Font")
            .describe(u"Returns a Font object.")
            .persist_checked_default(
                u"Font", [](Orvel& o) -> core::Result<Variant> { return Variant(FK_TRY(o.Ambient_Font())); })
            .loads([](Orvel& o, const Variant& v) -> core::Status {
                auto std_font = font_from(v);
                if (!std_font) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
                // The font goes straight to the label, the same place get_Font reads it from.
                return o.m_LblTitulo->set_Font(std_font);
            });
        t->property(u"ForeColor", kForeColor, com::VT_UI4, &Orvel::get_ForeColor, &Orvel::let_ForeColor)
            .user_type(u"OLE_COLOR")
            .describe(u"Returns/sets the foreground color used to display text and graphics in an object.")
            .persist(u"ForeColor", Variant(core::syscolour::ButtonText))
            .loads([](Orvel& o, const Variant& v) -> core::Status {
                // The label's ForeColor setter returns no status, so only colour_of can fail here.
                o.m_LblTitulo->set_ForeColor(FK_TRY(vb::colour_of(v)));
                return {};
            });
        // The default is the number 1, which no Boolean equals: "EstiloXP" is written on every save,
        // and an absent key loads as True.
        t->property(
             u"EstiloXP", kEstiloXP, com::VT_BOOL,
             +[](Orvel& o) { return com::Variant::from_bool(o.get_EstiloXP()); },
             +[](Orvel& o, com::Variant New_EstiloXP) { return o.let_EstiloXP(New_EstiloXP.boolean()); })
            .persist(u"EstiloXP", Variant(std::int32_t(1)))
            .saves([](Orvel& o) { return Variant::from_bool(o.m_EstiloXP); })
            .loads([](Orvel& o, const Variant& v) -> core::Status {
                o.m_EstiloXP = FK_TRY(boolean_of(v));
                return {};
            });
        // Runs after every successful put; a property with a saved key signals that key, e.g. a
        // let of ForeColor reports "ForeColor".
        t->after_put([](Orvel& o, const com::PropertyEntry& p) {
            if (p.persist) o.PropertyChanged(p.persist->key);
        });

        // All four mouse parameters are by reference, matching the by-ref Variants that RaiseMouse
        // builds.
        auto mouse = [] {
            return std::vector<com::ParamDescription>{com::param(u"Button", com::VT_I2, com::ByRef::Yes),
                                                      com::param(u"Shift", com::VT_I2, com::ByRef::Yes),
                                                      com::param(u"X", com::VT_R4, com::ByRef::Yes),
                                                      com::param(u"Y", com::VT_R4, com::ByRef::Yes)};
        };
        t->event(u"Click", kClick, {},
                 u"Occurs when the user presses and then releases a mouse button over an object.");
        t->event(u"DblClick", kDblClick, {},
                 u"Occurs when the user presses and releases a mouse button and then presses and releases it "
                 u"again over an object.");
        t->event(u"MouseDown", kMouseDown, mouse(),
                 u"Occurs when the user presses the mouse button while an object has the focus.");
        t->event(u"MouseMove", kMouseMove, mouse(), u"Occurs when the user moves the mouse.");
        t->event(u"MouseUp", kMouseUp, mouse(),
                 u"Occurs when the user releases the mouse button while an object has the focus.");
        return t;
    }();
    return *t;
}

// Switches to twips before the label is added, so the positions and sizes that follow are in
// twips; the label starts with the system button colours.
Orvel::Orvel() : UserControl(class_info(), table(), this) {
    set_ScaleMode(vb::ScaleMode::Twips);
    m_LblTitulo = &add<vb::Label>(u"LblTitulo");
    m_LblTitulo->set_BackColor(core::syscolour::ButtonFace);
    m_LblTitulo->set_ForeColor(core::syscolour::ButtonText);
}

core::Status Orvel::Construct() {
    // The starting size is 2880 × 1455 twips, two inches wide at 1440 twips per inch.
    FK_TRY(set_size_twips(2880, 1455));
    FK_TRY(set_BackColor(core::syscolour::ButtonFace));
    FK_TRY(m_LblTitulo->set_AutoSize(true));
    FK_TRY(m_LblTitulo->set_BackStyle(1));
    // AutoSize has already set the label's size, so the move keeps that size and only places the
    // label 100 twips from the left.
    return m_LblTitulo->move(100, 0, m_LblTitulo->width(), m_LblTitulo->height());
}

// ---- Caption ----

core::Result<core::String> Orvel::get_Caption() {
    // Reading the caption also updates the label: it is hidden when the trimmed text is empty,
    // placed back at a left of 100 and brought to the front.
    FK_TRY(m_LblTitulo->set_visible(!vb::Trim(m_LblTitulo->Caption()).empty()));
    core::String result = vb::Trim(m_LblTitulo->Caption());
    FK_TRY(m_LblTitulo->move(100, 0, m_LblTitulo->width(), m_LblTitulo->height()));
    FK_TRY(m_LblTitulo->ZOrder(0));
    return result;
}

core::Status Orvel::let_Caption(core::String New_Caption) {
    // Trims and then pads with one space on each side, so "  Dados" is stored as " Dados " and a
    // blank caption as two spaces.
    return m_LblTitulo->set_Caption(u" " + vb::Trim(New_Caption) + u" ");
}

// ---- Colours, font, style ----

std::uint32_t Orvel::get_BackColor() const {
    // The background is the control's own surface colour, not the label's.
    return BackColor();
}

core::Status Orvel::let_BackColor(std::uint32_t New_BackColor) {
    return set_BackColor(New_BackColor);
}

com::ComPtr<com::StdFont> Orvel::get_Font() const {
    // The font belongs to the title label; the surface keeps no font of its own.
    return m_LblTitulo->Font();
}

core::Status Orvel::set_Font(com::ComPtr<com::StdFont> New_Font) {
    return m_LblTitulo->set_Font(std::move(New_Font));
}

std::uint32_t Orvel::get_ForeColor() const {
    return m_LblTitulo->ForeColor();
}

core::Status Orvel::let_ForeColor(std::uint32_t New_ForeColor) {
    m_LblTitulo->set_ForeColor(New_ForeColor);
    return {};
}

core::Status Orvel::let_EstiloXP(com::VARIANT_BOOL New_EstiloXP) {
    m_EstiloXP = New_EstiloXP;
    // The frame is redrawn at once in the new style.
    DesenhaMoldura(m_EstiloXP);
    return {};
}

core::Status Orvel::let_Transparente(bool Transp) {
    m_Transparente = Transp;
    // The field is set before AplicaTransparencia runs, and a failure of that call is returned.
    return AplicaTransparencia(Transp);
}

// ---- Lifecycle ----

void Orvel::Initialize() {
    // Enabled starts True and a fresh, empty collection of controls is created.
    m_Enabled = com::VARIANT_TRUE;
    m_Controles = std::make_unique<colControles>();
}

core::Status Orvel::InitProperties() {
    // Only a new instance gets here: the caption comes from the ambient display name, padded as
    // let_Caption would pad it, and EstiloXP starts True.
    FK_TRY(m_LblTitulo->set_Caption(u" " + Ambient_DisplayName() + u" "));
    m_EstiloXP = com::VARIANT_TRUE;
    return {};
}

void Orvel::Terminate() {
    // Releases the collection of controls that Initialize created.
    m_Controles.reset();
}

// ---- Events: the surface's own mouse input, unchanged ----

core::Status Orvel::Click() {
    return RaiseEvent(kClick);
}

core::Status Orvel::DblClick() {
    return RaiseEvent(kDblClick);
}

core::Status Orvel::RaiseMouse(com::DISPID id, std::int16_t Button, std::int16_t Shift, float X, float Y) {
    // The arguments are local copies passed by reference; anything a handler writes into them is
    // not read back after the event.
    com::Variant button(Button), shift(Shift), x(X), y(Y);
    std::vector<com::Variant> args{com::Variant::by_ref(button), com::Variant::by_ref(shift),
                                   com::Variant::by_ref(x), com::Variant::by_ref(y)};
    return RaiseEvent(id, args);
}

core::Status Orvel::MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    return RaiseMouse(kMouseDown, Button, Shift, X, Y);
}

core::Status Orvel::MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    return RaiseMouse(kMouseMove, Button, Shift, X, Y);
}

core::Status Orvel::MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    return RaiseMouse(kMouseUp, Button, Shift, X, Y);
}

} // namespace fk::orvel
