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
    // The buffer is indexed as pixels[row][column], so the 6 x 5 face is 30 values laid out top
    // row first, which is the order CreateBitmap reads them in below.
    constexpr int largura = 6, altura = 5;
    std::uint32_t fundo = CorMascara;
    std::uint32_t pixels[altura][largura];
    // Fill every pixel with the mask colour first, so only the triangle pixels set to 0 (black)
    // afterwards show on the button.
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
    // One plane at 32 bits per pixel makes each row 24 bytes, already word-aligned as CreateBitmap
    // expects. The red/blue swap above leaves both 0 and the mask grey unchanged, because their
    // red and blue bytes are equal; it matters only if either colour is changed.
    win::HBITMAP bitmap = win::CreateBitmap(largura, altura, 1, 32, pixels);
    // If the bitmap cannot be created, the button gets an empty picture instead of an error, so
    // Construct still succeeds with a blank face.
    if (!bitmap) return com::StdPicture::create_empty();
    // The picture takes ownership of the bitmap, and the deleter frees it with DeleteObject when
    // the picture is released.
    return com::StdPicture::create_bitmap(
        bitmap, win::SIZE{largura, altura}, com::Ownership::Owned,
        [](win::HBITMAP b) { win::DeleteObject(gdi::as_handle<win::HGDIOBJ>(b)); });
}

} // namespace

// A fresh record is built on each call. table(), type_library() and the constructor all read their
// identifiers from here, so these GUIDs are the one place where the class, both interfaces and the
// library are named.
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

