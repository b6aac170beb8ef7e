// The text box `txt`: its constituents, property procedures, persistence and type description.

#include "text_box/control/txt.h"

#include "platform/automation/PropertyBag.h"
#include "platform/core/SystemColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/Screen.h"
#include "platform/runtime/conversions/Conversions.h"
#include "text_box/property_page/Formatacao.h"

namespace fk::tessela {

namespace {

// The transparent background of the button's picture: the button leaves this colour out.
constexpr std::uint32_t CorMascara = 0x00C0C0C0;

// The face of the calendar button: 6 x 5 pixels, a black downward triangle on a transparent
// background (rows from the top: blank, columns 0-4, columns 1-3, column 2, blank).
com::ComPtr<com::StdPicture> figura_triangulo() {
    constexpr int largura = 6, altura = 5;
    std::uint32_t fundo = CorMascara;
    std::uint32_t pixels[altura][largura];
    for (auto& linha : pixels)
        for (auto& p : linha)
            p = fundo;
    for (int x = 0; x <= 4; ++x)
        pixels[1][x] = 0;
    for (int x = 1; x <= 3; ++x)
        pixels[2][x] = 0;
    pixels[3][2] = 0;
    // COLORREF (0x00BBGGRR) to the bitmap's 0x00RRGGBB pixels.
    for (auto& linha : pixels)
        for (auto& p : linha)
            p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    win::HBITMAP bitmap = win::CreateBitmap(largura, altura, 1, 32, pixels);
    if (!bitmap) return com::StdPicture::create_empty();
    return com::StdPicture::create_bitmap(
        bitmap, win::SIZE{largura, altura}, com::Ownership::Owned,
        [](win::HBITMAP b) { win::DeleteObject(gdi::as_handle<win::HGDIOBJ>(b)); });
}

} // namespace

vb::UserControlClassInfo txt::class_info() {
    vb::UserControlClassInfo i;
    i.library_name = u"Tessela";
    i.class_name = u"txt";
    i.clsid = core::Guid{0x5E7A1C20, 0x4B3D, 0x4F61, {0x9A, 0x27, 0x31, 0x0C, 0x8E, 0x55, 0x6D, 0x01}};
    i.dispatch_iid = core::Guid{0x5E7A1C20, 0x4B3D, 0x4F61, {0x9A, 0x27, 0x31, 0x0C, 0x8E, 0x55, 0x6D, 0x02}};
    i.events_iid = core::Guid{0x5E7A1C20, 0x4B3D, 0x4F61, {0x9A, 0x27, 0x31, 0x0C, 0x8E, 0x55, 0x6D, 0x03}};
    i.library_id = core::Guid{0x5E7A1C20, 0x4B3D, 0x4F61, {0x9A, 0x27, 0x31, 0x0C, 0x8E, 0x55, 0x6D, 0x00}};
    i.property_pages = {Formatacao::page_class()};
    return i;
}

const com::DispatchTable<txt>& txt::table() {
    static const auto* t = [] {
        auto info = class_info();
        auto* t = new com::DispatchTable<txt>(u"_txt", info.dispatch_iid, u"__txt", info.events_iid);
        using com::VT_BOOL, com::VT_BSTR, com::VT_I2, com::VT_I4;
        t->property(u"BackColor", dispid::BackColor, com::VT_UI4, &txt::get_BackColor, &txt::put_BackColor)
            .user_type(u"OLE_COLOR");
        t->property(u"ForeColor", dispid::ForeColor, com::VT_UI4, &txt::get_ForeColor, &txt::put_ForeColor)
            .user_type(u"OLE_COLOR");
        t->property(u"Enabled", dispid::Enabled, VT_BOOL, &txt::get_Enabled, &txt::put_Enabled);
        t->property(u"Font", dispid::Font, com::VT_DISPATCH, &txt::get_Font, nullptr)
            .user_type(u"Font")
            .putref(&txt::putref_Font);
        t->property(u"Locked", dispid::Locked, VT_BOOL, &txt::get_Locked, &txt::put_Locked);
        t->property(u"text", dispid::text, VT_BSTR, &txt::get_text, &txt::put_text);
        t->property(u"ToolTipText", dispid::ToolTipText, VT_BSTR, &txt::get_ToolTipText,
                    &txt::put_ToolTipText);
        t->property(u"CasasDecimais", dispid::CasasDecimais, VT_I2, &txt::get_CasasDecimais,
                    &txt::put_CasasDecimais);
        t->property(u"EfetuaCalculos", dispid::EfetuaCalculos, VT_BOOL, &txt::get_EfetuaCalculos,
                    &txt::put_EfetuaCalculos);
        t->property(u"MaxLength", dispid::MaxLength, VT_I4, &txt::get_MaxLength, &txt::put_MaxLength);
        t->property(u"Alignment", dispid::Alignment, VT_I4, &txt::get_Alignment, &txt::put_Alignment)
            .user_type(u"AlignmentConstants");
        t->property(u"AtivarCalendário", dispid::AtivarCalendario, VT_BOOL, &txt::get_AtivarCalendario,
                    &txt::put_AtivarCalendario);
        t->property(u"AceitaNegativos", dispid::AceitaNegativos, VT_BOOL, &txt::get_AceitaNegativos,
                    &txt::put_AceitaNegativos);
        t->property(u"SelStart", dispid::SelStart, VT_I4, &txt::get_SelStart, &txt::put_SelStart);
        t->property(u"SelText", dispid::SelText, VT_BSTR, &txt::get_SelText, &txt::put_SelText);
        t->property(u"SelLength", dispid::SelLength, VT_I4, &txt::get_SelLength, &txt::put_SelLength);
        t->property(u"Formato", dispid::Formato, VT_I4, &txt::get_Formato, &txt::put_Formato)
            .user_type(u"Formatar");

        auto teclas = [] {
            return std::vector<com::ParamDescription>{com::param(u"KeyCode", VT_I2, com::ByRef::Yes),
                                                      com::param(u"Shift", VT_I2, com::ByRef::Yes)};
        };
        t->event(u"KeyDown", evento::KeyDown, teclas());
        t->event(u"KeyUp", evento::KeyUp, teclas());
        t->event(u"KeyPress", evento::KeyPress, {com::param(u"KeyAscii", VT_I2, com::ByRef::Yes)});
        t->event(u"Change", evento::Change);
        t->event(u"Resize", evento::Resize);
        t->event(u"Show", evento::Show);
        return t;
    }();
    return *t;
}

std::shared_ptr<const com::TypeLibrary> txt::type_library() {
    static const auto library = [] {
        auto lib = std::make_shared<com::TypeLibrary>();
        lib->name = u"Tessela";
        lib->guid = class_info().library_id;
        lib->interfaces.push_back(table().interface_description());
        lib->interfaces.push_back(table().events_description());

        auto formatar = std::make_shared<com::EnumDescription>();
        formatar->name = u"Formatar";
        for (const auto& d : catalogo_formatos())
            formatar->items.push_back({std::u16string(d.nome), std::int32_t(d.valor)});
        lib->enums.push_back(formatar);

        auto estados = std::make_shared<com::EnumDescription>();
        estados->name = u"states";
        estados->items = {{u"Normal", 0}, {u"Disable", 1}, {u"ReadOnly", 2}};
        lib->enums.push_back(estados);

        auto coclass = std::make_shared<com::CoclassDescription>();
        coclass->name = u"txt";
        coclass->clsid = class_info().clsid;
        coclass->default_interface = table().interface_description();
        coclass->default_events = table().events_description();
        coclass->flags = com::CoclassFlag::Creatable | com::CoclassFlag::Control;
        lib->coclasses.push_back(coclass);
        return std::shared_ptr<const com::TypeLibrary>(lib);
    }();
    return library;
}

txt::txt()
    : UserControl(class_info(), table(), this), Pic(add<vb::PictureBox>(u"Pic")),
      Text1(add<vb::TextBox>(u"Text1")), cmdCalendario(add<vb::CommandButton>(u"cmdCalendario")) {
    Pic.set_tab_stop(false);
    // The frame is the one-pixel line DesenhaBorda draws, not the picture box's own border.
    (void)Pic.set_BorderStyle(0);
    (void)Pic.set_Appearance(0);
    cmdCalendario.set_tab_stop(false);
    // A graphical button whose picture's background is transparent.
    (void)cmdCalendario.set_Style(1);
    cmdCalendario.set_UseMaskColor(true);
    cmdCalendario.set_MaskColor(CorMascara);
    (void)cmdCalendario.set_Picture(com::ComPtr<com::IDispatch>(figura_triangulo().get()));
    (void)cmdCalendario.move(0, 0, LarguraBotaoCalendario, cmdCalendario.height());
    (void)cmdCalendario.set_visible(false);
    (void)cmdCalendario.set_enabled(false);
    liga_eventos();
}

txt::~txt() = default;

// ---- Property procedures ----

void txt::put_BackColor(std::uint32_t value) {
    Text1.set_BackColor(value);
    PropertyChanged(u"BackColor");
}

void txt::put_ForeColor(std::uint32_t value) {
    Text1.set_ForeColor(value);
    PropertyChanged(u"ForeColor");
}

core::Status txt::put_Enabled(bool value) {
    FK_TRY(Text1.set_Enabled(value));
    FK_TRY(cmdCalendario.set_Enabled(value));
    PropertyChanged(u"Enabled");
    return {};
}

com::ComPtr<com::IDispatch> txt::get_Font() const {
    return com::ComPtr<com::IDispatch>(Text1.Font().get());
}

core::Status txt::putref_Font(com::ComPtr<com::IDispatch> value) {
    auto font = com::StdFont::from(value.get());
    if (!font) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
    FK_TRY(Text1.set_Font(font));
    PropertyChanged(u"Font");
    return {};
}

void txt::put_Locked(bool value) {
    Text1.set_Locked(value);
    PropertyChanged(u"Locked");
}

core::String txt::get_text() const {
    const core::String& texto = Text1.Text();
    if (!formato_e(Formatar::Percentual)) return texto;
    if (texto.empty()) return {};
    return texto.substr(0, texto.size() - 1);
}

core::Status txt::put_text(core::String value) {
    core::String s = value;
    FK_TRY(Text1.set_Text(s));
    auto numero_ou_zero = [&]() -> core::String { return vb::IsNumeric(s) ? s : core::String(u"0"); };
    auto formata = [&]() -> core::Result<core::String> {
        return vb::FormatNumber(numero_ou_zero(), m_CasasDecimais, vb::LeadingZero::Yes,
                                vb::NegativeParentheses::No, vb::DigitGrouping::Yes);
    };
    switch (Formatar(m_Formato)) {
    case Formatar::Moeda:
        s = vb::IsNumeric(s) ? FK_TRY(vb::Format(s, u"Standard")) : core::String(u"0,00");
        break;
    case Formatar::NumeroFracionado:
    case Formatar::NumeroInteiro:
        s = FK_TRY(formata());
        break;
    case Formatar::Percentual:
        s = FK_TRY(formata()) + u"%";
        break;
    default:
        break;
    }
    FK_TRY(Text1.set_Text(s));
    PropertyChanged(u"Text");
    return {};
}

void txt::put_ToolTipText(core::String value) {
    Text1.set_ToolTipText(std::move(value));
    PropertyChanged(u"ToolTipText");
}

void txt::put_CasasDecimais(std::int16_t value) {
    m_CasasDecimais = value;
    PropertyChanged(u"CasasDecimais");
}

void txt::put_EfetuaCalculos(std::int16_t value) {
    m_EfetuaCalculos = value;
    Text1.set_ToolTipText(com::is_true(value) ? core::String(DicaEfetuaCalculos) : core::String());
    PropertyChanged(u"EfetuaCalculos");
}

core::Status txt::put_MaxLength(std::int32_t value) {
    FK_TRY(Text1.set_MaxLength(value));
    PropertyChanged(u"MaxLength");
    return {};
}

core::Status txt::put_Alignment(std::int32_t value) {
    if (value < -32768 || value > 32767) return vb::runtime_error(vb::ErrNumber::Overflow);
    FK_TRY(Text1.set_Alignment(std::int16_t(value)));
    PropertyChanged(u"Alignment");
    return {};
}

core::Status txt::put_AtivarCalendario(std::int16_t value) {
    m_AtivarCalendario = value;
    const int twips_x = vb::Screen::TwipsPerPixelX();
    int largura_texto;
    if (com::is_true(value)) {
        Text1.set_ToolTipText(core::String(DicaCalendario));
        largura_texto = Width() - (twips_x + cmdCalendario.width());
        FK_TRY(cmdCalendario.set_Enabled(true));
        FK_TRY(cmdCalendario.set_visible(true));
    } else {
        Text1.set_ToolTipText({});
        FK_TRY(cmdCalendario.set_Enabled(false));
        FK_TRY(cmdCalendario.set_visible(false));
        largura_texto = Width();
    }
    FK_TRY(Text1.move(Text1.left(), Text1.top(), largura_texto, Text1.height()));
    FK_TRY(cmdCalendario.move(Text1.width() + 1, 0, cmdCalendario.width(), Height()));
    PropertyChanged(u"AtivarCalendário");
    return {};
}

void txt::put_AceitaNegativos(std::int16_t value) {
    m_AceitaNegativos = value;
    Text1.set_ToolTipText(com::is_true(value) ? core::String(DicaAceitaNegativos) : core::String());
    PropertyChanged(u"AceitaNegativos");
}

core::Status txt::put_SelStart(std::int32_t value) {
    FK_TRY(Text1.set_SelStart(value));
    PropertyChanged(u"SelStart");
    return {};
}

core::Status txt::put_SelText(core::String value) {
    FK_TRY(Text1.set_SelText(value));
    PropertyChanged(u"SelText");
    return {};
}

core::Status txt::put_SelLength(std::int32_t value) {
    FK_TRY(Text1.set_SelLength(value));
    PropertyChanged(u"SelLength");
    return {};
}

void txt::put_Formato(std::int32_t value) {
    m_Formato = value;
    PropertyChanged(u"Formato");
}

// ---- Lifecycle and persistence ----

core::Status txt::InitProperties() {
    m_CasasDecimais = 0;
    m_EfetuaCalculos = 0;
    m_AtivarCalendario = 0;
    m_AceitaNegativos = 0;
    m_Formato = 0;
    FK_TRY(Text1.Font()->set_name(u"Verdana"));
    return redimensiona();
}

core::Status txt::WriteProperties(com::PropertyBag& bag) {
    using com::Variant;
    FK_TRY(bag.write_colour(u"BackColor", Text1.BackColor(), core::syscolour::WindowBackground));
    FK_TRY(bag.write_colour(u"ForeColor", Text1.ForeColor(), core::syscolour::WindowText));
    FK_TRY(bag.write(u"Enabled", Variant(Text1.Enabled()), Variant(true)));
    auto ambiente = FK_TRY(Ambient_Font());
    FK_TRY(bag.write(u"Font", Variant(get_Font()), Variant(ambiente)));
    FK_TRY(bag.write(u"Alignment", Variant(Text1.get_Alignment()), Variant(std::int16_t(0))));
    FK_TRY(bag.write(u"Locked", Variant(Text1.Locked()), Variant(false)));
    FK_TRY(bag.write(u"ToolTipText", Variant(Text1.ToolTipText()), Variant(u"")));
    FK_TRY(bag.write(u"CasasDecimais", Variant(m_CasasDecimais), Variant(std::int16_t(0))));
    FK_TRY(bag.write(u"EfetuaCalculos", Variant::from_bool(m_EfetuaCalculos), Variant(false)));
    FK_TRY(bag.write(u"MaxLength", Variant(Text1.MaxLength()), Variant(std::int32_t(0))));
    FK_TRY(bag.write(u"AtivarCalendário", Variant::from_bool(m_AtivarCalendario), Variant(false)));
    FK_TRY(bag.write(u"AceitaNegativos", Variant::from_bool(m_AceitaNegativos), Variant(false)));
    FK_TRY(bag.write(u"SelStart", Variant(Text1.SelStart()), Variant(std::int32_t(0))));
    FK_TRY(bag.write(u"SelText", Variant(Text1.SelText()), Variant(u"")));
    FK_TRY(bag.write(u"SelLength", Variant(Text1.SelLength()), Variant(std::int32_t(0))));
    FK_TRY(bag.write(u"Text", Variant(Text1.Text()), Variant(u"")));
    FK_TRY(bag.write(u"Formato", Variant(m_Formato), Variant(std::int32_t(0))));
    return {};
}

core::Status txt::ReadProperties(com::PropertyBag& bag) {
    using com::Variant;
    auto ler = [&](std::u16string_view chave, const Variant& padrao) { return bag.read(chave, padrao); };
    Text1.set_BackColor(FK_TRY(vb::colour_of(FK_TRY(ler(u"BackColor", Variant(core::syscolour::WindowBackground))))));
    Text1.set_ForeColor(FK_TRY(vb::colour_of(FK_TRY(ler(u"ForeColor", Variant(core::syscolour::WindowText))))));
    FK_TRY(Text1.set_Enabled(FK_TRY(FK_TRY(ler(u"Enabled", Variant(true))).to_bool())));
    auto ambiente = FK_TRY(Ambient_Font());
    auto fonte = com::StdFont::from(FK_TRY(ler(u"Font", Variant(ambiente))).unknown());
    if (!fonte) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
    FK_TRY(Text1.set_Font(fonte));
    FK_TRY(Text1.set_Alignment(FK_TRY(FK_TRY(ler(u"Alignment", Variant(std::int16_t(0)))).to_i2())));
    Text1.set_Locked(FK_TRY(FK_TRY(ler(u"Locked", Variant(false))).to_bool()));
    Text1.set_ToolTipText(FK_TRY(FK_TRY(ler(u"ToolTipText", Variant(u""))).to_string()));
    m_CasasDecimais = FK_TRY(FK_TRY(ler(u"CasasDecimais", Variant(std::int16_t(0)))).to_i2());
    m_EfetuaCalculos =
        FK_TRY(FK_TRY(ler(u"EfetuaCalculos", Variant(false))).change_type(com::VT_BOOL)).boolean();
    FK_TRY(Text1.set_MaxLength(FK_TRY(FK_TRY(ler(u"MaxLength", Variant(std::int32_t(0)))).to_i4())));
    m_AtivarCalendario =
        FK_TRY(FK_TRY(ler(u"AtivarCalendário", Variant(false))).change_type(com::VT_BOOL)).boolean();
    m_AceitaNegativos =
        FK_TRY(FK_TRY(ler(u"AceitaNegativos", Variant(false))).change_type(com::VT_BOOL)).boolean();
    FK_TRY(Text1.set_SelStart(FK_TRY(FK_TRY(ler(u"SelStart", Variant(std::int32_t(0)))).to_i4())));
    FK_TRY(Text1.set_SelText(FK_TRY(FK_TRY(ler(u"SelText", Variant(u""))).to_string())));
    FK_TRY(Text1.set_SelLength(FK_TRY(FK_TRY(ler(u"SelLength", Variant(std::int32_t(0)))).to_i4())));
    FK_TRY(Text1.set_Text(FK_TRY(FK_TRY(ler(u"Text", Variant(u""))).to_string())));
    m_Formato = FK_TRY(FK_TRY(ler(u"Formato", Variant(std::int32_t(0)))).to_i4());
    return {};
}

core::Status txt::Show() {
    return RaiseEvent(evento::Show);
}

core::Status txt::AccessKeyPress(std::int16_t /*KeyAscii*/) {
    return Text1.SetFocus();
}

} // namespace fk::tessela
