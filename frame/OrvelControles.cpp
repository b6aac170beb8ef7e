// Group enabling of the controls placed directly inside the frame: disabling records each
// control's own state once (keyed by name and index), enabling gives every recorded control
// that state back.

#include "frame/Orvel.h"

#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/RuntimeError.h"

namespace fk::orvel {

namespace {

core::String Trim(core::StringView text) {
    std::size_t first = text.find_first_not_of(u' ');
    if (first == core::StringView::npos) return {};
    std::size_t last = text.find_last_not_of(u' ');
    return core::String(text.substr(first, last - first + 1));
}

} // namespace

void Orvel::LeEnabled(com::IDispatch* Controle, bool& valor, bool& tem) {
    valor = true;
    tem = false;
    auto lido = vb::GetProperty(Controle, u"Enabled");
    if (!lido) return;
    auto valor_lido = lido->to_bool();
    if (!valor_lido) return;
    valor = *valor_lido;
    tem = true;
}

core::String Orvel::ChaveDoControle(com::IDispatch* Controle) {
    core::String s, bruto;
    if (auto index = vb::GetProperty(Controle, u"Index")) {
        if (auto texto = index->to_string()) {
            bruto = *texto;
            s = Trim(bruto);
        }
    }
    core::String nome;
    if (auto lido = vb::GetProperty(Controle, u"Name")) nome = lido->to_string().value_or(u"");
    if (!s.empty() && bruto != u"-1") return nome + u"_" + s;
    return nome;
}

void Orvel::JaRegistrado(com::IDispatch* Controle, bool& registrado) {
    registrado = m_Controles->Item(com::Variant(ChaveDoControle(Controle))) != nullptr;
}

core::Status Orvel::let_Enabled(bool SN) {
    m_Enabled = SN;
    if (!SN) {
        auto controles = FK_TRY(ContainedControls());
        for (auto& c : controles) {
            bool valor = true, tem = false, registrado = false;
            LeEnabled(c.get(), valor, tem);
            JaRegistrado(c.get(), registrado);
            if (!registrado) FK_TRY(m_Controles->Add(valor, c, ChaveDoControle(c.get())));
            if (tem) FK_TRY(vb::LetProperty(c.get(), u"Enabled", com::Variant(false)));
        }
    } else {
        // The restore counter is a 16-bit Integer: more records than it can count overflow (error 6).
        if (m_Controles->Count() > 32767) return vb::runtime_error(6);
        for (std::int16_t i = 1; i <= m_Controles->Count(); ++i) {
            auto r = m_Controles->Item(com::Variant(std::int32_t(i)));
            bool valor = true, tem = false;
            LeEnabled(r->Obj().get(), valor, tem);
            if (tem) FK_TRY(vb::LetProperty(r->Obj().get(), u"Enabled", com::Variant(r->Enabled())));
            if (i == 32767) break;
        }
    }
    FK_TRY(m_LblTitulo->set_Enabled(SN));
    PropertyChanged(u"Enabled");
    return {};
}

} // namespace fk::orvel