// Built on the first call by a function-local static initialiser. The table is allocated once and
// never deleted, so it outlives every control that refers to it.
const com::DispatchTable<txt>& txt::table() {
    static const auto* t = [] {
        auto info = class_info();
        auto* t = new com::DispatchTable<txt>(u"_txt", info.dispatch_iid, u"__txt", info.events_iid);
        using com::Variant, com::VT_BOOL, com::VT_BSTR, com::VT_I2, com::VT_I4;
        // Each property once, in interface order: its get and let, its key and default, its place in
        // the saving order, and how loading assigns it. Loading assigns Text1 and the members directly
        // (no let runs, so no tooltip, no button geometry and no PropertyChanged); every let ends with
        // PropertyChanged on the property's key (after_put below).
        auto booleano = [](const Variant& v) -> core::Result<std::int16_t> {
            // Loading keeps the 16-bit Boolean of a VT_BOOL conversion, the form the Int16 members
            // hold. Enabled and Locked use to_bool instead, because Text1 takes a bool.
            return FK_TRY(v.change_type(VT_BOOL)).boolean();
        };
        // Saving order (saved_at) differs from declaration order. Loading reads the keys 1 to 17,
        // so a change to these numbers changes which assignment a later one overrides.
        t->property(u"BackColor", dispid::BackColor, com::VT_UI4, &txt::get_BackColor, &txt::let_BackColor)
            .user_type(u"OLE_COLOR")
            .persist(u"BackColor", Variant(core::syscolour::WindowBackground))
            .saved_at(1)
            .loads([](txt& c, const Variant& v) -> core::Status {
                // A value that is not a colour returns the conversion's error and leaves Text1's
                // colour as it was.
                c.Text1.set_BackColor(FK_TRY(vb::colour_of(v)));
                return {};
            });
        t->property(u"ForeColor", dispid::ForeColor, com::VT_UI4, &txt::get_ForeColor, &txt::let_ForeColor)
            .user_type(u"OLE_COLOR")
            .persist(u"ForeColor", Variant(core::syscolour::WindowText))
            .saved_at(2)
            .loads([](txt& c, const Variant& v) -> core::Status {
                c.Text1.set_ForeColor(FK_TRY(vb::colour_of(v)));
                return {};
            });
        // Loading sets the edit field only: the button is not touched.
        t->property(u"Enabled", dispid::Enabled, VT_BOOL, &txt::get_Enabled, &txt::let_Enabled)
            .persist(u"Enabled", Variant(true))
            .saved_at(3)
            .loads([](txt& c, const Variant& v) -> core::Status { return c.Text1.set_Enabled(FK_TRY(v.to_bool())); });
        // The default font is the container's, so it is computed per control.
        t->property(u"Font", dispid::Font, com::VT_DISPATCH, &txt::get_Font, nullptr)
            .user_type(u"Font")
            .putref(&txt::set_Font)
            .persist_checked_default(u"Font",
                                     [](txt& c) -> core::Result<Variant> { return Variant(FK_TRY(c.Ambient_Font())); })
            .saved_at(4)
            .loads([](txt& c, const Variant& v) -> core::Status {
                // Any loaded object that is not a font is rejected with Type mismatch rather than
                // ignored.
                auto fonte = com::StdFont::from(v.unknown());
                if (!fonte) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
                return c.Text1.set_Font(fonte);
            });
        t->property(u"Locked", dispid::Locked, VT_BOOL, &txt::get_Locked, &txt::let_Locked)
            .persist(u"Locked", Variant(false))
            .saved_at(6)
            .loads([](txt& c, const Variant& v) -> core::Status {
                c.Text1.set_Locked(FK_TRY(v.to_bool()));
                return {};
            });
        // Saved is the display text with its masks and formatting; loading assigns it as it stands,
        // without the let's formatting. "SelStart", "SelText" and "SelLength" come before it, so a
        // saved selection text is inserted and then replaced by the whole text.
        t->property(u"text", dispid::text, VT_BSTR, &txt::get_text, &txt::let_text)
            .persist(u"Text", Variant(u""))
            .saved_at(16)
            .saves([](txt& c) { return Variant(c.Text1.Text()); })
            .loads([](txt& c, const Variant& v) -> core::Status { return c.Text1.set_Text(FK_TRY(v.to_string())); });
        // Loading sets Text1's tooltip directly, and the later Boolean loads (9, 11, 12) do not
        // touch it. The saved ToolTipText is therefore what shows after loading, even though the
        // Boolean lets would replace it.
        t->property(u"ToolTipText", dispid::ToolTipText, VT_BSTR, &txt::get_ToolTipText, &txt::let_ToolTipText)
            .persist(u"ToolTipText", Variant(u""))
            .saved_at(7)
            .loads([](txt& c, const Variant& v) -> core::Status {
                c.Text1.set_ToolTipText(FK_TRY(v.to_string()));
                return {};
            });
        // CasasDecimais is the number of decimals that let_text and the exit pass give to the
        // numeric formats.
        t->property(u"CasasDecimais", dispid::CasasDecimais, VT_I2, &txt::get_CasasDecimais,
                    &txt::let_CasasDecimais)
            .persist(u"CasasDecimais", Variant(std::int16_t(0)))
            .saved_at(8)
            .loads([](txt& c, const Variant& v) -> core::Status {
                c.m_CasasDecimais = FK_TRY(v.to_i2());
                return {};
            });
        // from_bool saves any non-zero member as True.
        t->property(u"EfetuaCalculos", dispid::EfetuaCalculos, VT_BOOL, &txt::get_EfetuaCalculos,
                    &txt::let_EfetuaCalculos)
            .persist(u"EfetuaCalculos", Variant(false))
            .saved_at(9)
            .saves([](txt& c) { return Variant::from_bool(c.m_EfetuaCalculos); })
            .loads([booleano](txt& c, const Variant& v) -> core::Status {
                c.m_EfetuaCalculos = FK_TRY(booleano(v));
                return {};
            });
        // 0, the default, means no limit: the keystroke limit applies only when MaxLength is above
        // 0.
        t->property(u"MaxLength", dispid::MaxLength, VT_I4, &txt::get_MaxLength, &txt::let_MaxLength)
            .persist(u"MaxLength", Variant(std::int32_t(0)))
            .saved_at(10)
            .loads([](txt& c, const Variant& v) -> core::Status { return c.Text1.set_MaxLength(FK_TRY(v.to_i4())); });
        // The interface type is VT_I4, but the default, the saved value and get_Alignment are all
        // 16-bit. let_Alignment narrows its argument after a range check.
        t->property(u"Alignment", dispid::Alignment, VT_I4, &txt::get_Alignment, &txt::let_Alignment)
            .user_type(u"AlignmentConstants")
            .persist(u"Alignment", Variant(std::int16_t(0)))
            .saved_at(5)
            .saves([](txt& c) { return Variant(c.Text1.get_Alignment()); })
            .loads([](txt& c, const Variant& v) -> core::Status { return c.Text1.set_Alignment(FK_TRY(v.to_i2())); });
        // Both the name and the key carry the accent; only the dispid constant is spelled without
        // it.
        t->property(u"AtivarCalendário", dispid::AtivarCalendario, VT_BOOL, &txt::get_AtivarCalendario,
                    &txt::let_AtivarCalendario)
            .persist(u"AtivarCalendário", Variant(false))
            .saved_at(11)
            .saves([](txt& c) { return Variant::from_bool(c.m_AtivarCalendario); })
            .loads([booleano](txt& c, const Variant& v) -> core::Status {
                // Only the member is set. The button is shown and the edit field narrowed when the
                // next resize runs PosicionaControles, which reads m_AtivarCalendario.
                c.m_AtivarCalendario = FK_TRY(booleano(v));
                return {};
            });
        t->property(u"AceitaNegativos", dispid::AceitaNegativos, VT_BOOL, &txt::get_AceitaNegativos,
                    &txt::let_AceitaNegativos)
            .persist(u"AceitaNegativos", Variant(false))
            .saved_at(12)
            .saves([](txt& c) { return Variant::from_bool(c.m_AceitaNegativos); })
            .loads([booleano](txt& c, const Variant& v) -> core::Status {
                c.m_AceitaNegativos = FK_TRY(booleano(v));
                return {};
            });
        t->property(u"SelStart", dispid::SelStart, VT_I4, &txt::get_SelStart, &txt::let_SelStart)
            .persist(u"SelStart", Variant(std::int32_t(0)))
            .saved_at(13)
            .loads([](txt& c, const Variant& v) -> core::Status { return c.Text1.set_SelStart(FK_TRY(v.to_i4())); });
        t->property(u"SelText", dispid::SelText, VT_BSTR, &txt::get_SelText, &txt::let_SelText)
            .persist(u"SelText", Variant(u""))
            .saved_at(14)
            .loads([](txt& c, const Variant& v) -> core::Status { return c.Text1.set_SelText(FK_TRY(v.to_string())); });
        t->property(u"SelLength", dispid::SelLength, VT_I4, &txt::get_SelLength, &txt::let_SelLength)
            .persist(u"SelLength", Variant(std::int32_t(0)))
            .saved_at(15)
            .loads([](txt& c, const Variant& v) -> core::Status { return c.Text1.set_SelLength(FK_TRY(v.to_i4())); });
        // The Formatar enumeration built in type_library gives hosts the named values. Formato is
        // saved last (17), after the text it describes.
        t->property(u"Formato", dispid::Formato, VT_I4, &txt::get_Formato, &txt::let_Formato)
            .user_type(u"Formatar")
            .persist(u"Formato", Variant(std::int32_t(0)))
            .saved_at(17)
            .loads([](txt& c, const Variant& v) -> core::Status {
                c.m_Formato = FK_TRY(v.to_i4());
                return {};
            });
        // p.persist->key is the persistence key, so a put to "text" notifies "Text". All 17
        // properties declare persistence, so persist is set for each of them.
        t->after_put([](txt& c, const com::PropertyEntry& p) { c.PropertyChanged(p.persist->key); });

        // Both key arguments are passed by reference, so liga_eventos reads back any change the
        // host makes to KeyCode or Shift.
        auto teclas = [] {
            return std::vector<com::ParamDescription>{com::param(u"KeyCode", VT_I2, com::ByRef::Yes),
                                                      com::param(u"Shift", VT_I2, com::ByRef::Yes)};
        };
        t->event(u"KeyDown", evento::KeyDown, teclas());
        t->event(u"KeyUp", evento::KeyUp, teclas());
        t->event(u"KeyPress", evento::KeyPress, {com::param(u"KeyAscii", VT_I2, com::ByRef::Yes)});
        // Change is raised from Text1's Change, Resize from redimensiona and Show from Show, none
        // of them with arguments.
        t->event(u"Change", evento::Change);
        t->event(u"Resize", evento::Resize);
        t->event(u"Show", evento::Show);
        return t;
    }();
    return *t;
}

