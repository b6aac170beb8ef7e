#include "frame/Orvel.h"

#include "platform/automation/PropertyBag.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/conversions/Text.h"

namespace fk::orvel {

namespace {

// A stored value as a 16-bit Boolean: a Boolean keeps its value, a number becomes True or False.
core::Result<com::VARIANT_BOOL> boolean_of(const com::Variant& value) {
    return FK_TRY(value.deref().change_type(com::VT_BOOL)).boolean();
}

com::ComPtr<com::StdFont> font_from(const com::Variant& value) {
    if (!value.deref().is_object()) return nullptr;
    return com::StdFont::from(value.deref().unknown());
}

} // namespace

vb::UserControlClassInfo Orvel::class_info() {
    vb::UserControlClassInfo info;
    info.library_name = u"Orvel_Control";
    info.class_name = u"Orvel";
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
    static const auto* t = [] {
        auto info = class_info();
        auto* t = new com::DispatchTable<Orvel>(u"_Orvel", info.dispatch_iid, u"__Orvel", info.events_iid);
        t->property(u"Caption", kCaption, com::VT_BSTR, &Orvel::get_Caption, &Orvel::let_Caption);
        t->property(u"BackColor", kBackColor, com::VT_UI4, &Orvel::get_BackColor, &Orvel::let_BackColor)
            .user_type(u"OLE_COLOR")
            .describe(u"Returns/sets the background color used to display text and graphics in an object.");
        t->property(u"Transparente", kTransparente, com::VT_BOOL, &Orvel::get_Transparente,
                    &Orvel::let_Transparente)
            .put_by_ref();
        t->property(
             u"Enabled", kEnabled, com::VT_BOOL,
             +[](Orvel& o) { return com::Variant::from_bool(o.get_Enabled()); },
             +[](Orvel& o, com::Variant SN) { return o.let_Enabled(SN.boolean()); })
            .put_by_ref();
        t->property(
             u"Font", com::DISPID_FONT, com::VT_DISPATCH,
             +[](Orvel& o) { return com::ComPtr<com::IDispatch>(o.get_Font().get()); },
             +[](Orvel& o, com::ComPtr<com::IDispatch> f) -> core::Status {
                 auto font = com::StdFont::from(f.get());
                 if (!font) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
                 return o.set_Font(font);
             })
            .putref(+[](Orvel& o, com::ComPtr<com::IDispatch> f) -> core::Status {
                auto font = com::StdFont::from(f.get());
                if (!font) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
                return o.set_Font(font);
            })
            .user_type(u"Font")
            .describe(u"Returns a Font object.");
        t->property(u"ForeColor", kForeColor, com::VT_UI4, &Orvel::get_ForeColor, &Orvel::let_ForeColor)
            .user_type(u"OLE_COLOR")
            .describe(u"Returns/sets the foreground color used to display text and graphics in an object.");
        t->property(
            u"EstiloXP", kEstiloXP, com::VT_BOOL,
            +[](Orvel& o) { return com::Variant::from_bool(o.get_EstiloXP()); },
            +[](Orvel& o, com::Variant New_EstiloXP) { return o.let_EstiloXP(New_EstiloXP.boolean()); });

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

Orvel::Orvel() : UserControl(class_info(), table(), this) {
    (void)set_size_twips(2880, 1455);
    set_ScaleMode(vb::ScaleMode::Twips);
    (void)set_BackColor(core::syscolour::ButtonFace);
    m_LblTitulo = &add<vb::Label>(u"LblTitulo");
    (void)m_LblTitulo->set_AutoSize(true);
    (void)m_LblTitulo->set_BackStyle(1);
    m_LblTitulo->set_BackColor(core::syscolour::ButtonFace);
    m_LblTitulo->set_ForeColor(core::syscolour::ButtonText);
    (void)m_LblTitulo->move(100, 0, m_LblTitulo->width(), m_LblTitulo->height());
}

// ---- Caption ----

core::Result<core::String> Orvel::get_Caption() {
    FK_TRY(m_LblTitulo->set_visible(!vb::Trim(m_LblTitulo->Caption()).empty()));
    core::String result = vb::Trim(m_LblTitulo->Caption());
    FK_TRY(m_LblTitulo->move(100, 0, m_LblTitulo->width(), m_LblTitulo->height()));
    FK_TRY(m_LblTitulo->ZOrder(0));
    return result;
}

core::Status Orvel::let_Caption(core::String New_Caption) {
    FK_TRY(m_LblTitulo->set_Caption(u" " + vb::Trim(New_Caption) + u" "));
    PropertyChanged(u"Caption");
    return {};
}

// ---- Colours, font, style ----

std::uint32_t Orvel::get_BackColor() const {
    return BackColor();
}

core::Status Orvel::let_BackColor(std::uint32_t New_BackColor) {
    FK_TRY(set_BackColor(New_BackColor));
    PropertyChanged(u"BackColor");
    return {};
}

com::ComPtr<com::StdFont> Orvel::get_Font() const {
    return m_LblTitulo->Font();
}

core::Status Orvel::set_Font(com::ComPtr<com::StdFont> New_Font) {
    FK_TRY(m_LblTitulo->set_Font(std::move(New_Font)));
    PropertyChanged(u"Font");
    return {};
}

std::uint32_t Orvel::get_ForeColor() const {
    return m_LblTitulo->ForeColor();
}

core::Status Orvel::let_ForeColor(std::uint32_t New_ForeColor) {
    m_LblTitulo->set_ForeColor(New_ForeColor);
    PropertyChanged(u"ForeColor");
    return {};
}

core::Status Orvel::let_EstiloXP(com::VARIANT_BOOL New_EstiloXP) {
    m_EstiloXP = New_EstiloXP;
    DesenhaMoldura(m_EstiloXP);
    PropertyChanged(u"EstiloXP");
    return {};
}

core::Status Orvel::let_Transparente(bool Transp) {
    m_Transparente = Transp;
    return AplicaTransparencia(Transp);
}

// ---- Lifecycle ----

void Orvel::Initialize() {
    m_Enabled = com::VARIANT_TRUE;
    m_Controles = std::make_unique<colControles>();
}

core::Status Orvel::InitProperties() {
    FK_TRY(m_LblTitulo->set_Caption(u" " + Ambient_DisplayName() + u" "));
    m_EstiloXP = com::VARIANT_TRUE;
    return {};
}

core::Status Orvel::ReadProperties(com::PropertyBag& bag) {
    auto caption = FK_TRY(bag.read(u"Caption", com::Variant(u"")));
    FK_TRY(m_LblTitulo->set_Caption(FK_TRY(caption.to_string())));

    auto back = FK_TRY(bag.read(u"BackColor", com::Variant(core::syscolour::ButtonFace)));
    FK_TRY(set_BackColor(FK_TRY(vb::colour_of(back))));

    auto enabled = FK_TRY(bag.read(u"Enabled", com::Variant(true)));
    m_Enabled = FK_TRY(boolean_of(enabled));

    auto ambient = FK_TRY(Ambient_Font());
    auto font = FK_TRY(bag.read(u"Font", com::Variant(ambient)));
    auto std_font = font_from(font);
    if (!std_font) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
    FK_TRY(m_LblTitulo->set_Font(std_font));

    auto fore = FK_TRY(bag.read(u"ForeColor", com::Variant(core::syscolour::ButtonText)));
    m_LblTitulo->set_ForeColor(FK_TRY(vb::colour_of(fore)));

    auto estilo = FK_TRY(bag.read(u"EstiloXP", com::Variant(std::int32_t(1))));
    m_EstiloXP = FK_TRY(boolean_of(estilo));
    return {};
}

core::Status Orvel::WriteProperties(com::PropertyBag& bag) {
    FK_TRY(bag.write(u"Caption", com::Variant(m_LblTitulo->Caption()), com::Variant(u"")));
    FK_TRY(bag.write_colour(u"BackColor", BackColor(), core::syscolour::ButtonFace));
    FK_TRY(bag.write(u"Enabled", com::Variant::from_bool(m_Enabled), com::Variant(true)));
    auto ambient = FK_TRY(Ambient_Font());
    FK_TRY(bag.write(u"Font", com::Variant(com::ComPtr<com::IDispatch>(m_LblTitulo->Font().get())),
                     com::Variant(ambient)));
    FK_TRY(bag.write_colour(u"ForeColor", m_LblTitulo->ForeColor(), core::syscolour::ButtonText));
    FK_TRY(bag.write(u"EstiloXP", com::Variant::from_bool(m_EstiloXP), com::Variant(std::int32_t(1))));
    return {};
}

void Orvel::Terminate() {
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
