#pragma once

// The property page "Formatação" of the text box: the format, MaxLength, the decimal places and
// the three switches. Choosing a format presets and locks the settings it does not use; the page
// loads from and writes to the first selected control, addressing its properties by name.

#include "platform/runtime/controls/CheckBox.h"
#include "platform/runtime/controls/ComboBox.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/PropertyPage.h"
#include "platform/runtime/controls/PropertyPageClass.h"
#include "platform/runtime/controls/TextBox.h"

#include <memory>

namespace fk::tessela {

class Formatacao : public vb::PropertyPage {
public:
    // The page as the designer creates it (the format list filled).
    static core::Result<std::unique_ptr<Formatacao>> create();
    // The page as a class of the module, for the text box's list of pages.
    static vb::PropertyPageClass page_class();
    ~Formatacao() override;

    vb::Label* Label1 = nullptr;
    vb::ComboBox* cboFormatar = nullptr;
    vb::Label* Label12 = nullptr;
    vb::TextBox* txtMaxLength = nullptr;
    vb::Label* LabelDecimais = nullptr;
    vb::TextBox* txtCasasDecimais = nullptr;
    vb::CheckBox* ChkCalendario = nullptr;
    vb::CheckBox* chkEfetuaCalculos = nullptr;
    vb::CheckBox* chkAceitaNegativos = nullptr;

protected:
    core::Status SelectionChanged() override;
    core::Status ApplyChanges() override;

private:
    Formatacao();
    core::Status monta_controles();
    core::Status PropertyPage_Initialize();
    core::Status cboFormatar_Click();
    core::Status chkEfetuaCalculos_Click();
    core::Status Predefine(std::int32_t formato);
    static void SoDigitos(std::int16_t& KeyAscii);
    static core::Status VazioViraZero(vb::TextBox& caixa);
    com::IDispatch* primeiro_selecionado() const;
};

} // namespace fk::tessela