// Built once and shared as const. Its interface descriptions come from the same dispatch table
// that serves calls.
std::shared_ptr<const com::TypeLibrary> txt::type_library() {
    static const auto library = [] {
        auto lib = std::make_shared<com::TypeLibrary>();
        lib->name = u"Tessela";
        lib->guid = class_info().library_id;
        lib->interfaces.push_back(table().interface_description());
        lib->interfaces.push_back(table().events_description());

        auto formatar = std::make_shared<com::EnumDescription>();
        formatar->name = u"Formatar";
        // The Formatar items are taken from catalogo_formatos, one item per catalogue entry with
        // its name and value.
        for (const auto& d : catalogo_formatos())
            formatar->items.push_back({std::u16string(d.nome), std::int32_t(d.valor)});
        lib->enums.push_back(formatar);

        auto estados = std::make_shared<com::EnumDescription>();
        estados->name = u"states";
        // The same values as the states enumeration the header declares, which DesenhaBorda
        // receives.
        estados->items = {{u"Normal", 0}, {u"Disable", 1}, {u"ReadOnly", 2}};
        lib->enums.push_back(estados);

        auto coclass = std::make_shared<com::CoclassDescription>();
        coclass->name = u"txt";
        coclass->clsid = class_info().clsid;
        coclass->default_interface = table().interface_description();
        coclass->default_events = table().events_description();
        // Creatable and Control let hosts create the class and place it as a control.
        coclass->flags = com::CoclassFlag::Creatable | com::CoclassFlag::Control;
        lib->coclasses.push_back(coclass);
        return std::shared_ptr<const com::TypeLibrary>(lib);
    }();
    return library;
}

