// Group enabling of the controls placed directly inside the frame: disabling records each
// control's own state once (keyed by name and index), enabling gives every recorded control
// that state back.

#include "frame/Orvel.h"

#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/conversions/Text.h"

namespace fk::orvel {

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
            s = vb::Trim(bruto);
        }
    }
    core::String nome;
    if (auto lido = vb::GetProperty(Controle, u"Name")) nome = lido->to_string().value_or(u"");
    if (!s.empty() && bruto != u"-1") return nome + u"_" + s;
    return nome;
}

void Orvel::JaRegistrado(com::IDispatch* Controle, bool& registrado) {
    // After Terminate there is no collection: the lookup fails and, like any failed lookup, means
    // "not recorded".
    registrado = m_Controles && m_Controles->Item(com::Variant(ChaveDoControle(Controle))) != nullptr;
}

core::Status Orvel::let_Enabled(com::VARIANT_BOOL SN) {
    m_Enabled = SN;
    if (SN == com::VARIANT_FALSE) {
        auto controles = FK_TRY(ContainedControls());
        for (auto& c : controles) {
            bool valor = true, tem = false, registrado = false;
            LeEnabled(c.get(), valor, tem);
            JaRegistrado(c.get(), registrado);
            if (!registrado) {
                // The collection is gone once the frame has terminated: the object variable is not set.
                if (!m_Controles) return vb::runtime_error(vb::ErrNumber::ObjectNotSet);
                FK_TRY(m_Controles->Add(valor, c, ChaveDoControle(c.get())));
            }
            if (tem) FK_TRY(vb::LetProperty(c.get(), u"Enabled", com::Variant(false)));
        }
    } else {
        if (!m_Controles) return vb::runtime_error(vb::ErrNumber::ObjectNotSet);
        // The restore counter is a 16-bit Integer: more records than it can count overflow (error 6).
        if (m_Controles->Count() > 32767) return vb::runtime_error(vb::ErrNumber::Overflow);
        for (std::int16_t i = 1; i <= m_Controles->Count(); ++i) {
            auto r = m_Controles->Item(com::Variant(std::int32_t(i)));
            bool valor = true, tem = false;
            LeEnabled(r->Obj().get(), valor, tem);
            if (tem) FK_TRY(vb::LetProperty(r->Obj().get(), u"Enabled", com::Variant(r->Enabled())));
            if (i == 32767) break;
        }
    }
    return m_LblTitulo->set_Enabled(SN != com::VARIANT_FALSE);
}

} // namespace fk::orvel