// The constituents are added in the order Pic, Text1, cmdCalendario, which is also the order the
// reference members are declared and initialised in.
txt::txt()
    : UserControl(class_info(), table(), this), Pic(add<vb::PictureBox>(u"Pic")),
      Text1(add<vb::TextBox>(u"Text1")), cmdCalendario(add<vb::CommandButton>(u"cmdCalendario")) {
    // With no tab stop on the surface or the button, Tab and the Enter/Esc key handling land only
    // in Text1.
    Pic.set_tab_stop(false);
    cmdCalendario.set_tab_stop(false);
    // Hooks Text1's and the button's events to the handlers; every keystroke, focus and validation
    // path starts there.
    liga_eventos();
}

core::Status txt::Construct() {
    // The frame is the one-pixel line DesenhaBorda draws, not the picture box's own border.
    FK_TRY(Pic.set_BorderStyle(0));
    FK_TRY(Pic.set_Appearance(0));
    // A graphical button whose picture's background is transparent.
    FK_TRY(cmdCalendario.set_Style(1));
    cmdCalendario.set_UseMaskColor(true);
    cmdCalendario.set_MaskColor(CorMascara);
    FK_TRY(cmdCalendario.set_Picture(com::ComPtr<com::IDispatch>(figura_triangulo().get())));
    // Only the width is fixed, at LarguraBotaoCalendario twips; the button keeps its current
    // height until PosicionaControles sizes it.
    FK_TRY(cmdCalendario.move(0, 0, LarguraBotaoCalendario, cmdCalendario.height()));
    // The button starts hidden and disabled; let_AtivarCalendario or PosicionaControles shows it.
    FK_TRY(cmdCalendario.set_visible(false));
    return cmdCalendario.set_enabled(false);
}

txt::~txt() = default;

// ---- Property procedures ----

void txt::let_BackColor(std::uint32_t value) {
    // Only Text1 changes now. The surface Pic takes the new colour in DesenhaBorda on the next
    // resize.
    Text1.set_BackColor(value);
}

void txt::let_ForeColor(std::uint32_t value) {
    Text1.set_ForeColor(value);
}

// Unlike loading, the let also enables or disables the button. If Text1 fails, the button is left
// unchanged.
core::Status txt::let_Enabled(bool value) {
    FK_TRY(Text1.set_Enabled(value));
    FK_TRY(cmdCalendario.set_Enabled(value));
    return {};
}

com::ComPtr<com::IDispatch> txt::get_Font() const {
    return com::ComPtr<com::IDispatch>(Text1.Font().get());
}

// An object that is not a font gives Type mismatch and leaves Text1's font unchanged.
core::Status txt::set_Font(com::ComPtr<com::IDispatch> value) {
    auto font = com::StdFont::from(value.get());
    if (!font) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
    FK_TRY(Text1.set_Font(font));
    return {};
}

void txt::let_Locked(bool value) {
    Text1.set_Locked(value);
}

// For Percentual the last character is dropped whatever it is: "12,50%" reads as "12,50", and an
// empty field reads as empty.
core::String txt::get_text() const {
    const core::String& texto = Text1.Text();
    if (!formato_e(Formatar::Percentual)) return texto;
    if (texto.empty()) return {};
    return texto.substr(0, texto.size() - 1);
}

// Text1 first holds the raw value and then its formatted form. If formatting fails, the raw value
// stays.
core::Status txt::let_text(core::String value) {
    core::String s = value;
    FK_TRY(Text1.set_Text(s));
    auto numero_ou_zero = [&]() -> core::String { return vb::IsNumeric(s) ? s : core::String(u"0"); };
    auto formata = [&]() -> core::Result<core::String> {
        return vb::FormatNumber(numero_ou_zero(), m_CasasDecimais, vb::LeadingZero::Yes,
                                vb::NegativeParentheses::No, vb::DigitGrouping::Yes);
    };
    // Moeda ignores CasasDecimais: a number takes the Standard format, and anything else becomes
    // the literal "0,00". For NumeroInteiro, a non-numeric "abc" formats "0" with m_CasasDecimais
    // decimals. Percentual with 2 decimals turns "12,5" into "12,50%" under a comma-decimal
    // locale. Every other format keeps the value as given.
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
    return {};
}

void txt::let_ToolTipText(core::String value) {
    Text1.set_ToolTipText(std::move(value));
}

// No range is checked here. The value applies to the next formatting; the text already shown is
// not reformatted.
void txt::let_CasasDecimais(std::int16_t value) {
    m_CasasDecimais = value;
}

// The tooltip is replaced or cleared, which overwrites any ToolTipText. Of the three Boolean lets,
// the last one set decides the tooltip.
void txt::let_EfetuaCalculos(std::int16_t value) {
    m_EfetuaCalculos = value;
    Text1.set_ToolTipText(com::is_true(value) ? core::String(DicaEfetuaCalculos) : core::String());
}

core::Status txt::let_MaxLength(std::int32_t value) {
    FK_TRY(Text1.set_MaxLength(value));
    return {};
}

core::Status txt::let_Alignment(std::int32_t value) {
    // The check comes before the narrowing, so 70000 gives Overflow instead of wrapping. A value
    // inside the range can still be rejected by Text1.
    if (value < -32768 || value > 32767) return vb::runtime_error(vb::ErrNumber::Overflow);
    FK_TRY(Text1.set_Alignment(std::int16_t(value)));
    return {};
}

// Widths are in the container's scale. For example, with Width 2000, 15 twips per pixel and a
// 240-wide button, Text1 gets 2000 - (15 + 240) = 1745. The next resize replaces this layout with
// PosicionaControles' 45-twip inset.
core::Status txt::let_AtivarCalendario(std::int16_t value) {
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
    // Text1.width() is read after the move, so the button starts one unit past the new right edge
    // and spans the full height.
    FK_TRY(cmdCalendario.move(Text1.width() + 1, 0, cmdCalendario.width(), Height()));
    return {};
}

void txt::let_AceitaNegativos(std::int16_t value) {
    m_AceitaNegativos = value;
    Text1.set_ToolTipText(com::is_true(value) ? core::String(DicaAceitaNegativos) : core::String());
}

core::Status txt::let_SelStart(std::int32_t value) {
    FK_TRY(Text1.set_SelStart(value));
    return {};
}

core::Status txt::let_SelText(core::String value) {
    FK_TRY(Text1.set_SelText(value));
    return {};
}

core::Status txt::let_SelLength(std::int32_t value) {
    FK_TRY(Text1.set_SelLength(value));
    return {};
}

// No check: a value outside Formatar reaches the default branches, with no formatting and no mask
// literals. The text already shown is not reformatted.
void txt::let_Formato(std::int32_t value) {
    m_Formato = value;
}

// ---- Lifecycle and persistence ----

core::Status txt::InitProperties() {
    // Runs for a new instance instead of loading. The members go back to their defaults, and
    // redimensiona then sizes the control to the Verdana line, lays it out, paints the frame and
    // raises Resize.
    m_CasasDecimais = 0;
    m_EfetuaCalculos = 0;
    m_AtivarCalendario = 0;
    m_AceitaNegativos = 0;
    m_Formato = 0;
    FK_TRY(Text1.Font()->set_name(u"Verdana"));
    return redimensiona();
}

core::Status txt::Show() {
    return RaiseEvent(evento::Show);
}

// Any access key sends the focus to Text1, whose GotFocus handler paints the frame red and selects
// the whole text.
core::Status txt::AccessKeyPress(std::int16_t /*KeyAscii*/) {
    return Text1.SetFocus();
}

} // namespace fk::tessela
